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
  // A left click in the middle of a switch, as the user gives it.
  void Toggle(TOnOffBut* button) {
    QTest::mouseClick(Window(), Qt::LeftButton, {},
                      QPoint(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2));
    Settle();
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Window(), to);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, to);
    Settle();
  }
  TPoint Anchor() const { return {label->PosX(), label->PosY()}; }
  TColor PixelOnScreen(QPoint p) { return ColorOfPixel(host.Grab().pixel(p)); }
  void PickRow(std::string_view combo, int row) {
    auto* box = WidgetOf<QComboBox>(combo);
    box->showPopup();
    Settle();
    QAbstractItemView* view = box->view();
    const QModelIndex item = view->model()->index(row, 0);
    view->scrollTo(item);  // long lists show DropDownCount rows at a time
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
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

TEST_F(DemoWindow, SwitchesAndColourSelectorStartAsTheLabel) {
  EXPECT_FALSE(form->OOButAutoCenter->OnOff());
  EXPECT_TRUE(form->OOButAntiAlias->OnOff());
  EXPECT_TRUE(form->OOButEnabled->OnOff());
  EXPECT_TRUE(form->OOButTransparent->OnOff());
  EXPECT_EQ(form->OOButAutoCenter->AutoCenter(), label->AutoCenter());
  EXPECT_EQ(form->OOButAntiAlias->OnOff(), label->AntiAlias());
  EXPECT_EQ(form->CSelBakColor->SelColor(), label->Color());
  EXPECT_EQ(form->CSelBakColor->ItemIndex(), 8);  // clSilver, ninth of the standard colours
  EXPECT_EQ(form->LblFeedback->Caption(), "You can drag the label text with the mouse");
  for (TOnOffBut* b : {form->OOButAutoCenter, form->OOButAntiAlias, form->OOButEnabled, form->OOButTransparent}) {
    EXPECT_EQ(b->ButtonStyle(), TOnOffButStyle::oobsCheckbox) << b->Name();
    EXPECT_TRUE(b->Transparent()) << b->Name();
  }
}

TEST_F(DemoWindow, AutoCenterSwitchCentresTheAnchorAndStopsDragging) {
  Drag(OnLabel(80, 40), OnLabel(30, 90));
  EXPECT_EQ(Anchor(), (TPoint{30, 90}));

  Toggle(form->OOButAutoCenter);
  EXPECT_TRUE(form->OOButAutoCenter->OnOff());
  EXPECT_TRUE(label->AutoCenter());
  EXPECT_EQ(Anchor(), (TPoint{124, 56}));
  EXPECT_EQ(form->LblFeedback->Caption(), "The label is auto-centered");
  Drag(OnLabel(124, 56), OnLabel(20, 20));
  EXPECT_EQ(Anchor(), (TPoint{124, 56}));

  Toggle(form->OOButAutoCenter);
  EXPECT_FALSE(label->AutoCenter());
  EXPECT_EQ(Anchor(), (TPoint{124, 56}));  // off leaves the anchor where it is
  EXPECT_EQ(form->LblFeedback->Caption(), "You can drag the label text with the mouse");
  Drag(OnLabel(124, 56), OnLabel(20, 20));
  EXPECT_EQ(Anchor(), (TPoint{20, 20}));
}

TEST_F(DemoWindow, EnabledOffStopsDraggingWhileTheSwitchesStillAct) {
  auto reddish = [&] {
    TBitmap bmp;
    bmp.FromImage(host.Grab());
    int n = 0;
    for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
      for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
        const TColor c = bmp.PixelAt(x, y);
        n += GetRValue(c) > 2 * GetGValue(c) + 20;
      }
    return n;
  };
  ASSERT_GT(reddish(), 50);

  Toggle(form->OOButEnabled);
  EXPECT_FALSE(form->OOButEnabled->OnOff());
  EXPECT_FALSE(label->Enabled());
  EXPECT_FALSE(form->LblFeedback->Enabled());
  EXPECT_TRUE(form->CSelBakColor->Enabled());  // nothing else is disabled
  EXPECT_EQ(reddish(), 0);                     // the engraved look has no maroon
  Drag(OnLabel(80, 40), OnLabel(10, 10));
  EXPECT_EQ(Anchor(), (TPoint{80, 40}));

  Toggle(form->OOButAutoCenter);  // still reaches the disabled label
  EXPECT_EQ(Anchor(), (TPoint{124, 56}));
  Toggle(form->OOButTransparent);
  EXPECT_FALSE(label->Transparent());

  Toggle(form->OOButEnabled);
  EXPECT_TRUE(label->Enabled());
  EXPECT_TRUE(form->LblFeedback->Enabled());
  EXPECT_GT(reddish(), 50);
}

TEST_F(DemoWindow, TransparentSwitchLetsTheGradientThroughOnceTurnedOffAndOn) {
  const QPoint corner(label->Left() + 2, label->Top() + 2);
  // The gradient's bands are horizontal: the same row beside the label shows what lies below.
  const QPoint beside(label->Left() + label->Width() + 4, corner.y());
  const TColor gradient = PixelOnScreen(beside);
  ASSERT_NE(gradient, clSilver);
  EXPECT_EQ(PixelOnScreen(corner), clSilver);  // the switch shows on, the label starts opaque

  Toggle(form->OOButTransparent);
  EXPECT_FALSE(label->Transparent());
  EXPECT_EQ(PixelOnScreen(corner), clSilver);

  Toggle(form->OOButTransparent);
  EXPECT_TRUE(label->Transparent());
  EXPECT_EQ(PixelOnScreen(corner), gradient);
}

TEST_F(DemoWindow, ColourPickedWhileSeeThroughShowsOnceOpaque) {
  Toggle(form->OOButTransparent);
  Toggle(form->OOButTransparent);  // now really see-through
  const QPoint corner(label->Left() + 2, label->Top() + 2);
  const TColor gradient = PixelOnScreen(corner);

  PickRow("CSelBakColor", 12);  // clBlue
  EXPECT_EQ(form->CSelBakColor->SelColor(), clBlue);
  EXPECT_EQ(label->Color(), clBlue);
  EXPECT_EQ(PixelOnScreen(corner), gradient);

  Toggle(form->OOButTransparent);
  EXPECT_EQ(PixelOnScreen(corner), clBlue);
}

TEST_F(DemoWindow, AntiAliasSwitchSetsTheLabelsQuality) {
  Toggle(form->OOButAntiAlias);
  EXPECT_FALSE(label->AntiAlias());
  Toggle(form->OOButAntiAlias);
  EXPECT_TRUE(label->AntiAlias());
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
    counting_.Add("OOButAutoCenterClick", this, &TCountingForm::AutoCenter);
    counting_.Add("OOButAntiAliasClick", this, &TCountingForm::AntiAlias);
    counting_.Add("OOButEnabledClick", this, &TCountingForm::Enabled);
    counting_.Add("OOButTransparentClick", this, &TCountingForm::Transparent);
    counting_.Add("CSelBakColorChange", this, &TCountingForm::Colour);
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
  void AutoCenter(TObject* s) { ++calls, OOButAutoCenterClick(s); }
  void AntiAlias(TObject* s) { ++calls, OOButAntiAliasClick(s); }
  void Enabled(TObject* s) { ++calls, OOButEnabledClick(s); }
  void Transparent(TObject* s) { ++calls, OOButTransparentClick(s); }
  void Colour(TObject* s) { ++calls, CSelBakColorChange(s); }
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
