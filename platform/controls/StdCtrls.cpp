/*
 * Implements a form's standard controls (label, scroll bar, combo box, edit, button) along with
 * the string list and the text layout they use. A label paints itself on its canvas; the others
 * hold their state in fields and mirror it to a Qt widget, which need not exist yet. Scroll bar
 * and combo box setters change the fields first and then push everything through SyncWidget with
 * Qt's signals blocked, while user actions arrive by signal or key event, update the fields and
 * fire the events. While a form is loading, range checks and events are held back, and Loaded
 * brings the values into range. Handlers called from Qt run inside Guarded.
 */
#include "StdCtrls.h"

#include "ComboWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "Accessible.h"
#include "Dialogs.h"
#include "QtBridge.h"

namespace qtk {

namespace {

// Compares byte by byte with case folded by tolower, so "Blue" starts with "bL" and an empty
// prefix matches every text. The size test must come first, since std::equal reads as many bytes
// of text as the prefix has. The casts to unsigned char are needed because tolower is undefined
// for negative char values.
bool SameTextPrefix(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The one order of sorted lists: Add searches with it and the sorts use it, so they must not drift
// apart. Strings that differ only in case are equivalent, and stable_sort keeps them in the order
// they had.
bool LessText(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// A text field's background is the control's Color, resolved in its window's system colours.
void SetBaseColor(const TControl* control, QWidget* widget) {
  // Colour changes can come before the control has a widget; the colour is then set when the
  // widget is made.
  if (!widget) return;
  QColor base;
  {
    // System colours such as clWindow resolve against whichever scope is active, so the conversion
    // has to happen inside this block. Without it a form hosted under its own palette would get
    // the application's colours.
    const TSysColorScope colors(control->WindowSysColors());
    base = ToQColor(control->Color());
  }
  // An equal colour is not enough to stop here: it may only be inherited, and would then change
  // with the parent's palette. isBrushSet tells whether this widget has a base colour of its own.
  // Leaving early spares the widget a needless palette change and repaint.
  if (widget->palette().color(QPalette::Base) == base && widget->palette().isBrushSet(QPalette::Active, QPalette::Base))
    return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, base);
  widget->setPalette(palette);
}

// Runs a handler of the event loop; exceptions go to the platform's handler.
template <class F>
void Guarded(F&& f) {
  // Only exceptions derived from std::exception stop here. The caller carries on after a failed
  // handler as if it had returned, so code that must know whether the handler finished sets a flag
  // as its last step, as the item painting does.
  try {
    f();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

}  // namespace

// ---- DrawText -------------------------------------------------------------------------

namespace {

// Starts with one line, so empty text gives one empty line and a trailing newline adds one.
// "a\r\nb" gives "a" and "b"; with single set it gives the one line "a b".
std::vector<std::string> SplitLines(std::string_view text, bool single) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n' && !single)
      lines.emplace_back();
    else
      lines.back() += c == '\n' ? ' ' : c;
  }
  return lines;
}

// Greedy word wrap: a line takes words while they fit; a word wider than the rectangle
// stands alone.
std::vector<std::string> Wrap(TCanvas* canvas, const std::string& line, int width) {
  // With room for 8 characters of equal width, "one two three" gives "one two" (7) and "three",
  // since all three words would need 13. Spaces at the start of a line are dropped, while extra
  // spaces between words on the same line are kept. An empty line still yields one empty string,
  // so blank lines keep their height.
  std::vector<std::string> out;
  std::string current;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(i, end - i);
    const std::string candidate = current.empty() ? word : current + " " + word;
    if (!current.empty() && canvas->TextWidth(candidate) > width) {
      out.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    i = end + 1;
  }
  out.push_back(current);
  return out;
}

}  // namespace

// Breaks the text into lines, then either measures them or draws them from the top down. The
// canvas font must be set beforehand, because widths and line height come from it. With
// DT_CALCRECT nothing is drawn and only the right and bottom edges of rect change.
void DrawText(TCanvas* canvas, std::string_view text, TRect& rect, std::uint32_t flags) {
  std::string expanded(text);
  if (flags & DT_EXPANDTABS) {
    std::string t;
    // A tab is always eight spaces and does not align to columns: in "a\tb" the b stands after
    // nine characters.
    for (char c : expanded) t += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    expanded = t;
  }
  const bool single = flags & DT_SINGLELINE;
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(expanded, single)) {
    if ((flags & DT_WORDBREAK) && !single) {
      // The wrap width is that of the incoming rectangle, also when measuring, so a caller must
      // pass the width it means to draw in.
      for (std::string& part : Wrap(canvas, line, static_cast<int>(rect.Width()))) lines.push_back(std::move(part));
    } else {
      lines.push_back(line);
    }
  }
  // One height serves all lines, empty ones too, so the total is simply lines times height.
  const int lineHeight = canvas->TextHeight("Wg");
  if (flags & DT_CALCRECT) {
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, canvas->TextWidth(line));
    rect.Right = SatAdd(rect.Left, width);
    // Multiplied in 64 bits and then clamped, so a very long text cannot overflow. Three lines of
    // 13 from a top of 10 give a bottom of 49.
    rect.Bottom = ClampToInt(rect.Top + std::int64_t{lineHeight} * static_cast<std::int64_t>(lines.size()));
    return;
  }
  int y = rect.Top;
  // Vertical placement counts for single-line text only. In a rectangle 25 high a line of 13
  // starts 6 below the top; a line taller than the rectangle starts above it. DT_BOTTOM is tested
  // afterwards and wins over DT_VCENTER, as DT_RIGHT wins over DT_CENTER below.
  if (single && (flags & DT_VCENTER)) y = ClampToInt(rect.Top + (rect.Height() - lineHeight) / 2);
  if (single && (flags & DT_BOTTOM)) y = SatSub(rect.Bottom, lineHeight);
  TBrush* brush = canvas->Brush();
  const TBrushStyle brushStyle = brush->Style();
  for (const std::string& line : lines) {
    const int w = canvas->TextWidth(line);
    int x = rect.Left;
    if (flags & DT_CENTER) x = ClampToInt(rect.Left + (rect.Width() - w) / 2);
    if (flags & DT_RIGHT) x = SatSub(rect.Right, w);
    if (flags & DT_NOCLIP) {
      canvas->TextOut(x, y, line);
    } else {
      // The cell is filled here, so that clipping to `rect` does not fill all of it.
      if (brushStyle != TBrushStyle::bsClear) canvas->FillRect(Bounds(x, y, w, lineHeight).Intersected(rect));
      // The style is cleared just for the clipped text and put back after every line, so the
      // caller's brush ends as it came. The fill above tests the saved style, not the brush's
      // current one.
      brush->SetStyle(TBrushStyle::bsClear);
      canvas->TextRect(rect, x, y, line);
      brush->SetStyle(brushStyle);
    }
    y = SatAdd(y, lineHeight);
  }
}

