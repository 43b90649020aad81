// The demo window driven through real input on the offscreen platform.
#include "mainfrm.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>

#include "DemoHost.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Numerics.h"
#include "PrefaultHeap.h"
#include "Contrast.h"
#include "Palettes.h"
#include "PixelTestUtil.h"
#include "QtBridge.h"
#include "TextInk.h"

using namespace qtk;
using namespace qtk::test;

namespace {

// One round of event handling can post more events, such as a layout request that leads to a
// repaint, so several rounds run before a test reads state or pixels.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Each test gets its own host with a freshly loaded form, so changes to controls don't carry over.
// Input is sent in form coordinates to the one window, and results are read from the form's
// controls or from a grabbed picture.
class DemoWindow : public ::testing::Test {
 protected:
  // The host is built at 120, the resolution the form was designed at, so the fixed pixel
  // positions in these tests hold unscaled.
  DemoWindow() : host(argc, argv, 120), form(host.Form()), label(form->MyRotLab) {}
  // The hook is shared by the whole program and may hold a lambda that refers to a finished test's
  // local variables, so it must be dropped before another test opens a dialog.
  ~DemoWindow() override { TCommonDialog::TestHook() = nullptr; }

  // Input goes to the window and not to a single widget, so the normal dispatch decides which
  // control receives it, including capture and focus changes.
  QWindow* Window() { return host.FormWidget()->windowHandle(); }
  // A point of the label in form coordinates.
  QPoint OnLabel(int x, int y) { return {label->Left() + x, label->Top() + y}; }
  template <class W>
  W* WidgetOf(std::string_view name) {
    // The cast gives null when the named component's widget is of another class, so W must match
    // what the control really creates.
    return qobject_cast<W*>(host.ComponentWidget(name));
  }
  // A left click in the middle of a switch, as the user gives it.
  void Toggle(TOnOffBut* button) {
    // The switch's bounds are in form coordinates, which are also the window's, so the middle
    // needs no mapping.
    QTest::mouseClick(Window(), Qt::LeftButton, {},
                      QPoint(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2));
    Settle();
  }
  // Press, move and release are sent without settling in between. Only the end point matters for
  // the anchor, and both points are in form coordinates, usually made with OnLabel.
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Window(), to);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, to);
    Settle();
  }
  // The anchor is relative to the label's top left corner, so a drag that ends at OnLabel(30, 90)
  // is expected to give (30, 90).
  TPoint Anchor() const { return {label->PosX(), label->PosY()}; }
  // Every call grabs the whole window again, so the colour reflects the state at that moment. A
  // colour kept from an earlier call stays valid for comparison after a change.
  TColor PixelOnScreen(QPoint p) { return ColorOfPixel(host.Grab().pixel(p)); }
  // Picks a row by mouse as a user would, so the control's change handler runs. The popup must be
  // open and settled first, because row rectangles exist only once the list is laid out.
  void PickRow(std::string_view combo, int row) {
    auto* box = WidgetOf<QComboBox>(combo);
    box->showPopup();
    Settle();
    QAbstractItemView* view = box->view();
    const QModelIndex item = view->model()->index(row, 0);
    view->scrollTo(item);  // long lists show DropDownCount rows at a time
    // The rectangle is read after scrolling, since scrolling moves it, and it is in viewport
    // coordinates, which is why the click goes to the viewport.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    Settle();
  }

  // These members must stay declared before host: members are initialised in declaration order,
  // and host's constructor receives argc and argv.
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
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{80, 40}));
  EXPECT_EQ(label->Color(), clSilver);
  EXPECT_TRUE(label->Transparent());
  EXPECT_EQ(label->Font()->Color(), clMaroon);

  EXPECT_EQ(form->SBarAngle->Position(), label->TextAngle());
  // The list rows stand in the order of the enumeration, so a row index and the enumerator's
  // number can be compared directly.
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
  // The row index and SelColor are checked separately, so a selector that holds the right colour
  // but highlights another row fails here.
  EXPECT_EQ(form->CSelBakColor->ItemIndex(), 8);  // clSilver, ninth of the standard colours
  EXPECT_EQ(form->LblFeedback->Caption(), "You can drag the label text with the mouse");
  for (TOnOffBut* b : {form->OOButAutoCenter, form->OOButAntiAlias, form->OOButEnabled, form->OOButTransparent}) {
    EXPECT_EQ(b->ButtonStyle(), TOnOffButStyle::oobsCheckbox) << b->Name();
    EXPECT_TRUE(b->Transparent()) << b->Name();
  }
}

