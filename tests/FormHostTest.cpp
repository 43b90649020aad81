// Suite forms inside an ordinary Qt program: the form host in Qt layouts and main windows,
// with real input, and Application->Initialize beside the program's own QApplication.
#include "FormHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "Palettes.h"
#include "QTK_Colsel.h"
#include "QTK_onoffbut.h"
#include "StdCtrls.h"
#include "mainfrm.h"

namespace qtk {
namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class FormHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    Screen->SetPixelsPerInch(120);  // the demo form's own resolution: nothing is scaled
    RegisterDemoClasses();
  }
  static void TearDownTestSuite() { Screen->SetPixelsPerInch(0); }
};

// The demo form as a main window's central widget: a child widget that fills the host and
// follows its size, as its alClient gradient does.
TEST_F(FormHostTest, DemoFormInAMainWindow) {
  QMainWindow window;
  auto* host = new TFormHost(Application->CreateForm<TForm1>());
  window.setCentralWidget(host);
  auto* form = static_cast<TForm1*>(host->Form());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(host->sizeHint(), QSize(429, 291));  // the client size the form was designed with

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget* formWidget = form->Widget();
  EXPECT_FALSE(formWidget->isWindow());
  EXPECT_EQ(formWidget->parentWidget(), host);
  EXPECT_TRUE(formWidget->isVisible());
  EXPECT_TRUE(form->Visible());

  window.resize(700, 500);
  Settle();
  EXPECT_EQ(formWidget->geometry(), host->rect());
  EXPECT_EQ(form->ClientWidth(), host->width());
  EXPECT_EQ(form->ClientHeight(), host->height());
  EXPECT_EQ(form->GradFill1->Width(), host->width());
  EXPECT_EQ(form->GradFill1->Height(), host->height());

  // Real clicks reach the suite's controls through the main window.
  const bool wasOn = form->OOButTransparent->OnOff();
  TOnOffBut* button = form->OOButTransparent;
  QTest::mouseClick(formWidget, Qt::LeftButton, {},
                    QPoint(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2));
  Settle();
  EXPECT_NE(form->OOButTransparent->OnOff(), wasOn);
  EXPECT_EQ(form->MyRotLab->Transparent(), form->OOButTransparent->OnOff());
}

// A single control on the host's blank form, between Qt widgets in a layout.
TEST_F(FormHostTest, ControlInALayout) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* host = new TFormHost;
  layout->addWidget(new QPushButton("Qt"));
  layout->addWidget(host);
  auto* button = new TOnOffBut(host->Form());
  button->SetParent(host->Form());
  button->SetAlign(TAlign::alClient);
  button->SetMouseAction(TOOButMouseAction::oomaPlain);  // a press anywhere on it counts
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  EXPECT_EQ(button->Width(), host->width());
  EXPECT_EQ(button->Height(), host->height());
  const bool wasOn = button->OnOff();
  QTest::mouseClick(host->Form()->Widget(), Qt::LeftButton, {}, QPoint(host->width() / 2, host->height() / 2));
  Settle();
  EXPECT_NE(button->OnOff(), wasOn);
}

// What Qt gives the host reaches the form and its controls: a font set on the host, its
// enabled state (a control disabled on its own stays so), its tooltip, and the form's Name
// as the host's objectName.
TEST_F(FormHostTest, PassesFontEnabledStateTooltipAndName) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* form = new TForm(nullptr);
  form->SetName("Settings");
  auto* host = new TFormHost(form);
  layout->addWidget(host);
  auto* on = new TOnOffBut(form);
  on->SetParent(form);
  auto* off = new TOnOffBut(form);
  off->SetParent(form);
  off->SetEnabled(false);
  auto* label = new TLabel(form);
  label->SetParent(form);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(host->objectName(), "Settings");

  const std::string designed = form->Font()->Name();
  QFont font("Liberation Serif");
  font.setPixelSize(19);
  font.setBold(true);
  window.setFont(font);  // through the parent, as Qt hands fonts down
  EXPECT_EQ(form->Font()->Name(), "Liberation Serif");
  EXPECT_EQ(form->Font()->Height(), -19);
  EXPECT_TRUE(form->Font()->Style().Contains(TFontStyle::fsBold));
  EXPECT_EQ(label->Font()->Height(), -19);  // ParentFont
  EXPECT_NE(designed, "Liberation Serif");

  window.setEnabled(false);
  EXPECT_FALSE(on->Enabled());
  EXPECT_FALSE(label->Enabled());
  window.setEnabled(true);
  EXPECT_TRUE(on->Enabled());
  EXPECT_TRUE(label->Enabled());
  EXPECT_FALSE(off->Enabled());

  host->setToolTip("Settings of the run|Everything the run reads");
  EXPECT_EQ(form->Hint(), "Settings of the run|Everything the run reads");
  EXPECT_TRUE(form->ShowHint());
  host->setToolTip(QString());
  EXPECT_FALSE(form->ShowHint());
}

// A host of one control asks for that control's size, also when the control fills the
// form; without controls it asks for the form's client size.
TEST_F(FormHostTest, AHostOfOneControlReportsThatControlsSize) {
  auto* host = new TFormHost;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(host);
  EXPECT_EQ(host->sizeHint(), QSize(host->Form()->ClientWidth(), host->Form()->ClientHeight()));
  auto* button = new TOnOffBut(host->Form());
  button->SetParent(host->Form());
  button->SetBounds(0, 0, 230, 30);
  button->SetRightText("Enable logging");
  button->SetAlign(TAlign::alClient);
  EXPECT_EQ(host->sizeHint(), QSize(230, 30));
  EXPECT_EQ(host->minimumSizeHint(), QSize(230, 30));
  host->setToolTip("Writes a log");
  EXPECT_EQ(button->Hint(), "Writes a log");
  EXPECT_TRUE(button->ShowHint());
  window.resize(500, 250);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.resize(100, 100);
  Settle();
  EXPECT_GE(host->width(), 230);
}

