/*
 * Gives objects their class information, copies persistent objects by double dispatch, and keeps
 * the tree of owned components. A component joins its owner's list in its constructor and leaves
 * it in its destructor, which also frees what it owns. Beside that tree, freeNotifies_ links
 * components without ownership; both ends record a link, so whichever is destroyed first can clear
 * it from the other.
 */
#include "Classes.h"

#include <algorithm>
#include <cctype>

#include "TypInfo.h"

namespace qtk {

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info("TObject", nullptr, {});
  return info;
}
const TClassInfo& TObject::ClassType() const { return StaticClass(); }
std::string TObject::ClassName() const { return std::string(ClassType().Name()); }
bool TObject::InheritsFrom(const TClassInfo& cls) const { return ClassType().InheritsFrom(cls); }

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo info("TPersistent", &TObject::StaticClass(), {});
  return info;
}
const TClassInfo& TPersistent::ClassType() const { return StaticClass(); }

// The source chooses how to copy through AssignTo; the base AssignTo hands back to AssignError on
// the target, which throws. A null source goes straight to the error and is reported as "nil".
void TPersistent::Assign(const TPersistent* source) {
  if (source) {
    source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  const std::string from = source ? source->ClassName() : std::string("nil");
  throw EConvertError(Fmt(SAssignError, {from, ClassName()}));
}

// Compares the name only, case included; Find also checks the signature, so it can return null for
// a name found here.
bool TMethodTable::Contains(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> TMethodTable::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info("TComponent", &TPersistent::StaticClass(),
                               {StringProp<TComponent>("Name", &TComponent::Name, &TComponent::SetName)
                                    .StoredIf([](const TPersistent&) { return false; }),
                                IntProp<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag)
                                    .WithDefault(std::int64_t{0})});
  return info;
}
const TClassInfo& TComponent::ClassType() const { return StaticClass(); }

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  SetState(TComponentStateItem::csDestroying, true);
  // Each link is popped before the call and the list is read afresh every round, so a Notification
  // that changes links cannot upset the loop. Derived parts of this object are already destroyed,
  // so a receiver can compare the pointer but not use its former class.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    std::erase(other->freeNotifies_, this);
    other->Notification(this, TOperation::opRemove);
  }
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // With the owner cleared, the child's destructor does not call RemoveComponent for a list it
    // has already left.
    last->owner_ = nullptr;
    delete last;
  }
  if (owner_) owner_->RemoveComponent(this);
}

namespace {
bool IsValidIdent(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
}  // namespace

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name)) throw EComponentError(Fmt(SInvalidName, {name}));
  if (owner_ && !name.empty()) {
    // The lookup ignores case and may return this component: renaming Edit1 to edit1 finds itself
    // and passes.
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) throw EComponentError(Fmt(SDuplicateName, {name}));
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components have an empty name, so an empty search would otherwise match the first of
  // them.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) freeNotifies_.push_back(other);
  if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
    other->freeNotifies_.push_back(this);
}

// Links are not counted: one call ends the link on both sides, however often FreeNotification was
// called.
void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  std::erase(freeNotifies_, other);
  std::erase(other->freeNotifies_, this);
}

void TComponent::SetLoading(bool loading) {
  SetState(TComponentStateItem::csLoading, loading);
  SetState(TComponentStateItem::csReading, loading);
}

void TComponent::Loaded() { SetLoading(false); }

void TComponent::SetState(TComponentStateItem item, bool on) {
  if (on)
    state_.Include(item);
  else
    state_.Exclude(item);
}

void TComponent::InsertComponent(TComponent* c) {
  // Appending keeps creation order, which the destructor reverses.
  components_.push_back(c);
  c->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
  c->owner_ = nullptr;
}

}  // namespace qtk
