/*
 * Turns form-file text into live components. ReadComponentText parses the whole text into a tree,
 * then TFormReader walks it depth first: an object's properties are applied, then each nested
 * object is created, named, parented and read the same way. Component references and event
 * handlers are queued during the walk and settled once all components exist. The helpers report a
 * fault by throwing TProblem, which At turns into an EReadError with source, line and column.
 * SetPropertyByPath uses the same path, conversion and binding helpers on an existing root, one
 * value at a time.
 */
#include "FormReader.h"

#include <cctype>
#include <exception>

#include "Bitmap.h"
#include "Colors.h"
#include "Controls.h"
#include "FormParser.h"
#include "Forms.h"
#include "TypInfo.h"

namespace qtk {

namespace {

// A fault in one property line; the caller adds source, place and context.
struct TProblem {
  std::string Reason;
  int Line = 0;  // 0: the place the caller gives
  int Column = 0;
};

[[noreturn]] void Problem(std::string reason) { throw TProblem{std::move(reason)}; }
// A fault of the value `v`, at its place.
[[noreturn]] void Problem(std::string reason, const TFormValue& v) {
  throw TProblem{std::move(reason), v.Line, v.Column};
}

std::string Expected(std::string_view what, const TFormValue& v) {
  return Fmt("expected %s, found %s", {what, v.Describe()});
}

// Falls back to the class name for objects that are not components, such as a font, and for
// components still without a name, so a message has something to show.
std::string ObjectName(const TPersistent& obj) {
  if (const auto* c = dynamic_cast<const TComponent*>(&obj); c && !c->Name().empty()) return c->Name();
  return obj.ClassName();
}

// Object is the last object on the path, not the one the walk started from: for Font.Name on a
// label it is the font, and Prop belongs to the font's class.
struct TTarget {
  TPersistent* Object = nullptr;
  const TPropInfo* Prop = nullptr;
};

// Walks "Font.Name" from `obj` through its object properties.
TTarget Resolve(TPersistent& obj, std::string_view path) {
  // For Font.Name the first pass finds Font, steps into the object it holds and cuts the path to
  // Name; the second pass finds no dot and returns. The path loses one part per pass, so the loop
  // ends.
  TPersistent* cur = &obj;
  for (;;) {
    const std::size_t dot = path.find('.');
    const std::string_view head = path.substr(0, dot);
    const TPropInfo* prop = cur->ClassType().FindProperty(head);
    if (!prop) Problem(Fmt("%s has no property %s", {cur->ClassName(), head}));
    if (dot == std::string_view::npos) return {cur, prop};
    // An item list is written as Items.Strings, the classic spelling.
    if (prop->Kind == TTypeKind::Strings && SameText(path.substr(dot + 1), "Strings")) return {cur, prop};
    if (prop->Kind != TTypeKind::Class) Problem(Fmt("%s is not an object property of %s", {head, cur->ClassName()}));
    TPersistent* sub = prop->Get(*cur).Object();
    if (!sub) Problem(Fmt("%s of %s is not assigned", {head, ObjectName(*cur)}));
    cur = sub;
    path = path.substr(dot + 1);
  }
}

std::string RangeText(std::int64_t lo, std::int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// Both bounds are inclusive. The fault carries no place of its own; Convert fills in that of the
// value.
std::int64_t CheckedInt(const TFormValue& v, std::int64_t lo, std::int64_t hi) {
  if (v.Int < lo || v.Int > hi)
    Problem(Fmt("integer %s is out of range %s", {std::to_string(v.Int), RangeText(lo, hi)}));
  return v.Int;
}

// Throws with the place of `v`, so a wrong name inside a set is reported at that name and not at
// the set as a whole.
std::int64_t Ordinal(const TEnumInfo& info, const TFormValue& v) {
  const std::string what = Fmt("a %s identifier", {info.TypeName});
  if (v.Kind != TFormValue::TKind::Identifier) Problem(Expected(what, v), v);
  const auto ord = info.Ordinal(v.Text);
  if (!ord) Problem(Expected(what, v), v);
  return *ord;
}

TPropValue ConvertAt(const TPropInfo& prop, const TFormValue& v);

// The stored value `v` as property `prop` takes it (not for events and object properties);
// a fault is placed at the value.
TPropValue Convert(const TPropInfo& prop, const TFormValue& v) {
  try {
    return ConvertAt(prop, v);
  } catch (TProblem& p) {
    // Only a fault without a place gets this one; an element of a set or list has already given
    // its own, which is more exact.
    if (!p.Line) p.Line = v.Line, p.Column = v.Column;
    throw;
  }
}

TPropValue ConvertAt(const TPropInfo& prop, const TFormValue& v) {
  using K = TFormValue::TKind;
  // Problem throws and never returns, so a case that ends in it does not run into the next one.
  switch (prop.Kind) {
    case TTypeKind::Integer:
      if (v.Kind == K::Integer) return CheckedInt(v, prop.MinValue, prop.MaxValue);
      // A named value is returned as the map gives it, without the range check that a written
      // number gets.
      if (v.Kind == K::Identifier)
        for (const TIdentMapEntry& e : prop.Idents)
          if (SameText(e.Name, v.Text)) return e.Value;
      Problem(Expected(prop.Idents.empty() ? "an integer" : "an integer or a named value", v));
    case TTypeKind::Boolean:
      if (v.Kind == K::Identifier && SameText(v.Text, "True")) return std::int64_t{1};
      if (v.Kind == K::Identifier && SameText(v.Text, "False")) return std::int64_t{0};
      Problem(Expected("True or False", v));
    case TTypeKind::Enumeration:
      return Ordinal(*prop.Enum, v);
    case TTypeKind::Set: {
      if (v.Kind != K::Set) Problem(Expected(Fmt("a set of %s", {prop.Enum->TypeName}), v));
      std::uint64_t bits = 0;
      // Each identifier sets the bit of its ordinal: ordinals 0 and 2 give 1 | 4 = 5. An empty set
      // gives 0, and a repeated name changes nothing.
      for (const TFormValue& item : v.Items) bits |= std::uint64_t{1} << Ordinal(*prop.Enum, item);
      return static_cast<std::int64_t>(bits);
    }
    case TTypeKind::Color:
      // A number may lie anywhere from INT32_MIN to UINT32_MAX, which covers both the signed and
      // the unsigned way to write 32 bits. An unknown colour name ends at the Problem call below,
      // as does a value of another kind.
      if (v.Kind == K::Identifier) {
        if (const auto c = IdentToColor(v.Text)) return std::int64_t{*c};
      } else if (v.Kind == K::Integer) {
        // Decimal colours of older files may be negative (system colours).
        return std::int64_t{static_cast<TColor>(CheckedInt(v, INT32_MIN, UINT32_MAX))};
      }
      Problem(Expected("a colour", v));
    case TTypeKind::String:
      if (v.Kind != K::String) Problem(Expected("a string", v));
      return v.Text;
    case TTypeKind::Strings: {
      if (v.Kind != K::List) Problem(Expected("an item list", v));
      TPropValue::Strings items;
      for (const TFormValue& item : v.Items) {
        if (item.Kind != K::String) Problem(Expected("a string item", item), item);
        items.push_back(item.Text);
      }
      return items;
    }
    case TTypeKind::Class:
      Problem(Fmt("%s is an object property; set its own properties (%s.Name = ...)", {prop.Name, prop.Name}));
    case TTypeKind::Method:
    case TTypeKind::Component:
      // These two need the root to look names up in, so BindEvent and SetReference handle them;
      // one that gets here is refused.
      break;
  }
  Problem("unsupported property type");
}

// A component reference names a component of the root (or the root itself); nil is none.
// A qualified name (Form1.Edit1) starts with the root's name.
void SetReference(TComponent* root, TPersistent& obj, const TPropInfo& prop, const TFormValue& v) {
  if (v.Kind != TFormValue::TKind::Identifier) Problem(Expected("a component name", v), v);
  TComponent* ref = nullptr;
  if (!SameText(v.Text, "nil")) {
    std::string_view name = v.Text;
    // For Form1.Edit1 the owner part is Form1, which has to match the root's name, and the search
    // goes on with Edit1.
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
      const std::string_view owner = name.substr(0, dot);
      if (!SameText(owner, root->Name()))
        Problem(Fmt("%s names a component of %s; a form file refers to its own form's components (%s.Name)",
                    {v.Text, owner, root->Name()}),
                v);
      name = name.substr(dot + 1);
      if (name.find('.') != std::string_view::npos)
        Problem(Fmt("%s has more than one '.': a reference is Name or %s.Name", {v.Text, root->Name()}), v);
    }
    // The root's own name wins over the lookup, so with a root called Form1 both Form1 and
    // Form1.Form1 give the root.
    ref = SameText(name, root->Name()) ? root : root->FindComponent(name);
    if (!ref) Problem(Fmt("%s has no component named %s", {root->Name(), name}), v);
    // The setter receives a plain TPersistent pointer, so the class is checked here, before the
    // pointer is handed over.
    if (!ref->InheritsFrom(*prop.RefClass))
      Problem(Fmt("%s is a %s, not a %s", {v.Text, ref->ClassName(), prop.RefClass->Name()}), v);
  }
  // For nil the pointer is still null here, and the setter is called with it all the same.
  prop.Set(obj, TPropValue(static_cast<TPersistent*>(ref)));
}

void BindEvent(TComponent* root, TPersistent& obj, const TPropInfo& prop, const TFormValue& v) {
  if (v.Kind != TFormValue::TKind::Identifier) Problem(Expected("a handler name", v), v);
  // A root without a method table is treated like one whose table lacks the handler.
  const TMethodTable* table = root ? root->MethodTable() : nullptr;
  if (!table || !table->Contains(v.Text))
    Problem(Fmt("%s has no handler %s", {root ? root->ClassName() : "the root", v.Text}), v);
  if (!prop.Bind(obj, *table, v.Text))
    Problem(Fmt("handler %s of %s does not take the parameters of %s", {v.Text, root->ClassName(), prop.Name}), v);
}

// Runs `apply`, turning any fault into EReadError with the place it belongs to.
template <class F>
void At(std::string_view source, int line, int column, std::string_view context, F&& apply) {
  // TProblem is not a std::exception, so without its own handler it would escape with no place. An
  // EReadError passes through unchanged, since wrapping it would put a second place before the
  // first. The column is taken from the same source as the line, so the two are not mixed.
  try {
    apply();
  } catch (const TProblem& p) {
    throw EReadError(FormErrorMessage(source, p.Line ? p.Line : line, p.Line ? p.Column : column, context, p.Reason));
  } catch (const EReadError&) {
    throw;
  } catch (const std::exception& e) {
    throw EReadError(FormErrorMessage(source, line, column, context, e.what()));
  }
}

// Meant for a single Read: its lists are not cleared afterwards. It holds pointers into the tree
// and a view of the source name, so both must live until Read returns.
class TFormReader {
 public:
  TFormReader(TComponent* root, std::string_view source) : root_(root), source_(source) {}

