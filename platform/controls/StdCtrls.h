#pragma once
/// \file
/// Standard controls: the plain label (a graphic control) and the scroll bar, combo boxes,
/// edit field and button, each on a real Qt widget. None raises an event while it is being
/// read from a form file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"
#include "qtk_platform_export.h"

namespace qtk {

// ---- text drawing ---------------------------------------------------------------------

/// Flags of DrawText and TCustomLabel::DoDrawText.
inline constexpr std::uint32_t DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
                               DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800;

/// Draws `text` in `rect` on `canvas`: lines break at '\n' (and between words with
/// DT_WORDBREAK), each line placed left, centred or right; DT_VCENTER and DT_BOTTOM place a
/// DT_SINGLELINE text vertically; output is clipped to `rect` unless DT_NOCLIP. A solid
/// brush fills each line's cell. With DT_CALCRECT nothing is drawn: `rect` keeps its
/// top-left corner and takes the extent of the text. Ampersands are drawn as themselves.
QTK_PLATFORM_EXPORT void DrawText(TCanvas* canvas, std::string_view text, TRect& rect, std::uint32_t flags);

// ---- string lists ---------------------------------------------------------------------

/// An ordered list of strings; sorted lists keep their items in case-insensitive order.
class QTK_PLATFORM_EXPORT TStrings : public TPersistent {
 public:
  explicit TStrings(std::function<void()> changed = {}) : changed_(std::move(changed)) {}

  int Count() const { return static_cast<int>(items_.size()); }
  /// Raises EInvalidOperation "List index out of bounds (%d)" outside 0 .. Count - 1.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, const std::string& s);
  /// Appends (or, when sorted, inserts in order) and returns the index of the new item.
  int Add(const std::string& s);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Clear();
  /// Index of the first item equal to `s` ignoring case, else -1.
  int IndexOf(std::string_view s) const;
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);

  const std::vector<std::string>& List() const { return items_; }
  void SetList(const std::vector<std::string>& items);
  void Assign(const TPersistent* source) override;

  TNotifyEvent OnChange;

 private:
  void CheckIndex(int index, bool allowEnd) const;
  void Changed();
  std::vector<std::string> items_;
  bool sorted_ = false;
  std::function<void()> changed_;
};

// ---- label ----------------------------------------------------------------------------

enum class TTextLayout { tlTop, tlCenter, tlBottom };
QTK_PLATFORM_EXPORT const TEnumInfo& TextLayoutInfo();

/// A text label without a window: paints its caption on the parent's surface. The caption is
/// drawn as it is: an ampersand marks no accelerator.
class QTK_PLATFORM_EXPORT TCustomLabel : public TGraphicControl {
  QTK_CLASS_INFO();

 public:
  explicit TCustomLabel(TComponent* owner);  ///< 65 x 17, automatic sizing on, opaque
  ~TCustomLabel() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  /// The control that the label names: assistive technology reads the caption as that
  /// control's name. Forgotten when that control goes.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control);

  /// Static text named by the caption.
  TAccessibleInfo AccessibleInfo() const override;

  /// Fills the client area with Color unless transparent, clears the brush and draws the
  /// caption through DoDrawText with the client rectangle and the alignment flags.
  void Paint() override;
  void Loaded() override;

 protected:
  /// Draws the caption in `rect` by `flags`; with DT_CALCRECT only measures it into `rect`.
  /// Disabled: the text in clBtnHighlight one pixel right and down, then in clGrayText.
  virtual void DoDrawText(TRect& rect, std::uint32_t flags);
  /// Sizes the label to its text (through DoDrawText with DT_CALCRECT) when AutoSize is on;
  /// a right-justified label keeps its right edge.
  void AdjustBounds();

  bool Transparent() const { return !opaque_; }
  /// An opaque label fills its rectangle before it draws its text.
  bool PaintsOpaque() const override { return opaque_; }
  /// Changes the opacity (repainting if it changed) and marks the transparency as set.
  void SetTransparent(bool on);
  /// Whether SetTransparent was ever called: only then a form file stores Transparent.
  bool TransparentSet() const { return transparentSet_; }

  void FontChanged() override;
  void TextChanged() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TWinControl* focusControl_ = nullptr;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool autoSize_ = true;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool wordWrap_ = false;
  bool opaque_ = true;  ///< no visual themes: a new label paints its background
  bool transparentSet_ = false;
};

class QTK_PLATFORM_EXPORT TLabel : public TCustomLabel {
  QTK_CLASS_INFO();

 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
  using TCustomLabel::SetTransparent;
  using TCustomLabel::Transparent;
  using TCustomLabel::TransparentSet;
};

// ---- scroll bar -----------------------------------------------------------------------

enum class TScrollBarKind { sbHorizontal, sbVertical };
QTK_PLATFORM_EXPORT const TEnumInfo& ScrollBarKindInfo();

class QTK_PLATFORM_EXPORT TScrollBar : public TWinControl {
  QTK_CLASS_INFO();

 public:
  explicit TScrollBar(TComponent* owner);  ///< 121 x 16, horizontal, 0 .. 100

