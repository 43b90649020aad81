// The plain label on the surface, and the standard controls on real Qt widgets driven by
// real mouse and key events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>

#include "ControlsFixture.h"
#include "QtBridge.h"
#include "StdCtrls.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace qtk::fixture;

// The smallest rectangle of `area` holding the pixels for which `ink` holds.
TRect InkBounds(const TBitmap& b, const TRect& area, const std::function<bool(TColor)>& ink) {
  // The bounds start inside out, so the first inked pixel sets all four edges. Right and Bottom
  // lie one past the last pixel: a lone pixel at (5, 7) gives 5, 7, 6, 8. With no ink the result
  // keeps Left above Right, which a check that Right is greater than Left catches.
  TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (ink(b.PixelAt(x, y))) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r;
}

// The expected width comes from a canvas holding a copy of the font, independent of the label
// under test. Measuring draws nothing, so a bitmap of one pixel is enough.
int TextWidthIn(const TFont* font, const std::string& text) {
  TBitmap b(1, 1);
  b.Canvas()->Font()->Assign(font);
  return b.Canvas()->TextWidth(text);
}
// The tests compare this height with labels of other captions, even an empty one, so they rely on
// the height belonging to the font's line and not to the letters measured.
int TextHeightIn(const TFont* font) {
  TBitmap b(1, 1);
  b.Canvas()->Font()->Assign(font);
  return b.Canvas()->TextHeight("Wg");
}

// AutoSize goes off before the caption is set; otherwise the caption would resize the label and
// the pixel positions the tests read would depend on the font.
TLabel* MakeLabel(TWinControl* parent, const std::string& caption, TRect bounds) {
  auto* label = new TLabel(parent);
  label->SetAutoSize(false);
  label->SetCaption(caption);
  // The rectangle holds edges while SetBounds takes a size: Bounds(20, 10, 120, 30) has its right
  // edge at 140 and its bottom at 40, and is passed on as 20, 10, 120, 30.
  label->SetBounds(bounds.Left, bounds.Top, static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()));
  label->SetParent(parent);
  return label;
}

// ---- label painting -------------------------------------------------------------------

TEST(Label, OpaqueFillsWithColorAndPlacesTheTextByAlignment) {
  struct Case {
    const char* name;
    TAlignment alignment;
  };
  const Case cases[] = {{"left", TAlignment::taLeftJustify},
                        {"right", TAlignment::taRightJustify},
                        {"center", TAlignment::taCenter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THost host(200, 60, clBlue);
    TLabel* label = MakeLabel(&host, "Hello", Bounds(20, 10, 120, 30));
    label->SetColor(clYellow);
    label->SetAlignment(c.alignment);
    host.PaintInvalid();

    const TBitmap& s = *host.Surface();
    // The label covers x 20 to 139 and y 10 to 39, so these are its first and last pixels, and
    // (140, 39) is the host's blue just outside.
    EXPECT_EQ(s.PixelAt(20, 10), clYellow);
    EXPECT_EQ(s.PixelAt(139, 39), clYellow);
    EXPECT_EQ(s.PixelAt(140, 39), clBlue);
    const int w = TextWidthIn(label->Font(), "Hello");
    // The start of the text in surface coordinates. With a text 40 wide, left gives 20, right
    // gives 140 - 40 = 100, and center gives 20 + 80 / 2 = 60.
    const int left = c.alignment == TAlignment::taLeftJustify ? 20
                     : c.alignment == TAlignment::taRightJustify ? 140 - w
                                                                  : 20 + (120 - w) / 2;
    // Whatever is not the fill counts as ink, so the blended edges of smoothed glyphs are
    // included.
    const TRect ink = InkBounds(s, label->BoundsRect(), [](TColor p) { return p != clYellow; });
    EXPECT_GE(ink.Left, left);
    // One pixel of overhang past the measured width is allowed, since smoothing can spill over the
    // edge. The lower bound on the ink's width below rules out a few stray pixels passing as the
    // text.
    EXPECT_LE(ink.Right, left + w + 1);
    EXPECT_GT(ink.Right - ink.Left, w / 2);
    EXPECT_GE(ink.Top, 10);
    // The ink has to stay within the first text line although the label is 30 high, so the text
    // sits at the top.
    EXPECT_LE(ink.Bottom, 10 + TextHeightIn(label->Font()));
  }
}

// Black text on white: pixels of `area` that are neither, the partly covered edges of smoothed glyphs.
int PartlyCovered(const QImage& image, const QRect& area) {
  int n = 0;
  // QRect's bottom() and right() are the last row and column inside it, hence the inclusive loops:
  // QRect(10, 10, 200, 20) ends at x 209 and y 29.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
    }
  return n;
}

