// The colour selector: its entry table and rows, SelColor's search and overwrite, the rows
// it draws, picks by mouse and keyboard through real events, custom entries with the colour
// dialog, and its form-file properties.
#include "QTK_Colsel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QTest>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "Dialogs.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Forms.h"
#include "Palettes.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using fixture::THost;

// Pixels of `area` for which `ink` holds, as their bounding rectangle (empty when none).
TRect InkBounds(const TBitmap& b, const TRect& area, const std::function<bool(TColor)>& ink) {
  // The bounds start inside out, so the first matching pixel sets all four sides. Right and Bottom
  // are exclusive, hence the + 1 below: a lone ink pixel at (5, 6) gives {5, 6, 6, 7}.
  TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (ink(b.PixelAt(x, y)))
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  // Left can only still be INT_MAX when no pixel matched. The inverted start value must not leave
  // the function, so the caller gets a zero rectangle to compare with.
  return r.Left == INT_MAX ? TRect{} : r;
}

// Whether every pixel of `area` is `pen` on its border and `fill` inside.
::testing::AssertionResult IsBox(const TBitmap& b, const TRect& area, TColor pen, TColor fill) {
  // Stops at the first wrong pixel and reports its position and colour. An empty area has no
  // pixels to check and passes, so callers must pass a rectangle with some extent for the result
  // to mean anything.
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      // The frame is one pixel thick, and the last column and row are Right - 1 and Bottom - 1
      // because the rectangle's far sides are exclusive.
      const bool border = x == area.Left || y == area.Top || x == area.Right - 1 || y == area.Bottom - 1;
      const TColor want = border ? pen : fill;
      if (b.PixelAt(x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << b.PixelAt(x, y)
                                             << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

// Whether every pixel of `area` is one of `colors`.
::testing::AssertionResult OnlyColours(const TBitmap& b, const TRect& area, std::vector<TColor> colors) {
  // This proves only that no other colour occurs. A listed colour that is missing does not fail,
  // so the tests pair this with InkBounds or IsBox where something must really be drawn.
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (std::find(colors.begin(), colors.end(), b.PixelAt(x, y)) == colors.end())
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << b.PixelAt(x, y);
  return ::testing::AssertionSuccess();
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  // Sizes are compared first, so the loops over the first bitmap's extent stay within the second
  // one too.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
  return true;
}

// The ink of `name` written with `font` from (x, y) and clipped to `clip`: where a row must
// show its name.
TRect NameInk(const TFont* font, const std::string& name, int x, int y, const TRect& clip, int w, int h) {
  // The reference bitmap has the size of the row under test, so the returned bounds can be
  // compared with the row's without shifting. Black on white is enough even for grey names, since
  // only the position of the ink is returned.
  TBitmap ref(w, h);
  ref.Canvas()->Font()->Assign(font);
  // The colour is set after Assign, so that black holds whatever colour the given font carries.
  // RowsIgnoreTheSelectionStateAndTheFontColourButFollowTheControlColour, for one, turns the
  // control's font red.
  ref.Canvas()->Font()->SetColor(clBlack);
  ref.Canvas()->Brush()->SetColor(clWhite);
  ref.Canvas()->TextRect(clip, x, y, name);
  return InkBounds(ref, clip, [](TColor c) { return c != clWhite; });
}

int NameHeight(const TFont* font, const std::string& name) {
  // One pixel is enough, because the bitmap only supplies a canvas to measure with and nothing is
  // drawn on it.
  TBitmap b(1, 1);
  b.Canvas()->Font()->Assign(font);
  return b.Canvas()->TextHeight(name);
}

// ---- the entry table and the rows ----------------------------------------------------

TEST(ColSelEntries, ANewSelectorHasTheStandardTableAndNoRowsUntilNumColorsIsSet) {
  TColSel sel(nullptr);
  EXPECT_EQ(sel.SelColor(), clBlack);
  EXPECT_EQ(sel.Items()->Count(), 0);
  EXPECT_EQ(sel.Style(), TComboBoxStyle::csOwnerDrawFixed);
  EXPECT_FALSE(sel.Sorted());
  // Entries count from 1 while rows count from 0, so entry 9 is row 8. System colours are kept as
  // identifiers and not resolved: entry 25 holds 0xFF00000F, not the grey it stands for. Past
  // entry 47 the table is filled with black.
  const struct {
    int entry;
    TColor color;
    const char* name;
  } table[] = {
      {1, 0x000000, "clBlack"},          {9, 0xC0C0C0, "clSilver"},      {20, 0xA4A0A0, "clMedGray"},
      {21, 0xFF00000A, "clActiveBorder"}, {25, 0xFF00000F, "clBtnFace"}, {30, 0x20000000, "clDefault"},
      {41, 0x1FFFFFFF, "clNone"},         {42, 0xFF000000, "clScrollBar"}, {47, 0xFF000008, "clWindowText"},
      {48, 0x000000, "clBlack"},          {255, 0x000000, "clBlack"},
  };
  for (const auto& t : table) {
    EXPECT_EQ(sel.EntryColor(t.entry), t.color) << t.entry;
    EXPECT_EQ(sel.EntryName(t.entry), t.name) << t.entry;
  }
  for (int e = 1; e <= 255; ++e) EXPECT_FALSE(sel.IsCustomColor(e)) << e;

  // The first write builds the rows even though the table was readable before it. Row 19 shows
  // entry 20, the last one that 20 rows can show.
  sel.SetNumColors(20);
  ASSERT_EQ(sel.Items()->Count(), 20);
  EXPECT_EQ(sel.ItemIndex(), 0);
  EXPECT_EQ(sel.Items()->Strings(8), "clSilver");
  EXPECT_EQ(sel.Items()->Strings(19), "clMedGray");
}

TEST(ColSelEntries, EntriesOutsideTheTableAreIgnored) {
  TColSel sel(nullptr);
  // Valid entries are 1 to 255, so these are the values just outside each end and a negative one.
  // Marking them must have no effect, and asking for their name gives an empty string.
  for (int e : {0, -1, 256}) {
    sel.SetCustomColor(e, true);
    EXPECT_FALSE(sel.IsCustomColor(e)) << e;
    EXPECT_EQ(sel.EntryName(e), "") << e;
  }
  // The last valid entry takes the mark, and its neighbour stays unmarked, which would catch an
  // index that is off by one.
  sel.SetCustomColor(255, true);
  EXPECT_TRUE(sel.IsCustomColor(255));
  EXPECT_FALSE(sel.IsCustomColor(254));
}

// Fixture with one selector on a host window. Its handlers append to `log` what they saw, so a
// test can compare both the order of events and the colour current at each. Drawing is tested
// through Row, input through the Qt widget from Q.
class ColSel : public ::testing::Test {
 protected:
  ColSel() : host(320, 240) {
    ResetSysColors();
    sel = new TColSel(&host);
    // Tests rely on this size: at a width of 160 the mirror image of column x is 159 - x, and row
    // 12 is the vertical middle for mouse events.
    sel->SetBounds(10, 10, 160, 24);
    sel->SetParent(&host);
    sel->Font()->SetQuality(TFontQuality::fqNonAntialiased);  // names in their colour alone, pixel for pixel
    sel->OnClick = TNotifyEvent([this](TObject*) { log.push_back("click " + ColorToString(sel->SelColor())); });
    sel->OnChange = TNotifyEvent([this](TObject*) { log.push_back("change " + ColorToString(sel->SelColor())); });
    sel->OnDropDown = TNotifyEvent([this](TObject*) { log.push_back("dropdown"); });
    // The name is passed by reference, so the handler can replace it. The proposed name is logged
    // before `rename` is applied, which lets a test see both the proposal and the result.
    sel->OnColorNameChange = TOnColorNameChangeEvent([this](TObject* sender, std::string& name) {
      EXPECT_EQ(sender, sel);
      log.push_back("name " + name);
      if (!rename.empty()) name = rename;
    });
    // The type-select clock reads `now` in place of real time, so a test makes a pause by adding
    // to `now` and need not wait.
    TCustomComboBox::TypeSelectClock() = [this] { return now; };
  }
  ~ColSel() override {
    // The clock, the dialog hook and the system colours are shared by the whole program. The
    // clock's lambda also captures this fixture, so it would refer to a destroyed object if it
    // stayed in place for the next test.
    TCustomComboBox::TypeSelectClock() = savedClock;
    TCommonDialog::TestHook() = nullptr;
    ResetSysColors();
  }
  // The cast is not checked at run time; it relies on the selector's widget being a QComboBox.
  QComboBox* Q() { return static_cast<QComboBox*>(sel->Widget()); }
  // Row `index` drawn into a bitmap of the item's size.
  std::unique_ptr<TBitmap> Row(int index, TOwnerDrawState state = {}) {
    // The bitmap is 150 by 24, the size of kItem. `index` is a row, counted from 0, so Row(9)
    // draws entry 10, clRed.
    auto b = std::make_unique<TBitmap>(static_cast<int>(kItem.Width()), static_cast<int>(kItem.Height()));
    sel->PaintItem(index, kItem, state, *b);
    return b;
  }
  void CloseList() {
    sel->SetDroppedDown(false);
    // A failing ASSERT here leaves only this helper. The calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sel->DroppedDown(); }));
  }

  // An item rectangle away from the origin; the row bitmap holds it at (0, 0).
  static constexpr TRect kItem{4, 32, 154, 56};
  // Initialised before the constructor body runs, so it holds the original clock and not the
  // replacement installed there.
  std::function<std::int64_t()> savedClock = TCustomComboBox::TypeSelectClock();
  THost host;
  TColSel* sel;  // owned by the host
  std::vector<std::string> log;
  // The fake time in milliseconds; it moves only when a test adds to it.
  std::int64_t now = 1000;
  // When not empty, the name handler gives this name to the entry; when empty, the proposed name
  // stands.
  std::string rename;
};

TEST_F(ColSel, NumColorsRebuildsTheListOnEveryWriteInRangeAndSelectsTheFirstEntry) {
  // Each case starts from 20 rows with clRed selected. A refused write therefore still reads
  // clRed, while a rebuild is recognised by the selection going back to entry 1, clBlack, even
  // when the number of rows does not change.
  const struct {
    int write;
    int rows;
    TColor reads;
  } cases[] = {
      {0, 20, clRed},      // ignored
      {256, 20, clRed},    // ignored
      {20, 20, clBlack},   // the current value still rebuilds
      {255, 255, clBlack},
      {1, 1, clBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    sel->SetNumColors(20);
    sel->SetSelColor(clRed);
    sel->SetNumColors(c.write);
    EXPECT_EQ(sel->NumColors(), c.rows);
    EXPECT_EQ(sel->Items()->Count(), c.rows);
    EXPECT_EQ(Q()->count(), c.rows);
    EXPECT_EQ(sel->SelColor(), c.reads);
    EXPECT_EQ(Q()->currentIndex(), sel->SelectedEntry() - 1);
  }
  // 255 rows: the 208 after the standard colours are black ones named clBlack.
  sel->SetNumColors(255);
  // Row 46 is entry 47, the last of the standard colours, so the filler begins at row 47.
  EXPECT_EQ(Q()->itemText(46), "clWindowText");
  for (int row = 47; row < 255; ++row) ASSERT_EQ(Q()->itemText(row), "clBlack") << row;
  // Neither rebuilding the list nor selecting a listed colour from code raises OnClick, OnChange
  // or OnColorNameChange.
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(ColSel, SelColorSelectsTheFirstEntryOfTheSameRgbElseOverwritesTheSelectedEntry) {
  struct Case {
    const char* what;
    int numColors;
    TColor btnFace;  // the pinned palette's button face
    TColor write;
    int entry;       // selected afterwards
    TColor reads;
    std::string name;  // of that entry
    std::vector<std::string> log;
  };
  // The search compares resolved RGB values. With the button face at C0C0C0, writing clBtnFace
  // finds entry 9 and reads back as clSilver. At 123456 nothing matches, so selected entry 10
  // takes over the identifier clBtnFace, while its name comes from the RGB value. Where black
  // occurs more than once, entry 1 wins.
  const Case cases[] = {
      {"listed", 20, 0xC0C0C0, clSilver, 9, clSilver, "clSilver", {}},
      {"system colour of a listed RGB", 20, 0xC0C0C0, clBtnFace, 9, clSilver, "clSilver", {}},
      {"system colour not listed", 20, 0x123456, clBtnFace, 10, clBtnFace, "$00123456", {"name $00123456"}},
      {"unlisted RGB", 20, 0xC0C0C0, RGB(1, 2, 3), 10, RGB(1, 2, 3), "$00030201", {"name $00030201"}},
      {"black among 48 entries", 48, 0xC0C0C0, clBlack, 1, clBlack, "clBlack", {}},
      {"black among 255 entries", 255, 0xC0C0C0, 0x000000, 1, clBlack, "clBlack", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The low byte of a system colour is its index in the table of system colours. It is set
    // before the write under test, since the search resolves the colour at that moment.
    SetSysColor(clBtnFace & 0xFF, c.btnFace);
    sel->SetNumColors(c.numColors);
    sel->SetSelColor(clRed);  // entry 10
    // Clears what the preparation logged, including the name event of the previous case's undo:
    // with entry 10 overwritten, red is not listed any more, so writing clRed overwrites the entry
    // again and proposes its name.
    log.clear();
    sel->SetSelColor(c.write);
    EXPECT_EQ(sel->SelectedEntry(), c.entry);
    EXPECT_EQ(sel->ItemIndex(), c.entry - 1);
    EXPECT_EQ(Q()->currentIndex(), c.entry - 1);
    EXPECT_EQ(sel->SelColor(), c.reads);
    EXPECT_EQ(sel->EntryName(c.entry), c.name);
    // The exact comparison also shows that a colour set by code raises no click or change event,
    // and that an overwrite asks for a name exactly once.
    EXPECT_EQ(log, c.log);
    // An overwritten entry's row keeps the text of the last rebuild.
    EXPECT_EQ(Q()->itemText(9), "clRed");
    sel->SetSelColor(clRed);  // undo an overwrite for the next case
    sel->SetNumColors(c.numColors);
  }
}

TEST_F(ColSel, AnOverwrittenEntryKeepsItsColourAndTheNameTheHandlerGaveIt) {
  sel->SetNumColors(20);
  sel->SetSelColor(clSilver);
  // Set only now, so that the handler renames the entry in the one overwrite that follows. Silver
  // was selected before it, which makes entry 9 the one to be replaced.
  rename = "my grey";
  sel->SetSelColor(RGB(1, 2, 3));
  EXPECT_EQ(sel->EntryColor(9), RGB(1, 2, 3));
  EXPECT_EQ(sel->EntryName(9), "my grey");

  // The row now draws the new name, not the row's text.
  const auto rowBitmap = Row(8);
    const TBitmap& row = *rowBitmap;
  const int h = NameHeight(sel->Font(), "my grey");
  // The name's part of the row begins at 33: a margin of 3 plus the bar's initial width of 30. The
  // text itself starts 3 pixels further in, at 36, and is centred in the height of 24.
  const TRect local = Rect(33, 0, static_cast<int>(kItem.Width()), static_cast<int>(kItem.Height()));
  EXPECT_EQ(InkBounds(row, local, [](TColor c) { return c == clBlack; }),
            NameInk(sel->Font(), "my grey", 36, (24 - h) / 2, local, row.Width(), row.Height()));

  // Silver is no longer listed: setting it overwrites the selected entry again.
  rename.clear();
  sel->SetSelColor(clSilver);
  EXPECT_EQ(sel->SelectedEntry(), 9);
  EXPECT_EQ(sel->EntryName(9), "clSilver");
  EXPECT_THAT(log, ElementsAre("name $00030201", "name clSilver"));
  // A rebuild shows the entry's current name as the row's text.
  sel->SetSelColor(RGB(1, 2, 3));
  // A rebuild keeps overwritten entries and only renews the row texts. It also selects entry 1
  // again, which is why SelColor reads black afterwards.
  sel->SetNumColors(20);
  EXPECT_EQ(Q()->itemText(8), "$00030201");
  EXPECT_EQ(sel->SelColor(), clBlack);
}

// ---- drawing the rows ----------------------------------------------------------------

TEST_F(ColSel, EnabledRowsShowABlackFramedBarAndTheNameInBlackOnTheControlColour) {
  sel->SetNumColors(20);
  // Width 3 is the narrowest bar tested that still has an inside, a single column of red between
  // two frame columns. At 0 there is no bar at all, not even a frame.
  const struct {
    int width;
    bool bar;
  } cases[] = {{30, true}, {12, true}, {3, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    sel->SetColorBarWidth(c.width);
    const auto rowBitmap = Row(9);
    const TBitmap& row = *rowBitmap;  // clRed
    const int w = row.Width(), h = row.Height();
    if (c.bar) {
      // The bar starts at column 3 and leaves 2 pixels free above and below. With width 30 and
      // height 24 it covers columns 3 to 32 and rows 2 to 21.
      EXPECT_TRUE(IsBox(row, Rect(3, 2, 3 + c.width, h - 2), clBlack, clRed));
    }
    // Outside the bar and the name's ink everything keeps the control colour.
    const TRect textRect = Rect(3 + c.width, 0, w, h);
    const TRect ink = InkBounds(row, textRect, [](TColor col) { return col != clWhite; });
    EXPECT_EQ(ink, NameInk(sel->Font(), "clRed", c.width + 6, (h - NameHeight(sel->Font(), "clRed")) / 2, textRect,
                           w, h));
    EXPECT_TRUE(OnlyColours(row, textRect, {clWhite, clBlack}));
    EXPECT_TRUE(OnlyColours(row, Rect(0, 0, 3, h), {clWhite}));
    // Without a bar the name starts at column 6, so the six columns before it must be blank.
    if (!c.bar) {
      EXPECT_TRUE(OnlyColours(row, Rect(0, 0, 6, h), {clWhite}));
    }
  }
  // The last case left the width at 0, and the negative write does not change it. Read from a form
  // file, -5 likewise leaves the 30 in place.
  sel->SetColorBarWidth(-5);
  EXPECT_EQ(sel->ColorBarWidth(), 0);
}

TEST_F(ColSel, DisabledRowsAreSilverWithAGreyFrameAndAGreyName) {
  sel->SetNumColors(20);
  sel->SetEnabled(false);
  EXPECT_FALSE(Q()->isEnabled());
  for (int width : {30, 0}) {
    SCOPED_TRACE(width);
    sel->SetColorBarWidth(width);
    const auto rowBitmap = Row(9);
    const TBitmap& row = *rowBitmap;
    const int w = row.Width(), h = row.Height();
    const TRect textRect = Rect(3 + width, 0, w, h);
    if (width > 0) {
      EXPECT_TRUE(OnlyColours(row, Rect(0, 0, 3, h), {clSilver}));  // the block reaches over the item's edge
      EXPECT_TRUE(OnlyColours(row, Rect(3, 0, 3 + width, 2), {clSilver}));
      EXPECT_TRUE(OnlyColours(row, Rect(3, h - 2, 3 + width, h), {clSilver}));
      // The entry's own colour does not show while the control is disabled: the inside of the bar
      // is silver although row 9 is clRed.
      EXPECT_TRUE(IsBox(row, Rect(3, 2, 3 + width, h - 2), clGray, clSilver));
    } else {
      EXPECT_TRUE(OnlyColours(row, Rect(0, 0, 3, h), {clWhite}));  // only the name's rectangle is painted
    }
    EXPECT_TRUE(OnlyColours(row, textRect, {clSilver, clGray}));
    EXPECT_EQ(InkBounds(row, textRect, [](TColor c) { return c == clGray; }),
              NameInk(sel->Font(), "clRed", width + 6, (h - NameHeight(sel->Font(), "clRed")) / 2, textRect, w, h));
  }
  sel->SetEnabled(true);
  EXPECT_TRUE(Q()->isEnabled());
  // Enabling again brings back the white margin, so the disabled look leaves nothing behind in
  // later rows.
  EXPECT_TRUE(OnlyColours(*Row(9), Rect(0, 0, 3, 24), {clWhite}));
}

TEST_F(ColSel, RowsIgnoreTheSelectionStateAndTheFontColourButFollowTheControlColour) {
  sel->SetNumColors(20);
  const auto plainBitmap = Row(12);
    const TBitmap& plain = *plainBitmap;
  EXPECT_TRUE(SamePixels(*Row(12, {TOwnerDrawStateItem::odSelected, TOwnerDrawStateItem::odFocused}), plain));
  // The colours the list prepared are given back.
  EXPECT_EQ(sel->Canvas()->Brush()->Color(), clHighlight);
  // Checked right after a row was painted as selected. PaintItem draws in its own colours but must
  // leave the shared canvas with the highlight colours that were set for that state.
  EXPECT_EQ(sel->Canvas()->Font()->Color(), clHighlightText);

  sel->Font()->SetColor(clRed);
  EXPECT_TRUE(SamePixels(*Row(12), plain));

  sel->SetColor(clAqua);
  const auto aquaBitmap = Row(12);
    const TBitmap& aqua = *aquaBitmap;
  // The first drawing serves as the pattern: where it is white the new one must be aqua, and its
  // other pixels, the bar, its frame and the black name, must stay as they were.
  for (int y = 0; y < aqua.Height(); ++y)
    for (int x = 0; x < aqua.Width(); ++x) {
      const bool name = x >= 33 && plain.PixelAt(x, y) == clBlack;
      const TColor want = plain.PixelAt(x, y) == clWhite ? clAqua : plain.PixelAt(x, y);
      ASSERT_EQ(aqua.PixelAt(x, y), name ? clBlack : want) << x << "," << y;
    }
}

TEST_F(ColSel, AnyBarWidthDrawsWithinTheItem) {
  sel->SetNumColors(20);
  // The largest int, so any sum such as margin plus width must not overflow while the bar is cut
  // off at the item's edge.
  sel->SetColorBarWidth(INT_MAX);
  const auto rowBitmap = Row(9);
    const TBitmap& row = *rowBitmap;
  EXPECT_EQ(row.PixelAt(row.Width() - 1, 10), clRed);  // the bar runs past the item's right edge
  // The left frame column stays at its usual place; only the right one falls outside the item.
  EXPECT_EQ(row.PixelAt(3, 10), clBlack);
}

// Right to left a row is the mirror image of the row left to right: the bar (with its
// custom mark, or the disabled block) at the right, the name right-aligned before it.
TEST_F(ColSel, RightToLeftRowsAreMirroredButForTheNamesGlyphs) {
  sel->SetNumColors(20);
  // The mark on the bar is not symmetrical, so it shows whether the bar's content is mirrored and
  // not merely moved to the right.
  sel->SetCustomColor(9, true);
  const auto first = Row(8);
  const struct {
    int width;
    bool enabled;
  } cases[] = {{30, true}, {12, true}, {3, true}, {0, true}, {30, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.enabled ? " enabled" : " disabled"));
    sel->SetColorBarWidth(c.width);
    sel->SetEnabled(c.enabled);
    Q()->setLayoutDirection(Qt::LeftToRight);
    const auto ltrBitmap = Row(8);  // clSilver
    Q()->setLayoutDirection(Qt::RightToLeft);
    const auto rtlBitmap = Row(8);
    const TBitmap &ltr = *ltrBitmap, &rtl = *rtlBitmap;
    const int w = ltr.Width(), h = ltr.Height();
    // The background of the name: the control's white when enabled, silver when disabled. Ink is
    // whatever differs from it, so one test covers black and grey names.
    const TColor paper = c.enabled ? clWhite : clSilver;
    // Outside the name's rectangle, pixel for pixel the mirror image.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 3 + c.width; ++x)
        ASSERT_EQ(rtl.PixelAt(w - 1 - x, y), ltr.PixelAt(x, y)) << x << "," << y;
    // The name: the same glyphs, ending where the mirror image of its start lies.
    const TRect textRect = Rect(0, 0, w - 3 - c.width, h);
    // The mirror image of the name's start. With a width of 150 and a bar of 30, the name starts
    // at 36 from left to right and must end at 150 - 36 = 114 here.
    const int end = w - c.width - 6;
    const int x = end - sel->Canvas()->TextWidth("clSilver");
    const TRect ink = InkBounds(rtl, textRect, [&](TColor col) { return col != paper; });
    EXPECT_EQ(ink, NameInk(sel->Font(), "clSilver", x, (h - NameHeight(sel->Font(), "clSilver")) / 2, textRect, w, h));
    EXPECT_LE(ink.Right, end);
    // The measured text width may include a little blank space after the last glyph, so the ink
    // may stop up to two pixels before `end`, but must not pass it.
    EXPECT_GT(ink.Right, end - 3);
    EXPECT_TRUE(OnlyColours(rtl, textRect, {paper, c.enabled ? clBlack : clGray}));
  }
  // Back to left to right, the rows are those of before.
  sel->SetEnabled(true);
  sel->SetColorBarWidth(30);
  Q()->setLayoutDirection(Qt::LeftToRight);
  // Compared with the row drawn before any change, this shows that neither the direction, the
  // width nor the disabled state leaves a trace.
  EXPECT_TRUE(SamePixels(*Row(8), *first));
}

TEST_F(ColSel, TheClosedControlAndTheOpenListDrawTheirRowsThroughTheSelector) {
  sel->SetNumColors(20);
  sel->SetSelColor(clRed);
  const QImage face = Q()->grab().toImage();
  TRect red{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      if (face.pixelColor(x, y) == QColor(255, 0, 0))
        red = {std::min(red.Left, x), std::min(red.Top, y), std::max(red.Right, x + 1), std::max(red.Bottom, y + 1)};
  // The bar is 30 wide and its frame takes one column on each side, which leaves 28 red ones.
  EXPECT_EQ(red.Width(), 28);  // the bar's inside
  EXPECT_EQ(face.pixelColor(red.Left - 1, (red.Top + red.Bottom) / 2), QColor(0, 0, 0));

  sel->SetDroppedDown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sel->DroppedDown(); }));
  QAbstractItemView* view = Q()->view();
  const QImage list = view->viewport()->grab().toImage();
  int rows = 0;  // shown whole
  for (int row = 0; row < 20; ++row) {
    const QRect r = view->visualRect(view->model()->index(row, 0));
    // Rows cut off by the viewport, or scrolled out of it, are skipped, since the sampled pixel
    // might not be in the picture.
    if (!list.rect().contains(r)) continue;
    ++rows;
    const TColor rgb = ColorToRGB(sel->EntryColor(row + 1));
    // Column 18 lies in the middle of the bar, 3 + 30 / 2, well away from the frame. System
    // entries are resolved first, as the picture holds plain RGB.
    EXPECT_EQ(list.pixelColor(r.left() + 18, r.center().y()), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)))
        << row;
  }
  // Also guards the loop above, which would pass without checking a single colour if no row were
  // visible.
  EXPECT_EQ(rows, 8);  // DropDownCount; the rest scroll
  CloseList();
}

// A system entry's bar in the open list and the names beside the bars follow the
// application palette; the entries keep their identifiers, and a SelColor search that
// resolved a system colour once keeps the entry it found.
TEST_F(ColSel, SystemEntriesAndNamesFollowThePaletteWhileTheListIsOpen) {
  Application->Initialize();
  // 47 rows take in the system colours of the table, clBtnFace at entry 25 among them.
  sel->SetNumColors(47);
  sel->SetSelColor(clBtnFace);  // the first listed entry of its RGB: clSilver
  ASSERT_EQ(sel->SelColor(), clSilver);
  sel->SetDroppedDown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sel->DroppedDown(); }));
  QAbstractItemView* view = Q()->view();
  const int row = 24;  // entry 25
  ASSERT_EQ(sel->EntryName(row + 1), "clBtnFace");
  // The list shows only a few rows at a time, so row 24 must be scrolled into view before its
  // pixels can be read.
  view->scrollTo(view->model()->index(row, 0));
  // Takes a fresh picture at each call and returns the bar's colour together with whether the
  // light text colour occurs beside it. The scan starts at column 40, past the bar's end at 33, so
  // that the bar cannot be taken for text.
  const auto look = [&] {
    const QImage list = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(view->model()->index(row, 0));
    std::pair<QColor, bool> seen{list.pixelColor(r.left() + 18, r.center().y()), false};
    for (int x = r.left() + 40; x < r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) seen.second |= list.pixelColor(x, y) == QColor(0xF0, 0xF0, 0xF0);
    return seen;
  };
  EXPECT_EQ(look().first, QColor(0xC0, 0xC0, 0xC0));
  QApplication::setPalette(DarkPalette());
  // The events must be processed before the next picture, so that the open list has heard of the
  // new palette.
  QApplication::processEvents();
  const auto [bar, lightName] = look();
  EXPECT_EQ(bar, QColor(0x32, 0x32, 0x32));
  EXPECT_TRUE(lightName) << "the name in the dark palette's window text";
  EXPECT_EQ(sel->EntryName(row + 1), "clBtnFace");
  EXPECT_EQ(sel->EntryColor(row + 1), clBtnFace);
  // The button face now resolves to 323232 and would not match silver any more, yet the selection
  // stays: the search runs when SelColor is written, not when the palette changes.
  EXPECT_EQ(sel->SelColor(), clSilver);
  // The palette belongs to the whole application, so the starting one must be put back for the
  // tests that follow.
  QApplication::setPalette(QPalette());
  QApplication::processEvents();
  EXPECT_EQ(look().first, QColor(0xC0, 0xC0, 0xC0));
  CloseList();
}