TEST_F(DemoWindow, AutoCenterSwitchCentresTheAnchorAndStopsDragging) {
  // The anchor is first moved off its starting place, which shows that dragging works before the
  // switch and that centring really moves it.
  Drag(OnLabel(80, 40), OnLabel(30, 90));
  EXPECT_EQ(Anchor(), (TPoint{30, 90}));

  Toggle(form->OOButAutoCenter);
  EXPECT_TRUE(form->OOButAutoCenter->OnOff());
  EXPECT_TRUE(label->AutoCenter());
  // The middle of the 249 by 113 label in whole pixels: 249 / 2 = 124 and 113 / 2 = 56.
  EXPECT_EQ(Anchor(), (TPoint{124, 56}));
  EXPECT_EQ(form->LblFeedback->Caption(), "The label is auto-centered");
  // The drag starts on the centred anchor itself, so its failure to move comes from the switch and
  // not from missing the text.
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
  // Counts the label's pixels whose red exceeds twice the green by more than 20. Maroon (128, 0,
  // 0) passes, as 128 > 20, while silver (192, 192, 192) does not, as 192 < 404. Mixed edge pixels
  // count once they are red enough.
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
  // Without this baseline the later count of zero would also hold for a label that never showed
  // its text.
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

  // The label was made opaque while disabled, so the text is counted again on a plain background
  // once it is enabled.
  Toggle(form->OOButEnabled);
  EXPECT_TRUE(label->Enabled());
  EXPECT_TRUE(form->LblFeedback->Enabled());
  EXPECT_GT(reddish(), 50);
}

TEST_F(DemoWindow, TransparentSwitchLetsTheGradientThroughOnceTurnedOffAndOn) {
  // Two pixels in from the corner is far from the turned text around the anchor, so this pixel
  // shows only the label's background or what lies beneath.
  const QPoint corner(label->Left() + 2, label->Top() + 2);
  // The gradient's bands are horizontal: the same row beside the label shows what lies below.
  const QPoint beside(label->Left() + label->Width() + 4, corner.y());
  const TColor gradient = PixelOnScreen(beside);
  // If the gradient happened to be silver in this row, an opaque and a see-through label would
  // look alike and the checks below would prove nothing.
  ASSERT_NE(gradient, clSilver);
  EXPECT_EQ(PixelOnScreen(corner), clSilver);  // the switch shows on, the label starts opaque

  Toggle(form->OOButTransparent);
  EXPECT_FALSE(label->Transparent());
  EXPECT_EQ(PixelOnScreen(corner), clSilver);

  // The first click handed the label the value false, and this one hands it true, which is what
  // finally lets the gradient through.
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
  // The new colour is already stored in the label, but nothing of it may be painted while the
  // gradient shows through.
  EXPECT_EQ(PixelOnScreen(corner), gradient);

  // Turning see-through off must reveal the colour picked meanwhile, not the silver that was there
  // before.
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
  // Sums of the coordinates and the count of text pixels; sum divided by count gives the centre of
  // the ink.
  long sx = 0, sy = 0, n = 0;
  for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
    for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
      const TColor c = bmp.PixelAt(x, y);
      if (GetRValue(c) > 2 * GetGValue(c) + 20) {  // reddish: maroon or its anti-aliased edge
        // Each pixel is added as a one by one rectangle with exclusive right and bottom edges, so
        // the height of the union is the number of rows spanned.
        ink = ink.United(Rect(x, y, x + 1, y + 1));
        sx += x, sy += y, ++n;
      }
    }
  ASSERT_GT(n, 50);
  // Centred text turns around its anchor at (80, 40), so the centre of the ink must lie there
  // whatever the angle. Five pixels are allowed because glyphs are not spread evenly.
  EXPECT_NEAR(double(sx) / n, label->Left() + 80, 5);
  EXPECT_NEAR(double(sy) / n, label->Top() + 40, 5);
  // Turned 25 degrees: the text is wider than high but clearly slanted upwards.
  EXPECT_GT(ink.Height(), 30);
  EXPECT_EQ(bmp.PixelAt(label->Left() + 2, label->Top() + 2), clSilver);
}

TEST_F(DemoWindow, ScrollBarArrowsAndThumbSetTheAngle) {
  auto* bar = WidgetOf<QScrollBar>("SBarAngle");
  // The bar's own coordinates must be shifted to the form's, because the clicks go to the window.
  const QPoint origin = bar->mapTo(host.FormWidget(), QPoint(0, 0));
  // Four pixels from the right end lies on the arrow button, which moves the bar by one single
  // step, from 25 to 26.
  QTest::mouseClick(Window(), Qt::LeftButton, {}, origin + QPoint(bar->width() - 4, bar->height() / 2));
  EXPECT_EQ(label->TextAngle(), 26);

  // The style needs the bar's range and position to work out where the thumb is. They are copied
  // by hand because QScrollBar's own function for filling the option is protected.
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
  // The style gives the thumb relative to the bar, so the origin is added to get a point of the
  // window.
  const QPoint grip = origin + thumb.center();
  QTest::mousePress(Window(), Qt::LeftButton, {}, grip);
  QTest::mouseMove(Window(), grip + QPoint(60, 0));
  // Read while the button is still down; after the release this could no longer tell live tracking
  // from an update at the end.
  const int whileDragging = label->TextAngle();
  EXPECT_GT(whileDragging, 26);  // follows the thumb before the release
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, grip + QPoint(60, 0));
  EXPECT_EQ(label->TextAngle(), form->SBarAngle->Position());
}