  void Read(const TFormObject& tree) {
    // Checked before anything is changed, so a file of the wrong class leaves the root as it was.
    // A file that names a base class is accepted too: one for TForm can fill a root derived from
    // TForm, provided FindClass knows the named class.
    At(source_, tree.Line, tree.Column, tree.Name, [&] {
      const TClassInfo* named = FindClass(tree.ClassName);
      if (!SameText(root_->ClassName(), tree.ClassName) && !(named && root_->InheritsFrom(*named)))
        Problem(Fmt("expected an object of class %s, found %s", {root_->ClassName(), tree.ClassName}));
    });
    // Both ways out have to undo this: the catch block on failure, CallLoaded on success. While it
    // holds, TForm does not fire OnShow or OnHide when the file sets Visible.
    root_->SetLoading(true);
    try {
      At(source_, tree.Line, tree.Column, tree.Name, [&] { root_->SetName(UniqueRootName(tree.Name)); });
      ReadBody(*root_, tree);
      // References may name components further down the file.
      for (const TPendingEvent& r : references_)
        At(source_, r.Line, r.Column, r.Context, [&] { SetReference(root_, *r.Object, *r.Prop, *r.Value); });
      for (const TPendingEvent& e : events_)
        At(source_, e.Line, e.Column, e.Context, [&] { BindEvent(root_, *e.Object, *e.Prop, *e.Value); });
      // Needs the file's PixelsPerInch and the bounds of all controls; run earlier, controls still
      // to be read would keep their design size. With 96 in the file and a screen of 144, a left
      // edge of 10 becomes 15.
      if (auto* form = dynamic_cast<TForm*>(root_)) form->ScaleToScreen();
    } catch (...) {
      // Backwards, so a nested component is freed before the one that encloses it.
      for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
      root_->SetLoading(false);
      throw;
    }
    // Stands outside the try block: an exception from Loaded reaches the caller, but the
    // components are not freed here.
    CallLoaded();
  }

