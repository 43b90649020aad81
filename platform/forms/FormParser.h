#pragma once
/// \file
/// The text of a form file as a tree: objects with their property lines and nested objects.
/// Parsing checks the syntax only; what the names and values mean is the reader's business.
///
/// The text is UTF-8, optionally after a byte-order mark. Lines end in LF, CR or CR LF;
/// columns count characters from 1. Strings are quoted parts ('it''s') and character codes
/// (#13, #\$0A, a surrogate pair #55357#56832 for one character) written next to each other;
/// a quoted part that holds bytes that are not UTF-8 is refused. A value may be a
/// floating-point number (which no property takes) and an identifier may be qualified
/// (Form1.Edit1). What the format has and this system does not take is refused as not
/// supported: inherited and inline objects, the order index [n], binary data {...} and
/// collections <...>.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qtk_platform_export.h"

namespace qtk {

/// One value as written after `=`.
struct QTK_PLATFORM_EXPORT TFormValue {
  enum class TKind { Integer, Identifier, String, Set, List, Float };
  TKind Kind = TKind::Integer;
  std::int64_t Int = 0;
  std::string Text;               ///< an identifier, the decoded string, a float as written
  std::vector<TFormValue> Items;  ///< set elements (identifiers) or list items
  int Line = 0;
  int Column = 0;

  /// How a message shows the value: 'fsBogus', '12', the string 'abc', a set, an item list,
  /// the floating-point number 22.5.
  std::string Describe() const;
};

struct QTK_PLATFORM_EXPORT TFormProperty {
  std::string Path;  ///< "Font.Name"
  TFormValue Value;
  int Line = 0;
  int Column = 0;
};

struct QTK_PLATFORM_EXPORT TFormObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  int Column = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

/// Parses a whole form file; raises EReadError "SOURCE(line:column): context: what was expected".
QTK_PLATFORM_EXPORT TFormObject ParseFormText(std::string_view text, std::string_view sourceName);
/// Parses a single value in form-file syntax (for setting a property from a tool); errors
/// read "context: what was expected".
QTK_PLATFORM_EXPORT TFormValue ParseFormValue(std::string_view text, std::string_view context);

/// The length of the UTF-8 character that starts at `pos` of `text`: 1 to 4, or 0 when the
/// bytes there are not UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, cut short).
QTK_PLATFORM_EXPORT std::size_t Utf8Length(std::string_view text, std::size_t pos);

/// "SOURCE(line:column): context: reason", the shape of every form-file error; a column of
/// 0 leaves out ":column", a line of 0 "(line)", an empty source "SOURCE(line): ".
QTK_PLATFORM_EXPORT
std::string FormErrorMessage(std::string_view sourceName, int line, int column, std::string_view context,
                             std::string_view reason);
/// The same without a column.
QTK_PLATFORM_EXPORT
std::string FormErrorMessage(std::string_view sourceName, int line, std::string_view context,
                             std::string_view reason);

}  // namespace qtk