// The two pictures are compared by their number of blended pixels and not pixel by pixel, because
// glyph placement may differ between the two ways of drawing.
TEST(Label, TextIsAsSmoothAsTheQtLabelBesideIt) {
  THost host(300, 60, clWhite);
  TLabel* label = MakeLabel(&host, "Smooth Quick Brown Fox", Bounds(10, 10, 200, 20));
  label->Font()->SetColor(clBlack);
  label->Font()->SetHeight(-13);
  host.PaintInvalid();
  const QImage ours = host.Surface()->AsImage();

  QLabel qt("Smooth Quick Brown Fox");
  // Both sides must use the same font, or the counts would differ for reasons other than
  // smoothing.
  qt.setFont(ToQFont(*label->Font()));
  QPalette palette = qt.palette();
  // Pure white and black are needed here too, since PartlyCovered counts any other colour as a
  // blended edge.
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  qt.setPalette(palette);
  qt.setAutoFillBackground(true);
  qt.resize(200, 20);
  // PartlyCovered compares whole QRgb values including alpha, and Format_RGB32 reads back as
  // opaque.
  const QImage theirs = qt.grab().toImage().convertToFormat(QImage::Format_RGB32);

  const int smooth = PartlyCovered(ours, QRect(10, 10, 200, 20)), qtSmooth = PartlyCovered(theirs, theirs.rect());
  // A precondition for the band below: if Qt drew no blended pixels, the count would have to be
  // above 0 and below 0 at once. With 100 for Qt, the band admits 51 to 199.
  ASSERT_GT(qtSmooth, 20) << "the desktop's settings smooth text here";
  EXPECT_GT(smooth, qtSmooth / 2);
  EXPECT_LT(smooth, qtSmooth * 2);

  // Plain glyphs where the font asks for them.
  label->Font()->SetQuality(TFontQuality::fqNonAntialiased);
  // The test calls no Invalidate, so the change of quality itself has to mark the label for
  // repainting.
  host.PaintInvalid();
  EXPECT_EQ(PartlyCovered(host.Surface()->AsImage(), QRect(10, 10, 200, 20)), 0);
}

TEST(Label, TransparentLeavesTheSurfaceUnderItsText) {
  THost host(200, 60, clBlue);
  // The box covers the whole host, so lime at the label's corners proves that the control beneath
  // shows and not merely the host's own blue.
  new TBox(&host, Bounds(0, 0, 200, 60), clLime);
  TLabel* label = MakeLabel(&host, "Hello", Bounds(20, 10, 120, 30));
  label->SetColor(clYellow);
  // TransparentSet tells whether a value has been given, not what it is. Choosing a colour does
  // not count.
  EXPECT_FALSE(label->TransparentSet());
  label->SetTransparent(true);
  EXPECT_TRUE(label->TransparentSet());
  host.PaintInvalid();
  const TBitmap& s = *host.Surface();
  EXPECT_EQ(s.PixelAt(20, 10), clLime);
  EXPECT_EQ(s.PixelAt(139, 39), clLime);
  const TRect ink = InkBounds(s, label->BoundsRect(), [](TColor p) { return p == clBlack; });
  EXPECT_GT(ink.Right, ink.Left);  // the text is there
}

// An opaque label fills its rectangle, so a repaint of it paints nothing beneath; a
// see-through one lets the control beneath paint first. The picture is the same as a
// repaint of the whole surface gives.
TEST(Label, OnlyASeeThroughLabelHasWhatLiesBeneathItRepainted) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    THost host(200, 60, clBlue);
    std::vector<std::string> log;
    new TBox(&host, Bounds(0, 0, 200, 60), clLime, &log, "under");
    TLabel* label = MakeLabel(&host, "Hello", Bounds(20, 10, 120, 30));
    label->SetColor(clYellow);
    label->SetTransparent(transparent);
    host.PaintInvalid();
    // The picture after a full paint is the reference; the repaint of the label alone must
    // reproduce it exactly.
    const QImage whole = host.Surface()->ToImage();
    // Cleared so that the count below holds only what the label's own repaint causes: one entry
    // from the box under a see-through label, none under an opaque one.
    log.clear();
    label->Invalidate();
    host.PaintInvalid();
    EXPECT_EQ(log.size(), transparent ? 1u : 0u);
    EXPECT_EQ(host.Surface()->ToImage(), whole);
  }
}