TEST_F(DemoWindow, ListsSetFrameStyleAndAlignmentByIndex) {
  PickRow("ComboBox1", 3);
  EXPECT_EQ(label->FrameStyle(), TFrameStyle::fsRaised);
  PickRow("CBoxAlignment", 1);
  // Row 1 is right and row 2 is centred, the row selected at start-up, so this pick is a real
  // change.
  EXPECT_EQ(label->Alignment(), TAlignment::taRightJustify);

  // Typing the start of an item picks it, as a click does.
  WidgetOf<QComboBox>("CBoxAlignment")->setFocus();
  // The keys go straight to the combo box with its list closed, and "l" selects the row that
  // begins with that letter.
  QTest::keyClicks(WidgetOf<QComboBox>("CBoxAlignment"), "l");
  EXPECT_EQ(label->Alignment(), TAlignment::taLeftJustify);
}

TEST_F(DemoWindow, EveryKeystrokeInTheEditBecomesTheCaption) {
  auto* edit = WidgetOf<QLineEdit>("EdCaption");
  const QPoint at = edit->mapTo(host.FormWidget(), edit->rect().center());
  QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
  // The click in the middle puts the cursor wherever it hits the text, so End is needed for the
  // next character to be appended.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Question);
  EXPECT_EQ(label->Caption(), "Hello World!?");
  // "Hello World!?" has 13 characters, so 13 backspaces leave exactly an empty caption, which must
  // reach the label like any other text.
  for (int i = 0; i < 13; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(label->Caption(), "");
  QTest::keyClicks(edit, "Hi");
  EXPECT_EQ(label->Caption(), "Hi");
  // The label keeps its designed size whatever its caption, even after being empty.
  EXPECT_EQ(label->Width(), 249);
  EXPECT_EQ(label->Height(), 113);
}

TEST_F(DemoWindow, FontDialogCopiesItsFontOnlyWhenConfirmed) {
  auto* button = host.ComponentWidget("ButSelFont");
  const QPoint at = button->mapTo(host.FormWidget(), button->rect().center());

  // The hook is handed the dialog and answers it in place of a user. Cancelling comes first, while
  // the label still has its own font to lose.
  TCommonDialog::TestHook() = [](QDialog& d) { d.reject(); };
  QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
  Settle();
  EXPECT_EQ(label->Font()->Name(), "Arial");
  EXPECT_EQ(label->Font()->Color(), clMaroon);

  TCommonDialog::TestHook() = [](QDialog& d) { d.accept(); };
  QTest::mouseClick(Window(), Qt::LeftButton, {}, at);
  Settle();
  // The dialog's font replaces name, height and colour together, so the label also loses its
  // maroon.
  EXPECT_EQ(label->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(label->Font()->Height(), -13);
  EXPECT_EQ(label->Font()->Color(), clWindowText);
}

TEST_F(DemoWindow, FontDialogShowsItsColoursAsTheColourSelectorDrawsThem) {
  struct Seen {
    // The clNone defaults make the checks at the end fail if the hook is never called.
    TColor swatch = clNone, row = clNone;
    std::string name;
  } seen;
  // The lambda writes into a local variable of this test, so it may run only while the test body
  // is active; the fixture's destructor then removes it.
  TCommonDialog::TestHook() = [&seen](QDialog& d) {
    auto* colors = d.findChild<QComboBox*>("color");
    const int red = colors->findText("clRed");
    ASSERT_GE(red, 0);
    // The closed list: a swatch beside the name, the middle of its bar in the colour.
    const QImage swatch = colors->itemIcon(red).pixmap(colors->iconSize()).toImage();
    seen.swatch = ColorOfPixel(swatch.pixel(swatch.width() / 2, swatch.height() / 2));
    // The open list: the row drawn with a bar of the colour and the name after it.
    colors->showPopup();
    // The popup must be laid out before the row's rectangle is asked for and the viewport is
    // grabbed.
    Settle();
    QAbstractItemView* view = colors->view();
    const QRect row = view->visualRect(view->model()->index(red, 0));
    const QImage shot = view->viewport()->grab().toImage();
    // Eighteen pixels from the row's left edge falls inside the colour bar, ahead of the name.
    seen.row = ColorOfPixel(shot.pixel(row.left() + 18, row.center().y()));
    seen.name = colors->itemText(red).toStdString();
    colors->hidePopup();
    // Cancelling ends the dialog without touching the label's font; only what was seen inside it
    // matters here.
    d.reject();
  };
  auto* button = host.ComponentWidget("ButSelFont");
  QTest::mouseClick(Window(), Qt::LeftButton, {}, button->mapTo(host.FormWidget(), button->rect().center()));
  Settle();
  EXPECT_EQ(seen.swatch, clRed);
  EXPECT_EQ(seen.row, clRed);
  EXPECT_EQ(seen.name, "clRed");
}

// qtk-shot writes the pixels the window keeps instead of painting it again: they must be
// what a grab paints, also right after changes that have not reached the screen yet.
TEST_F(DemoWindow, ShownPixelsAreWhatAGrabPaints) {
  Settle();
  EXPECT_EQ(host.Shown(), host.Grab());
  // Values are given as they are written in a form file, which is why the caption carries its own
  // single quotes.
  host.SetProperty("MyRotLab.Caption", "'Moved'");
  host.SetProperty("MyRotLab.TextAngle", "90");
  host.SetProperty("SBarAngle.Position", "90");
  // No Settle before this comparison: the point is that pending changes are already in the kept
  // pixels.
  EXPECT_EQ(host.Shown(), host.Grab());
}

TEST_F(DemoWindow, DraggingWithTheLeftButtonMovesTheAnchorAlsoOutsideTheLabel) {
  QTest::mouseMove(Window(), OnLabel(30, 30));  // no button held: nothing
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{80, 40}));

  QTest::mousePress(Window(), Qt::LeftButton, {}, OnLabel(80, 40));
  QTest::mouseMove(Window(), OnLabel(100, 60));
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{100, 60}));
  QTest::mouseMove(Window(), QPoint(400, 280));  // over other controls, still captured
  // The anchor is not limited to the label. With the label at (8, 32) this gives (392, 248), well
  // outside its 249 by 113 pixels.
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{400 - label->Left(), 280 - label->Top()}));
  QTest::mouseMove(Window(), QPoint(2, 2));
  // Positions left of and above the label are negative: 2 - 8 = -6 and 2 - 32 = -30.
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{2 - label->Left(), 2 - label->Top()}));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(2, 2));

  QTest::mouseMove(Window(), OnLabel(50, 50));  // released: moves do nothing again
  // Had the release been missed, this move would have put the anchor at x = 50 instead of leaving
  // it at -6.
  EXPECT_EQ(label->PosX(), 2 - label->Left());
}

