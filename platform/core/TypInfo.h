#pragma once
/// \file
/// Class information and published-property tables: what a form file can read and write.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Classes.h"
#include "qtk_platform_export.h"

namespace qtk {

enum class TTypeKind {
  Integer,      // int, written in decimal
  Boolean,      // True / False
  Enumeration,  // an identifier of the enumeration
  Set,          // [ident, ident]
  Color,        // a colour identifier, $hex or decimal
  String,       // 'quoted'
  Class,        // a sub-object whose own properties are written as Prop.Sub = value
  Strings,      // an item list ( 'a' 'b' )
  Method,       // an event, written as the handler's method name
  Component,    // a reference to another component of the form, written by its name
};

/// Identifiers of an enumeration by ordinal; also the element names of a set.
struct QTK_PLATFORM_EXPORT TEnumInfo {
  std::string_view TypeName;
  std::vector<std::string_view> Names;
  std::optional<int> Ordinal(std::string_view ident) const;
};

/// A property value as a form file carries it: integers, ordinals, colours, set bits and
/// booleans as Int; strings and method names as String; item lists as Strings; a
/// sub-object or a referenced component as Object.
struct QTK_PLATFORM_EXPORT TPropValue {
  using Strings = std::vector<std::string>;
  std::variant<std::int64_t, std::string, Strings, TPersistent*> v;

  TPropValue() : v(std::int64_t{0}) {}
  TPropValue(std::int64_t i) : v(i) {}           // NOLINT
  TPropValue(std::string s) : v(std::move(s)) {}  // NOLINT
  TPropValue(Strings s) : v(std::move(s)) {}      // NOLINT
  TPropValue(TPersistent* o) : v(o) {}            // NOLINT
  std::int64_t Int() const { return std::get<std::int64_t>(v); }
  const std::string& Str() const { return std::get<std::string>(v); }
  const Strings& List() const { return std::get<Strings>(v); }
  TPersistent* Object() const { return std::get<TPersistent*>(v); }
  friend bool operator==(const TPropValue&, const TPropValue&) = default;
};

/// A named value of an integer property (DEFAULT_CHARSET for a font's Charset).
struct QTK_PLATFORM_EXPORT TIdentMapEntry {
  std::int64_t Value;
  std::string_view Name;
};

struct QTK_PLATFORM_EXPORT TPropInfo {
  std::string_view Name;
  TTypeKind Kind = TTypeKind::Integer;
  const TEnumInfo* Enum = nullptr;  ///< Enumeration and Set
  const TClassInfo* RefClass = nullptr;  ///< Component: the class a referenced component must have
  std::function<TPropValue(const TPersistent&)> Get;
  std::function<void(TPersistent&, const TPropValue&)> Set;  ///< empty for a Class property
  /// Method properties: link the handler `method` of `table`; false when there is none of
  /// the event's type.
  std::function<bool(TPersistent&, const TMethodTable&, const std::string& method)> Bind;
  std::function<bool(const TPersistent&)> IsStored;  ///< empty: stored
  std::optional<TPropValue> Default;                 ///< written only when the value differs
  /// Integer properties: the range of the property's type, and names a form file may use
  /// for values (written by name when the value has one).
  std::int64_t MinValue = std::numeric_limits<std::int32_t>::min();
  std::int64_t MaxValue = std::numeric_limits<std::int32_t>::max();
  std::span<const TIdentMapEntry> Idents;

  /// Whether a writer writes this property of `obj` (its stored rule and its default).
  bool ShouldWrite(const TPersistent& obj) const;
  TPropInfo&& StoredIf(std::function<bool(const TPersistent&)> rule) && {
    IsStored = std::move(rule);
    return std::move(*this);
  }
  TPropInfo&& WithDefault(TPropValue value) && {
    Default = std::move(value);
    return std::move(*this);
  }
  TPropInfo&& WithIdents(std::span<const TIdentMapEntry> idents) && {
    Idents = idents;
    return std::move(*this);
  }
  TPropInfo&& InRange(std::int64_t lo, std::int64_t hi) && {
    MinValue = lo;
    MaxValue = hi;
    return std::move(*this);
  }
};

class QTK_PLATFORM_EXPORT TClassInfo {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  TClassInfo(std::string_view name, const TClassInfo* parent, std::vector<TPropInfo> props,
             Factory create = {});

  std::string_view Name() const { return name_; }
  const TClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const TClassInfo& other) const;
  /// Published properties in declaration order: the parent's first, then this class's;
  /// a property this class declares again keeps its place among the parent's.
  const std::vector<TPropInfo>& Properties() const { return props_; }
  const TPropInfo* FindProperty(std::string_view name) const;
  /// Creates a component of this class; null for classes a form file cannot create.
  TComponent* Create(TComponent* owner) const { return create_ ? create_(owner) : nullptr; }
  bool CanCreate() const { return static_cast<bool>(create_); }

 private:
  std::string_view name_;
  const TClassInfo* parent_;
  std::vector<TPropInfo> props_;
  Factory create_;
};

/// Class registry: form files create components by class name.
QTK_PLATFORM_EXPORT void RegisterClass(const TClassInfo& cls);
QTK_PLATFORM_EXPORT const TClassInfo* FindClass(std::string_view name);
/// Every registered class, by name.
QTK_PLATFORM_EXPORT std::vector<const TClassInfo*> RegisteredClasses();

