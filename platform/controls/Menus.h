#pragma once
/// \file
/// Popup menus: a TPopupMenu holds a tree of TMenuItem components and shows it through Qt
/// when a control that names it as its PopupMenu is right-clicked or gets the menu key.
/// An item's caption marks its shortcut letter with '&' ("&Copy"; "&&" is an ampersand) or
/// is "-" for a separator line. Form files store the items as objects nested inside the
/// menu's object, each owned by the form:
///
/// \code
/// object PopupMenu1: TPopupMenu
///   object Copy1: TMenuItem
///     Caption = '&Copy'
///     ShortCut = 16451
///     OnClick = Copy1Click
///   end
/// end
/// \endcode

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "TypInfo.h"
#include "qtk_platform_export.h"

namespace qtk {

class TMenu;

/// A key with modifiers as menus store it: the key's code (letters and digits as their
/// upper-case character, F1 = 0x70, ...) plus scShift, scCtrl and scAlt.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
/// "Ctrl+C", "Shift+Ctrl+F5", "Del"; empty for 0 and for keys without a name.
QTK_PLATFORM_EXPORT std::string ShortCutToText(TShortCut shortCut);
/// The shortcut that `text` names (the spelling of ShortCutToText, any case); 0 for none.
QTK_PLATFORM_EXPORT TShortCut TextToShortCut(std::string_view text);
/// A caption without its '&' marks ("&&" stays one ampersand).
QTK_PLATFORM_EXPORT std::string StripHotkey(std::string_view caption);

/// The Qt property set on every menu a TPopupMenu shows (its submenus included), so that a
/// tool driving the program can tell them from the widgets' own menus.
inline constexpr const char* kPopupMenuProperty = "qtkPopupMenu";

class QTK_PLATFORM_EXPORT TMenuItem : public TComponent {
  QTK_CLASS_INFO();

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;  ///< leaves its parent and frees its sub-items

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool IsLine() const { return caption_ == "-"; }
  /// Checking a RadioItem unchecks the other radio items of its GroupIndex beside it.
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  /// Choosing the item toggles Checked before OnClick.
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool on) { autoCheck_ = on; }
  /// Shown in bold: the item that a double click would choose.
  bool Default() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool on) { radioItem_ = on; }
  /// The long part goes to the application's Hint while the item is highlighted.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  /// Shown beside the caption; pressing it in a control that uses the menu (or in one of
  /// its children) runs the item.
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut) { shortCut_ = shortCut; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

  int Count() const { return static_cast<int>(items_.size()); }
  /// Raises EInvalidOperation "List index out of bounds (%d)" outside 0 .. Count - 1.
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const;
  /// Adds (inserts) `item` as a sub-item, taking it from its former parent.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  /// The first sub-item whose caption without its '&' marks is `caption`, ignoring case.
  TMenuItem* Find(std::string_view caption) const;
  /// Whether `item` is this one or lies below it.
  bool Holds(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  /// The menu the item belongs to (through its parents), null for a loose item.
  TMenu* GetParentMenu() const;

  /// The user chose the item: AutoCheck toggles Checked, then OnClick. An item with
  /// sub-items clicks as its submenu opens.
  virtual void Click();
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  /// A menu or a menu item takes the item; the form it belongs to keeps it loose.
  void SetParentComponent(TComponent* parent) override;
  bool GetChildren(const std::function<void(TComponent*)>& proc) const override;

 private:
  friend class TMenu;
  std::string caption_;
  bool checked_ = false;
  bool autoCheck_ = false;
  bool default_ = false;
  bool enabled_ = true;
  int groupIndex_ = 0;
  bool radioItem_ = false;
  std::string hint_;
  TShortCut shortCut_ = 0;
  bool visible_ = true;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  ///< set on a menu's root item
  std::vector<TMenuItem*> items_;
};

/// A menu: the items under its root item Items().
class QTK_PLATFORM_EXPORT TMenu : public TComponent {
  QTK_CLASS_INFO();

 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;  ///< frees the items

  /// The root item (without caption); the menu's items are its sub-items.
  TMenuItem* Items() const { return items_.get(); }
  /// Runs the enabled, visible item whose ShortCut is `shortCut` (its parents enabled and
  /// visible too) as if the user chose it; false when there is none.
  bool IsShortCut(TShortCut shortCut);

  bool GetChildren(const std::function<void(TComponent*)>& proc) const override;

 private:
  std::unique_ptr<TMenuItem> items_;
};

enum class TPopupAlignment { paLeft, paRight, paCenter };
QTK_PLATFORM_EXPORT const TEnumInfo& PopupAlignmentInfo();

class QTK_PLATFORM_EXPORT TPopupMenu : public TMenu {
  QTK_CLASS_INFO();

 public:
  explicit TPopupMenu(TComponent* owner);

  /// Where the menu lies against the point it pops up at: its left edge, right edge or
  /// middle there.
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment alignment) { alignment_ = alignment; }
  /// Whether a right click or the menu key shows it; off, only Popup does.
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool on) { autoPopup_ = on; }
  /// The control the menu last popped up for (set before OnPopup).
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* component);

  /// Shows the menu at the screen point (x, y) and returns once it closes: OnPopup first,
  /// then the menu; the chosen item's Click runs after the menu has closed.
  virtual void Popup(int x, int y);
  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TPopupAlignment alignment_ = TPopupAlignment::paLeft;
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
};

/// Registers TMenuItem and TPopupMenu for form files.
QTK_PLATFORM_EXPORT void RegisterMenus();

}  // namespace qtk