 private:
  // A link to make after the walk. Value points into the parsed tree; Context is a copy, because
  // the string built in ReadBody is gone by the time the link is made.
  struct TPendingEvent {
    TPersistent* Object;
    const TPropInfo* Prop;
    const TFormValue* Value;
    std::string Context;
    int Line;
    int Column;
  };

  // A second form of the same class gets Form1_1, Form1_2 ... beside the first.
  std::string UniqueRootName(const std::string& name) const {
    const TComponent* owner = root_->Owner();
    std::string unique = name;
    // A root without an owner keeps the name as written. With Form1 and Form1_1 taken, the passes
    // try Form1, Form1_1 and Form1_2 and stop at the last. Finding the root itself under the name
    // also ends the search, so it does not collide with itself.
    for (int n = 1; owner; ++n) {
      const TComponent* other = owner->FindComponent(unique);
      if (!other || other == root_) break;
      unique = name + "_" + std::to_string(n);
    }
    return unique;
  }

  // Own properties come before the nested objects, so a child is created when its container
  // already has its stored size, font and other values.
  void ReadBody(TComponent& comp, const TFormObject& node) {
    for (const TFormProperty& p : node.Properties) {
      const std::string context = node.Name + "." + p.Path;
      At(source_, p.Line, p.Column, context, [&] {
        const TTarget t = Resolve(comp, p.Path);
        if (t.Prop->Kind == TTypeKind::Method) {
          // The kind of value is tested now, not when the queue is worked off, so this fault comes
          // up in file order. The branch for references does the same.
          if (p.Value.Kind != TFormValue::TKind::Identifier) Problem(Expected("a handler name", p.Value), p.Value);
          events_.push_back({t.Object, t.Prop, &p.Value, context, p.Line, p.Column});
        } else if (t.Prop->Kind == TTypeKind::Component) {
          if (p.Value.Kind != TFormValue::TKind::Identifier) Problem(Expected("a component name", p.Value), p.Value);
          references_.push_back({t.Object, t.Prop, &p.Value, context, p.Line, p.Column});
        } else {
          const TPropValue value = Convert(*t.Prop, p.Value);
          if (!t.Prop->Set) Problem(Fmt("%s is read-only", {t.Prop->Name}));
          t.Prop->Set(*t.Object, value);
        }
      });
    }
    for (const TFormObject& child : node.Children) ReadChild(comp, child);
  }

