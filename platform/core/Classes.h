#pragma once
/// \file
/// The component model: objects with class information, persistent objects that can be
/// assigned and streamed, components with an owner, events, and small sets.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "qtk_platform_export.h"

namespace qtk {

class TClassInfo;
class TComponent;

// Declares the class information accessors of a streamable class; define StaticClass()
// in the .cpp with MakeClassInfo (TypInfo.h).
#define QTK_CLASS_INFO()                              \
 public:                                              \
  static const ::qtk::TClassInfo& StaticClass();      \
  const ::qtk::TClassInfo& ClassType() const override

class QTK_PLATFORM_EXPORT TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const;
  std::string ClassName() const;
  bool InheritsFrom(const TClassInfo& cls) const;
};

/// An event: a handler and, when it was linked by name, the handler's method name
/// (what a form file stores). Fires only when assigned.
template <class... Args>
class TEvent {
 public:
  using Handler = std::function<void(Args...)>;
  TEvent() = default;
  TEvent(Handler handler, std::string methodName = {})  // NOLINT: events are assigned from lambdas
      : handler_(std::move(handler)), method_(std::move(methodName)) {}
  explicit operator bool() const { return static_cast<bool>(handler_); }
  void operator()(Args... args) const {
    if (handler_) handler_(args...);
  }
  const std::string& MethodName() const { return method_; }

 private:
  Handler handler_;
  std::string method_;
};

using TNotifyEvent = TEvent<TObject*>;

/// An event that any number of handlers hear, for code beside a form's stored events: each
/// Subscribe adds a handler, in order, until its Unsubscribe. A handler may subscribe or
/// unsubscribe any handler, itself included, while the event runs: one that was removed is
/// not called, one that was added is called from the next time on.
template <class... Args>
class TMulticastEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    const Token token = ++last_;
    entries_.push_back({token, std::make_shared<Handler>(std::move(handler))});
    return token;
  }
  void Unsubscribe(Token token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->token == token) {
        entries_.erase(it);
        return;
      }
  }
  bool Empty() const { return entries_.empty(); }
  void operator()(Args... args) const {
    if (entries_.empty()) return;
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (Subscribed(e.token)) (*e.handler)(args...);
  }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<Handler> handler;  ///< kept alive while it runs, even once unsubscribed
  };
  bool Subscribed(Token token) const {
    for (const Entry& e : entries_)
      if (e.token == token) return true;
    return false;
  }
  std::vector<Entry> entries_;
  Token last_ = 0;
};

/// A set of enumeration values (up to 64), as the platform's `set of` types.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TSet FromBits(std::uint64_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr std::uint64_t Bits() const { return bits_; }
  constexpr bool Contains(E e) const { return (bits_ >> static_cast<unsigned>(e)) & 1u; }
  constexpr TSet& Include(E e) {
    bits_ |= std::uint64_t{1} << static_cast<unsigned>(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    bits_ &= ~(std::uint64_t{1} << static_cast<unsigned>(e));
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr TSet operator|(TSet a, TSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr TSet operator&(TSet a, TSet b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr bool operator==(TSet a, TSet b) = default;

 private:
  std::uint64_t bits_ = 0;
};

/// An object that can copy itself from another and be written to a form file.
class QTK_PLATFORM_EXPORT TPersistent : public TObject {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override;

  /// Copies from `source`; the default asks the source to assign itself to this object
  /// and raises EConvertError "Cannot assign a %s to a %s" when it cannot.
  virtual void Assign(const TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
  void AssignError(const TPersistent* source) const;
};

enum class TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;
enum class TOperation { opInsert, opRemove };

/// Handlers a root component (a form) offers by method name, for linking events.
class QTK_PLATFORM_EXPORT TMethodTable {
 public:
  template <class... Args, class C>
  void Add(std::string name, C* object, void (C::*method)(Args...)) {
    entries_.push_back(Entry{std::move(name), std::make_shared<Holder<Args...>>(
        [object, method](Args... args) { (object->*method)(args...); })});
  }
  /// The handler named `name` if it exists with exactly this signature.
  template <class... Args>
  const std::function<void(Args...)>* Find(std::string_view name) const {
    for (const Entry& e : entries_)
      if (e.name == name)
        if (auto* h = dynamic_cast<const Holder<Args...>*>(e.holder.get())) return &h->fn;
    return nullptr;
  }
  bool Contains(std::string_view name) const;
  /// The handlers' names, in the order they were added.
  std::vector<std::string> Names() const;

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class... Args>
  struct Holder : HolderBase {
    explicit Holder(std::function<void(Args...)> f) : fn(std::move(f)) {}
    std::function<void(Args...)> fn;
  };
  struct Entry {
    std::string name;
    std::shared_ptr<HolderBase> holder;
  };
  std::vector<Entry> entries_;
};

class QTK_PLATFORM_EXPORT TComponent : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override;

  explicit TComponent(TComponent* owner);
  ~TComponent() override;  ///< frees the owned components, last first
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  /// Raises EComponentError when another component of the same owner has the name.
  virtual void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  TComponent* FindComponent(std::string_view name) const;

  TComponentState ComponentState() const { return state_; }
  bool IsLoading() const { return state_.Contains(TComponentStateItem::csLoading); }
  bool IsDestroying() const { return state_.Contains(TComponentStateItem::csDestroying); }
  /// The form reader marks a component as loading while it applies stored properties.
  void SetLoading(bool loading);
  /// Called once after a whole form has been read; clears the loading mark.
  virtual void Loaded();

  /// Handlers offered to form files by method name; forms return theirs.
  virtual const TMethodTable* MethodTable() const { return nullptr; }

  /// Links this component and `other` so that whichever is destroyed first tells the other
  /// (Notification with opRemove): for references to components one does not own, such as
  /// a control's PopupMenu.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  /// Nesting in form files. A component that HasParent is written inside its parent
  /// component (a control inside its parent, a menu item inside its menu) and placed there
  /// by SetParentComponent when read; the default belongs to its owner directly.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* parent) { (void)parent; }
  /// Calls `proc` for the components written inside this one, in their order, and returns
  /// true; false (the default) when the owner's creation order applies.
  virtual bool GetChildren(const std::function<void(TComponent*)>& proc) const {
    (void)proc;
    return false;
  }

 protected:
  void SetState(TComponentStateItem item, bool on);
  /// `component`, linked by FreeNotification, is going away (opRemove).
  virtual void Notification(TComponent* component, TOperation operation) {
    (void)component;
    (void)operation;
  }

 private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  int tag_ = 0;
  TComponentState state_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
};

}  // namespace qtk
