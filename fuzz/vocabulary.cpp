// The names a form file may use, for the fuzz targets: every registered class of the suite
// and the demo, every property path (Font.Name), every enumeration and set identifier, the
// colour and character-set names.
//
//   fuzz_vocabulary dict             prints the names as libFuzzer dictionary entries
//   fuzz_vocabulary seeds DIR        writes one form per class into DIR: the demo's form with
//                                    a component of the class added, naming every published
//                                    property with its value and every event with a handler
//                                    of the demo that fits it (the events that none fits go
//                                    into one more file, which does not read)
//   fuzz_vocabulary check DICT DIR.. fails unless DICT and each DIR name every class and
//                                    property (a seed file of each DIR must name it)
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Colors.h"
#include "Font.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "FuzzSupport.h"
#include "TypInfo.h"
#include "mainfrm.h"

using namespace qtk;

namespace {

// A component of every class that a form file can create, owned by one form.
struct TSpecimens {
  TForm form{nullptr};
  std::vector<std::pair<const TClassInfo*, TComponent*>> items;
  TSpecimens() {
    form.SetName("Form");
    for (const TClassInfo* cls : RegisteredClasses()) {
      if (!cls->CanCreate() || cls->InheritsFrom(TForm::StaticClass())) continue;
      TComponent* c = cls->Create(&form);
      if (!c) continue;
      c->SetName(std::string("X") + std::string(cls->Name()).substr(1));
      if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(&form);
      items.emplace_back(cls, c);
    }
  }
};

// Every property path of `obj` ("Font.Name"), and with `lines` its value as a form names it.
// A handler of `form` that the event `p` of `obj` takes.
std::string FittingHandler(TPersistent& obj, const TPropInfo& p, const TForm1& form) {
  const TMethodTable* table = form.MethodTable();
  for (const std::string& name : table->Names())
    if (p.Bind && p.Bind(obj, *table, name)) return name;
  return {};
}

void Walk(TPersistent& obj, const std::string& prefix, std::set<std::string>& paths, std::set<std::string>& idents,
          std::vector<std::string>* lines, const TForm1* demo = nullptr, std::vector<std::string>* unbound = nullptr) {
  for (const TPropInfo& p : obj.ClassType().Properties()) {
    const std::string path = prefix + std::string(p.Name);
    if (p.Kind == TTypeKind::Class) {
      if (p.Get)
        if (TPersistent* sub = p.Get(obj).Object()) Walk(*sub, path + ".", paths, idents, lines, demo, unbound);
      continue;
    }
    // An item list is written as Items.Strings.
    paths.insert(p.Kind == TTypeKind::Strings ? path + ".Strings" : path);
    if (p.Enum)
      for (std::string_view n : p.Enum->Names) idents.insert(std::string(n));
    for (const TIdentMapEntry& e : p.Idents) idents.insert(std::string(e.Name));
    if (!lines) continue;
    if (p.Kind == TTypeKind::Method) {
      if (const std::string handler = demo ? FittingHandler(obj, p, *demo) : std::string(); !handler.empty())
        lines->push_back(path + " = " + handler);
      else if (unbound)
        unbound->push_back(path + " = Unbound");
      continue;
    }
    if (p.Kind == TTypeKind::Component) {
      // A component of the demo that fits, named as other writers do (Form1.Name).
      std::string name = "nil";
      for (int i = 0; demo && p.RefClass && i < demo->ComponentCount(); ++i)
        if (demo->Components(i)->InheritsFrom(*p.RefClass)) {
          name = demo->Name() + "." + demo->Components(i)->Name();
          break;
        }
      lines->push_back(path + " = " + name);
      continue;
    }
    if (!p.Get || !p.Set) continue;
    const TPropValue v = p.Get(obj);
    std::string value;
    switch (p.Kind) {
      case TTypeKind::Integer: value = std::to_string(v.Int()); break;
      case TTypeKind::Boolean: value = v.Int() ? "True" : "False"; break;
      case TTypeKind::Enumeration:
        value = v.Int() >= 0 && static_cast<std::size_t>(v.Int()) < p.Enum->Names.size()
                    ? std::string(p.Enum->Names[static_cast<std::size_t>(v.Int())])
                    : std::to_string(v.Int());
        break;
      case TTypeKind::Set: {
        value = "[";
        for (std::size_t i = 0; i < p.Enum->Names.size() && i < 64; ++i)
          if ((static_cast<std::uint64_t>(v.Int()) >> i) & 1u)
            value += (value.size() > 1 ? ", " : "") + std::string(p.Enum->Names[i]);
        value += "]";
        break;
      }
      case TTypeKind::Color: value = ColorToString(static_cast<TColor>(v.Int())); break;
      case TTypeKind::String: value = FormString(v.Str()); break;
      case TTypeKind::Strings:
        lines->push_back(path + ".Strings = (\n      'one'\n      'two')");
        continue;
      default: continue;
    }
    lines->push_back(path + " = " + value);
  }
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "dict" && !(mode == "seeds" && argc == 3) && !(mode == "check" && argc >= 4)) {
    std::fprintf(stderr, "usage: %s dict | seeds DIR | check DICT DIR...\n", argv[0]);
    return 2;
  }
  fuzz::Init();
  TSpecimens specimens;
  std::set<std::string> classes{"TForm", "TForm1"}, paths, idents;
  for (const TClassInfo* cls : RegisteredClasses()) classes.insert(std::string(cls->Name()));
  Walk(specimens.form, "", paths, idents, nullptr);
  {
    TForm1 demoForm(nullptr);
    Walk(demoForm, "", paths, idents, nullptr);
  }
  for (const auto& [cls, c] : specimens.items) Walk(*c, "", paths, idents, nullptr);
  for (const TColorIdent& c : ColorIdents()) idents.insert(std::string(c.Name));
  for (const TIdentMapEntry& e : CharsetIdents()) idents.insert(std::string(e.Name));