// ---- TStrings -------------------------------------------------------------------------

void TStrings::CheckIndex(int index, bool allowEnd) const {
  // The position one past the end is valid only for inserting: with three strings Insert takes 0
  // to 3, the other calls 0 to 2. Callers check before they change anything, so a bad index leaves
  // the list as it was.
  if (index < 0 || index > Count() || (index == Count() && !allowEnd))
    throw EInvalidOperation(Fmt("List index out of bounds (%d)", {std::to_string(index)}));
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index, false);
  return items_[static_cast<std::size_t>(index)];
}

// In a sorted list the new string may move to another place, so afterwards the index need not lead
// to it.
void TStrings::SetStrings(int index, const std::string& s) {
  CheckIndex(index, false);
  items_[static_cast<std::size_t>(index)] = s;
  if (sorted_) std::stable_sort(items_.begin(), items_.end(), LessText);
  Changed();
}

// Returns where the string went: the end of an unsorted list, or behind its equals in a sorted
// one. Adding "B" to a sorted "a", "b", "c" gives index 2. upper_bound relies on the list being in
// LessText order already, which every change made while sorted keeps up.
int TStrings::Add(const std::string& s) {
  int index = Count();
  if (sorted_)
    index = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), s, LessText) - items_.begin());
  items_.insert(items_.begin() + index, s);
  Changed();
  return index;
}

void TStrings::Insert(int index, const std::string& s) {
  CheckIndex(index, true);
  // A sorted list chooses the place itself; the index given is only checked for range.
  if (sorted_) {
    Add(s);
    return;
  }
  items_.insert(items_.begin() + index, s);
  Changed();
}

void TStrings::Delete(int index) {
  CheckIndex(index, false);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  // Clearing an empty list is no change, so nobody is notified.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

// Equal length plus a matching prefix makes this an equality test that ignores case. It runs
// through the list from the start even when sorted, so the first of several equal strings is
// found; -1 means none.
int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& item = items_[static_cast<std::size_t>(i)];
    if (item.size() == s.size() && SameTextPrefix(item, s)) return i;
  }
  return -1;
}

// Switching sorting off leaves the strings in their present order and so notifies nobody.
void TStrings::SetSorted(bool on) {
  if (on == sorted_) return;
  sorted_ = on;
  if (on) {
    std::stable_sort(items_.begin(), items_.end(), LessText);
    Changed();
  }
}

// Replaces the whole list with a single notification, where a loop of Add would give one for each
// string and make a combo box sync its widget every time.
void TStrings::SetList(const std::vector<std::string>& items) {
  items_ = items;
  if (sorted_) std::stable_sort(items_.begin(), items_.end(), LessText);
  Changed();
}

// Takes over the strings only. The list keeps its own sorted setting, so an unsorted source is
// sorted on arrival if this list is sorted. Sources of other types are left to the base class.
void TStrings::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TStrings*>(source)) {
    SetList(other->items_);
    return;
  }
  TPersistent::Assign(source);
}

// The owner's callback goes first, so that an OnChange handler finds the owning control already in
// step with the list.
void TStrings::Changed() {
  if (changed_) changed_();
  OnChange(this);
}

// ---- TCustomLabel ---------------------------------------------------------------------

const TEnumInfo& TextLayoutInfo() {
  static const TEnumInfo info{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};
  return info;
}

// The static inside the function is built on the first call, which also builds the parent class's
// entry first. This way the entries do not depend on the order in which global objects are
// initialised.
const TClassInfo& TCustomLabel::StaticClass() {
  static const TClassInfo info("TCustomLabel", &TGraphicControl::StaticClass(), {});
  return info;
}
const TClassInfo& TCustomLabel::ClassType() const { return StaticClass(); }

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetWidth(65);
  SetHeight(17);
}

// Undoes the link while the label still has its caption, which SetFocusControl compares in order
// to take back the accessible name it gave.
TCustomLabel::~TCustomLabel() { SetFocusControl(nullptr); }

void TCustomLabel::SetFocusControl(TWinControl* control) {
  if (control == focusControl_) return;
  if (focusControl_) {
    RemoveFreeNotification(focusControl_);
    // The name is cleared only if it is still this label's caption; one set since by the program
    // or by another label stays.
    if (focusControl_->AccessibleLabel() == Caption()) focusControl_->SetAccessibleLabel({});
  }
  focusControl_ = control;
  if (control) {
    // Asks to be told when the control goes away; Notification then drops the pointer, so it never
    // outlives the control.
    FreeNotification(control);
    control->SetAccessibleLabel(Caption());
  }
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // The control is on its way out, so only the pointer is cleared and nothing is called on it,
  // unlike in SetFocusControl.
  if (operation == TOperation::opRemove && component == focusControl_) focusControl_ = nullptr;
}

TAccessibleInfo TCustomLabel::AccessibleInfo() const {
  TAccessibleInfo info = TGraphicControl::AccessibleInfo();
  info.Role = TAccessibleRole::arStaticText;
  info.LabelFor = focusControl_;
  return info;
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  // With AutoSize off this does nothing, and with it on the size may come out the same. The text
  // breaks differently in either case, hence the repaint that follows.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool on) {
  if (on != Transparent()) {
    opaque_ = !on;
    Invalidate();
  }
  // Set even when the value stays the same: it records that the property was given explicitly, and
  // the StoredIf test in TLabel's property list uses that to decide whether Transparent is stored.
  transparentSet_ = true;
}

namespace {
std::uint32_t AlignmentFlag(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return DT_RIGHT;
    case TAlignment::taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}
}  // namespace

void TCustomLabel::Paint() {
  const TSysColorScope colors(WindowSysColors());  // also when painting at once
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas->FillRect(rect);
  }
  // The background is done by now, or is meant to show through, so the text is drawn without
  // filling its cells.
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  const std::uint32_t flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | AlignmentFlag(alignment_);
  if (layout_ != TTextLayout::tlTop) {
    // Measured on a copy, because measuring overwrites the right and bottom edges while drawing
    // needs the full width to align in. In a label 50 high, text 20 high leaves 30 to spare:
    // tlCenter moves it down by 15 and tlBottom by 30. Text taller than the label gives a negative
    // spare and starts above the top edge.
    TRect calc = rect;
    DoDrawText(calc, flags | DT_CALCRECT);
    const int spare = SatSub(Height(), calc.Bottom);
    const int dy = layout_ == TTextLayout::tlBottom ? spare : spare / 2;
    rect.Top = SatAdd(rect.Top, dy);
    rect.Bottom = SatAdd(rect.Bottom, dy);
  }
  DoDrawText(rect, flags);
}

