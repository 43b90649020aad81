/*
 * Keeps each menu as a tree of TMenuItem objects under a root item that the TMenu owns, and builds
 * a temporary QMenu from that tree for each popup. A shortcut is one integer, with the key code in
 * the bits of 0x1FFF and the modifier flags beside it; the helpers convert it to and from text and
 * from Qt keys. The links run both ways, through items_ and parent_, and Insert, Remove and the
 * destructor keep them in step. A picked item, a matching shortcut and an opening submenu all
 * arrive at TMenuItem::Click.
 */
#include "Menus.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <array>
#include <cctype>

#include "Controls.h"
#include "InputState.h"
#include "QtBridge.h"

namespace qtk {

// ---- shortcuts ---------------------------------------------------------------------

namespace {

// One key code and its text. The table serves both directions, since TextToShortCut finds codes by
// calling KeyName.
struct TKeyName {
  std::uint16_t Key;
  std::string_view Name;
};
constexpr std::array<TKeyName, 15> kKeyNames{{
    {0x08, "BkSp"}, {0x09, "Tab"},  {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
    {0x21, "PgUp"}, {0x22, "PgDn"}, {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
    {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Ins"},   {0x2E, "Del"},
}};

// Digits and capital letters are their own character codes, and function keys count up from 0x70:
// 0x7B gives 0x7B - 0x70 + 1, "F12". An empty result means that the key has no name, and the
// callers test for it.
std::string KeyName(std::uint16_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= 0x70 && key < 0x70 + 24) return "F" + std::to_string(key - 0x70 + 1);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return std::string(k.Name);
  return {};
}

// The order here is the order in the text, so Ctrl and Shift with A is written "Shift+Ctrl+A".
// Reading accepts any order.
constexpr std::array<std::pair<std::string_view, TShortCut>, 3> kModifierNames{
    {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}};

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// Modifiers without a named key give an empty text, which AddItems takes as nothing to show.
std::string ShortCutToText(TShortCut shortCut) {
  const std::string key = KeyName(shortCut & 0x1FFF);
  if (key.empty()) return {};
  std::string text;
  for (const auto& [name, flag] : kModifierNames)
    if (shortCut & flag) text += name;
  return text + key;
}

TShortCut TextToShortCut(std::string_view text) {
  TShortCut flags = 0;
  // Repeats until a whole pass removes no prefix, so the order of modifiers does not matter:
  // "Alt+Shift+X" loses "Alt+" in the first pass and "Shift+" in the second.
  for (bool more = true; more;) {
    more = false;
    // A prefix is removed only if something follows it, so "Ctrl+" alone stays whole, matches no
    // key and gives 0.
    for (const auto& [name, flag] : kModifierNames)
      if (text.size() > name.size() && StartsWithText(text, name)) {
        flags |= flag;
        text.remove_prefix(name.size());
        more = true;
      }
  }
  // Searches the codes for one whose name fits, which keeps this the inverse of KeyName. Codes
  // without a name are skipped, or an empty text would match the first of them.
  for (std::uint16_t key = 1; key < 0x100; ++key)
    if (const std::string name = KeyName(key); !name.empty() && SameText(name, text))
      return static_cast<TShortCut>(flags | key);
  // An unknown key discards the modifiers already read, since 0 stands for no shortcut.
  return 0;
}

// Translates a Qt key press into the form that menu items store, so that the two can be compared
// as plain integers.
std::uint16_t ShortCutOfKey(int key, Qt::KeyboardModifiers modifiers) {
  std::uint16_t code = 0;
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    code = static_cast<std::uint16_t>(key);
  } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    // F5 lies 4 after F1 and becomes 0x74, the code KeyName turns back into "F5".
    code = static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
  } else {
    // Several Qt keys share a code: Return and Enter both give 0x0D, Tab and Backtab both 0x09.
    static constexpr std::pair<int, std::uint16_t> named[] = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Backtab, 0x09}, {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D},     {Qt::Key_Escape, 0x1B},  {Qt::Key_Space, 0x20},   {Qt::Key_PageUp, 0x21},
        {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},     {Qt::Key_Home, 0x24},    {Qt::Key_Left, 0x25},
        {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},   {Qt::Key_Down, 0x28},    {Qt::Key_Insert, 0x2D},
        {Qt::Key_Delete, 0x2E}};
    for (const auto& [qt, vk] : named)
      if (key == qt) code = vk;
  }
  // Leaves before the flags are added, so a modifier pressed alone or an unmapped key does not
  // become a shortcut.
  if (code == 0) return 0;
  // Qt reports Shift and Tab as Backtab, so that key implies Shift whatever the modifiers say.
  if (modifiers & Qt::ShiftModifier || key == Qt::Key_Backtab) code |= scShift;
  if (modifiers & Qt::ControlModifier) code |= scCtrl;
  if (modifiers & Qt::AltModifier) code |= scAlt;
  return code;
}