TEST_F(DemoWindow, GradientCoversTheClientAreaAndFollowsResizes) {
  EXPECT_EQ(form->GradFill1->BoundsRect(), Rect(0, 0, 429, 291));
  host.FormWidget()->resize(600, 400);
  // The resize reaches the form and its aligned background through events, so they must be handled
  // before the bounds are read.
  Settle();
  EXPECT_EQ(form->GradFill1->BoundsRect(), Rect(0, 0, 600, 400));
  // Only the background follows the window; the label keeps its place, its size and its anchor.
  EXPECT_EQ(label->BoundsRect(), Rect(8, 32, 8 + 249, 32 + 113));
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{80, 40}));
  const QImage shot = host.Grab();
  ASSERT_EQ(shot.size(), QSize(600, 400));
  // Cream at the top, sky blue towards the bottom, across the new width.
  EXPECT_EQ(ColorOfPixel(shot.pixel(599, 0)), clCream);
  // The last pixel need not be exactly the end colour of the gradient, so red and green may each
  // differ by 2.
  const TColor bottom = ColorOfPixel(shot.pixel(599, 399));
  EXPECT_LE(std::abs(int(GetRValue(bottom)) - int(GetRValue(clSkyBlue))), 2);
  EXPECT_LE(std::abs(int(GetGValue(bottom)) - int(GetGValue(clSkyBlue))), 2);
}

TEST_F(DemoWindow, TabVisitsTheWindowedControlsInTabOrderFromTheFirst) {
  const std::vector<std::string> order = {"SBarAngle", "ButSelFont", "ComboBox1", "CBoxAlignment", "EdCaption",
                                          "CSelBakColor"};
  ASSERT_EQ(form->FindFirstTabStop(), form->SBarAngle);
  EXPECT_EQ(QApplication::focusWidget(), host.ComponentWidget("SBarAngle")) << "focus at start-up";
  // The loop runs one step past the last control: with six controls, Tab 6 is checked against
  // index 6 % 6 = 0, which proves that the focus wraps to the first.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(Window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), host.ComponentWidget(order[i % order.size()])) << "Tab " << i;
  }
  // The focus is back on the first control here, so going backwards must wrap to the last.
  QTest::keyClick(Window(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), host.ComponentWidget("CSelBakColor"));
}

TEST_F(DemoWindow, ArrowKeysMoveTheFocusedScrollBarAndAClickFocusesIt) {
  auto* bar = WidgetOf<QScrollBar>("SBarAngle");
  // The scroll bar has the focus at start-up, so it is taken away first; otherwise the click could
  // not be shown to bring it back.
  WidgetOf<QLineEdit>("EdCaption")->setFocus();
  // A click on the trough beside the thumb moves the bar a page and takes the keyboard.
  QTest::mouseClick(Window(), Qt::LeftButton, {}, bar->mapTo(host.FormWidget(), QPoint(bar->width() * 3 / 4, bar->height() / 2)));
  EXPECT_EQ(QApplication::focusWidget(), bar);
  // Read after the click, because the page step has already changed the position and the keys are
  // measured from there.
  const int start = form->SBarAngle->Position();
  QTest::keyClick(Window(), Qt::Key_Right);
  EXPECT_EQ(label->TextAngle(), start + 1);
  QTest::keyClick(Window(), Qt::Key_Left);
  QTest::keyClick(Window(), Qt::Key_Left);
  // One step right and two steps left end one below the start.
  EXPECT_EQ(label->TextAngle(), start - 1);
  QTest::keyClick(Window(), Qt::Key_End);
  EXPECT_EQ(label->TextAngle(), 360);
  EXPECT_EQ(form->SBarAngle->Position(), 360);
}

// ---- the dark palette ------------------------------------------------------------------

