#pragma once
/// \file
/// The text of a form file as a tree: objects with their property lines and nested objects.
/// Parsing checks the syntax only; what the names and values mean is the reader's business.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qtk_platform_export.h"

namespace qtk {

/// One value as written after `=`.
struct QTK_PLATFORM_EXPORT TFormValue {
  enum class TKind { Integer, Identifier, String, Set, List };
  TKind Kind = TKind::Integer;
  std::int64_t Int = 0;
  std::string Text;               ///< an identifier or the decoded string
  std::vector<TFormValue> Items;  ///< set elements (identifiers) or list items
  int Line = 0;

  /// How a message shows the value: 'fsBogus', '12', the string 'abc', a set, an item list.
  std::string Describe() const;
};

struct QTK_PLATFORM_EXPORT TFormProperty {
  std::string Path;  ///< "Font.Name"
  TFormValue Value;
  int Line = 0;
};

struct QTK_PLATFORM_EXPORT TFormObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

/// Parses a whole form file; raises EReadError "SOURCE(line): context: what was expected".
QTK_PLATFORM_EXPORT TFormObject ParseFormText(std::string_view text, std::string_view sourceName);
/// Parses a single value in form-file syntax (for setting a property from a tool); errors
/// read "context: what was expected".
QTK_PLATFORM_EXPORT TFormValue ParseFormValue(std::string_view text, std::string_view context);

/// "SOURCE(line): context: reason", the shape of every form-file error; an empty source
/// leaves out "SOURCE(line): ".
QTK_PLATFORM_EXPORT
std::string FormErrorMessage(std::string_view sourceName, int line, std::string_view context,
                             std::string_view reason);

}  // namespace qtk