void TCustomLabel::DoDrawText(TRect& rect, std::uint32_t flags) {
  // An empty caption still measures one line high.
  const std::string text = (flags & DT_CALCRECT) && Caption().empty() ? std::string(1, ' ') : Caption();
  flags |= DT_NOPREFIX;
  TCanvas* canvas = Canvas();
  // Assigned on every call, since measuring depends on the font and a disabled label leaves
  // another colour on the canvas font.
  canvas->Font()->Assign(Font());
  if (!Enabled()) {
    // A disabled caption is drawn twice for an etched look: a highlight copy one pixel right and
    // down, then the grey text over it in the original place. The rectangle is shifted back in
    // between, so the caller gets it unshifted and a measured size is the same as for an enabled
    // label.
    rect = Rect(SatAdd(rect.Left, 1), SatAdd(rect.Top, 1), SatAdd(rect.Right, 1), SatAdd(rect.Bottom, 1));
    canvas->Font()->SetColor(clBtnHighlight);
    DrawText(canvas, text, rect, flags);
    rect = Rect(SatSub(rect.Left, 1), SatSub(rect.Top, 1), SatSub(rect.Right, 1), SatSub(rect.Bottom, 1));
    // Grey text rather than the bevel shadow: a dark desktop's shadow is darker than its face.
    canvas->Font()->SetColor(clGrayText);
  }
  DrawText(canvas, text, rect, flags);
}

void TCustomLabel::AdjustBounds() {
  // During loading the caption, font and wrap setting arrive one after another; Loaded calls this
  // again once all are there.
  if (Loading() || !autoSize_) return;
  // Its width is the width to wrap at, so a word-wrapped label keeps its width and grows or
  // shrinks in height as long as its longest word fits.
  TRect rect = ClientRect();
  TControlCanvas* canvas = ControlCanvas();
  canvas->BeginMeasure();
  try {
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0));
    // A word wider than the label widens it, and the wider label may take more words on a
    // line: measure again at the new width, as the label paints, until the size holds
    // (twice at most, as the widest word is then the width).
    for (int pass = 0; wordWrap_ && pass < 3 && rect.Right > ClientWidth(); ++pass) {
      // Starts again from a rectangle as wide as the last result. A label 40 wide with a word of
      // 60 first measures 60 wide with lines broken at 40; this pass breaks them at 60, which may
      // need fewer lines.
      TRect wider = Rect(0, 0, rect.Right, rect.Bottom);
      DoDrawText(wider, DT_EXPANDTABS | DT_CALCRECT | DT_WORDBREAK);
      if (wider.Right == rect.Right && wider.Bottom == rect.Bottom) break;
      rect = wider;
    }
  } catch (...) {
    // BeginMeasure needs its EndMeasure on the failing path as well, or the canvas would stay in
    // measuring mode.
    canvas->EndMeasure();
    throw;
  }
  canvas->EndMeasure();
  int left = Left();
  // Right-aligned text keeps its right edge in place: a label at 100 and 65 wide that shrinks to
  // 40 moves to 125.
  if (alignment_ == TAlignment::taRightJustify) left = ClampToInt(std::int64_t{left} + Width() - rect.Right);
  SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::TextChanged() {
  // The accessible name follows the caption. SetFocusControl also relies on this, as it takes back
  // only a name equal to the current caption.
  if (focusControl_) focusControl_->SetAccessibleLabel(Caption());
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

const TClassInfo& TLabel::StaticClass() {
  using C = TLabel;
  using L = TCustomLabel;  // enumeration getters are deduced on the class that declares them
  static const TClassInfo info(
      "TLabel", &TCustomLabel::StaticClass(),
      {ControlProp("Align"),
       EnumProp<L>("Alignment", AlignmentInfo(), &L::Alignment, &L::SetAlignment).WithDefault(std::int64_t{0}),
       ControlProp("Anchors"),
       BoolProp<C>("AutoSize", &C::AutoSize, &C::SetAutoSize).WithDefault(std::int64_t{1}),
       ControlProp("Caption"), ControlProp("Color"), ControlProp("Constraints"), ControlProp("DragCursor"),
       ControlProp("DragKind"), ControlProp("DragMode"), ControlProp("Enabled"),
       ComponentProp<L>("FocusControl", &L::FocusControl, &L::SetFocusControl), ControlProp("Font"),
       ControlProp("ParentColor"), ControlProp("ParentFont"), ControlProp("ParentShowHint"), ControlProp("PopupMenu"),
       ControlProp("ShowHint"),
       BoolProp<C>("Transparent", &C::Transparent, &C::SetTransparent).StoredIf([](const TPersistent& o) {
         return As<C>(o).TransparentSet();
       }),
       EnumProp<L>("Layout", TextLayoutInfo(), &L::Layout, &L::SetLayout).WithDefault(std::int64_t{0}),
       ControlProp("Visible"),
       BoolProp<C>("WordWrap", &C::WordWrap, &C::SetWordWrap).WithDefault(std::int64_t{0}),
       ControlProp("OnClick"), ControlProp("OnContextPopup"), ControlProp("OnDblClick"), ControlProp("OnDragDrop"),
       ControlProp("OnDragOver"), ControlProp("OnEndDock"), ControlProp("OnEndDrag"), ControlProp("OnMouseDown"),
       ControlProp("OnMouseMove"), ControlProp("OnMouseUp"), ControlProp("OnMouseEnter"), ControlProp("OnMouseLeave"),
       ControlProp("OnStartDock"), ControlProp("OnStartDrag")},
      ComponentFactory<TLabel>());
  return info;
}
const TClassInfo& TLabel::ClassType() const { return StaticClass(); }

// ---- TScrollBar -----------------------------------------------------------------------

const TEnumInfo& ScrollBarKindInfo() {
  static const TEnumInfo info{"TScrollBarKind", {"sbHorizontal", "sbVertical"}};
  return info;
}

const TClassInfo& TScrollBar::StaticClass() {
  using C = TScrollBar;
  // The defaults agree with a new bar's state, for example TabStop 1 with the SetTabStop(true) of
  // the constructor; a change to one needs the same change to the other.
  static const TClassInfo info(
      "TScrollBar", &TWinControl::StaticClass(),
      {ControlProp("Align"), ControlProp("Anchors"), ControlProp("Constraints"), ControlProp("DragCursor"),
       ControlProp("DragKind"), ControlProp("DragMode"), ControlProp("Enabled"),
       EnumProp<C>("Kind", ScrollBarKindInfo(), &C::Kind, &C::SetKind).WithDefault(std::int64_t{0}),
       IntProp<C>("LargeChange", &C::LargeChange, &C::SetLargeChange).WithDefault(std::int64_t{1}),
       IntProp<C>("Max", &C::Max, &C::SetMax).WithDefault(std::int64_t{100}),
       IntProp<C>("Min", &C::Min, &C::SetMin).WithDefault(std::int64_t{0}),
       IntProp<C>("PageSize", &C::PageSize, &C::SetPageSize).WithDefault(std::int64_t{0}),
       ControlProp("ParentShowHint"), ControlProp("PopupMenu"),
       IntProp<C>("Position", &C::Position, &C::SetPosition).WithDefault(std::int64_t{0}), ControlProp("ShowHint"),
       IntProp<C>("SmallChange", &C::SmallChange, &C::SetSmallChange).WithDefault(std::int64_t{1}),
       ControlProp("TabOrder"), ControlProp("TabStop").WithDefault(std::int64_t{1}), ControlProp("Visible"),
       EventProp<C>("OnChange", &C::OnChange), ControlProp("OnContextPopup"), ControlProp("OnDragDrop"),
       ControlProp("OnDragOver"), ControlProp("OnEndDock"), ControlProp("OnEndDrag"), ControlProp("OnEnter"),
       ControlProp("OnExit"), ControlProp("OnStartDock"), ControlProp("OnStartDrag")},
      ComponentFactory<TScrollBar>());
  return info;
}
const TClassInfo& TScrollBar::ClassType() const { return StaticClass(); }

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 16);
}

