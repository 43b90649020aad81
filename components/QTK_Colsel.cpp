/*
 * Backs an owner-drawn combo box with a fixed table of coloured, named entries and paints each row
 * as a colour bar beside its name. The table is addressed 1-based through selected_, the box's
 * rows 0-based, so code crossing between them adds or subtracts one. Clicks, program writes and
 * the colour dialog first update the table or selected_, then end in NoteSelection, which reports
 * a change of colour or name. Pointer moves leave a flag that a later drop-down reads to decide
 * whether to open the dialog. Painting is a free function that gets the row's look as arguments
 * and reads no selector state.
 */
#include "QTK_Colsel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Dialogs.h"

namespace qtk {

namespace {
// Bar geometry grows with ColorBarWidth, which has no upper bound: sum in 64 bits and keep
// the result a pixel coordinate.
int Coord(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

// The weights 1, 2 and 1 add up to 4, so halving the root gives a grey of level v the brightness
// v. Pure green comes to about 180.3 and just gets a black pen; pure red comes to 127.5 and gets a
// white one.
TColor CustomMarkPenColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  const long double r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  const long double brightness = std::sqrt(r * r + 2 * g * g + b * b) / 2.0L;
  return brightness > 180.0L ? clBlack : clWhite;
}

const TClassInfo& TColSel::StaticClass() {
  using C = TColSel;
  using B = TCustomComboBox;
  auto always = [](const TPersistent&) { return true; };
  static const TClassInfo info(
      "TColSel", &TCustomComboBox::StaticClass(),
      {
          ControlProp("Anchors"),
          ControlProp("Color"),
          IntProp<C>("ColorBarWidth", &C::ColorBarWidth, &C::SetColorBarWidth).StoredIf(always),
          IntProp<B>("DropDownCount", &B::DropDownCount, &B::SetDropDownCount).WithDefault(std::int64_t{8}),
          BoolProp<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled).StoredIf(always),
          ControlProp("Font"),
          IntProp<C>("NumColors", &C::NumColors, &C::SetNumColors).StoredIf(always),
          ControlProp("ParentColor").WithDefault(std::int64_t{0}),
          ControlProp("ParentFont"),
          ControlProp("ParentShowHint"),
          ColorProp<C>("SelColor", &C::SelColor, &C::SetSelColor).StoredIf(always),
          ControlProp("ShowHint"),
          ControlProp("TabOrder"),
          ControlProp("TabStop").WithDefault(std::int64_t{1}),
          ControlProp("Visible"),
          EventProp<C>("OnColorNameChange", &C::OnColorNameChange),
          EventProp<B>("OnChange", &B::OnChange),
          ControlProp("OnClick"),
          EventProp<B>("OnDropDown", &B::OnDropDown),
          ControlProp("OnEnter"),
          ControlProp("OnExit"),
      },
      ComponentFactory<TColSel>());
  return info;
}
const TClassInfo& TColSel::ClassType() const { return StaticClass(); }

TColSel::TColSel(TComponent* owner) : TCustomComboBox(owner) {
  // Row i has to show entry i + 1, so the box must not reorder the names.
  SetSorted(false);
  colorBarWidth_ = 30;
  barHover_ = 0;
  SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  enabled_ = true;
  selected_ = 1;
  numColors_ = 20;  // the rows come with Loaded or NumColors
  const auto standard = StandardColors();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Entries past the standard colours become black ones named "clBlack", so a larger NumColors
    // finds a colour and a name in each row.
    const bool listed = i < standard.size();
    entries_[i] =
        Entry{listed ? standard[i].Value : clBlack, std::string(listed ? standard[i].Name : "clBlack"), false};
  }
  // Starting from entry 1 as already seen keeps the first NoteSelection quiet unless the selection
  // differs from this default.
  seenColor_ = entries_[0].color;
  seenName_ = entries_[0].name;
}

// ---- settings ---------------------------------------------------------------------------

void TColSel::SetNumColors(int count) {
  if (count < 1 || count > kColSelEntries) return;
  numColors_ = count;
  // Must come before RebuildList, which picks the row from selected_: going from 20 rows to 5 with
  // entry 12 selected would otherwise ask for row 11.
  selected_ = 1;
  RebuildList();
  NoteSelection();
}

void TColSel::SetColorBarWidth(int width) {
  if (width < 0 || width == colorBarWidth_) return;
  colorBarWidth_ = width;
  RepaintNow();
}