// ---- picks by the user ---------------------------------------------------------------

TEST_F(ColSel, TypedNamesSelectThroughRealKeysAndAPauseStartsAFreshSearch) {
  sel->SetNumColors(20);
  sel->SetFocus();
  // 'c' and "cl" match row 0, already selected; "clr" is clRed.
  for (char ch : {'c', 'l', 'r'}) {
    // The pause is measured from the previous key and not from the first. The three keys span more
    // than 500 ms in all, but each gap of 499 still extends the search.
    now += 499;
    QTest::keyClick(Q(), ch);
  }
  EXPECT_EQ(sel->SelectedEntry(), 10);
  EXPECT_EQ(Q()->currentIndex(), 9);
  // Two milliseconds more than the gaps above is enough to start afresh, which puts the limit
  // between 499 and 501.
  now += 501;
  QTest::keyClick(Q(), 'c');  // "c" alone, not "clrc"
  EXPECT_EQ(sel->SelColor(), clBlack);
  now += 10;
  // The clock stands still between these two keys, so both extend the "c" typed before. "cl" still
  // matches the selected clBlack and logs nothing; only "clm" moves the selection.
  QTest::keyClicks(Q(), "lm");  // "clm": clMaroon
  EXPECT_EQ(sel->SelColor(), clMaroon);
  EXPECT_THAT(log, ElementsAre("click clRed", "change clRed", "click clBlack", "change clBlack", "click clMaroon",
                               "change clMaroon"));
}