// Drops single ampersands and turns each doubled one into a literal: "Save && E&xit" becomes "Save
// & Exit".
std::string StripHotkey(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

// ---- TMenuItem -----------------------------------------------------------------------

const TClassInfo& TMenuItem::StaticClass() {
  using C = TMenuItem;
  constexpr std::int64_t kFalse = 0, kTrue = 1;
  static const TClassInfo info(
      "TMenuItem", &TComponent::StaticClass(),
      {BoolProp<C>("AutoCheck", &C::AutoCheck, &C::SetAutoCheck).WithDefault(kFalse),
       StringProp<C>("Caption", &C::Caption, &C::SetCaption).WithDefault(std::string()),
       BoolProp<C>("Checked", &C::Checked, &C::SetChecked).WithDefault(kFalse),
       BoolProp<C>("Default", &C::Default, &C::SetDefault).WithDefault(kFalse),
       BoolProp<C>("Enabled", &C::Enabled, &C::SetEnabled).WithDefault(kTrue),
       IntProp<C>("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).InRange(0, 255).WithDefault(std::int64_t{0}),
       StringProp<C>("Hint", &C::Hint, &C::SetHint).WithDefault(std::string()),
       BoolProp<C>("RadioItem", &C::RadioItem, &C::SetRadioItem).WithDefault(kFalse),
       OrdinalProp<C>("ShortCut", TTypeKind::Integer, &C::ShortCut, &C::SetShortCut).WithDefault(std::int64_t{0}),
       BoolProp<C>("Visible", &C::Visible, &C::SetVisible).WithDefault(kTrue),
       EventProp<C>("OnClick", &C::OnClick)},
      ComponentFactory<TMenuItem>());
  return info;
}
const TClassInfo& TMenuItem::ClassType() const { return StaticClass(); }

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Leaving the parent first keeps its list free of a pointer to a destroyed item. An item deletes
  // its sub-items, so freeing a root frees the whole tree.
  if (parent_) parent_->Remove(this);
  while (!items_.empty()) delete items_.back();  // each leaves this list as it goes
}

// Checking a radio item unchecks the other radio items with its GroupIndex under the same parent.
// Their fields are written directly. Unchecking touches no sibling and may leave the group without
// a mark.
void TMenuItem::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  if (!on || !radioItem_ || !parent_) return;
  for (TMenuItem* other : parent_->items_)
    if (other != this && other->radioItem_ && other->groupIndex_ == groupIndex_) other->checked_ = false;
}

// Throws on an index outside 0 to Count() - 1; IndexOf, in contrast, answers -1 for an item that
// is not here.
TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EInvalidOperation(Fmt("List index out of bounds (%d)", {std::to_string(index)}));
  return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // Refuses the item itself as well as its descendants' place, since Holds counts an item as
  // holding itself. A cycle would make the climbs through parent_ endless.
  if (item->Holds(this)) throw EInvalidOperation(Fmt("Menu item %s cannot hold itself", {item->Name()}));
  if (item->parent_) item->parent_->Remove(item);
  // Clamped only after the removal, because moving an item within its own parent shortens the
  // list: with three items, moving the first to index 3 leaves Count() at 2, and it goes to the
  // end.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