TEST(Label, DisabledDrawsHighlightOnePixelRightAndDownThenShadowAtThePlace) {
  THost host(200, 60, clBlue);
  TLabel* label = MakeLabel(&host, "Hello", Bounds(20, 10, 120, 30));
  label->SetColor(clYellow);
  label->Font()->SetQuality(TFontQuality::fqNonAntialiased);  // each copy in its colour alone
  host.PaintInvalid();
  // The extent of the enabled text serves as the reference for both copies drawn when the label is
  // disabled.
  const TRect enabled = InkBounds(*host.Surface(), label->BoundsRect(), [](TColor p) { return p != clYellow; });

  label->SetEnabled(false);
  host.PaintInvalid();
  const TBitmap& s = *host.Surface();
  // The system colours are resolved to RGB first because the surface's pixels are compared with
  // actual colour values.
  const TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  const TRect shadowInk = InkBounds(s, label->BoundsRect(), [&](TColor p) { return p == shadow; });
  const TRect highlightInk = InkBounds(s, label->BoundsRect(), [&](TColor p) { return p == highlight; });
  // If the enabled text spans x 22 up to 50, the shadow copy must span the same and the highlight
  // copy must end at 51.
  EXPECT_EQ(shadowInk, enabled);
  // Right and bottom edges of the highlight copy cannot be covered by the shadow copy.
  EXPECT_EQ(highlightInk.Right, enabled.Right + 1);
  EXPECT_EQ(highlightInk.Bottom, enabled.Bottom + 1);
  // Only a lower bound is possible on the left, since the shadow is drawn later and can cover the
  // highlight's leftmost pixels.
  EXPECT_GE(highlightInk.Left, enabled.Left + 1);
}

// ---- label size -------------------------------------------------------------------------

TEST(LabelAutoSize, FollowsCaptionAndFontAndKeepsTheRightEdgeWhenRightJustified) {
  TLabel label(nullptr);  // measuring needs no parent
  // The size of a new label, before any caption has been measured.
  EXPECT_EQ(label.BoundsRect(), Bounds(0, 0, 65, 17));
  label.SetCaption("Hello World");
  const int h = TextHeightIn(label.Font());
  EXPECT_EQ(label.Width(), TextWidthIn(label.Font(), "Hello World"));
  EXPECT_EQ(label.Height(), h);

  // A change inside the font object must reach the label and make it measure again, with no call
  // on the label itself.
  label.Font()->SetHeight(-30);
  EXPECT_EQ(label.Width(), TextWidthIn(label.Font(), "Hello World"));
  EXPECT_EQ(label.Height(), TextHeightIn(label.Font()));

  label.SetAlignment(TAlignment::taRightJustify);
  label.SetLeft(100);
  // With a right-justified label the left edge gives way. If the long caption is 150 wide, the
  // right edge is 250, and a caption 20 wide then moves Left from 100 to 230.
  const int right = label.BoundsRect().Right;
  label.SetCaption("Hi");
  EXPECT_EQ(label.BoundsRect().Right, right);
  EXPECT_EQ(label.Width(), TextWidthIn(label.Font(), "Hi"));

  label.SetCaption("");  // an empty caption is one space wide and one line high
  EXPECT_EQ(label.Width(), TextWidthIn(label.Font(), " "));
  EXPECT_EQ(label.Height(), TextHeightIn(label.Font()));
}

TEST(LabelAutoSize, WaitsForLoadedAndStopsWhenOff) {
  TLabel label(nullptr);
  // While loading, a new caption leaves the size at its default width of 65; Loaded then measures
  // once with the final caption.
  label.SetLoading(true);
  label.SetCaption("Loading a long caption");
  EXPECT_EQ(label.Width(), 65);
  label.Loaded();
  EXPECT_EQ(label.Width(), TextWidthIn(label.Font(), "Loading a long caption"));

  // AutoSize has to be off before the bounds are set, and the caption that follows must then leave
  // them alone.
  label.SetAutoSize(false);
  label.SetBounds(0, 0, 40, 40);
  label.SetCaption("x");
  EXPECT_EQ(label.BoundsRect(), Bounds(0, 0, 40, 40));
}