// Every text of the demo in the dark palette, measured on the window as it shows: the texts
// whose colour and background both follow the palette read at 4.5:1 or more. Those over the
// form's own stored colours (clWindowText labels and black switch texts on the light
// gradient, the maroon caption on the silver label) are measured and reported only.
TEST_F(DemoWindow, EveryTextThatFollowsTheDarkPaletteReadsAtFourAndAHalf) {
  // The palette belongs to the whole application, so it must be put back at the end. The checks in
  // between are EXPECTs, which don't leave the function, so a text that fails still lets the reset
  // run.
  QApplication::setPalette(DarkPalette());
  Settle();
  struct Text {
    std::string name;
    bool follows;  // colour and background both from the palette
    QRect area;
    // Shows the text or takes it away while leaving its surroundings as they are, so that two
    // pictures differ just in the text.
    std::function<void(bool)> show;
  };
  std::vector<Text> texts;
  for (TLabel* l : {form->LblFeedback, form->Label1, form->Label2, form->Label3, form->Label4})
    texts.push_back({l->Name(), false, ToQRect(l->BoundsRect()), [l](bool on) { l->SetVisible(on); }});
  for (TOnOffBut* b : {form->OOButAutoCenter, form->OOButAntiAlias, form->OOButEnabled, form->OOButTransparent}) {
    // The area begins after the glyph, so the check mark and its box don't count as text.
    const int textLeft = b->LeftSpace() + b->GlyphWidth() + 1;
    // The text is copied into the lambda when the entry is made, because after blanking, the
    // switch itself no longer knows it.
    texts.push_back({b->Name(), false, QRect(b->Left() + textLeft, b->Top(), b->Width() - textLeft, b->Height()),
                     [b, text = b->RightText()](bool on) { b->SetRightText(on ? text : ""); }});
  }
  texts.push_back({"MyRotLab", false, ToQRect(label->BoundsRect()),
                   [this, text = label->Caption()](bool on) { label->SetCaption(on ? text : ""); }});
  // The windowed controls: the selector's name beside its bar, Qt's own texts.
  const auto widgetArea = [this](std::string_view name, int skip) {
    // Only the left edge moves by skip. The geometry is relative to the parent widget, which
    // matches the grabbed window for controls placed directly on the form.
    return host.ComponentWidget(name)->geometry().adjusted(skip, 0, 0, 0);
  };
  for (TCustomComboBox* box : {static_cast<TCustomComboBox*>(form->CSelBakColor),
                               static_cast<TCustomComboBox*>(form->ComboBox1),
                               static_cast<TCustomComboBox*>(form->CBoxAlignment)}) {
    const int skip = box == form->CSelBakColor ? form->CSelBakColor->ColorBarWidth() + 8 : 0;  // past the bar
    // Row -1 selects nothing and so empties the closed box; the remembered row brings the text
    // back.
    texts.push_back({box->Name(), true, widgetArea(box->Name(), skip),
                     [box, row = box->ItemIndex()](bool on) { box->SetItemIndex(on ? row : -1); }});
  }
  texts.push_back({"EdCaption", true, widgetArea("EdCaption", 0),
                   [this, text = form->EdCaption->Text()](bool on) { form->EdCaption->SetText(on ? text : ""); }});
  texts.push_back({"ButSelFont", true, widgetArea("ButSelFont", 0),
                   [this, text = form->ButSelFont->Caption()](bool on) { form->ButSelFont->SetCaption(on ? text : ""); }});

  std::cout << "text              ink      background  contrast  follows the palette\n";
  for (const Text& t : texts) {
    // Both pictures are taken around the same change, and the text is restored before measuring,
    // so the next entry starts from the complete window.
    const QImage with = host.Grab();
    t.show(false);
    Settle();
    const QImage without = host.Grab();
    t.show(true);
    Settle();
    const TTextContrast c = TextContrast(with, without, t.area);
    std::printf("%-17s %s  %s     %5.2f:1    %s\n", t.name.c_str(), c.Ink.name().toLatin1().constData(),
                c.Background.name().toLatin1().constData(), c.Ratio, t.follows ? "yes" : "no");
    // A ratio of 1 means that ink and background are equally bright, as when blanking changed
    // nothing in the area.
    EXPECT_GT(c.Ratio, 1.0) << t.name << ": no text found";
    if (t.follows) {
      EXPECT_GE(c.Ratio, 4.5) << t.name;
    }
  }
  // An empty palette resets the application's colours for the tests that follow.
  QApplication::setPalette(QPalette());
  Settle();
}

// ---- every text whole at every resolution --------------------------------------------

class DemoAtResolution : public ::testing::TestWithParam<int> {
 protected:
  // The test parameter is the resolution, so the whole form is loaded anew and scaled for each
  // value.
  DemoAtResolution() : host(argc, argv, GetParam()), form(host.Form()) {}
  // The screen's resolution outlives the fixture, so it goes back to the design value for later
  // tests.
  ~DemoAtResolution() override { Screen->SetPixelsPerInch(120); }