// ---- property builders ----------------------------------------------------------

template <class C>
C& As(TPersistent& p) {
  return static_cast<C&>(p);
}
template <class C>
const C& As(const TPersistent& p) {
  return static_cast<const C&>(p);
}

template <class C, class T, class S>
TPropInfo OrdinalProp(std::string_view name, TTypeKind kind, T (C::*get)() const, S set) {
  TPropInfo p;
  p.Name = name;
  p.Kind = kind;
  p.Get = [get](const TPersistent& o) { return TPropValue(static_cast<std::int64_t>((As<C>(o).*get)())); };
  p.Set = [set](TPersistent& o, const TPropValue& v) { (As<C>(o).*set)(static_cast<T>(v.Int())); };
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) <= 4) {
    p.MinValue = std::numeric_limits<T>::min();
    p.MaxValue = std::numeric_limits<T>::max();
  }
  return p;
}

template <class C, class S>
TPropInfo IntProp(std::string_view name, int (C::*get)() const, S set) {
  return OrdinalProp<C>(name, TTypeKind::Integer, get, set);
}
template <class C, class S>
TPropInfo BoolProp(std::string_view name, bool (C::*get)() const, S set) {
  return OrdinalProp<C>(name, TTypeKind::Boolean, get, set);
}
template <class C, class T, class S>
TPropInfo ColorProp(std::string_view name, T (C::*get)() const, S set) {
  return OrdinalProp<C>(name, TTypeKind::Color, get, set);
}
template <class C, class E, class S>
TPropInfo EnumProp(std::string_view name, const TEnumInfo& info, E (C::*get)() const, S set) {
  TPropInfo p = OrdinalProp<C>(name, TTypeKind::Enumeration, get, set);
  p.Enum = &info;
  return p;
}
template <class C, class E, class S>
TPropInfo SetProp(std::string_view name, const TEnumInfo& info, TSet<E> (C::*get)() const, S set) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TTypeKind::Set;
  p.Enum = &info;
  p.Get = [get](const TPersistent& o) { return TPropValue(static_cast<std::int64_t>((As<C>(o).*get)().Bits())); };
  p.Set = [set](TPersistent& o, const TPropValue& v) {
    (As<C>(o).*set)(TSet<E>::FromBits(static_cast<std::uint64_t>(v.Int())));
  };
  return p;
}
template <class C, class G, class S>
TPropInfo StringProp(std::string_view name, G get, S set) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TTypeKind::String;
  p.Get = [get](const TPersistent& o) { return TPropValue(std::string((As<C>(o).*get)())); };
  p.Set = [set](TPersistent& o, const TPropValue& v) { (As<C>(o).*set)(v.Str()); };
  return p;
}
/// A sub-object (such as Font) whose own properties are streamed as Name.Sub.
template <class C, class T>
TPropInfo ObjectProp(std::string_view name, T* (C::*get)() const) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TTypeKind::Class;
  p.Get = [get](const TPersistent& o) { return TPropValue(static_cast<TPersistent*>((As<C>(o).*get)())); };
  return p;
}
template <class C, class G, class S>
TPropInfo StringsProp(std::string_view name, G get, S set) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TTypeKind::Strings;
  p.Get = [get](const TPersistent& o) { return TPropValue(TPropValue::Strings((As<C>(o).*get)())); };
  p.Set = [set](TPersistent& o, const TPropValue& v) { (As<C>(o).*set)(v.List()); };
  return p;
}
/// A reference to a component of class T (PopupMenu = PopupMenu1): stored when one with a
/// name is assigned; a form file names it and the reader finds it once the whole form is
/// read.
template <class C, class T, class S>
TPropInfo ComponentProp(std::string_view name, T* (C::*get)() const, S set) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TTypeKind::Component;
  p.RefClass = &T::StaticClass();
  p.Get = [get](const TPersistent& o) { return TPropValue(static_cast<TPersistent*>((As<C>(o).*get)())); };
  p.Set = [set](TPersistent& o, const TPropValue& v) { (As<C>(o).*set)(dynamic_cast<T*>(v.Object())); };
  p.IsStored = [get](const TPersistent& o) {
    const T* ref = (As<C>(o).*get)();
    return ref && !ref->Name().empty();
  };
  return p;
}
/// An event field of type TEvent<Args...>; stored when assigned.
template <class C, class... Args>
TPropInfo EventProp(std::string_view name, TEvent<Args...> C::*field) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TTypeKind::Method;
  p.Get = [field](const TPersistent& o) { return TPropValue((As<C>(o).*field).MethodName()); };
  p.Bind = [field](TPersistent& o, const TMethodTable& table, const std::string& method) {
    const auto* fn = table.Find<Args...>(method);
    if (!fn) return false;
    As<C>(o).*field = TEvent<Args...>(*fn, method);
    return true;
  };
  p.IsStored = [field](const TPersistent& o) { return static_cast<bool>(As<C>(o).*field); };
  return p;
}

/// Properties of `parent` followed by `own`; an own property named like an inherited one
/// replaces it in place.
QTK_PLATFORM_EXPORT std::vector<TPropInfo> Inherit(const TClassInfo& parent, std::vector<TPropInfo> own);

template <class C>
TClassInfo::Factory ComponentFactory() {
  return [](TComponent* owner) -> TComponent* { return new C(owner); };
}

}  // namespace qtk