// A descendant that draws its own way and leaves measuring requests alone.
class TOwnTextLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  std::vector<std::uint32_t> flags;

 protected:
  // The request is recorded and the rectangle left untouched, even when DT_CALCRECT asks for it to
  // be filled with the measured size.
  void DoDrawText(TRect& rect, std::uint32_t f) override {
    flags.push_back(f);
    (void)rect;
  }
};

TEST(LabelAutoSize, ADescendantThatLeavesTheRectangleKeepsItsSize) {
  THost host(200, 60);
  auto* label = new TOwnTextLabel(&host);
  label->SetBounds(5, 5, 100, 40);
  label->SetParent(&host);
  int resizes = 0;
  label->OnResize = TNotifyEvent([&](TObject*) { ++resizes; });
  label->SetCaption("changes");
  label->Font()->SetHeight(-40);
  EXPECT_EQ(label->BoundsRect(), Bounds(5, 5, 100, 40));
  EXPECT_EQ(resizes, 0);
  // These two checks show that measuring was in fact requested, so the unchanged size comes from
  // the untouched rectangle and not from a skipped measurement.
  ASSERT_FALSE(label->flags.empty());
  EXPECT_TRUE(label->flags.back() & DT_CALCRECT);
  label->flags.clear();
  host.PaintInvalid();
  // Exactly one drawing call is expected for a paint, without the measuring flag.
  EXPECT_THAT(label->flags, ElementsAre(DT_EXPANDTABS | DT_LEFT));
}

// ---- scroll bar ---------------------------------------------------------------------

class ScrollBar : public ::testing::Test {
 protected:
  ScrollBar() : host(300, 60) {
    bar = new TScrollBar(&host);
    bar->SetBounds(8, 8, 249, 20);
    // The position is 25 in a range of 0 to 360; the expected values in the tests below start from
    // there.
    bar->SetParams(25, 0, 360);
    bar->SetParent(&host);
    // The handler is attached last, so the set-up itself leaves no entries in positions.
    bar->OnChange = TNotifyEvent([this](TObject*) { positions.push_back(bar->Position()); });
  }
  QScrollBar* Q() { return static_cast<QScrollBar*>(bar->Widget()); }
  // Asks the bar's style where a part lies, using the same values the bar would hand it, so clicks
  // land on the right part whatever style is in use. The result is valid only until the value,
  // size or orientation changes, so tests call it again for each click.
  QRect Part(QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(Q());
    option.orientation = Q()->orientation();
    option.minimum = Q()->minimum();
    option.maximum = Q()->maximum();
    option.sliderPosition = Q()->sliderPosition();
    option.sliderValue = Q()->value();
    option.singleStep = Q()->singleStep();
    option.pageStep = Q()->pageStep();
    option.upsideDown = Q()->invertedAppearance();
    // initFrom fills in only the general widget state, so the horizontal flag has to be added by
    // hand.
    if (option.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return Q()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, Q());
  }
  THost host;
  TScrollBar* bar;
  std::vector<int> positions;
};

TEST_F(ScrollBar, ArrowsAndPageClicksStepAndRaiseOnChange) {
  QTest::mouseClick(Q(), Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarAddLine).center());
  QTest::mouseClick(Q(), Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarSubLine).center());
  QTest::mouseClick(Q(), Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarSubLine).center());
  QTest::mouseClick(Q(), Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarAddPage).center());
  // From 25 the first arrow gives 26, the other arrow twice gives 25 and 24, and the page click
  // gives 25, so a page here is also one position.
  EXPECT_THAT(positions, ElementsAre(26, 25, 24, 25));
  EXPECT_EQ(bar->Position(), 25);
}