// The last position at which a whole page still fits. With Max 100 and PageSize 10 it is 91, whose
// page covers 91 to 100. A page larger than the range leaves Min as the only position, and without
// a page the limit is Max itself.
int TScrollBar::MaxPosition() const {
  return pageSize_ > 0 ? std::max(min_, ClampToInt(std::int64_t{max_} - pageSize_ + 1)) : max_;
}

void TScrollBar::SetParams(int position, int min, int max) {
  // Refused before any field changes. During loading Min and Max arrive singly and may be out of
  // order for a while, which Loaded settles.
  if (max < min && !Loading()) throw EInvalidOperation("Scroll bar property out of range");
  min_ = min;
  max_ = max;
  // std::clamp requires its lower bound not to exceed the upper one, which the inner max ensures.
  if (!Loading()) position = std::clamp(position, min_, std::max(min_, MaxPosition()));
  const bool moved = position != position_;
  position_ = position;
  SyncWidget();
  // Comes last, so that a handler sees fields and widget in agreement. It also fires when the
  // position moved only because the range shrank: at 95 of 100, a new PageSize of 10 brings it to
  // 91.
  if (moved) Change();
}

void TScrollBar::SetPageSize(int v) {
  v = std::max(0, v);
  if (v == pageSize_) return;
  pageSize_ = v;
  SetParams(position_, min_, max_);
}

void TScrollBar::SetSmallChange(int v) {
  smallChange_ = v;
  SyncWidget();
}

void TScrollBar::SetLargeChange(int v) {
  largeChange_ = v;
  SyncWidget();
}

void TScrollBar::SetKind(TScrollBarKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // Turning the bar swaps its sides, so 121 by 16 becomes 16 by 121. During loading the bounds are
  // left as they are stored.
  if (!Loading()) SetBounds(Left(), Top(), Height(), Width());
  SyncWidget();
}

void TScrollBar::Loaded() {
  TWinControl::Loaded();
  // Puts right what SetParams let through during loading. The position is set directly, so
  // bringing it into range here fires no OnChange.
  if (max_ < min_) max_ = min_;
  position_ = std::clamp(position_, min_, std::max(min_, MaxPosition()));
  SyncWidget();
}

void TScrollBar::Change() {
  if (!Loading()) OnChange(this);
}

void TScrollBar::UserMoved(int position) {
  // The widget already shows this position, so only the field and the event remain to be done; a
  // value already held is not reported again.
  if (position == position_) return;
  position_ = position;
  Change();
}

namespace {
// Qt's raster engine hands a run of 96 or more translucent pixels drawn in one go to its
// thread pool, and the Fusion style draws a scroll bar's groove edges so: the first such
// paint starts two threads, which costs more than the rest of the paint, and every later
// one hands work to them and waits. Drawn in pieces well under that size, one after
// another, the bar is painted on the GUI thread alone and looks the same (a translucent
// edge drawn on a piece rather than on the window may round one step apart).
class TScrollBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // The application's style under this one, or nothing when it cannot be made again by
  // name (a style object of the program's own); the bar then keeps the application's.
  static TScrollBarStyle* ForApplication() {
    // A fresh style object is needed because QProxyStyle takes ownership of its base: wrapping
    // QApplication::style() itself would delete the application's style together with the bar.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    return base ? new TScrollBarStyle(base) : nullptr;
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    if (control != CC_ScrollBar || ratio != std::floor(ratio)) {  // pieces must meet on whole pixels
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    static constexpr int kPiece = 64;
    const QRect whole = option->rect;
    for (int y = whole.top(); y <= whole.bottom(); y += kPiece)
      for (int x = whole.left(); x <= whole.right(); x += kPiece) {
        // The last piece in each direction is cut to what remains: a bar 16 by 121 is painted as
        // two pieces, 64 and 57 high.
        const QRect piece = QRect(x, y, kPiece, kPiece) & whole;
        QImage image(piece.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter piecePainter(&image);
        piecePainter.setRenderHints(painter->renderHints());
        // Each piece draws the whole control with the same option; the shift puts the piece's own
        // part onto the image and the rest falls outside it. The rectangle in the option must
        // therefore stay whole, as the style works out groove, thumb and arrows from it.
        piecePainter.translate(-piece.topLeft());
        QProxyStyle::drawComplexControl(control, option, &piecePainter, widget);
        // The image must have no active painter when it is drawn onto the bar.
        piecePainter.end();
        painter->drawImage(piece.topLeft(), image);
      }
  }
};

// Arrow keys step towards the arrow: left and up to smaller positions, right and down to
// larger ones (Qt's own scroll bar turns the horizontal arrows round).
class TScrollBarWidget : public QScrollBar {
 public:
  explicit TScrollBarWidget(QWidget* parent) : QScrollBar(parent) {
    if (QStyle* style = TScrollBarStyle::ForApplication()) {
      // QWidget::setStyle does not take ownership, so the parent link is what deletes the style
      // along with the bar.
      style->setParent(this);
      setStyle(style);
    }
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Arrow keys can carry the keypad modifier, so it counts as no modifier. Combinations with
    // other modifiers keep Qt's behaviour.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
      switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
          // Goes through the slider's own step, so the range holds and valueChanged reports the
          // move like a move made with the mouse.
          triggerAction(SliderSingleStepSub);
          return;
        case Qt::Key_Right:
        case Qt::Key_Down:
          triggerAction(SliderSingleStepAdd);
          return;
        default:
          break;
      }
    }
    QScrollBar::keyPressEvent(event);
  }
};
}  // namespace

QWidget* TScrollBar::CreateWidget(QWidget* parentWidget) {
  auto* bar = new TScrollBarWidget(parentWidget);
  // With tracking on, valueChanged comes throughout a drag of the thumb and not just at its
  // release, so OnChange follows the drag.
  bar->setTracking(true);
  // Qt's scroll bars take no focus; the platform's are tab stops that a click focuses too.
  bar->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int v) { Guarded([&] { UserMoved(v); }); });
  return bar;
}