TEST_F(ColSel, PicksWithTheMouseAndTheArrowKeysReportTheNewColourInClickThenChange) {
  sel->SetNumColors(20);
  // Column 120 is to the right of the colour bar, so this is an ordinary press that opens the
  // list.
  QTest::mouseClick(Q(), Qt::LeftButton, {}, QPoint(120, 12));
  QAbstractItemView* view = Q()->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  const QRect row = view->visualRect(view->model()->index(4, 0));
  // Qt's combo box popup ignores a mouse release that comes within the double-click interval after
  // it opens, so an earlier click would not pick the row.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseMove(view->viewport(), row.center());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
  // Pressed with the list closed again: it moves from entry 5, clNavy, to entry 6, clPurple, and
  // reports the pick without a second dropdown event.
  QTest::keyClick(Q(), Qt::Key_Down);
  EXPECT_EQ(sel->SelColor(), clPurple);
  EXPECT_THAT(log,
              ElementsAre("dropdown", "click clNavy", "change clNavy", "click clPurple", "change clPurple"));
}

// ---- custom entries ------------------------------------------------------------------

TEST_F(ColSel, ThePointerIsOverTheBarLeftOfColorBarWidth) {
  // The limit is the bar's width counted from the control's edge, without the margin of 3 used in
  // drawing: 29 is over the bar and 30 is not, although a row paints its bar up to column 32.
  const struct {
    int x;
    bool over;
  } moves[] = {{100, false}, {0, true}, {29, true}, {30, false}, {5, true}};
  for (const auto& m : moves) {
    QTest::mouseMove(Q(), QPoint(m.x, 12));
    EXPECT_EQ(sel->BarHover(), m.over) << m.x;
  }
  // Right to left the bar lies at the right, the mirror image.
  Q()->setLayoutDirection(Qt::RightToLeft);
  for (const auto& m : moves) {
    // With a width of 160, column 29 becomes 130, still over the bar, and column 30 becomes 129,
    // just outside it.
    QTest::mouseMove(Q(), QPoint(159 - m.x, 12));
    EXPECT_EQ(sel->BarHover(), m.over) << 159 - m.x;
  }
}