TEST_F(ScrollBar, DraggingTheThumbRaisesOnChangeAlongTheWay) {
  const QPoint start = Part(QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(Q(), Qt::LeftButton, {}, start);
  for (int dx = 10; dx <= 60; dx += 10) QTest::mouseMove(Q(), start + QPoint(dx, 0));
  QTest::mouseRelease(Q(), Qt::LeftButton, {}, start + QPoint(60, 0));
  // Six moves of 10 pixels must report at least five changes; a bar that reported only on release
  // would fail.
  ASSERT_GE(positions.size(), 5u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(positions.back(), bar->Position());
  // The track is shorter than the bar's 249 pixels and spans 360 positions, so 60 pixels are worth
  // more than 86 positions. The bound is deliberately looser than 25 + 86.
  EXPECT_GT(bar->Position(), 60);
  EXPECT_EQ(Q()->value(), bar->Position());
}

TEST_F(ScrollBar, ProgramChangesRaiseOnChangeAreClampedAndLoadingIsSilent) {
  bar->SetPosition(30);
  bar->SetPosition(30);
  bar->SetPosition(500);
  bar->SetMax(100);
  // The second 30 changes nothing and is silent, 500 is held to the maximum of 360, and lowering
  // the maximum to 100 pulls the position down and reports that too.
  EXPECT_THAT(positions, ElementsAre(30, 360, 100));
  EXPECT_EQ(Q()->value(), 100);
  // The minimum may not pass the maximum, which is 100 by now.
  EXPECT_THROW(bar->SetMin(200), EInvalidOperation);

  positions.clear();
  bar->SetLoading(true);
  // A maximum of -10 is below the minimum of 0 at this moment and becomes valid with the next
  // line, as the order of stored properties may have it.
  bar->SetMax(-10);  // checked only once the form is read
  bar->SetMin(-20);
  bar->SetPosition(-15);
  bar->Loaded();
  EXPECT_THAT(positions, IsEmpty());
  EXPECT_EQ(bar->Position(), -15);
}

// The bar is drawn in pieces (see TScrollBarStyle); idle or pressed, either way round, it
// looks as the application's style draws it in one go. A translucent edge drawn on a piece
// rather than on the window may round one step apart, no more.
TEST_F(ScrollBar, LooksAsTheApplicationStyleDrawsItInOneGo) {
  host.Widget()->show();
  QStyle* pieces = Q()->style();
  // If the bar used the application's style directly, the comparison below would compare a picture
  // with itself.
  ASSERT_NE(pieces, QApplication::style());
  const auto expectSameLook = [&](const char* what) {
    const QImage ours = Q()->grab().toImage();
    // The style is swapped on the same widget, so value, size and pressed state are equal in both
    // pictures. setStyle does not take ownership, so the bar's own style survives the swap.
    Q()->setStyle(QApplication::style());
    const QImage whole = Q()->grab().toImage();
    // Restored before the size check, because a failing ASSERT_EQ returns from this lambda and
    // would leave the bar with the wrong style.
    Q()->setStyle(pieces);
    ASSERT_EQ(ours.size(), whole.size());
    int apart = 0, most = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb a = ours.pixel(x, y), b = whole.pixel(x, y);
        // The largest difference among the three colour channels, so a shift in one colour is not
        // averaged away.
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        apart += d > 0;
        most = std::max(most, d);
      }
    const bool vertical = bar->Kind() == TScrollBarKind::sbVertical;
    EXPECT_LE(apart, 2) << what << ", vertical " << vertical;
    EXPECT_LE(most, 3) << what << ", vertical " << vertical;
  };
  for (const TScrollBarKind kind : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
    bar->SetKind(kind);
    expectSameLook("idle");
    const QPoint arrow = Part(QStyle::SC_ScrollBarAddLine).center();
    // The button stays down while the pictures are taken, and its release afterwards lets the next
    // orientation start idle.
    QTest::mousePress(Q(), Qt::LeftButton, {}, arrow);
    expectSameLook("an arrow pressed");
    QTest::mouseRelease(Q(), Qt::LeftButton, {}, arrow);
  }
}

TEST_F(ScrollBar, KindTurnsTheBar) {
  bar->SetKind(TScrollBarKind::sbVertical);
  EXPECT_EQ(Q()->orientation(), Qt::Vertical);
  // Turning swaps width and height and keeps the top-left corner: 249 by 20 becomes 20 by 249.
  EXPECT_EQ(bar->BoundsRect(), Bounds(8, 8, 20, 249));
}

// ---- combo box ------------------------------------------------------------------------

// Logs the events in order and draws rows in colours of its own.
class TLoggingCombo : public TCustomComboBox {
 public:
  TLoggingCombo(TWinControl* parent, std::vector<std::string>* log) : TCustomComboBox(parent), log_(log) {
    // The handlers log the index as they see it, which shows whether the selection is already
    // updated when the event arrives.
    OnClick = TNotifyEvent([this](TObject*) { log_->push_back("click " + std::to_string(ItemIndex())); });
    OnChange = TNotifyEvent([this](TObject*) { log_->push_back("change " + std::to_string(ItemIndex())); });
    OnDropDown = TNotifyEvent([this](TObject*) { log_->push_back("dropdown"); });
  }
  struct Drawn {
    int index;
    TRect rect;
    TOwnerDrawState state;
    TColor brush, font;
  };
  std::vector<Drawn> drawn;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override {
    // Brush and font colours are noted before anything below changes them, so the record shows the
    // canvas as it was prepared for this row.
    drawn.push_back({index, rect, state, Canvas()->Brush()->Color(), Canvas()->Font()->Color()});
    Canvas()->Brush()->SetColor(index == 1 ? clRed : clLime);
    // The fill leaves the two leftmost columns bare, where tests can see the colour the row was
    // erased with; the single fuchsia pixel marks the row's origin.
    Canvas()->FillRect(Rect(rect.Left + 2, rect.Top, rect.Right, rect.Bottom));
    Canvas()->SetPixel(rect.Left, rect.Top, clFuchsia);
  }

 private:
  std::vector<std::string>* log_;
};

class ComboBox : public ::testing::Test {
 protected:
  ComboBox() : host(300, 200) {
    combo = new TLoggingCombo(&host, &log);
    combo->SetBounds(10, 10, 145, 24);
    combo->SetStyle(TComboBoxStyle::csOwnerDrawFixed);
    for (const char* s : {"apple", "banana", "blueberry", "cherry"}) combo->Items()->Add(s);
    combo->SetItemIndex(0);
    combo->SetParent(&host);
    // The clock is shared by all combo boxes, and this lambda reads the fixture's member, so the
    // destructor has to put the former clock back before the fixture is gone.
    TCustomComboBox::TypeSelectClock() = [this] { return now; };
  }
  ~ComboBox() override { TCustomComboBox::TypeSelectClock() = saved; }
  QComboBox* Q() { return static_cast<QComboBox*>(combo->Widget()); }
  // Member initialisers run before the constructor's body, so this holds the clock as it was
  // before the fixture replaces it.
  std::function<std::int64_t()> saved = TCustomComboBox::TypeSelectClock();
  THost host;
  std::vector<std::string> log;
  TLoggingCombo* combo;
  std::int64_t now = 1000;
};

TEST_F(ComboBox, SelectionWithTheMouseRaisesDropDownThenClickThenChange) {
  QTest::mouseClick(Q(), Qt::LeftButton, {}, Q()->rect().center());
  QAbstractItemView* view = Q()->view();
  // The list opens asynchronously, so its geometry is read only once it is visible.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  const QRect row = view->visualRect(view->model()->index(2, 0));
  EXPECT_EQ(row.height(), 16);  // ItemHeight
  // The list ignores releases for a double-click interval after it opens.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseMove(view->viewport(), row.center());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
  // Both events follow the drop-down and already see the new index, the click before the change.
  EXPECT_THAT(log, ElementsAre("dropdown", "click 2", "change 2"));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "blueberry");
}