void TScrollBar::InitWidget() {
  TWinControl::InitWidget();
  SyncWidget();
}

void TScrollBar::SyncWidget() {
  auto* bar = static_cast<QScrollBar*>(Widget());
  if (!bar) return;
  // Setting the range can make Qt move the value. Unblocked, that would come back through
  // UserMoved, overwrite position_ and fire OnChange for a change the user did not make.
  const QSignalBlocker block(bar);
  bar->setOrientation(kind_ == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // A page of PageSize positions shows as the thumb; without one, page clicks step by LargeChange.
  bar->setRange(min_, std::max(min_, MaxPosition()));
  bar->setPageStep(pageSize_ > 0 ? pageSize_ : largeChange_);
  bar->setSingleStep(smallChange_);
  // After the range, because Qt limits a value to the range in force when it is set.
  bar->setValue(position_);
}

// ---- type-to-select -----------------------------------------------------------------

int TTypeSelect::Feed(std::string_view text, std::int64_t nowMs, const std::vector<std::string>& rows) {
  // After a pause of kDelayMs or more the typing starts a new word. The time is noted even when no
  // row matches, so quick typing goes on extending the same prefix.
  if (!started_ || nowMs - last_ >= kDelayMs) prefix_.clear();
  started_ = true;
  last_ = nowMs;
  // With rows "Red", "Blue" and "Black", typing b, l, a quickly gives 1, 1 and then 2, as the
  // search starts from the first row each time. Typing b twice looks for "bb" and finds nothing;
  // it does not step on to the next row with b.
  prefix_ += text;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (SameTextPrefix(rows[i], prefix_)) return static_cast<int>(i);
  return -1;
}

// ---- combo box widget -----------------------------------------------------------------

namespace {
// The canvas of owner-drawn items: a bitmap of the item's size addressed in the
// coordinates of the item rectangle.
class TItemCanvas : public TCanvas {
 public:
  // The offset lets drawing code use the list's coordinates: for an item at left 0 and top 48, the
  // point (0, 48) lands on the bitmap's corner. The clip is the bitmap's own size. The bitmap
  // lives only for one paint, so Detach must follow.
  void Attach(TBitmap* bitmap, const TRect& rect) {
    SetTarget(bitmap, TPoint{-rect.Left, -rect.Top}, Rect(0, 0, bitmap->Width(), bitmap->Height()));
  }
  void Detach() { ClearTarget(); }
};

TOwnerDrawState StateOf(const QStyleOptionViewItem& option) {
  TOwnerDrawState state;
  if (option.state & QStyle::State_Selected) state.Include(TOwnerDrawStateItem::odSelected);
  if (option.state & QStyle::State_HasFocus) state.Include(TOwnerDrawStateItem::odFocused);
  if (!(option.state & QStyle::State_Enabled)) state.Include(TOwnerDrawStateItem::odDisabled);
  return state;
}

void DrawFocus(QPainter* painter, QWidget* widget, const QRect& rect) {
  QStyleOptionFocusRect focus;
  focus.initFrom(widget);
  focus.rect = rect;
  widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
}
}  // namespace

// Rows of an owner-drawn list, drawn by the control's DrawItem.
class TItemDelegate : public QStyledItemDelegate {
 public:
  TItemDelegate(TCustomComboBox* control, QWidget* combo) : QStyledItemDelegate(combo), control_(control), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    if (r.isEmpty()) return;
    const TOwnerDrawState state = StateOf(option);
    TBitmap bitmap;
    // Stays false if the handler throws, and the unfinished bitmap is then not shown. The focus
    // frame is drawn last so that it lies over the item.
    bool painted = false;
    Guarded([&] {
      PrepareBitmap(bitmap, *painter, r.topLeft(), r.size());
      control_->PaintItem(index.row(), ToTRect(r), state, bitmap);
      painted = true;
    });
    if (painted) DrawBitmap(*painter, r.topLeft(), bitmap);
    if (state.Contains(TOwnerDrawStateItem::odFocused)) DrawFocus(painter, combo_, r);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    (void)index;
    // Both owner-drawn styles take the one ItemHeight for every row.
    return QSize(option.rect.width(), control_->ItemHeight());
  }

 private:
  TCustomComboBox* control_;
  QWidget* combo_;
};

// Styles that open a non-editable combo box as a menu show every row they can; the list
// must show DropDownCount rows and scroll the rest.
class TListPopupStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The drop-down list (with its style and, for owner drawing, its row painter) is made when
// it first opens: making it with the box costs a window's start-up a good part of a frame.
struct TComboWidget::Private {
  // Not owned. Null until Attach and again once the control has let go, so every use tests it
  // first.
  TCustomComboBox* control = nullptr;
  bool listPrepared = false;
};

TComboWidget::TComboWidget(QWidget* parent) : QComboBox(parent), d_(std::make_unique<Private>()) {
  setMouseTracking(true);
  accessibility::InstallFactory();
}

TComboWidget::TComboWidget(TCustomComboBox* control, QWidget* parent) : TComboWidget(parent) { Attach(control); }

TComboWidget::~TComboWidget() = default;

TCustomComboBox* TComboWidget::Control() const { return d_->control; }

void TComboWidget::Attach(TCustomComboBox* control) {
  if (control == d_->control) return;
  const bool first = !d_->control && !d_->listPrepared;
  d_->control = control;
  // The connections below look up Control() when they run instead of keeping the pointer, so after
  // Attach(nullptr) they do nothing. QComboBox emits activated for the user's picks only, not when
  // the program sets the index.
  if (!control || !first) return;
  // The control's own signals: picks always, edited text for the editable styles.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (Control()) Guarded([&] { Control()->UserSelected(index); });
  });
  connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!Control() || !isEditable()) return;
    Guarded([&] {
      // Written straight to the field: SetText would go through SyncWidget and set the text of the
      // very line the user is typing in.
      Control()->text_ = ToStdString(text);
      Control()->Change();
    });
  });
}

void TComboWidget::showPopup() {
  // The handler runs before the list opens, so it can still fill Items. The list's style must then
  // be in place before Qt opens it, since a style hint decides what kind of popup appears.
  if (Control()) Guarded([&] { Control()->DropDown(); });
  PrepareList();
  QComboBox::showPopup();
}

QAbstractItemView* TComboWidget::MadeList() const {
  // QComboBox::view() creates the list if there is none, so before the first opening this only
  // looks for an existing child. The result may be null, and callers test for it.
  return d_->listPrepared ? view() : findChild<QAbstractItemView*>();
}