// The form keeps to the host's origin when it places itself, and a new client size it
// gives itself becomes the host's size hint.
TEST_F(FormHostTest, FormThatMovesOrSizesItself) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* host = new TFormHost;
  layout->addWidget(host);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TForm* form = host->Form();

  form->SetPosition(TPosition::poScreenCenter);
  form->Show();
  form->SetBounds(50, 60, form->Width(), form->Height());
  Settle();
  EXPECT_EQ(form->Widget()->pos(), QPoint(0, 0));

  form->SetClientWidth(500);
  form->SetClientHeight(400);
  Settle();
  EXPECT_EQ(host->sizeHint(), QSize(500, 400));
  EXPECT_EQ(form->Widget()->geometry(), host->rect());  // until the layout gives more room
  window.adjustSize();
  Settle();
  EXPECT_EQ(host->size(), QSize(500, 400));
  EXPECT_EQ(form->Widget()->geometry(), host->rect());
  EXPECT_EQ(form->ClientWidth(), 500);
}

// A palette set on the main window reaches the form it hosts and only that form: its face,
// a switch that paints at once on a click, and a text field turn dark, while another form
// and the application's system colours stay as they were; without it they come back.
TEST_F(FormHostTest, AFormInADarkMainWindowIsDark) {
  QMainWindow window;
  auto* host = new TFormHost;
  window.setCentralWidget(host);
  TForm* form = host->Form();
  auto* button = new TOnOffBut(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 120, 30);
  button->SetColorText(clBtnText);
  button->SetRightText("On");
  button->Font()->SetQuality(TFontQuality::fqNonAntialiased);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 50, 100, 24);
  auto* selector = new TColSel(form);
  selector->SetParent(form);
  selector->SetBounds(120, 50, 110, 22);
  selector->SetNumColors(47);
  window.resize(240, 120);
  TFormHost other;
  window.show();
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  const auto face = [](TForm* f) { return f->Widget()->grab().toImage().pixelColor(f->ClientWidth() - 5, 100); };
  const QColor classic(0xC0, 0xC0, 0xC0), dark(0x32, 0x32, 0x32);
  ASSERT_EQ(face(form), classic);

  window.setPalette(DarkPalette());
  Settle();
  EXPECT_EQ(face(form), dark);
  EXPECT_EQ(face(other.Form()), classic);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
  const QImage shot = form->Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(15, 15), dark);  // inside the switch's frame
  EXPECT_EQ(shot.pixelColor(edit->Left() + edit->Width() - 6, edit->Top() + 12), QColor(0x24, 0x24, 0x24));
  // A colour set by the program is looked for as the window shows it: its button face is no
  // longer the classic silver of entry 9, but the system entry itself.
  selector->SetSelColor(clBtnFace);
  EXPECT_EQ(selector->ItemIndex(), 24);
  EXPECT_EQ(selector->SelColor(), clBtnFace);

  // A click turns the switch, which paints at once, in the window's colours.
  QTest::mouseClick(form->Widget(), Qt::LeftButton, {},
                    QPoint(button->Left() + button->LeftSpace() + button->GlyphWidth() / 2,
                           button->Top() + button->TopSpace() + button->GlyphHeight() / 2));
  TBitmap* surface = form->Surface();
  EXPECT_EQ(surface->PixelAt(15, 15), 0x323232u);
  bool lightText = false;
  for (int y = 10; y < 40; ++y)
    for (int x = button->LeftSpace() + button->GlyphWidth() + 12; x < 130; ++x)
      lightText |= surface->PixelAt(x, y) == 0xF0F0F0u;
  EXPECT_TRUE(lightText);

  window.setPalette(QPalette());
  Settle();
  EXPECT_EQ(face(form), classic);
  EXPECT_EQ(form->Widget()->grab().toImage().pixelColor(15, 15), classic);
}

// The host frees the form with itself; a form freed first leaves the host empty, and a
// released form is a window of its own again.
TEST_F(FormHostTest, Ownership) {
  {
    auto window = std::make_unique<QWidget>();
    auto* host = new TFormHost(window.get());
    const QPointer<QWidget> formWidget = host->Form()->Widget();
    window.reset();
    EXPECT_TRUE(formWidget.isNull());
  }
  {
    TFormHost host;
    delete host.Form();
    EXPECT_EQ(host.Form(), nullptr);
    EXPECT_EQ(host.ReleaseForm(), nullptr);
  }
  {
    TFormHost host;
    std::unique_ptr<TForm> form(host.ReleaseForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(host.Form(), nullptr);
    EXPECT_TRUE(form->Widget()->isWindow());
    EXPECT_FALSE(form->Visible());
  }
  EXPECT_THROW(TFormHost(static_cast<TForm*>(nullptr)), EInvalidOperation);
}

// A program that made its own QApplication keeps it and its settings.
TEST_F(FormHostTest, InitializeKeepsTheProgramsApplication) {
  QCoreApplication* const app = QCoreApplication::instance();
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  const QIcon icon(pixmap);
  QApplication::setWindowIcon(icon);
  for (const bool quitOnLastWindow : {true, false}) {
    SCOPED_TRACE(quitOnLastWindow);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    Application->Initialize();
    EXPECT_EQ(QCoreApplication::instance(), app);
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), quitOnLastWindow);
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey());
  }
  QApplication::setQuitOnLastWindowClosed(true);
  QApplication::setWindowIcon(QIcon());
}

}  // namespace
}  // namespace qtk