TEST_F(ComboBox, TypedCharactersLessThan500msApartAccumulate) {
  struct Key {
    char ch;
    std::int64_t after;  // ms since the previous key
    int row;             // selected afterwards
  };
  const Key keys[] = {
      {'b', 0, 1},    // banana
      {'l', 499, 2},  // "bl": blueberry
      {'c', 500, 3},  // a new prefix: cherry
      {'h', 10, 3},   // "ch": still cherry
      {'x', 10, 3},   // "chx" matches nothing: the selection stays
      {'A', 600, 0},  // case is ignored
  };
  // The clock starts at 1000, so the first three keys come at 1000, 1499 and 1999: a gap of 499
  // extends the prefix and a gap of 500 starts a new one. No real waiting is involved.
  for (const Key& k : keys) {
    now += k.after;
    QTest::keyClick(Q(), k.ch);
    EXPECT_EQ(combo->ItemIndex(), k.row) << k.ch;
    EXPECT_EQ(Q()->currentIndex(), k.row) << k.ch;
  }
  // Six keys give only four pairs of events, because 'h' and 'x' leave row 3 selected.
  EXPECT_THAT(log, ElementsAre("click 1", "change 1", "click 2", "change 2", "click 3", "change 3", "click 0",
                               "change 0"));
}