void TComboWidget::paintEvent(QPaintEvent* event) {
  if (!Control() || !Control()->OwnerDrawn()) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect face = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (face.isEmpty()) return;
  TOwnerDrawState state{TOwnerDrawStateItem::odComboBoxEdit};
  // A closed box with the focus shows its item as selected, with the highlight colours that
  // PaintItem sets.
  if (hasFocus()) state.Include(TOwnerDrawStateItem::odSelected).Include(TOwnerDrawStateItem::odFocused);
  if (!isEnabled()) state.Include(TOwnerDrawStateItem::odDisabled);
  TBitmap bitmap;
  bool painted = false;
  Guarded([&] {
    PrepareBitmap(bitmap, painter, face.topLeft(), face.size());
    // With nothing selected the index is -1, and PaintItem then just fills the face with the
    // control's colour.
    Control()->PaintItem(Control()->ItemIndex(), ToTRect(face), state, bitmap);
    painted = true;
  });
  if (painted) DrawBitmap(painter, face.topLeft(), bitmap);
  if (hasFocus()) DrawFocus(&painter, this, face);
}

void TComboWidget::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Shift is allowed, since capitals need it. A space is printable too and so extends the prefix,
  // which lets "New York" be typed.
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (Control() && !isEditable() && plain && !text.isEmpty() && text.at(0).isPrint()) {
    Guarded([&] { Control()->TypeToSelect(ToStdString(text)); });
    // Accepted even when no row matches, so that Qt's own keyboard search does not run on the same
    // key.
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TComboWidget::PrepareList() {
  if (d_->listPrepared) return;
  d_->listPrepared = true;
  auto* style = new TListPopupStyle;
  style->setParent(this);
  setStyle(style);
  // The delegate has the box as its parent and goes with it. Other styles keep Qt's own row
  // painting.
  if (Control() && Control()->OwnerDrawn()) setItemDelegate(new TItemDelegate(Control(), this));
}

// ---- TCustomComboBox ------------------------------------------------------------------

const TEnumInfo& ComboBoxStyleInfo() {
  static const TEnumInfo info{"TComboBoxStyle",
                              {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}};
  return info;
}

const TClassInfo& TCustomComboBox::StaticClass() {
  static const TClassInfo info("TCustomComboBox", &TWinControl::StaticClass(), {});
  return info;
}
const TClassInfo& TCustomComboBox::ClassType() const { return StaticClass(); }

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TStrings>([this] { ItemsChanged(); })),
      canvas_(std::make_unique<TItemCanvas>()) {
  SetBounds(0, 0, 145, 24);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() {
  // An adopted widget is made to forget the control, so that later signals and paints do not reach
  // a destroyed object.
  if (WidgetAdopted()) Combo()->Attach(nullptr);
  DestroyHandle();
}

// Returns the function by reference, so another clock can be put in its place. The default counts
// milliseconds from its first use with QElapsedTimer; only differences matter to TTypeSelect.
std::function<std::int64_t()>& TCustomComboBox::TypeSelectClock() {
  static std::function<std::int64_t()> clock = [] {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return static_cast<std::int64_t>(timer.elapsed());
  };
  return clock;
}

bool TCustomComboBox::OwnerDrawn() const {
  return style_ == TComboBoxStyle::csOwnerDrawFixed || style_ == TComboBoxStyle::csOwnerDrawVariable;
}

// The cast holds because CreateWidget and AdoptWidget supply only a TComboWidget. Null while there
// is no widget.
TComboWidget* TCustomComboBox::Combo() const { return static_cast<TComboWidget*>(Widget()); }

TCanvas* TCustomComboBox::Canvas() const { return canvas_.get(); }

void TCustomComboBox::ItemsChanged() {
  // A selection whose index no longer exists becomes none: with index 2 selected out of three
  // items, removing one gives -1. During loading the index may come before its items and has to
  // survive.
  if (!Loading() && itemIndex_ >= items_->Count()) itemIndex_ = -1;
  if (items_->Count() == 0) itemIndex_ = Loading() ? itemIndex_ : -1;
  SyncWidget();
}

void TCustomComboBox::SetItemIndex(int index) {
  // Outside loading, an index beyond the items means no selection and not an error. Choosing none
  // leaves text_ alone, so an editable box keeps what it shows. No event fires, since events
  // report the user's picks.
  if (!Loading() && (index < -1 || index >= items_->Count())) index = -1;
  itemIndex_ = index;
  // While loading the index may wait for its items.
  if (itemIndex_ >= 0 && itemIndex_ < items_->Count()) text_ = items_->Strings(itemIndex_);
  SyncWidget();
}

void TCustomComboBox::SetItemHeight(int height) {
  if (height <= 0 || height == itemHeight_) return;
  itemHeight_ = height;
  // Row heights come from ItemHeight through the delegate, and an existing list asks for them
  // again only when it is laid out anew.
  if (QAbstractItemView* list = Combo() ? Combo()->MadeList() : nullptr) list->doItemsLayout();
  Invalidate();
}

void TCustomComboBox::SetDropDownCount(int count) {
  dropDownCount_ = count;
  SyncWidget();
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  // An adopted widget is not this control's to replace, so it is switched in place. A widget of
  // the control's own is destroyed and made again, and CreateWidget reads the new style.
  if (WidgetAdopted()) {
    Combo()->setEditable(Editable());
    Combo()->update();
  } else if (HandleAllocated()) {
    DestroyHandle();
    CreateHandle();
  }
}

std::string TCustomComboBox::Text() const {
  // Editable styles return what was typed or set, which need not be an item. The others have no
  // text apart from the selected item's.
  if (style_ == TComboBoxStyle::csDropDown || style_ == TComboBoxStyle::csSimple) return text_;
  return itemIndex_ >= 0 && itemIndex_ < items_->Count() ? items_->Strings(itemIndex_) : std::string();
}

void TCustomComboBox::SetText(const std::string& text) {
  text_ = text;
  const int index = items_->IndexOf(text);
  // Text that matches no item clears the selection, except during loading, when the items may
  // still be to come and a stored index must not be lost. In a list-only style such text then
  // reads back as empty.
  if (index >= 0 || !Loading()) itemIndex_ = index;
  SyncWidget();
}

bool TCustomComboBox::DroppedDown() const {
  // Goes through MadeList so that merely asking does not create the list.
  const QAbstractItemView* list = Combo() ? Combo()->MadeList() : nullptr;
  return list && list->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool on) {
  if (!Combo() || on == DroppedDown()) return;
  if (on)
    Combo()->showPopup();
  else
    Combo()->hidePopup();
}

void TCustomComboBox::Loaded() {
  TWinControl::Loaded();
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  SyncWidget();
}

void TCustomComboBox::Invalidate() {
  TWinControl::Invalidate();
  if (QAbstractItemView* list = Combo() ? Combo()->MadeList() : nullptr; list && list->isVisible())
    list->viewport()->update();
}

void TCustomComboBox::DropDown() {
  if (!Loading()) OnDropDown(this);
}

void TCustomComboBox::Change() {
  if (!Loading()) OnChange(this);
}

void TCustomComboBox::UserSelected(int index) {
  // Picking the row already selected fires nothing. Otherwise index and text are updated before
  // the events, which come in the order OnClick, then OnChange.
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (index >= 0) text_ = items_->Strings(index);
  if (Loading()) return;
  Click();
  Change();
}

void TCustomComboBox::TypeToSelect(std::string_view text) {
  const int row = typeSelect_.Feed(text, TypeSelectClock()(), items_->List());
  if (row < 0 || row == itemIndex_) return;
  if (Combo()) {
    // The box moves silently to the row; UserSelected below is then the one place that updates the
    // fields and fires the events.
    const QSignalBlocker block(Combo());
    Combo()->setCurrentIndex(row);
  }
  UserSelected(row);
}

void TCustomComboBox::PaintItem(int index, const TRect& rect, TOwnerDrawState state, TBitmap& bitmap) {
  const TSysColorScope colors(WindowSysColors());
  // canvas_ is declared as a plain TCanvas, but the constructor always puts a TItemCanvas in it,
  // which this cast relies on.
  auto* canvas = static_cast<TItemCanvas*>(canvas_.get());
  canvas->Attach(&bitmap, rect);
  try {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas->FillRect(rect);  // the list's own erasing
    canvas->Font()->Assign(Font());
    // Done after the erase and the font assignment, which would otherwise undo it. The highlight
    // colours are left on the canvas for DrawItem, so an override can draw without looking at the
    // state.
    if (index >= 0 && state.Contains(TOwnerDrawStateItem::odSelected)) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->Font()->SetColor(clHighlightText);
    }
    if (index >= 0 && index < items_->Count())
      DrawItem(index, rect, state);
    else
      canvas->FillRect(rect);
  } catch (...) {
    // The bitmap belongs to the caller and is gone after the paint, so the canvas must let go of
    // it on failure too.
    canvas->Detach();
    throw;
  }
  canvas->Detach();
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  (void)state;
  // The default drawing: fills with the brush PaintItem prepared, which is the highlight for a
  // selected item, then writes the text two pixels in from the left.
  canvas_->FillRect(rect);
  if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
}

