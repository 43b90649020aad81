// The demo window driven through real input on the offscreen platform.
#include "mainfrm.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <map>

#include "DemoHost.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "PixelTestUtil.h"

using namespace qtk;
using namespace qtk::test;

namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class DemoWindow : public ::testing::Test {
 protected:
  DemoWindow() : host(argc, argv, 120), form(host.Form()), label(form->MyRotLab) {}
  ~DemoWindow() override { TCommonDialog::TestHook() = nullptr; }

  QWindow* Window() { return host.FormWidget()->windowHandle(); }
  // A point of the label in form coordinates.
  QPoint OnLabel(int x, int y) { return {label->Left() + x, label->Top() + y}; }
  template <class W>
  W* WidgetOf(std::string_view name) {
    return qobject_cast<W*>(host.ComponentWidget(name));
  }
  void PickRow(std::string_view combo, int row) {
    auto* box = WidgetOf<QComboBox>(combo);
    box->showPopup();
    Settle();
    QAbstractItemView* view = box->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    Settle();
  }

  int argc = 1;
  char arg0[8] = "test";
  char* argv[2] = {arg0, nullptr};
  DemoHost host;
  TForm1* form;
  TRotLab* label;
};

TEST_F(DemoWindow, StartsWithEveryControlAgreeingWithTheLabel) {
  EXPECT_EQ(form->ClientWidth(), 429);
  EXPECT_EQ(form->ClientHeight(), 291);
  EXPECT_EQ(host.FormWidget()->size(), QSize(429, 291));
  EXPECT_EQ(form->Caption(), "Rotatable Label");

  EXPECT_EQ(label->TextAngle(), 25);
  EXPECT_EQ(label->Alignment(), TAlignment::taCenter);
  EXPECT_EQ(label->FrameStyle(), TFrameStyle::fsNone);
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{80, 40}));
  EXPECT_EQ(label->Color(), clSilver);
  EXPECT_TRUE(label->Transparent());
  EXPECT_EQ(label->Font()->Color(), clMaroon);

  EXPECT_EQ(form->SBarAngle->Position(), label->TextAngle());
  EXPECT_EQ(form->ComboBox1->ItemIndex(), static_cast<int>(label->FrameStyle()));
  EXPECT_EQ(form->CBoxAlignment->ItemIndex(), static_cast<int>(label->Alignment()));
  EXPECT_EQ(form->EdCaption->Text(), label->Caption());
  EXPECT_EQ(WidgetOf<QComboBox>("ComboBox1")->currentText().toStdString(), "fsNone");
  EXPECT_EQ(WidgetOf<QComboBox>("CBoxAlignment")->currentText().toStdString(), "Centered");
}

TEST_F(DemoWindow, ShowsTheTurnedMaroonTextOnTheSilverLabel) {
  const QImage shot = host.Grab();
  TBitmap bmp;
  bmp.FromImage(shot);
  TRect ink;
  long sx = 0, sy = 0, n = 0;
  for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
    for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
      const TColor c = bmp.PixelAt(x, y);
      if (GetRValue(c) > 2 * GetGValue(c) + 20) {  // reddish: maroon or its anti-aliased edge
        ink = ink.United(Rect(x, y, x + 1, y + 1));
        sx += x, sy += y, ++n;
      }
    }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(double(sx) / n, label->Left() + 80, 5);
  EXPECT_NEAR(double(sy) / n, label->Top() + 40, 5);
  // Turned 25 degrees: the text is wider than high but clearly slanted upwards.
  EXPECT_GT(ink.Height(), 30);
  EXPECT_EQ(bmp.PixelAt(label->Left() + 2, label->Top() + 2), clSilver);
}

TEST_F(DemoWindow, ScrollBarArrowsAndThumbSetTheAngle) {
  auto* bar = WidgetOf<QScrollBar>("SBarAngle");
  const QPoint origin = bar->mapTo(host.FormWidget(), QPoint(0, 0));
  QTest::mouseClick(Window(), Qt::LeftButton, {}, origin + QPoint(bar->width() - 4, bar->height() / 2));
  EXPECT_EQ(label->TextAngle(), 26);

  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.singleStep = bar->singleStep();
  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  const QPoint grip = origin + thumb.center();
  QTest::mousePress(Window(), Qt::LeftButton, {}, grip);
  QTest::mouseMove(Window(), grip + QPoint(60, 0));
  const int whileDragging = label->TextAngle();
  EXPECT_GT(whileDragging, 26);  // follows the thumb before the release
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, grip + QPoint(60, 0));
  EXPECT_EQ(label->TextAngle(), form->SBarAngle->Position());
}

