/*
 * Writes a component tree as indented form-file text. WriteObject emits the header line, the
 * properties, the nested objects and the closing end, calling itself for each nested object and
 * collecting everything in one string. WriteProperties picks what is stored and flattens object
 * properties into dotted names, while Scalar and FormString put single values into file syntax.
 * The root's list of components is flat, so nesting is worked out from each component's parent.
 */
#include "FormWriter.h"

#include "Colors.h"
#include "FormParser.h"
#include "Controls.h"
#include "TypInfo.h"

namespace qtk {

std::string FormString(std::string_view text) {
  std::string out;
  bool quoted = false;
  // Quotes are opened and closed as needed, since control characters stand outside them: A, line
  // feed, B becomes 'A'#10'B'.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) {
      if (quoted) out += '\'';
      quoted = false;
      out += '#' + std::to_string(c);
      ++i;
      continue;
    }
    if (!quoted) out += '\'';
    quoted = true;
    // A reader refuses bytes that are not UTF-8: each goes out as U+FFFD.
    const std::size_t n = Utf8Length(text, i);
    out += n ? text.substr(i, n) : std::string_view("\xEF\xBF\xBD");
    // The quote itself was copied just above; this second one doubles it, so that a reader does
    // not take it for the end of the string.
    if (c == '\'') out += '\'';
    i += n ? n : 1;
  }
  if (quoted) out += '\'';
  // Empty text has opened no quotes, so the empty pair is supplied here.
  return out.empty() ? "''" : out;
}

namespace {

// Bit i stands for the name at index i, so bits 5 gives the first and third names. The limit of 64
// keeps the shift within the width of `bits`.
std::string Names(const TEnumInfo& info, std::uint64_t bits) {
  std::string out = "[";
  for (std::size_t i = 0; i < info.Names.size() && i < 64; ++i) {
    if (!((bits >> i) & 1u)) continue;
    if (out.size() > 1) out += ", ";
    out += info.Names[i];
  }
  return out + "]";
}

// Good for one Write, which moves the collected text out.
class TFormWriter {
 public:
  explicit TFormWriter(const TComponent* root) : root_(root) {}

  std::string Write() {
    WriteObject(*root_, 0);
    return std::move(out_);
  }

 private:
  void Line(int depth, std::string_view text) {
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
    out_ += text;
    out_ += '\n';
  }

  // A control goes inside its parent, a menu item inside its menu; everything else the
  // root owns inside the root.
  bool BelongsTo(const TComponent* c, const TComponent* container) const {
    if (const TComponent* parent = c->GetParentComponent()) return parent == container;
    return container == root_;
  }

  void WriteObject(const TComponent& comp, int depth) {
    Line(depth, Fmt("object %s: %s", {comp.Name(), comp.ClassName()}));
    WriteProperties(comp, "", depth + 1);
    // A container that orders its children (a menu) writes them in its order.
    const bool ordered = comp.GetChildren([&](TComponent* c) {
      if (!c->Name().empty()) WriteObject(*c, depth + 1);
    });
    // Used only when the container did not hand out its children itself; running both would write
    // them twice. A component without a name is passed over, and so is whatever it contains,
    // because its own WriteObject is never called.
    for (int i = 0; i < root_->ComponentCount() && !ordered; ++i) {
      const TComponent* c = root_->Components(i);
      if (!c->Name().empty() && BelongsTo(c, &comp)) WriteObject(*c, depth + 1);
    }
    Line(depth, "end");
  }

  void WriteProperties(const TPersistent& obj, const std::string& prefix, int depth) {
    for (const TPropInfo& p : obj.ClassType().Properties()) {
      const std::string name = prefix + std::string(p.Name);
      if (p.Kind == TTypeKind::Class) {
        // The object property's own rule decides for the whole group; past it, each property
        // inside is judged separately under a prefix such as "Font.".
        if (p.IsStored && !p.IsStored(obj)) continue;
        if (const TPersistent* sub = p.Get(obj).Object()) WriteProperties(*sub, name + ".", depth);
        continue;
      }
      if (!p.Get || !p.ShouldWrite(obj)) continue;
      const TPropValue v = p.Get(obj);
      switch (p.Kind) {
        case TTypeKind::Strings: {
          const auto& items = v.List();
          if (items.empty()) {
            Line(depth, name + ".Strings = ()");
            break;
          }
          Line(depth, name + ".Strings = (");
          // The closing parenthesis shares the line of the last item, so items a and b give 'a'
          // and then 'b').
          for (std::size_t i = 0; i < items.size(); ++i)
            Line(depth + 1, FormString(items[i]) + (i + 1 == items.size() ? ")" : ""));
          break;
        }
        case TTypeKind::Method:
          // A handler assigned in code has no name to write.
          if (!v.Str().empty()) Line(depth, name + " = " + v.Str());
          break;
        default:
          Line(depth, name + " = " + Scalar(p, v));
      }
    }
  }

  // Covers the kinds that fit on one line after the equals sign; WriteProperties deals with lists,
  // events and object properties before it gets here.
  static std::string Scalar(const TPropInfo& p, const TPropValue& v) {
    switch (p.Kind) {
      case TTypeKind::Integer:
        // The first name in the map with this value is written; a value without a name goes out as
        // a number. The reader takes both forms.
        for (const TIdentMapEntry& e : p.Idents)
          if (e.Value == v.Int()) return std::string(e.Name);
        return std::to_string(v.Int());
      case TTypeKind::Boolean:
        return v.Int() ? "True" : "False";
      case TTypeKind::Enumeration:
        if (v.Int() >= 0 && static_cast<std::size_t>(v.Int()) < p.Enum->Names.size())
          return std::string(p.Enum->Names[static_cast<std::size_t>(v.Int())]);
        return std::to_string(v.Int());
      case TTypeKind::Set:
        return Names(*p.Enum, static_cast<std::uint64_t>(v.Int()));
      case TTypeKind::Color:
        return ColorToString(static_cast<TColor>(v.Int()));
      case TTypeKind::String:
        return FormString(v.Str());
      // The bare name is enough, since the reader looks it up among the root's components; a null
      // reference becomes nil.
      case TTypeKind::Component: {
        const auto* ref = dynamic_cast<const TComponent*>(v.Object());
        return ref ? ref->Name() : "nil";
      }
      default:
        return {};
    }
  }

  const TComponent* root_;
  std::string out_;
};

}  // namespace

std::string WriteComponentText(const TComponent* root) { return root ? TFormWriter(root).Write() : std::string(); }

}  // namespace qtk