TEST_F(ColSel, ACustomEntryCarriesAMarkWhosePenFollowsTheBrightnessOfItsColour) {
  constexpr TRect item{0, 0, 60, 16};
  auto draw = [&](int entry) {
    auto b = std::make_unique<TBitmap>(60, 16);
    sel->PaintItem(entry - 1, item, {}, *b);
    return b;
  };
  // 25 rows are just enough to include entry 25, clBtnFace, which the last case marks.
  sel->SetNumColors(25);
  sel->SetColor(clAqua);  // unlike either pen
  SetSysColor(clBtnFace & 0xFF, clWhite);
  struct Case {
    const char* what;
    TColor select;  // set as SelColor first, unless 0
    int entry;      // marked custom
    TColor pen;
  };
  // The two greys sit on either side of the limit: at 180 the pen is still white, at 181 it turns
  // black. The last case shows that a system colour is judged by the colour it resolves to, here
  // the white set above.
  const Case cases[] = {
      {"grey 180: brightness 180", RGB(180, 180, 180), 1, clWhite},  // unlisted: overwrites entry 1
      {"grey 181", RGB(181, 181, 181), 1, clBlack},
      {"lime: green counts twice", clLime, 11, clBlack},
      {"red", clRed, 10, clWhite},
      {"button face, resolved to white", 0, 25, clBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The select value 0 means no write, because entry 25 is to be tested with the identifier it
    // already has. The colour is written before the mark is set, since the write decides what the
    // entry holds.
    if (c.select) sel->SetSelColor(c.select);
    sel->SetCustomColor(c.entry, true);
    const auto bBitmap = draw(c.entry);
    const TBitmap& b = *bBitmap;
    const TColor fill = ColorToRGB(sel->EntryColor(c.entry));
    // Both points lie on the mark, one on its straight left side and one on its curve. Outside the
    // first case they stand for the whole shape.
    EXPECT_EQ(b.PixelAt(5, 6), c.pen);
    EXPECT_EQ(b.PixelAt(10, 9), c.pen);
    // The shape does not depend on the colour, so the full picture is compared once, in the first
    // case.
    if (c.select == RGB(180, 180, 180)) {
      // Columns 2 .. 14, rows 2 .. 13 of the item: '.' is the bar's colour, 'p' the pen.
      const char* picture[] = {
          "a############",  // 2
          "a#...........",  // 3
          "a#.pppp......",  // 4
          "a#.p...p.....",  // 5
          "a#.p....p....",  // 6
          "a#.p.....p...",  // 7
          "a#.p.....p...",  // 8
          "a#.p....p....",  // 9
          "a#.p...p.....",  // 10
          "a#.pppp......",  // 11
          "a#...........",  // 12
          "a############",  // 13
      };
      for (int y = 2; y <= 13; ++y)
        for (int x = 2; x <= 14; ++x) {
          // The picture starts at column 2 and row 2 of the item, so the pixel (5, 6) is found at
          // picture[4][3], a 'p'.
          const char ch = picture[y - 2][x - 2];
          const TColor want = ch == 'a' ? clAqua : ch == '#' ? clBlack : ch == 'p' ? c.pen : fill;
          ASSERT_EQ(b.PixelAt(x, y), want) << x << "," << y;
        }
    }
    // Taking the mark away must bring back the plain bar colour at a point where the pen was.
    sel->SetCustomColor(c.entry, false);
    EXPECT_EQ(draw(c.entry)->PixelAt(5, 6), fill);
  }
  // No mark on bars narrower than 12 nor on disabled rows.
  sel->SetCustomColor(10, true);
  sel->SetColorBarWidth(11);
  EXPECT_EQ(draw(10)->PixelAt(5, 6), clRed);
  EXPECT_EQ(draw(10)->PixelAt(10, 9), clRed);
  sel->SetColorBarWidth(12);
  EXPECT_EQ(draw(10)->PixelAt(5, 6), clWhite);
  // Width 12 would carry the mark, so it is only the disabled state that makes this point silver.
  sel->SetEnabled(false);
  EXPECT_EQ(draw(10)->PixelAt(5, 6), clSilver);
}

TEST_F(ColSel, DroppingDownOverTheBarOfACustomEntryOpensTheColourDialog) {
  sel->SetNumColors(20);
  enum Action { kNone, kAccept, kReject };
  struct Case {
    const char* what;
    int custom;  // entry marked custom, 0 for none
    int row;     // selected row, -1 for none
    int x;       // where the pointer moves and presses
    Action action;
    TColor reads;
    std::string name;
    std::vector<std::string> log;
  };
  // Each case selects another entry, so the colour that the first one stores in entry 5 does not
  // disturb the rest. Its log shows the order: OnChange runs while the entry still has its old
  // name clNavy, then the new name is proposed, and OnDropDown comes last.
  const Case cases[] = {
      {"confirmed", 5, 4, 5, kAccept, RGB(0x12, 0x34, 0x56), "$00563412",
       {"change $00563412 clNavy", "name $00563412", "dropdown"}},
      {"cancelled", 6, 5, 5, kReject, clPurple, "clPurple", {"dropdown"}},
      {"pointer beyond the bar", 7, 6, 30, kNone, clTeal, "clTeal", {"dropdown"}},
      {"entry not custom", 0, 7, 5, kNone, clGray, "clGray", {"dropdown"}},
      // Entry 1 stays the selected entry, but no row names it.
      {"no row selected", 1, -1, 5, kNone, clBlack, "clBlack", {"dropdown"}},
  };
  TColor preset = clNone;
  int dialogs = 0;
  Action action = kNone;
  // Runs in place of a user while the dialog is open. The preset colour must be read before the
  // new one is set, or the test would see its own choice.
  TCommonDialog::TestHook() = [&](QDialog& d) {
    ++dialogs;
    auto& colors = static_cast<QColorDialog&>(d);
    const QColor q = colors.currentColor();
    preset = RGB(static_cast<std::uint8_t>(q.red()), static_cast<std::uint8_t>(q.green()),
                 static_cast<std::uint8_t>(q.blue()));
    // Red is the low byte of a TColor, so the components 12, 34, 56 come back as the name
    // $00563412.
    colors.setCurrentColor(QColor(0x12, 0x34, 0x56));
    if (action == kAccept)
      d.accept();
    else
      d.reject();
  };
  // Replaces the fixture's handler to log the entry's name too, which shows whether the name had
  // already changed when OnChange ran.
  sel->OnChange = TNotifyEvent([this](TObject*) {
    log.push_back("change " + ColorToString(sel->SelColor()) + " " + sel->EntryName(sel->SelectedEntry()));
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sel->SetSelColor(c.row >= 0 ? sel->EntryColor(c.row + 1) : clBlack);
    // Writing -1 clears the row but not the selected entry, so SelColor still reads entry 1. The
    // colour dialog needs a selected row and stays closed in that case.
    sel->SetItemIndex(c.row);
    if (c.custom) sel->SetCustomColor(c.custom, true);
    const TColor before = c.row >= 0 ? sel->EntryColor(c.row + 1) : clNone;
    log.clear();
    dialogs = 0;
    action = c.action;
    QTest::mouseMove(Q(), QPoint(c.x + 1, 12));  // Qt drops moves to where the pointer already is
    QTest::mouseMove(Q(), QPoint(c.x, 12));
    QTest::mouseClick(Q(), Qt::LeftButton, {}, QPoint(c.x, 12));
    // The list opens in all the cases, also after the dialog was confirmed or cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sel->DroppedDown(); }));
    CloseList();
    EXPECT_EQ(dialogs, c.action == kNone ? 0 : 1);
    if (c.action != kNone) {
      // The dialog must open on the entry's colour as it was before the pick, which is why
      // `before` was taken ahead of the click.
      EXPECT_EQ(preset, ColorToRGB(before));
    }
    EXPECT_EQ(sel->SelColor(), c.reads);
    EXPECT_EQ(sel->EntryName(sel->SelectedEntry()), c.name);
    EXPECT_EQ(log, c.log);
    if (c.custom) sel->SetCustomColor(c.custom, false);
  }
}

// ---- form files ----------------------------------------------------------------------

class TColSelForm : public TForm {
  QTK_CLASS_INFO();

 public:
  explicit TColSelForm(TComponent* owner) : TForm(owner) {
    // A form file names its handlers as text. The table links these names to methods, so they must
    // match the names used in kColSelFile.
    methods_.Add("SelNameChange", this, &TColSelForm::SelNameChange);
    methods_.Add("SelChange", this, &TColSelForm::SelChange);
  }
  const TMethodTable* MethodTable() const override { return &methods_; }
  void SelNameChange(TObject*, std::string& name) { names.push_back(name); }
  // Does nothing, but must exist so that OnChange = SelChange in the file can be linked and
  // written back.
  void SelChange(TObject*) {}
  std::vector<std::string> names;

 private:
  TMethodTable methods_;
};

const TClassInfo& TColSelForm::StaticClass() {
  // A function-local static is built once, on first use, so the parent's class information is
  // ready when this one refers to it.
  static const TClassInfo info("TColSelForm", &TForm::StaticClass(), {}, ComponentFactory<TColSelForm>());
  return info;
}
const TClassInfo& TColSelForm::ClassType() const { return StaticClass(); }

// Fixture for reading and writing form files. The classes are registered once, before the first
// test, because the reader has to find TColSel by the name in the file.
class ColSelForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterFormClasses();
    RegisterColSel();
    RegisterClass(TColSelForm::StaticClass());
    // Matches the PixelsPerInch of the stored form, so that positions and sizes need no scaling
    // and come back as written.
    Screen->SetPixelsPerInch(96);
  }
  void SetUp() override { ResetSysColors(); }
  void TearDown() override { ResetSysColors(); }
};