QWidget* TCustomComboBox::CreateWidget(QWidget* parentWidget) {
  auto* combo = new TComboWidget(parentWidget);
  // Set before Attach makes the connections, so nothing emitted here reaches the control.
  combo->setEditable(Editable());
  combo->Attach(this);
  return combo;
}

bool TCustomComboBox::Editable() const {
  return style_ == TComboBoxStyle::csDropDown || style_ == TComboBoxStyle::csSimple;
}

void TCustomComboBox::AdoptWidget(TComboWidget* combo) {
  // Adoption is for a control with neither a widget nor a parent. The test comes before the widget
  // is touched, so a refused one is unchanged.
  if (!combo || HandleAllocated() || Parent()) throw EInvalidOperation(Fmt("Combo box '%s' cannot adopt a widget", {Name()}));
  combo->setEditable(Editable());
  combo->Attach(this);
  TWinControl::AdoptWidget(combo);
  SetBaseColor(this, combo);
  SyncWidget();
}

void TCustomComboBox::InitWidget() {
  TWinControl::InitWidget();
  SetBaseColor(this, Combo());
  SyncWidget();
}

void TCustomComboBox::ColorChanged() {
  SetBaseColor(this, Combo());
  TWinControl::ColorChanged();
}

void TCustomComboBox::SysColorsChanged() {
  // The Color value is the same, but a system colour now stands for another shade and must be
  // resolved afresh.
  SetBaseColor(this, Combo());
  TWinControl::SysColorsChanged();
}

void TCustomComboBox::SyncWidget() {
  TComboWidget* combo = Combo();
  if (!combo) return;
  // Qt selects the first row when an empty box is filled, and changes the edit text along with it.
  // Unblocked, that would overwrite text_ and fire OnChange from inside a setter.
  const QSignalBlocker block(combo);
  QStringList rows;
  for (const std::string& s : items_->List()) rows << ToQString(s);
  // Lists are mostly filled one Add at a time: keep the rows that still agree.
  int common = 0;
  while (common < combo->count() && common < rows.size() && combo->itemText(common) == rows[common]) ++common;
  while (combo->count() > common) combo->removeItem(combo->count() - 1);
  // Rows are removed from the end down to the first difference and the rest is added. With a, b, c
  // in the box and a, x, c in the list, c and b go and x and c are added; a plain Add appends one
  // row.
  if (common < rows.size()) combo->addItems(rows.mid(common));
  combo->setMaxVisibleItems(std::max(1, dropDownCount_));
  // During loading the stored index may lie beyond the rows; the box then shows no selection while
  // the field keeps the index.
  combo->setCurrentIndex(itemIndex_ < combo->count() ? itemIndex_ : -1);
  // After the index, since selecting a row puts its text into the edit line; this way typed text
  // that is not an item comes through.
  if (combo->isEditable()) combo->setEditText(ToQString(text_));
  combo->update();
}

const TClassInfo& TComboBox::StaticClass() {
  using C = TCustomComboBox;
  static const TClassInfo info(
      "TComboBox", &TCustomComboBox::StaticClass(),
      {EnumProp<C>("Style", ComboBoxStyleInfo(), &C::Style, &C::SetStyle).WithDefault(std::int64_t{0}),
       ControlProp("Anchors"), ControlProp("Color"), ControlProp("Constraints"), ControlProp("DragCursor"),
       ControlProp("DragKind"), ControlProp("DragMode"),
       IntProp<C>("DropDownCount", &C::DropDownCount, &C::SetDropDownCount).WithDefault(std::int64_t{8}),
       ControlProp("Enabled"), ControlProp("Font"),
       IntProp<C>("ItemHeight", &C::ItemHeight, &C::SetItemHeight).WithDefault(std::int64_t{16}),
       IntProp<C>("ItemIndex", &C::ItemIndex, &C::SetItemIndex).WithDefault(std::int64_t{-1}),
       ControlProp("ParentColor").WithDefault(std::int64_t{0}), ControlProp("ParentFont"),
       ControlProp("ParentShowHint"), ControlProp("PopupMenu"), ControlProp("ShowHint"),
       BoolProp<C>("Sorted", &C::Sorted, &C::SetSorted).WithDefault(std::int64_t{0}), ControlProp("TabOrder"),
       ControlProp("TabStop").WithDefault(std::int64_t{1}),
       StringProp<C>("Text", &C::Text, &C::SetText)
           .StoredIf([](const TPersistent& o) {
             // For the other styles the text follows from ItemIndex and Items, so storing it would
             // say the same thing twice.
             const TComboBoxStyle s = As<C>(o).Style();
             return s == TComboBoxStyle::csDropDown || s == TComboBoxStyle::csSimple;
           })
           .WithDefault(std::string()),
       ControlProp("Visible"), EventProp<C>("OnChange", &C::OnChange), ControlProp("OnClick"),
       ControlProp("OnContextPopup"), ControlProp("OnDragDrop"), ControlProp("OnDragOver"),
       EventProp<C>("OnDropDown", &C::OnDropDown), ControlProp("OnEndDock"), ControlProp("OnEndDrag"),
       ControlProp("OnEnter"), ControlProp("OnExit"), ControlProp("OnStartDock"), ControlProp("OnStartDrag"),
       // After ItemIndex, as the platform stores them: the index waits for its items.
       StringsProp<C>("Items", &C::ItemsList, &C::SetItemsList)
           .StoredIf([](const TPersistent& o) { return As<C>(o).Items()->Count() > 0; })},
      ComponentFactory<TComboBox>());
  return info;
}
const TClassInfo& TComboBox::ClassType() const { return StaticClass(); }