  // A plain label: its caption on the window's surface.
  TTextProbe LabelText(TLabel* l) {
    // A probe is a name and four callbacks: take a picture, show or blank the text, give extra
    // room or restore it, and report the area the text belongs to. Text and bounds are read here,
    // so a probe must be made while the control is in its normal state.
    const std::string text = l->Caption();
    auto saved = std::make_shared<std::pair<TRect, bool>>(l->BoundsRect(), l->AutoSize());
    return {l->Name(), [this] { return host.Grab(); },
            [l, text](bool on) {
              l->SetCaption(on ? text : std::string());
              Settle();
            },
            [l, saved](bool on) {
              const TRect b = saved->first;
              if (on) {
                // Automatic sizing would fit the label back to its text and undo the extra room.
                l->SetAutoSize(false);
                // Centred text stays put when the label grows on both sides.
                const int left = l->Alignment() == TAlignment::taCenter ? b.Left - 100 : b.Left;
                // A centred label at 50 with width 40 becomes left -50 and width 40 + 100 + 100 =
                // 240, so its middle stays at 70. Other labels keep their left edge and grow by
                // 100 to the right.
                l->SetBounds(left, b.Top, static_cast<int>(b.Width()) + (b.Left - left) + 100, static_cast<int>(b.Height()) + 30);
              } else {
                l->SetBounds(b.Left, b.Top, static_cast<int>(b.Width()), static_cast<int>(b.Height()));
                // Automatic sizing comes back only after the old bounds, so it starts from the
                // size the label had.
                l->SetAutoSize(saved->second);
              }
              Settle();
            },
            [l] { return QRect(l->Left(), l->Top(), l->Width(), l->Height()); }};
  }

  // A windowed control drawn by Qt: its own picture, `box` where its style puts the text.
  TTextProbe WidgetText(TWinControl* c, std::function<void(bool)> show, std::function<QRect(QWidget*)> box) {
    // The bounds are kept from before any growth, so restoring doesn't depend on what the control
    // reports later.
    const TRect b = c->BoundsRect();
    return {c->Name(), [c] { return c->Widget()->grab().toImage(); }, [show](bool on) {
              show(on);
              Settle();
            },
            [c, b](bool on) {
              c->SetBounds(b.Left, b.Top, static_cast<int>(b.Width()) + (on ? 200 : 0),
                           static_cast<int>(b.Height()) + (on ? 30 : 0));
              Settle();
            },
            [c, box] { return box(c->Widget()); }};
  }

  TTextProbe ComboFace(TComboBox* combo) {
    const int row = combo->ItemIndex();
    const std::string text = combo->Items()->Strings(row);
    // Blanking changes the string of the selected row, not the selection, so the box needs a
    // selected row when the probe is made.
    return WidgetText(combo, [combo, row, text](bool on) { combo->Items()->SetStrings(row, on ? text : ""); },
                      [](QWidget* w) {
                        auto* box = static_cast<QComboBox*>(w);
                        QStyleOptionComboBox opt;
                        // initFrom fills in only what all widgets share. Whether the box is
                        // editable affects the text field's rectangle, so it is copied separately.
                        opt.initFrom(box);
                        opt.editable = box->isEditable();
                        return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
                      });
  }

  // Row `row` of the open list of `combo`.
  TTextProbe ListRow(TComboBox* combo, int row) {
    // The popup must be open while this probe is used, as both the picture and the row's rectangle
    // come from its view.
    auto* box = static_cast<QComboBox*>(combo->Widget());
    QAbstractItemView* view = box->view();
    const QString text = box->itemText(row);
    auto saved = std::make_shared<QSize>(view->window()->size());
    return {combo->Name() + " row " + std::to_string(row), [view] { return view->viewport()->grab().toImage(); },
            [box, row, text](bool on) {
              // An empty text keeps the row in the list, so the rows below it don't move.
              box->setItemText(row, on ? text : QString());
              Settle();
            },
            [view, saved](bool on) {
              // The view lives in the popup's own window, so that window is widened to give the
              // row more room; its height stays the same.
              view->window()->resize(saved->width() + (on ? 200 : 0), saved->height());
              Settle();
            },
            [view, row] { return view->visualRect(view->model()->index(row, 0)); }};
  }

  // The text beside a switch's glyph, on the window's surface.
  TTextProbe SwitchText(TOnOffBut* b) {
    const std::string text = b->RightText();
    const TRect bounds = b->BoundsRect();
    return {b->Name(), [this] { return host.Grab(); },
            [b, text](bool on) {
              b->SetRightText(on ? text : std::string());
              Settle();
            },
            [b, bounds](bool on) {
              // The glyph stays at the left edge while the room grows to the right and downwards,
              // so the text has space to show anything that was cut off.
              b->SetBounds(bounds.Left, bounds.Top, static_cast<int>(bounds.Width()) + (on ? 100 : 0),
                           static_cast<int>(bounds.Height()) + (on ? 30 : 0));
              Settle();
            },
            [b] { return QRect(b->Left(), b->Top(), b->Width(), b->Height()); }};
  }

  // The selected colour's name on the closed selector. Its rows are drawn from the entry
  // table, so the name goes away by renaming the entry, with a bar a shade away.
  TTextProbe SelectorFace(TColSel* sel) {
    const TColor color = sel->SelColor();
    // Flipping the lowest bit of blue gives a different colour that looks the same: silver's 192
    // becomes 193. It counts as a new selection, yet the bar hardly changes in the picture.
    const TColor shade = RGB(GetRValue(color), GetGValue(color), GetBValue(color) ^ 1);
    return WidgetText(
        sel,
        [sel, color, shade](bool on) {
          // The handler empties the name for the shade and leaves it alone for the real colour. It
          // is in place before SetSelColor and removed right after, so it acts on that one change
          // only.
          sel->OnColorNameChange = TOnColorNameChangeEvent([on](TObject*, std::string& name) {
            if (!on) name.clear();
          });
          sel->SetSelColor(on ? color : shade);
          sel->OnColorNameChange = {};
        },
        [](QWidget* w) {
          auto* box = static_cast<QComboBox*>(w);
          QStyleOptionComboBox opt;
          opt.initFrom(box);
          return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        });
  }