TEST_F(ColSelForm, PropertiesArePublishedInTheirOrderWithTheirStoredRules) {
  const std::vector<std::string_view> own{
      "Anchors",    "Color",     "ColorBarWidth",  "DropDownCount", "Enabled",  "Font",     "NumColors",
      "ParentColor", "ParentFont", "ParentShowHint", "SelColor",      "ShowHint", "TabOrder", "TabStop",
      "Visible",    "OnColorNameChange", "OnChange", "OnClick",       "OnDropDown", "OnEnter", "OnExit"};
  const auto& props = TColSel::StaticClass().Properties();
  // Must stop the test when it fails: the sizes are unsigned, so the subtraction below would wrap
  // round to a huge index.
  ASSERT_GE(props.size(), own.size());
  std::vector<std::string_view> tail;
  for (std::size_t i = props.size() - own.size(); i < props.size(); ++i) tail.push_back(props[i].Name);
  EXPECT_EQ(tail, own);

  // Lists the properties a selector would store now, in published order. Position and size are
  // left out because they are not what this test is about.
  auto written = [](const TColSel& s) {
    std::vector<std::string_view> names;
    for (const TPropInfo& p : TColSel::StaticClass().Properties())
      if (p.ShouldWrite(s) && p.Name != "Left" && p.Name != "Top" && p.Name != "Width" && p.Name != "Height")
        names.push_back(p.Name);
    return names;
  };
  TColSel sel(nullptr);
  // These four are stored even on a selector nobody has changed; the others appear only once their
  // value or handler is set.
  EXPECT_EQ(written(sel), (std::vector<std::string_view>{"ColorBarWidth", "Enabled", "NumColors", "SelColor"}));
  sel.SetColor(clCream);
  sel.SetDropDownCount(12);
  sel.SetTabStop(false);
  // The handler is given a name as well as a function, since the name is what a form file stores.
  sel.OnColorNameChange = TOnColorNameChangeEvent([](TObject*, std::string&) {}, "SelNameChange");
  EXPECT_EQ(written(sel), (std::vector<std::string_view>{"Color", "ColorBarWidth", "DropDownCount", "Enabled",
                                                         "NumColors", "SelColor", "TabStop", "OnColorNameChange"}));
}