TEST_F(DemoWindow, ListsSetFrameStyleAndAlignmentByIndex) {
  PickRow("ComboBox1", 3);
  EXPECT_EQ(label->FrameStyle(), TFrameStyle::fsRaised);
  PickRow("CBoxAlignment", 1);
  EXPECT_EQ(label->Alignment(), TAlignment::taRightJustify);

  // Typing the start of an item picks it, as a click does.
  WidgetOf<QComboBox>("CBoxAlignment")->setFocus();
  QTest::keyClicks(WidgetOf<QComboBox>("CBoxAlignment"), "l");
  EXPECT_EQ(label->Alignment(), TAlignment::taLeftJustify);
}

TEST_F(DemoWindow, EveryKeystrokeInTheEditBecomesTheCaption) {
  auto* edit = WidgetOf<QLineEdit>("EdCaption");
  const QPoint at = edit->mapTo(host.FormWidget(), edit->rect().center());
  QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Question);
  EXPECT_EQ(label->Caption(), "Hello World!?");
  for (int i = 0; i < 13; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(label->Caption(), "");
  QTest::keyClicks(edit, "Hi");
  EXPECT_EQ(label->Caption(), "Hi");
  EXPECT_EQ(label->Width(), 249);
  EXPECT_EQ(label->Height(), 113);
}

TEST_F(DemoWindow, FontDialogCopiesItsFontOnlyWhenConfirmed) {
  auto* button = host.ComponentWidget("ButSelFont");
  const QPoint at = button->mapTo(host.FormWidget(), button->rect().center());

  TCommonDialog::TestHook() = [](QDialog& d) { d.reject(); };
  QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
  Settle();
  EXPECT_EQ(label->Font()->Name(), "Arial");
  EXPECT_EQ(label->Font()->Color(), clMaroon);

  TCommonDialog::TestHook() = [](QDialog& d) { d.accept(); };
  QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
  Settle();
  EXPECT_EQ(label->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(label->Font()->Height(), -13);
  EXPECT_EQ(label->Font()->Color(), clWindowText);
}

TEST_F(DemoWindow, DraggingWithTheLeftButtonMovesTheAnchorAlsoOutsideTheLabel) {
  QTest::mouseMove(Window(), OnLabel(30, 30));  // no button held: nothing
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{80, 40}));

  QTest::mousePress(Window(), Qt::LeftButton, {}, OnLabel(80, 40));
  QTest::mouseMove(Window(), OnLabel(100, 60));
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{100, 60}));
  QTest::mouseMove(Window(), QPoint(400, 280));  // over other controls, still captured
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{400 - label->Left(), 280 - label->Top()}));
  QTest::mouseMove(Window(), QPoint(2, 2));
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{2 - label->Left(), 2 - label->Top()}));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(2, 2));

  QTest::mouseMove(Window(), OnLabel(50, 50));  // released: moves do nothing again
  EXPECT_EQ(label->PosX(), 2 - label->Left());
}

TEST_F(DemoWindow, GradientCoversTheClientAreaAndFollowsResizes) {
  EXPECT_EQ(form->GradFill1->BoundsRect(), Rect(0, 0, 429, 291));
  host.FormWidget()->resize(600, 400);
  Settle();
  EXPECT_EQ(form->GradFill1->BoundsRect(), Rect(0, 0, 600, 400));
  EXPECT_EQ(label->BoundsRect(), Rect(8, 32, 8 + 249, 32 + 113));
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{80, 40}));
  const QImage shot = host.Grab();
  ASSERT_EQ(shot.size(), QSize(600, 400));
  // Cream at the top, sky blue towards the bottom, across the new width.
  EXPECT_EQ(ColorOfPixel(shot.pixel(599, 0)), clCream);
  const TColor bottom = ColorOfPixel(shot.pixel(599, 399));
  EXPECT_LE(std::abs(int(GetRValue(bottom)) - int(GetRValue(clSkyBlue))), 2);
  EXPECT_LE(std::abs(int(GetGValue(bottom)) - int(GetGValue(clSkyBlue))), 2);
}