  if (mode == "dict") {
    for (const auto& n : classes) std::printf("%s\n", Quote(n).c_str());
    for (const auto& n : paths) std::printf("%s\n", Quote(n + " = ").c_str());
    for (const auto& n : idents) std::printf("%s\n", Quote(n).c_str());
    return 0;
  }
  if (mode == "seeds") {
    TForm1 demo(nullptr);
    ReadComponentResource(&demo, "TFORM1");
    bool failed = false;
    std::string form = FindResourceData("TFORM1").value_or("");
    form.erase(form.rfind("end"));  // the demo form's own end
    std::string unboundText = "object Form1: TForm1\n";
    auto write = [&](const std::string& file, const std::string& text) {
      std::ofstream(std::filesystem::path(argv[2]) / file) << text;
    };
    {
      // The form's own events and what the demo's form leaves out, after its components.
      TForm1 root(nullptr);
      std::vector<std::string> lines, unbound;
      std::set<std::string> unusedPaths, unusedIdents;
      Walk(root, "", unusedPaths, unusedIdents, &lines, &demo, &unbound);
      std::string text = form;
      for (const std::string& line : lines)
        if (line.rfind("On", 0) == 0 || form.find("\n  " + line.substr(0, line.find(" = ") + 3)) == std::string::npos)
          if (line.rfind("Name = ", 0) != 0) text += "  " + line + "\n";
      for (const std::string& line : unbound) unboundText += "  " + line + "\n";
      write("class-TForm1.dfm", text + "end\n");
    }
    for (const auto& [cls, c] : specimens.items) {
      std::vector<std::string> lines, unbound;
      std::set<std::string> unusedPaths, unusedIdents;
      Walk(*c, "", unusedPaths, unusedIdents, &lines, &demo, &unbound);
      const std::string head = "  object " + c->Name() + ": " + std::string(cls->Name()) + "\n";
      std::string text = form + head;
      for (const std::string& line : lines)
        if (line.rfind("Name = ", 0) != 0) text += "    " + line + "\n";
      text += "  end\nend\n";
      if (!unbound.empty()) {
        unboundText += head;
        for (const std::string& line : unbound) unboundText += "    " + line + "\n";
        unboundText += "  end\n";
      }
      write("class-" + std::string(cls->Name()) + ".dfm", text);
      // A seed that does not read would only reach the reader's error paths.
      try {
        const auto read = std::make_unique<TForm1>(nullptr);
        ReadComponentText(read.get(), text, cls->Name());
      } catch (const Exception& e) {
        std::fprintf(stderr, "the seed of %s does not read: %s\n", std::string(cls->Name()).c_str(), e.what());
        failed = true;
      }
    }
    // Events that no handler of the demo fits: a file that names them does not read.
    write("events-without-handler.dfm", unboundText + "end\n");
    return failed ? 1 : 0;
  }
  // check
  int missing = 0;
  const std::string dict = ReadAll(argv[2]);
  for (const auto& n : classes)
    if (dict.find(Quote(n)) == std::string::npos) ++missing, std::printf("%s: no entry for the class %s\n", argv[2], n.c_str());
  for (const auto& n : paths)
    if (dict.find(Quote(n + " = ")) == std::string::npos)
      ++missing, std::printf("%s: no entry for the property %s\n", argv[2], n.c_str());
  for (int i = 3; i < argc; ++i) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
      if (entry.is_regular_file()) all += ReadAll(entry.path());
    for (const auto& n : classes)
      if (all.find(": " + n + "\n") == std::string::npos)
        ++missing, std::printf("%s: no seed holds an object of class %s\n", argv[i], n.c_str());
    for (const auto& n : paths)
      if (all.find(n + " = ") == std::string::npos)
        ++missing, std::printf("%s: no seed sets the property %s\n", argv[i], n.c_str());
  }
  std::printf("%zu classes, %zu property paths, %zu identifiers; %d missing\n", classes.size(), paths.size(),
              idents.size(), missing);
  return missing ? 1 : 0;
}