// Detaches without deleting, so the item is left to the caller. An item that is not in this list
// keeps its parent.
void TMenuItem::Remove(TMenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

// Looks at direct sub-items only and returns the first match. The caption is given without hotkey
// marks: "Open" finds "&Open".
TMenuItem* TMenuItem::Find(std::string_view caption) const {
  for (TMenuItem* item : items_)
    if (SameText(StripHotkey(item->caption_), caption)) return item;
  return nullptr;
}

// Climbs from the item towards its root, so an item also holds itself and a null item is held by
// none.
bool TMenuItem::Holds(const TMenuItem* item) const {
  for (; item; item = item->parent_)
    if (item == this) return true;
  return false;
}

// Only a root carries menu_, set by the TMenu constructor; in a tree that belongs to no menu the
// result is null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

// The check mark changes before the handler runs, so the handler sees the new state. Enabled and
// Visible are not tested here; IsShortCut does that before it calls.
void TMenuItem::Click() {
  if (autoCheck_) SetChecked(!checked_);
  OnClick(this);
}

// The root item is internal to its menu, so a top-level item names the menu itself as its parent.
TComponent* TMenuItem::GetParentComponent() const {
  if (!parent_) return nullptr;
  if (parent_->menu_) return parent_->menu_;
  return parent_;
}

// Mirrors GetParentComponent: a menu stands for its root item. Null or the owner is accepted and
// leaves the item where it is, while another kind of component throws.
void TMenuItem::SetParentComponent(TComponent* parent) {
  if (auto* menu = dynamic_cast<TMenu*>(parent)) {
    menu->Items()->Add(this);
  } else if (auto* item = dynamic_cast<TMenuItem*>(parent)) {
    item->Add(this);
  } else if (parent && parent != Owner()) {
    throw EInvalidOperation(Fmt("%s cannot hold the menu item %s", {parent->Name(), Name()}));
  }
}

bool TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc) const {
  // Walks over a copy of the list, so that the callback may move or add items without upsetting
  // the loop.
  for (TMenuItem* item : std::vector<TMenuItem*>(items_)) proc(item);
  return true;
}

// ---- TMenu ---------------------------------------------------------------------------

const TClassInfo& TMenu::StaticClass() {
  static const TClassInfo info("TMenu", &TComponent::StaticClass(), {});
  return info;
}
const TClassInfo& TMenu::ClassType() const { return StaticClass(); }

// The root gets no owner component, which leaves the unique_ptr as the one that frees it.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
  items_->menu_ = this;
}

TMenu::~TMenu() = default;

bool TMenu::IsShortCut(TShortCut shortCut) {
  // Items without a shortcut hold 0 as well, so a zero would match the first of them.
  if (shortCut == 0) return false;
  // Searches depth first, through a std::function because a lambda cannot call itself by name. A
  // hidden or disabled item rules out everything below it.
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* parent) -> TMenuItem* {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      if (!item->Visible() || !item->Enabled()) continue;
      // Only an item without sub-items answers to its shortcut; for the others the search goes on
      // inside.
      if (item->Count() == 0 && item->ShortCut() == shortCut) return item;
      if (TMenuItem* inner = find(item)) return inner;
    }
    return nullptr;
  };
  TMenuItem* item = find(items_.get());
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::GetChildren(const std::function<void(TComponent*)>& proc) const { return items_->GetChildren(proc); }

// ---- TPopupMenu ------------------------------------------------------------------------

const TEnumInfo& PopupAlignmentInfo() {
  static const TEnumInfo info{"TPopupAlignment", {"paLeft", "paRight", "paCenter"}};
  return info;
}

