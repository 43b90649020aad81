/*
 * Builds and searches the property tables that describe classes to form files. Each TClassInfo
 * merges its parent's finished table with its own properties when constructed, so later lookups
 * search one flat list. A registry maps class names to these descriptions without owning them.
 */
#include "TypInfo.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace qtk {

namespace {
std::map<std::string, const TClassInfo*, std::less<>>& Registry() {
  // Built on first use, so a class can be registered even during static initialisation.
  static std::map<std::string, const TClassInfo*, std::less<>> registry;
  return registry;
}
}  // namespace

std::optional<int> TEnumInfo::Ordinal(std::string_view ident) const {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], ident)) return static_cast<int>(i);
  return std::nullopt;
}

bool TPropInfo::ShouldWrite(const TPersistent& obj) const {
  if (IsStored && !IsStored(obj)) return false;
  // A Class value is a pointer to the sub-object, so comparing it would say nothing about the
  // contents.
  if (Default && Get && Kind != TTypeKind::Class && Get(obj) == *Default) return false;
  return true;
}

TClassInfo::TClassInfo(std::string_view name, const TClassInfo* parent, std::vector<TPropInfo> props,
                       Factory create)
    : name_(name), parent_(parent), props_(parent ? Inherit(*parent, std::move(props)) : std::move(props)),
      create_(std::move(create)) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const TPropInfo& p : props_)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// With parent properties Name and Tag and own properties Tag and Left, the result is Name, the own
// Tag, Left.
std::vector<TPropInfo> Inherit(const TClassInfo& parent, std::vector<TPropInfo> own) {
  std::vector<TPropInfo> all = parent.Properties();
  for (TPropInfo& p : own) {
    auto same = std::find_if(all.begin(), all.end(), [&](const TPropInfo& q) { return SameText(q.Name, p.Name); });
    if (same != all.end())
      *same = std::move(p);
    else
      all.push_back(std::move(p));
  }
  return all;
}

void RegisterClass(const TClassInfo& cls) { Registry()[std::string(cls.Name())] = &cls; }

// Scans the entries because the map orders keys by case, while class names match in any case.
const TClassInfo* FindClass(std::string_view name) {
  for (const auto& [key, cls] : Registry())
    if (SameText(key, name)) return cls;
  return nullptr;
}

std::vector<const TClassInfo*> RegisteredClasses() {
  std::vector<const TClassInfo*> out;
  for (const auto& entry : Registry()) out.push_back(entry.second);
  return out;
}

}  // namespace qtk