void TColSel::SetSelColor(TColor color) {
  // System colours are compared, and named, as the selector's window shows them.
  const TSysColorScope colors(WindowSysColors());
  const TColor wanted = ColorToRGB(color);
  int found = 0;
  // Zero means not found, and the loop ends at the first match, so of two entries with the same
  // RGB value the lower one is selected.
  for (int k = 1; k <= numColors_ && !found; ++k)
    if (ColorToRGB(entries_[k - 1].color) == wanted) found = k;
  if (found) {
    selected_ = found;
    SetItemIndex(found - 1);
  } else {
    Entry& entry = entries_[selected_ - 1];
    // The colour is stored as given, so a system colour stays one; just the name is formed from
    // its RGB value, with the colour scope above still in force.
    entry.color = color;
    NameEntry(entry);
  }
  RepaintNow();
  NoteSelection();
}

void TColSel::SetEnabled(bool enabled) {
  // Set before the base call, so that a row drawn during that call already has the new look.
  enabled_ = enabled;
  TCustomComboBox::SetEnabled(enabled);
  RepaintNow();
}

// ---- entries ----------------------------------------------------------------------------

TColor TColSel::EntryColor(int entry) const { return ValidEntry(entry) ? entries_[entry - 1].color : clBlack; }

std::string TColSel::EntryName(int entry) const { return ValidEntry(entry) ? entries_[entry - 1].name : std::string(); }

void TColSel::SetCustomColor(int entry, bool on) {
  if (!ValidEntry(entry) || entries_[entry - 1].custom == on) return;
  entries_[entry - 1].custom = on;
  RepaintNow();
}

bool TColSel::IsCustomColor(int entry) const { return ValidEntry(entry) && entries_[entry - 1].custom; }

void TColSel::NameEntry(Entry& entry) {
  std::string name = ColorToString(ColorToRGB(entry.color));
  // The handler edits a local string; the entry keeps its old name until the handler returns.
  OnColorNameChange(this, name);
  entry.name = std::move(name);
}

void TColSel::RebuildList() {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(numColors_));
  for (int k = 1; k <= numColors_; ++k) names.push_back(entries_[k - 1].name);
  SetItemsList(names);  // the rows are replaced in one step
  // Relies on selected_ lying within 1 .. numColors_, since the rows were just replaced.
  SetItemIndex(selected_ - 1);
}

void TColSel::RepaintNow() { Repaint(); }

void TColSel::NoteSelection() {
  const Entry& entry = entries_[selected_ - 1];
  if (entry.color == seenColor_ && entry.name == seenName_) return;
  // The new values are recorded before the event, so a handler that gets back here with the same
  // selection returns above instead of raising it again.
  seenColor_ = entry.color;
  seenName_ = entry.name;
  SelectionChanged(this);
}

// ---- the platform's calls ---------------------------------------------------------------

void TColSel::Loaded() {
  TCustomComboBox::Loaded();
  // Unlike SetNumColors this leaves selected_ alone, so an entry selected during loading stays
  // selected.
  RebuildList();
  NoteSelection();
}

namespace {
// The mark over a custom entry's bar, in black or white as the bar is bright or dark; its
// columns lie `x(dx)` for dx from the row's leading edge.
template <typename X>
void DrawCustomMark(TCanvas* canvas, const TRect& rect, TColor color, X x) {
  const int T = rect.Top, B = rect.Bottom;
  canvas->Pen()->SetColor(CustomMarkPenColor(color));
  // Traces a closed outline, upright at the leading edge, with its two trailing corners cut by
  // three-pixel diagonals.
  canvas->MoveTo(x(5), T + 4);
  canvas->LineTo(x(5), B - 5);
  canvas->LineTo(x(8), B - 5);
  canvas->LineTo(x(11), B - 8);
  canvas->LineTo(x(11), T + 7);
  canvas->LineTo(x(8), T + 4);
  canvas->LineTo(x(5), T + 4);
  canvas->Pen()->SetColor(clBlack);
}
}  // namespace