const TClassInfo& TPopupMenu::StaticClass() {
  using C = TPopupMenu;
  static const TClassInfo info(
      "TPopupMenu", &TMenu::StaticClass(),
      {EnumProp<C>("Alignment", PopupAlignmentInfo(), &C::Alignment, &C::SetAlignment).WithDefault(std::int64_t{0}),
       BoolProp<C>("AutoPopup", &C::AutoPopup, &C::SetAutoPopup).WithDefault(std::int64_t{1}),
       EventProp<C>("OnPopup", &C::OnPopup)},
      ComponentFactory<TPopupMenu>());
  return info;
}
const TClassInfo& TPopupMenu::ClassType() const { return StaticClass(); }

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

// Keeps the free notification registered for the current component alone. Setting the same one
// again returns early, without a second registration.
void TPopupMenu::SetPopupComponent(TComponent* component) {
  if (component == popupComponent_) return;
  if (popupComponent_) RemoveFreeNotification(popupComponent_);
  popupComponent_ = component;
  if (component) FreeNotification(component);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  // Without this the pointer would outlive the component it names.
  if (operation == TOperation::opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

namespace {

// Fills `menu` with the visible sub-items of `parent`; `chosen` receives the item the user
// picks.
void AddItems(QMenu* menu, TMenuItem* parent, TMenuItem*& chosen) {
  menu->setProperty(kPopupMenuProperty, true);
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = nullptr;
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(ToQString(item->Caption()));
      // The submenu's own action stands for the item, so the enabled, checked, default and hint
      // steps below serve both kinds.
      action = sub->menuAction();
      // The item clicks as its submenu opens, so that its handler may prepare the sub-items.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [item] {
        // An exception must not travel through Qt's signal delivery, so it is handled here.
        try {
          item->Click();
        } catch (const std::exception& e) {
          HandleException(e);
        }
      });
      AddItems(sub, item, chosen);
    } else {
      std::string text = item->Caption();
      // QMenu shows what follows the tab in its shortcut column. It is text only: the action gets
      // no shortcut of its own.
      if (const std::string keys = ShortCutToText(item->ShortCut()); !keys.empty()) text += "\t" + keys;
      action = menu->addAction(ToQString(text));
      // Only notes the pick; Popup clicks the item after exec() has returned and the menu is
      // closed.
      QObject::connect(action, &QAction::triggered, menu, [item, &chosen] { chosen = item; });
    }
    action->setEnabled(item->Enabled());
    // Only checked items become checkable, which is enough for a QMenu that lasts for one popup. A
    // radio item gets a group of its own, as SetChecked already keeps the siblings exclusive.
    if (item->Checked()) {
      action->setCheckable(true);
      action->setChecked(true);
      if (item->RadioItem()) (new QActionGroup(menu))->addAction(action);  // drawn as a radio mark
    }
    if (item->Default()) menu->setDefaultAction(action);
    QObject::connect(action, &QAction::hovered, menu, [item] { ShowApplicationHint(GetLongHint(item->Hint())); });
  }
}

}  // namespace

void TPopupMenu::Popup(int x, int y) {
  // Runs before the QMenu is built, so the handler can still add, hide or change items for this
  // popup.
  OnPopup(this);
  TMenuItem* chosen = nullptr;
  QMenu menu;
  AddItems(&menu, Items(), chosen);
  if (menu.isEmpty()) return;
  QPoint at(x, y);
  // The width is needed before the menu is shown. For x = 200 and a width of 120, paRight starts
  // the menu at 80, so that it ends at x, and paCenter starts it at 140.
  const int width = menu.sizeHint().width();
  if (alignment_ == TPopupAlignment::paRight) at.rx() -= width;
  if (alignment_ == TPopupAlignment::paCenter) at.rx() -= width / 2;
  menu.exec(at);
  SyncMouseControl();
  // A handler run while the menu was open may have freed the item.
  if (chosen && Items()->Holds(chosen)) chosen->Click();
}

// TMenu is not registered: its class info names no component factory.
void RegisterMenus() {
  RegisterClass(TMenuItem::StaticClass());
  RegisterClass(TPopupMenu::StaticClass());
}

}  // namespace qtk