  TScrollBarKind Kind() const { return kind_; }
  /// Turning the bar swaps its width and height (not while loading).
  void SetKind(TScrollBarKind kind);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int PageSize() const { return pageSize_; }
  int Position() const { return position_; }
  void SetMin(int v) { SetParams(position_, v, max_); }
  void SetMax(int v) { SetParams(position_, min_, v); }
  void SetPageSize(int v);
  void SetPosition(int v) { SetParams(v, min_, max_); }
  /// Position is kept within Min .. Max - PageSize + 1; raises EInvalidOperation when
  /// max < min (not while loading: the range is checked once the form is read).
  void SetParams(int position, int min, int max);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v);

  void Loaded() override;
  /// Raised on every change of Position: by the user (arrows, page clicks, dragging the
  /// thumb) or by the program; not while loading.
  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;

 private:
  int MaxPosition() const;
  void SyncWidget();
  void UserMoved(int position);

  TScrollBarKind kind_ = TScrollBarKind::sbHorizontal;
  int min_ = 0, max_ = 100, pageSize_ = 0, position_ = 0, smallChange_ = 1, largeChange_ = 1;
};

// ---- combo boxes ----------------------------------------------------------------------

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
QTK_PLATFORM_EXPORT const TEnumInfo& ComboBoxStyleInfo();
enum class TOwnerDrawStateItem {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

/// Type-to-select of a list: characters typed less than 500 ms apart accumulate into a
/// prefix; the first row that begins with it, ignoring case, is the one to select.
class QTK_PLATFORM_EXPORT TTypeSelect {
 public:
  static constexpr std::int64_t kDelayMs = 500;
  /// The row for `text` typed at `nowMs` (any monotonic milliseconds), or -1 for none.
  int Feed(std::string_view text, std::int64_t nowMs, const std::vector<std::string>& rows);
  const std::string& Prefix() const { return prefix_; }

 private:
  std::string prefix_;
  std::int64_t last_ = 0;
  bool started_ = false;
};

class TComboWidget;

class QTK_PLATFORM_EXPORT TCustomComboBox : public TWinControl {
  QTK_CLASS_INFO();

 public:
  explicit TCustomComboBox(TComponent* owner);  ///< 145 x 24, csDropDown, clWindow, tab stop
  ~TCustomComboBox() override;

  TStrings* Items() const { return items_.get(); }
  const std::vector<std::string>& ItemsList() const { return items_->List(); }
  void SetItemsList(const std::vector<std::string>& items) { items_->SetList(items); }
  /// The selected row, -1 for none. Setting it raises no event; while loading the value is
  /// kept and applied once the items are read.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool on) { items_->SetSorted(on); }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  /// The selected row's text (the edited text for the editable styles).
  std::string Text() const;
  void SetText(const std::string& text);
  bool DroppedDown() const;
  void SetDroppedDown(bool on);
  /// Makes `combo`, a widget of the program's own (a Qt combo box class derived from
  /// TComboWidget), the control's widget: the control draws and fills it and hears its
  /// picks, while Qt places, shows and frees it (WidgetAdopted). Only for a control without
  /// a parent or a widget; raises EInvalidOperation otherwise.
  void AdoptWidget(TComboWidget* combo);

  /// The canvas DrawItem draws on: a bitmap the size of the item, seen so that the item
  /// rectangle's coordinates address it.
  TCanvas* Canvas() const;
  /// Draws row `index` (or, for -1, an empty face) into `bitmap` (the size of `rect`):
  /// erases it with the control colour, prepares the canvas with the control's font and
  /// brush (highlight colours when selected) and calls DrawItem.
  void PaintItem(int index, const TRect& rect, TOwnerDrawState state, TBitmap& bitmap);

  /// Owner-drawn styles: draws one row of the list or the closed control's face. The
  /// default fills the rectangle and writes the item's text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  /// Called before the list opens; raises OnDropDown.
  virtual void DropDown();
  /// After Click, when the user changed the selection; raises OnChange.
  virtual void Change();
  void Loaded() override;
  /// The closed control and, while it is open, the list.
  void Invalidate() override;

  /// Milliseconds of the clock that type-to-select measures with (monotonic); tests
  /// replace it.
  static std::function<std::int64_t()>& TypeSelectClock();

  TNotifyEvent OnChange, OnDropDown;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  void ColorChanged() override;
  void SysColorsChanged() override;
  bool OwnerDrawn() const;
  bool Editable() const;

 private:
  friend class TComboWidget;
  void ItemsChanged();
  void SyncWidget();
  void UserSelected(int index);
  void TypeToSelect(std::string_view text);
  TComboWidget* Combo() const;

  std::unique_ptr<TStrings> items_;
  std::unique_ptr<TCanvas> canvas_;
  int itemIndex_ = -1;
  int itemHeight_ = 16;
  int dropDownCount_ = 8;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  std::string text_;  ///< editable styles
  TTypeSelect typeSelect_;
};

class QTK_PLATFORM_EXPORT TComboBox : public TCustomComboBox {
  QTK_CLASS_INFO();

 public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

// ---- edit field -----------------------------------------------------------------------

class QTK_PLATFORM_EXPORT TEdit : public TWinControl {
  QTK_CLASS_INFO();

 public:
  explicit TEdit(TComponent* owner);  ///< 121 x 21, clWindow, tab stop

  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);

  /// Raised for every change of Text: each edit by the user and each SetText.
  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void TextChanged() override;
  void ColorChanged() override;
  void SysColorsChanged() override;

 private:
  int maxLength_ = 0;
  bool readOnly_ = false;
};

// ---- button ---------------------------------------------------------------------------

class QTK_PLATFORM_EXPORT TButton : public TWinControl {
  QTK_CLASS_INFO();

 public:
  explicit TButton(TComponent* owner);  ///< 75 x 25, tab stop

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void TextChanged() override;
};

/// Registers the label, the standard controls and the dialogs for form files.
QTK_PLATFORM_EXPORT void RegisterStdControls();

}  // namespace qtk