  void ReadChild(TComponent& enclosing, const TFormObject& node) {
    TComponent* comp = nullptr;
    At(source_, node.Line, node.Column, node.Name, [&] {
      const TClassInfo* cls = FindClass(node.ClassName);
      if (!cls) Problem(Fmt("class %s not found", {node.ClassName}));
      if (!cls->CanCreate()) Problem(Fmt("class %s cannot be created from a form file", {node.ClassName}));
      // Names have to be unique under the root whatever the nesting, since the root owns every
      // component made here and references are looked up there.
      if (root_->FindComponent(node.Name)) Problem(Fmt(SDuplicateName, {node.Name}));
      comp = cls->Create(root_);
      if (!comp) Problem(Fmt("class %s cannot be created from a form file", {node.ClassName}));
      // Recorded before the steps below can throw, because the catch block in Read frees only what
      // is in this list.
      created_.push_back(comp);
      comp->SetLoading(true);
      comp->SetName(node.Name);
      // A control is parented to the windowed control around it, a component that reports a parent
      // goes into the enclosing one, and anything else may stand only directly under the root.
      if (auto* control = dynamic_cast<TControl*>(comp)) {
        if (auto* parent = dynamic_cast<TWinControl*>(&enclosing))
          control->SetParent(parent);
        else if (dynamic_cast<TControl*>(&enclosing))
          Problem(Fmt("%s cannot hold the control %s", {enclosing.Name(), node.Name}));
      } else if (comp->HasParent()) {
        comp->SetParentComponent(&enclosing);  // a menu item inside its menu
      } else if (&enclosing != root_) {
        Problem(Fmt("%s belongs directly to %s, not inside %s", {node.Name, root_->Name(), enclosing.Name()}));
      }
    });
    // At has thrown if no component was made, so comp is not null here.
    ReadBody(*comp, node);
  }