// A TForm1 whose handlers count their calls while the real ones run.
class TCountingForm : public TForm1 {
 public:
  explicit TCountingForm(TComponent* owner) : TForm1(owner) {
    counting_.Add("SBarAngleChange", this, &TCountingForm::Angle);
    counting_.Add("ComboBox1Change", this, &TCountingForm::Frame);
    counting_.Add("CBoxAlignmentChange", this, &TCountingForm::Align);
    counting_.Add("EdCaptionChange", this, &TCountingForm::Text);
    counting_.Add("ButSelFontClick", this, &TCountingForm::Font);
    counting_.Add("MyRotLabMouseMove", this, &TCountingForm::Drag);
  }
  const TMethodTable* MethodTable() const override { return &counting_; }
  int calls = 0;

 private:
  void Angle(TObject* s) { ++calls, SBarAngleChange(s); }
  void Frame(TObject* s) { ++calls, ComboBox1Change(s); }
  void Align(TObject* s) { ++calls, CBoxAlignmentChange(s); }
  void Text(TObject* s) { ++calls, EdCaptionChange(s); }
  void Font(TObject* s) { ++calls, ButSelFontClick(s); }
  void Drag(TObject* s, TShiftState sh, int x, int y) { ++calls, MyRotLabMouseMove(s, sh, x, y); }
  TMethodTable counting_;
};

// The application as the demo starts it, at the resolution the form file was designed at.
void StartAtDesignResolution() {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  Application->Initialize(argc, argv);
  Screen->SetPixelsPerInch(120);  // nothing is scaled
  RegisterDemoClasses();
}

// Reading the form makes each windowed control's widget once, in its final style: every
// widget ever added to the window is still there, and the lists have no line edit.
TEST(DemoForm, MakesEachWidgetOnce) {
  class TCount : public QObject {
   public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
        ++added[watched];
      return false;
    }
    std::map<QObject*, int> added;
  } count;
  qApp->installEventFilter(&count);
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  DemoHost host(argc, argv, 120);
  qApp->removeEventFilter(&count);
  QWidget* window = host.FormWidget();
  EXPECT_EQ(count.added[window], static_cast<int>(window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
  for (const char* name : {"ComboBox1", "CBoxAlignment"})
    EXPECT_EQ(qobject_cast<QComboBox*>(host.ComponentWidget(name))->lineEdit(), nullptr) << name;
}

TEST(DemoForm, LoadsWithoutRunningAHandler) {
  StartAtDesignResolution();
  TCountingForm form(nullptr);
  ReadComponentResource(&form, "TFORM1");
  EXPECT_EQ(form.calls, 0);
  EXPECT_EQ(form.MyRotLab->TextAngle(), 25);
  form.SBarAngle->SetPosition(40);  // the handlers are linked: a change now reaches one
  EXPECT_EQ(form.calls, 1);
  EXPECT_EQ(form.MyRotLab->TextAngle(), 40);
}

TEST(DemoForm, WriterReproducesTheFormFile) {
  StartAtDesignResolution();
  TForm1 form(nullptr);
  ReadComponentResource(&form, "TFORM1");
  QFile file(":/res/TFORM1");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList stored = QString::fromUtf8(file.readAll()).split('\n');
  const QStringList written = QString::fromStdString(WriteComponentText(&form)).split('\n');
  ASSERT_EQ(written.size(), stored.size());
  // Plain labels size themselves to their text in this machine's fonts: only their sizes
  // may differ, by a few pixels.
  QString object;
  for (int i = 0; i < stored.size(); ++i) {
    if (stored[i].trimmed().startsWith("object ")) object = stored[i].trimmed();
    const bool labelSize = object.endsWith(": TLabel") && object != "object LblFeedback: TLabel" &&
                           (stored[i].trimmed().startsWith("Width =") || stored[i].trimmed().startsWith("Height ="));
    if (labelSize) {
      EXPECT_NEAR(stored[i].section('=', 1).toInt(), written[i].section('=', 1).toInt(), 6) << object.toStdString();
      EXPECT_EQ(stored[i].section('=', 0, 0), written[i].section('=', 0, 0));
    } else {
      EXPECT_EQ(stored[i].toStdString(), written[i].toStdString()) << "line " << i + 1;
    }
  }
}

}  // namespace