// A file the writer wrote: reading it and writing it back gives it again.
constexpr std::string_view kColSelFile = R"(object ColSelForm: TColSelForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 12
  object Listed: TColSel
    Left = 8
    Top = 8
    Width = 145
    Height = 24
    ColorBarWidth = 20
    Enabled = True
    NumColors = 30
    SelColor = clTeal
    TabOrder = 0
    OnChange = SelChange
  end
  object Unlisted: TColSel
    Left = 8
    Top = 40
    Width = 145
    Height = 24
    Color = clCream
    ColorBarWidth = 30
    Enabled = False
    NumColors = 20
    SelColor = $00123456
    TabOrder = 1
    OnColorNameChange = SelNameChange
  end
end
)";

TEST_F(ColSelForm, AStoredSelectorReadsWritesBackAndReadsAgainUnchanged) {
  auto form = std::make_unique<TColSelForm>(nullptr);
  ReadComponentText(form.get(), kColSelFile, "COLSEL");
  auto* listed = dynamic_cast<TColSel*>(form->FindComponent("Listed"));
  auto* unlisted = dynamic_cast<TColSel*>(form->FindComponent("Unlisted"));
  ASSERT_NE(listed, nullptr);
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(listed->Items()->Count(), 30);
  // clTeal is entry 7, hence row 6. Loading keeps this selection, although writing NumColors at
  // run time goes back to entry 1.
  EXPECT_EQ(listed->SelectedEntry(), 7);
  EXPECT_EQ(listed->ItemIndex(), 6);
  EXPECT_EQ(listed->ColorBarWidth(), 20);
  // The unlisted colour took entry 1's place while the handler was not linked yet.
  EXPECT_EQ(unlisted->SelectedEntry(), 1);
  EXPECT_EQ(unlisted->EntryName(1), "$00123456");
  EXPECT_EQ(unlisted->Items()->Strings(0), "$00123456");  // Loaded rebuilt the rows
  EXPECT_FALSE(unlisted->Enabled());
  EXPECT_FALSE(unlisted->Widget()->isEnabled());
  // Reading overwrote an entry without reaching the form's handler, so no name has been recorded
  // up to here.
  EXPECT_THAT(form->names, IsEmpty());

  const std::string written = WriteComponentText(form.get());
  EXPECT_EQ(written, kColSelFile);
  // The second round uses a new form, so the text can only be equal if the written file itself
  // holds all that is needed.
  auto again = std::make_unique<TColSelForm>(nullptr);
  ReadComponentText(again.get(), written, "COLSEL");
  EXPECT_EQ(WriteComponentText(again.get()), kColSelFile);

  // The handlers were linked: a new name reaches the form's handler.
  unlisted->SetSelColor(RGB(9, 9, 9));
  // The grey is not in the table, so it overwrites the selected entry and its name is proposed
  // once, now through the linked method.
  EXPECT_THAT(form->names, ElementsAre("$00090909"));
}

TEST_F(ColSelForm, StoredValuesOutOfRangeAreIgnored) {
  auto form = std::make_unique<TColSelForm>(nullptr);
  ReadComponentText(form.get(), R"(object ColSelForm: TColSelForm
  object Sel: TColSel
    ColorBarWidth = -5
    NumColors = 300
    SelColor = clSilver
  end
end
)", "COLSEL");
  auto* sel = dynamic_cast<TColSel*>(form->FindComponent("Sel"));
  ASSERT_NE(sel, nullptr);
  // The refused values leave the initial ones, 30 and 20, in place: -5 is below the range of
  // widths and 300 is above the table's 255 entries.
  EXPECT_EQ(sel->ColorBarWidth(), 30);
  EXPECT_EQ(sel->NumColors(), 20);
  // A new selector has no rows, and the file's only NumColors was refused, so these 20 come from
  // the rebuild at the end of loading. The stored clSilver is still selected after it.
  EXPECT_EQ(sel->Items()->Count(), 20);
  EXPECT_EQ(sel->SelectedEntry(), 9);
}

}  // namespace
}  // namespace qtk