  int argc = 1;
  char arg0[8] = "test";
  char* argv[2] = {arg0, nullptr};
  DemoHost host;
  TForm1* form;
};

TEST_P(DemoAtResolution, ShowsEveryTextWhole) {
  for (TLabel* l : {form->Label1, form->Label2, form->Label3, form->Label4, form->LblFeedback})
    EXPECT_TRUE(ShowsWhole(LabelText(l)));
  // The literals must equal the texts in the form, because the probe puts them back as the
  // control's normal text.
  EXPECT_TRUE(ShowsWhole(WidgetText(
      form->ButSelFont, [this](bool on) { form->ButSelFont->SetCaption(on ? "Select Font" : ""); },
      [](QWidget* w) {
        QStyleOptionButton opt;
        opt.initFrom(w);
        return w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
      })));
  EXPECT_TRUE(ShowsWhole(WidgetText(
      form->EdCaption, [this](bool on) { form->EdCaption->SetText(on ? "Hello World!" : ""); },
      [](QWidget* w) {
        // A line edit may draw its text anywhere within its frame, so the frame's width is taken
        // off all four sides.
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        return w->rect().adjusted(frame, frame, -frame, -frame);
      })));
  for (TOnOffBut* b : {form->OOButAutoCenter, form->OOButAntiAlias, form->OOButEnabled, form->OOButTransparent})
    EXPECT_TRUE(ShowsWhole(SwitchText(b)));
  EXPECT_TRUE(ShowsWhole(SelectorFace(form->CSelBakColor)));
  for (TComboBox* combo : {form->ComboBox1, form->CBoxAlignment}) {
    EXPECT_TRUE(ShowsWhole(ComboFace(combo)));
    auto* box = static_cast<QComboBox*>(combo->Widget());
    // The rows can be pictured only while the list is open, so the closed face is checked before
    // and the list is closed again before the next box.
    box->showPopup();
    Settle();
    for (int row = 0; row < box->count(); ++row) EXPECT_TRUE(ShowsWhole(ListRow(combo, row)));
    box->hidePopup();
    Settle();
  }
}

// The layout as designed: the ratio of the resolutions (never below the design's), the
// edges of every control scaled alike, so nothing that was apart comes to overlap.
TEST_P(DemoAtResolution, KeepsTheDesignedLayout) {
  // At 96 the larger value 120 applies, so nothing shrinks; at 192 every length is multiplied by
  // 192 / 120 = 1.6.
  const int m = std::max(GetParam(), 120), d = 120;
  EXPECT_EQ(form->ClientWidth(), MulDiv(429, m, d));
  EXPECT_EQ(form->ClientHeight(), MulDiv(291, m, d));
  EXPECT_EQ(host.FormWidget()->size(), QSize(form->ClientWidth(), form->ClientHeight()));
  const auto edges = [&](int left, int top, int width, int height) {
    // Right and bottom are scaled as positions, not as widths and heights. Rounding a width on its
    // own could put the edge a pixel away from where a neighbour's edge at the same place lands.
    return Rect(MulDiv(left, m, d), MulDiv(top, m, d), MulDiv(left + width, m, d), MulDiv(top + height, m, d));
  };
  EXPECT_EQ(form->MyRotLab->BoundsRect(), edges(8, 32, 249, 113));
  EXPECT_EQ(form->SBarAngle->BoundsRect(), edges(8, 176, 249, 20));
  EXPECT_EQ(form->EdCaption->BoundsRect(), edges(8, 256, 305, 24));
  EXPECT_EQ(form->LblFeedback->BoundsRect(), edges(8, 8, 247, 16));
  // Asks the real widget for its place, so a control whose stored bounds and visible widget
  // disagree would fail here.
  EXPECT_EQ(QRect(form->ButSelFont->Widget()->geometry()), ToQRect(edges(272, 172, 145, 25)));
  // Windowed controls never overlap one another, nor the labels' text.
  std::vector<TControl*> controls;
  for (int i = 1; i < form->ControlCount(); ++i) controls.push_back(form->Controls(i));  // all but the background
  // The inner loop starts after i, so each pair is compared once and no control with itself.
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_TRUE(controls[i]->BoundsRect().Intersected(controls[j]->BoundsRect()).IsEmpty())
          << controls[i]->Name() << " overlaps " << controls[j]->Name();
  // The label's text turns around the same point of the label.
  EXPECT_EQ(form->MyRotLab->PosX(), MulDiv(80, m, d));
  // At 144 the anchor (80, 40) becomes (96, 48), and at 192 it becomes (128, 64).
  EXPECT_EQ(form->MyRotLab->PosY(), MulDiv(40, m, d));
}