void DrawColorRow(TCanvas* canvas, const TRect& rect, TColor color, std::string_view name, const TColorRowLook& look) {
  const TColor brushColor = canvas->Brush()->Color();
  const TColor fontColor = canvas->Font()->Color();
  const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
  // Held in 64 bits so that the sums with L and R cannot overflow before Coord narrows them.
  const std::int64_t W = look.BarWidth;
  const bool rtl = look.RightToLeft;
  // Left to right the bar covers the columns L + 3 .. L + 2 + W; right to left their mirror
  // images, R - 3 - W .. R - 4 (column c mirrored is L + R - 1 - c).
  const int barLeft = rtl ? Coord(R - 3 - W) : L + 3;
  // The right edge is exclusive. For a row from 0 to 145 and a width of 30, the edges are 3 and 33
  // left to right, 112 and 142 right to left.
  const int barRight = rtl ? R - 3 : Coord(L + 3 + W);
  const auto markX = [&](int dx) { return rtl ? R - 1 - dx : L + dx; };

  if (W > 0) {
    canvas->Pen()->SetStyle(TPenStyle::psSolid);
    canvas->Pen()->SetWidth(1);
    if (look.Enabled) {
      canvas->Brush()->SetColor(color);
      canvas->Pen()->SetColor(clBlack);
      canvas->Rectangle(barLeft, T + 2, barRight, B - 2);
      // The mark spans dx 5 to 11; a bar of 12 covers dx 3 to 14, so the mark stays clear of the
      // frame.
      if (look.Custom && W >= 12) DrawCustomMark(canvas, rect, color, markX);
    } else {
      canvas->Pen()->SetColor(clSilver);
      canvas->Brush()->SetColor(clSilver);
      // Reaches one pixel past the row at the top, bottom and outer side, so the silver covers the
      // margin around the bar; the grey-framed bar then goes on top.
      canvas->Rectangle(rtl ? barLeft : L - 1, T - 1, rtl ? R + 1 : barRight, B + 1);
      canvas->Pen()->SetColor(clGray);
      canvas->Rectangle(barLeft, T + 2, barRight, B - 2);
    }
  }

  canvas->Font()->SetColor(look.Enabled ? clWindowText : clGray);  // the names follow the desktop
  canvas->Brush()->SetColor(look.Enabled ? look.Background : clSilver);
  const int h = canvas->TextHeight(name);
  if (rtl) {
    // The name ends where, left to right, it starts, mirrored: before the column R - W - 6.
    const int end = Coord(R - W - 6);
    // TextRect takes a left position, so the name's width is subtracted from its end: with R = 145
    // and W = 30 the end is 109, and a name 40 wide starts at 69.
    canvas->TextRect(TRect{L, T, barLeft, B}, Coord(std::int64_t{end} - canvas->TextWidth(name)), T + (B - T - h) / 2, name);
  } else {
    canvas->TextRect(TRect{barRight, T, R, B}, Coord(L + W + 6), T + (B - T - h) / 2, name);
  }

  canvas->Brush()->SetColor(brushColor);
  canvas->Font()->SetColor(fontColor);
}

void TColSel::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  (void)state;  // a selected row looks like any other; the platform's focus rectangle marks it
  // Checked against the table's size rather than numColors_, as this guards the array access
  // below.
  if (index < 0 || index >= kColSelEntries) return;
  const Entry& entry = entries_[index];
  DrawColorRow(Canvas(), rect, entry.color, entry.name, {colorBarWidth_, enabled_, Color(), entry.custom, RightToLeft()});
}


void TColSel::Click() {
  const int entry = ItemIndex() + 1;
  // Done before the base call, so whatever that call runs reads the new selection. With no row
  // selected, the previous entry stays.
  if (ItemIndex() >= 0 && ValidEntry(entry)) selected_ = entry;
  TCustomComboBox::Click();
  NoteSelection();
}

void TColSel::DropDown() {
  // The entry of the selected row: the one the user sees and the dialog edits.
  const int entry = ItemIndex() + 1;
  // The dialog runs to its end before the base class handles the drop-down.
  if (barHover_ == 1 && ItemIndex() >= 0 && IsCustomColor(entry)) EditCustomEntry(entry);
  TCustomComboBox::DropDown();
}

void TColSel::EditCustomEntry(int entry) {
  // The reference stays valid while the dialog and handlers run, because the table is a fixed
  // array whose elements do not move.
  Entry& e = entries_[entry - 1];
  {
    // The inner block destroys the dialog before the repaint and SelectionChanged. Cancelling
    // leaves the entry untouched.
    const std::unique_ptr<TColorDialog> dialog = std::make_unique<TColorDialog>(this);
    dialog->SetColor(e.color);
    if (dialog->Execute()) {
      e.color = dialog->Color();
      const TSysColorScope colors(WindowSysColors());
      std::string name = ColorToString(ColorToRGB(e.color));
      // At this point the entry has its new colour but still its old name, which is replaced after
      // OnColorNameChange.
      Change();
      OnColorNameChange(this, name);
      e.name = std::move(name);
    }
  }
  RepaintNow();
  NoteSelection();
}

void TColSel::MouseMove(TShiftState shift, int x, int y) {
  // The zone is counted from the control's leading edge: with a bar width of 30 in a control 145
  // wide, x below 30, or from 115 on right to left.
  barHover_ = (RightToLeft() ? x >= Width() - colorBarWidth_ : x < colorBarWidth_) ? 1 : 0;
  TCustomComboBox::MouseMove(shift, x, y);
}

void RegisterColSel() { RegisterClass(TColSel::StaticClass()); }

}  // namespace qtk