// ---- TEdit ----------------------------------------------------------------------------

const TClassInfo& TEdit::StaticClass() {
  using C = TEdit;
  static const TClassInfo info(
      "TEdit", &TWinControl::StaticClass(),
      {ControlProp("Anchors"), ControlProp("Color"), ControlProp("Constraints"), ControlProp("DragCursor"),
       ControlProp("DragKind"), ControlProp("DragMode"), ControlProp("Enabled"), ControlProp("Font"),
       IntProp<C>("MaxLength", &C::MaxLength, &C::SetMaxLength).WithDefault(std::int64_t{0}),
       ControlProp("ParentColor").WithDefault(std::int64_t{0}), ControlProp("ParentFont"),
       ControlProp("ParentShowHint"), ControlProp("PopupMenu"),
       BoolProp<C>("ReadOnly", &C::ReadOnly, &C::SetReadOnly).WithDefault(std::int64_t{0}),
       ControlProp("ShowHint"), ControlProp("TabOrder"), ControlProp("TabStop").WithDefault(std::int64_t{1}),
       StringProp<C>("Text", &C::Text, &C::SetText).WithDefault(std::string()), ControlProp("Visible"),
       EventProp<C>("OnChange", &C::OnChange), ControlProp("OnClick"), ControlProp("OnContextPopup"),
       ControlProp("OnDragDrop"), ControlProp("OnDragOver"), ControlProp("OnEndDock"), ControlProp("OnEndDrag"),
       ControlProp("OnEnter"), ControlProp("OnExit"), ControlProp("OnStartDock"), ControlProp("OnStartDrag")},
      ComponentFactory<TEdit>());
  return info;
}
const TClassInfo& TEdit::ClassType() const { return StaticClass(); }

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

void TEdit::SetMaxLength(int length) {
  maxLength_ = std::max(0, length);
  // Zero means no limit of the program's own; the widget then gets 32767, which is QLineEdit's
  // default.
  if (auto* edit = static_cast<QLineEdit*>(Widget())) edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TEdit::SetReadOnly(bool on) {
  readOnly_ = on;
  if (auto* edit = static_cast<QLineEdit*>(Widget())) edit->setReadOnly(on);
}

void TEdit::Change() {
  if (!Loading()) OnChange(this);
}

void TEdit::TextChanged() {
  // Typed text reaches the property through SetText and comes back here equal to the widget's, so
  // it is not set again and the cursor stays put. Text set by the program differs and is pushed
  // with signals blocked, so OnChange fires once either way.
  if (auto* edit = static_cast<QLineEdit*>(Widget()); edit && edit->text() != ToQString(Text())) {
    const QSignalBlocker block(edit);
    edit->setText(ToQString(Text()));
  }
  Change();
}

void TEdit::ColorChanged() {
  SetBaseColor(this, Widget());
  TWinControl::ColorChanged();
}

void TEdit::SysColorsChanged() {
  SetBaseColor(this, Widget());
  TWinControl::SysColorsChanged();
}

QWidget* TEdit::CreateWidget(QWidget* parentWidget) {
  auto* edit = new QLineEdit(parentWidget);
  // Text and limits are set before the signal is connected, so creating the widget raises no
  // OnChange.
  edit->setText(ToQString(Text()));
  edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  edit->setReadOnly(readOnly_);
  SetBaseColor(this, edit);
  QObject::connect(edit, &QLineEdit::textChanged, edit,
                   [this](const QString& text) { Guarded([&] { SetText(ToStdString(text)); }); });
  return edit;
}

// ---- TButton --------------------------------------------------------------------------

const TClassInfo& TButton::StaticClass() {
  static const TClassInfo info(
      "TButton", &TWinControl::StaticClass(),
      {ControlProp("Anchors"), ControlProp("Caption"), ControlProp("Constraints"), ControlProp("DragCursor"),
       ControlProp("DragKind"), ControlProp("DragMode"), ControlProp("Enabled"), ControlProp("Font"),
       ControlProp("ParentFont"), ControlProp("ParentShowHint"), ControlProp("PopupMenu"), ControlProp("ShowHint"),
       ControlProp("TabOrder"), ControlProp("TabStop").WithDefault(std::int64_t{1}), ControlProp("Visible"),
       ControlProp("OnClick"), ControlProp("OnContextPopup"), ControlProp("OnDragDrop"), ControlProp("OnDragOver"),
       ControlProp("OnEndDock"), ControlProp("OnEndDrag"), ControlProp("OnEnter"), ControlProp("OnExit"),
       ControlProp("OnStartDock"), ControlProp("OnStartDrag")},
      ComponentFactory<TButton>());
  return info;
}
const TClassInfo& TButton::ClassType() const { return StaticClass(); }

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::TextChanged() {
  // Without a widget nothing is lost: CreateWidget reads the caption when it makes the button.
  if (auto* button = static_cast<QPushButton*>(Widget())) button->setText(ToQString(Caption()));
}

QWidget* TButton::CreateWidget(QWidget* parentWidget) {
  auto* button = new QPushButton(ToQString(Caption()), parentWidget);
  // QPushButton emits clicked for the keyboard as well as the mouse, so both lead to the same
  // Click.
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    Guarded([&] {
      if (!Loading()) Click();
    });
  });
  return button;
}

// ---- registration ---------------------------------------------------------------------

void RegisterStdControls() {
  // Only the concrete classes are registered; TCustomLabel and TCustomComboBox carry no component
  // factory and serve as parents. The first call to each StaticClass also builds its property
  // table.
  RegisterClass(TLabel::StaticClass());
  RegisterClass(TScrollBar::StaticClass());
  RegisterClass(TComboBox::StaticClass());
  RegisterClass(TEdit::StaticClass());
  RegisterClass(TButton::StaticClass());
  RegisterClass(TFontDialog::StaticClass());
  RegisterClass(TColorDialog::StaticClass());
}

}  // namespace qtk