// One value below the design's resolution, the design's own, and two above it.
INSTANTIATE_TEST_SUITE_P(Ppi, DemoAtResolution, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

// A TForm1 whose handlers count their calls while the real ones run.
class TCountingForm : public TForm1 {
 public:
  // The names are those the form file uses for its handlers, each bound to a counting method
  // instead. The table is filled only after TForm1's constructor has run, so the form must be read
  // after construction, as the test does.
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
  // Handing out this table is what makes the names found while reading lead to the counting
  // methods.
  const TMethodTable* MethodTable() const override { return &counting_; }
  int calls = 0;

 private:
  // Each of these counts first and then runs the inherited handler, so the form still behaves like
  // the real one.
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
  // Static storage keeps these valid after the function returns, since Qt goes on using the argc
  // and argv an application was given.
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
  // Counts, for each parent, how many widgets were ever added to it. Returning false lets every
  // event go on to its receiver, so the form loads undisturbed.
  class TCount : public QObject {
   public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
        ++added[watched];
      return false;
    }
    std::map<QObject*, int> added;
  } count;
  // A filter on the application sees the events of all objects, including a window that doesn't
  // exist yet, so it must be installed before the host is built. It needs an application object
  // that is already there.
  qApp->installEventFilter(&count);
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  DemoHost host(argc, argv, 120);
  qApp->removeEventFilter(&count);
  QWidget* window = host.FormWidget();
  // A control whose widget was made, deleted and made again would count 2 here but leave just one
  // child, so the numbers would differ.
  EXPECT_EQ(count.added[window], static_cast<int>(window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()));
  // lineEdit() is null for a box that isn't editable.
  for (const char* name : {"ComboBox1", "CBoxAlignment"})
    EXPECT_EQ(qobject_cast<QComboBox*>(host.ComponentWidget(name))->lineEdit(), nullptr) << name;
}

TEST(DemoForm, LoadsWithoutRunningAHandler) {
  StartAtDesignResolution();
  TCountingForm form(nullptr);
  ReadComponentResource(&form, "TFORM1");
  // Loading sets the position, the texts and the list rows, any of which would run a handler if
  // changed by a user.
  EXPECT_EQ(form.calls, 0);
  EXPECT_EQ(form.MyRotLab->TextAngle(), 25);
  form.SBarAngle->SetPosition(40);  // the handlers are linked: a change now reaches one
  // Exactly one call: setting the angle from the handler must not come back as another change.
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
  // This one is an ASSERT because the loop uses the stored text's line numbers to index the
  // written text.
  ASSERT_EQ(written.size(), stored.size());
  // Plain labels size themselves to their text in this machine's fonts: only their sizes
  // may differ, by a few pixels.
  QString object;
  for (int i = 0; i < stored.size(); ++i) {
    // Properties follow their object's line, so the last such line seen tells which control a size
    // belongs to.
    if (stored[i].trimmed().startsWith("object ")) object = stored[i].trimmed();
    // LblFeedback is compared exactly although it is a plain label.
    const bool labelSize = object.endsWith(": TLabel") && object != "object LblFeedback: TLabel" &&
                           (stored[i].trimmed().startsWith("Width =") || stored[i].trimmed().startsWith("Height ="));
    if (labelSize) {
      EXPECT_NEAR(stored[i].section('=', 1).toInt(), written[i].section('=', 1).toInt(), 6) << object.toStdString();
      // The part before the sign is still compared exactly, so the property's name and indentation
      // must match.
      EXPECT_EQ(stored[i].section('=', 0, 0), written[i].section('=', 0, 0));
    } else {
      EXPECT_EQ(stored[i].toStdString(), written[i].toStdString()) << "line " << i + 1;
    }
  }
}

// The demo programs ask for their start-up heap in one call: the small allocations that
// follow land on pages that are already there and fault nothing in.
TEST(PrefaultHeap, SmallAllocationsThatFollowFaultNoPagesIn) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__) || !defined(MADV_POPULATE_WRITE)
  GTEST_SKIP() << "the sanitizers' allocator or this C library keeps its own heap";
#else
  // One page is tried first, because the constant can be known to the headers while the running
  // kernel refuses the request.
  void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(probe, MAP_FAILED);
  const bool kernelCan = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(probe, 4096);
  if (!kernelCan) GTEST_SKIP() << "this kernel cannot fault pages in ahead";
  // Minor faults are those served without reading from disk, such as the first touch of a fresh
  // heap page. The count covers the whole process, so only differences mean something.
  const auto minorFaults = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  PrefaultHeap(std::size_t{1} << 20);
  std::vector<std::unique_ptr<char[]>> blocks;
  // The vector's storage is allocated before counting begins, so it never has to grow inside the
  // measured loop.
  blocks.reserve(150);
  const long before = minorFaults();
  for (int i = 0; i < 150; ++i) {  // 600 KiB in blocks of 4 KiB, each written through
    // make_unique clears the array, which touches all of its bytes.
    blocks.push_back(std::make_unique<char[]>(4096));
    blocks.back()[4095] = 1;
  }
  // Untouched heap would cost about one fault for each 4 KiB page, some 150 in all. The 1 MiB
  // requested covers the 600 KiB, so a few unrelated faults fit under the limit.
  EXPECT_LT(minorFaults() - before, 15);
#endif
}

}  // namespace