  void CallLoaded() {
    // The first exception is kept and thrown at the end, so one failing Loaded does not leave the
    // remaining components without theirs or still marked as loading.
    std::exception_ptr first;
    auto loaded = [&](TComponent* c) {
      try {
        c->Loaded();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
      c->SetLoading(false);
    };
    // Reading is over: a component's Loaded may size and notify as in normal use.
    root_->SetLoading(false);
    // Creation order puts a container before the components nested in it.
    for (TComponent* c : created_) loaded(c);
    loaded(root_);
    if (first) std::rethrow_exception(first);
  }

  TComponent* root_;
  std::string_view source_;
  // Lets a failed read free what it created and nothing that the root owned before.
  std::vector<TComponent*> created_;
  std::vector<TPendingEvent> references_;
  std::vector<TPendingEvent> events_;
};

}  // namespace

void ReadComponentText(TComponent* root, std::string_view text, std::string_view sourceName) {
  if (!root) throw EReadError(FormErrorMessage(sourceName, 0, {}, "no component to read into"));
  // Parsing finishes before the root is touched, so a syntax error changes nothing. The tree stays
  // in a local because the reader's queues point into it.
  const TFormObject tree = ParseFormText(text, sourceName);
  TFormReader(root, sourceName).Read(tree);
}

void ReadComponentResource(TComponent* root, std::string_view resourceName) {
  const auto data = FindResourceData(resourceName);
  if (!data) throw EResNotFound(Fmt(SResNotFound, {resourceName}));
  // The resource name also serves as the source name in error messages.
  ReadComponentText(root, *data, resourceName);
}

void SetPropertyByPath(TComponent* root, std::string_view path, std::string_view valueText) {
  if (!root) throw EReadError(FormErrorMessage({}, 0, path, "no component to set a property of"));
  const TFormValue value = ParseFormValue(valueText, path);
  At({}, 0, 0, path, [&] {
    TPersistent* start = root;
    std::string_view rest = path;
    const std::size_t dot = path.find('.');
    if (dot != std::string_view::npos) {
      const std::string_view head = path.substr(0, dot);
      // For MyRotLab.Font.Color the walk starts at the component MyRotLab with Font.Color left
      // over. An owned component wins over a property of the root with the same name; if the first
      // part is such a property, the whole path is resolved from the root.
      if (TComponent* owned = root->FindComponent(head)) {
        start = owned;
        rest = path.substr(dot + 1);
      } else if (SameText(head, root->Name())) {
        rest = path.substr(dot + 1);
      } else if (!root->ClassType().FindProperty(head)) {
        Problem(Fmt("%s has no component or property named %s", {root->ClassName(), head}));
      }
    }
    const TTarget t = Resolve(*start, rest);
    if (t.Prop->Kind == TTypeKind::Method) {
      // The components already exist, so an event or a reference is linked at once instead of
      // being queued.
      BindEvent(root, *t.Object, *t.Prop, value);
      return;
    }
    if (t.Prop->Kind == TTypeKind::Component) {
      SetReference(root, *t.Object, *t.Prop, value);
      return;
    }
    const TPropValue converted = Convert(*t.Prop, value);
    if (!t.Prop->Set) Problem(Fmt("%s is read-only", {t.Prop->Name}));
    t.Prop->Set(*t.Object, converted);
  });
}

}  // namespace qtk