TEST_F(ComboBox, OwnerDrawingGetsAPreparedCanvasInItemCoordinates) {
  combo->SetColor(clAqua);
  combo->Font()->SetColor(clMaroon);
  // The bitmap is as large as one row while the rows lie at (7, 32) and (7, 48), so PaintItem has
  // to shift the canvas: item point (7, 48) lands on pixel (0, 0).
  TBitmap bitmap(100, 16);
  combo->PaintItem(1, Bounds(7, 32, 100, 16), {}, bitmap);
  combo->PaintItem(2, Bounds(7, 48, 100, 16), {TOwnerDrawStateItem::odSelected}, bitmap);
  ASSERT_EQ(combo->drawn.size(), 2u);
  EXPECT_EQ(combo->drawn[0].brush, clAqua);
  EXPECT_EQ(combo->drawn[0].font, clMaroon);
  EXPECT_EQ(combo->drawn[0].rect, Bounds(7, 32, 100, 16));
  EXPECT_EQ(combo->drawn[1].brush, clHighlight);
  EXPECT_EQ(combo->drawn[1].font, clHighlightText);
  // Both calls painted into the same bitmap, so the pixels are those of row 2. The strip at x 1 is
  // aqua although that selected row received clHighlight as its brush.
  EXPECT_EQ(bitmap.PixelAt(0, 0), clFuchsia);  // the item's top-left corner
  EXPECT_EQ(bitmap.PixelAt(1, 5), clAqua);     // erased with the control colour before drawing
  EXPECT_EQ(bitmap.PixelAt(50, 5), clLime);
}

TEST_F(ComboBox, TheClosedFaceAndTheListRowsAreOwnerDrawn) {
  // Row 1 is the one DrawItem fills with red, which tells the closed face from a face drawn by the
  // style.
  combo->SetItemIndex(1);
  const QImage face = Q()->grab().toImage();
  bool red = false;
  for (int x = 0; x < face.width(); ++x) red |= face.pixelColor(x, face.height() / 2) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
  ASSERT_FALSE(combo->drawn.empty());
  EXPECT_TRUE(combo->drawn.back().state.Contains(TOwnerDrawStateItem::odComboBoxEdit));
  EXPECT_EQ(combo->drawn.back().index, 1);

  combo->drawn.clear();
  combo->SetDroppedDown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return combo->DroppedDown(); }));
  (void)Q()->view()->grab();
  std::vector<int> rows;
  // Painting the closed face also goes through DrawItem and carries odComboBoxEdit; leaving those
  // entries out keeps only the list's rows.
  for (const auto& d : combo->drawn)
    if (!d.state.Contains(TOwnerDrawStateItem::odComboBoxEdit)) rows.push_back(d.index);
  // A superset, because a row may be painted more than once between opening and grabbing.
  EXPECT_THAT(rows, ::testing::IsSupersetOf({0, 1, 2, 3}));
  combo->SetDroppedDown(false);
}

// Making the list with the box would cost every window's start-up: it waits for its first
// opening, with the item height and the row painter set before.
TEST_F(ComboBox, TheListIsMadeWhenItFirstOpens) {
  combo->Invalidate();
  combo->SetItemHeight(20);
  EXPECT_FALSE(combo->DroppedDown());
  // The search goes through the children because QComboBox::view() would itself create the list.
  EXPECT_EQ(Q()->findChild<QAbstractItemView*>(), nullptr);

  combo->SetDroppedDown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return combo->DroppedDown(); }));
  QAbstractItemView* view = Q()->view();
  EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 20);
  combo->drawn.clear();
  (void)view->grab();
  EXPECT_FALSE(combo->drawn.empty());
  combo->SetDroppedDown(false);
}

TEST_F(ComboBox, ProgramChangesAndLoadingRaiseNothing) {
  // The log must stay empty through all of this: neither choosing a row nor changing the items
  // from the program counts as a user's choice.
  combo->SetItemIndex(3);
  combo->Items()->Add("date");
  combo->SetLoading(true);
  // Clearing the items would normally reset the index to -1, as the end of this test shows. While
  // loading, the 4 has to be kept until Loaded, when row "e" exists.
  combo->SetItemIndex(4);  // before its items, as a form file stores it
  combo->Items()->Clear();
  for (const char* s : {"a", "b", "c", "d", "e"}) combo->Items()->Add(s);
  combo->Loaded();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(combo->ItemIndex(), 4);
  EXPECT_EQ(Q()->currentIndex(), 4);
  combo->Items()->Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(Q()->count(), 0);
}

TEST_F(ComboBox, SortedListsKeepTheirItemsInOrder) {
  combo->Items()->Clear();
  combo->SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig"}) combo->Items()->Add(s);
  EXPECT_THAT(combo->ItemsList(), ElementsAre("Apple", "fig", "pear"));
  // The Qt widget's rows must follow the sorted order too, or its row numbers would point at other
  // items.
  EXPECT_EQ(Q()->itemText(2), "pear");
  // Three items make 2 the last valid index; one past the end throws.
  EXPECT_THROW(combo->Items()->Strings(3), EInvalidOperation);
}

// ---- edit, button, focus -----------------------------------------------------------------

TEST(Edit, EveryEditAndEveryProgramChangeRaisesOnChange) {
  THost host(300, 60);
  auto* edit = new TEdit(&host);
  edit->SetParent(&host);
  std::vector<std::string> texts;
  edit->OnChange = TNotifyEvent([&](TObject*) { texts.push_back(edit->Text()); });
  QTest::keyClicks(edit->Widget(), "Hi!");
  QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
  edit->SetText("Hello");
  edit->SetText("Hello");
  // Three keys and the backspace give one event each, the first SetText gives the fifth, and the
  // repeated equal text gives none.
  EXPECT_THAT(texts, ElementsAre("H", "Hi", "Hi!", "Hi", "Hello"));
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->text(), "Hello");
  edit->SetLoading(true);
  edit->SetText("quiet");
  edit->Loaded();
  EXPECT_EQ(texts.size(), 5u);
}

TEST(Button, ClickingRaisesOnClickUnlessDisabled) {
  THost host(300, 60);
  auto* button = new TButton(&host);
  button->SetCaption("Select Font");
  button->SetParent(&host);
  int clicks = 0;
  button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  QTest::keyClick(button->Widget(), Qt::Key_Space);
  button->SetEnabled(false);
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  // One click from the mouse and one from the space key; the click on the disabled button adds
  // nothing.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(static_cast<QPushButton*>(button->Widget())->text(), "Select Font");
}

TEST(Focus, EnterAndExitFollowTheFocus) {
  THost host(300, 100);
  std::vector<std::string> log;
  auto* edit = new TEdit(&host);
  edit->SetParent(&host);
  auto* combo = new TComboBox(&host);
  combo->SetTop(40);
  combo->SetParent(&host);
  edit->OnEnter = TNotifyEvent([&](TObject*) { log.push_back("edit enter"); });
  edit->OnExit = TNotifyEvent([&](TObject*) { log.push_back("edit exit"); });
  combo->OnEnter = TNotifyEvent([&](TObject*) { log.push_back("combo enter"); });
  host.Widget()->activateWindow();
  // Focus events reach a control only in an active window, so the test stops here if activation
  // fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.Widget()));
  edit->SetFocus();
  combo->SetFocus();
  EXPECT_THAT(log, ElementsAre("edit enter", "edit exit", "combo enter"));
  EXPECT_TRUE(combo->Focused());
}

// ---- published properties -------------------------------------------------------------

std::vector<std::string> Names(const TClassInfo& info) {
  std::vector<std::string> names;
  for (const TPropInfo& p : info.Properties()) names.emplace_back(p.Name);
  return names;
}

TEST(PublishedProperties, RegisteredInDeclarationOrderWithStoredRules) {
  // Registration has to come first, since FindClass is then asked for the classes by name.
  RegisterStdControls();
  for (const char* name : {"TLabel", "TScrollBar", "TComboBox", "TEdit", "TButton", "TFontDialog", "TColorDialog"})
    EXPECT_NE(FindClass(name), nullptr) << name;
  EXPECT_THAT(Names(TLabel::StaticClass()),
              ElementsAre("Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint", "HelpType", "HelpKeyword",
                          "HelpContext", "Align", "Alignment", "Anchors", "AutoSize", "Caption", "Color", "Constraints",
                          "DragCursor", "DragKind", "DragMode", "Enabled", "FocusControl", "Font", "ParentColor",
                          "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Transparent", "Layout", "Visible",
                          "WordWrap",
                          "OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDock",
                          "OnEndDrag", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave",
                          "OnStartDock", "OnStartDrag"));
  const auto combo = Names(TComboBox::StaticClass());
  EXPECT_EQ(combo.back(), "Items");  // read after ItemIndex

  TLabel label(nullptr);
  const TPropInfo* transparent = TLabel::StaticClass().FindProperty("Transparent");
  // ShouldWrite is false until a value has been given, so a label that was never told writes no
  // Transparent property.
  EXPECT_FALSE(transparent->ShouldWrite(label));
  label.SetTransparent(false);  // the same value still marks it as set
  EXPECT_TRUE(transparent->ShouldWrite(label));
}

}  // namespace
}  // namespace qtk
