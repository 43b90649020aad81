#pragma once
/// \file
/// Writing a root component (a form) and the components it owns as form-file text that the
/// reader reads back to the same text.

#include <string>
#include <string_view>

#include "Classes.h"
#include "qtk_platform_export.h"

namespace qtk {

/// `object Name: TClass`, the properties that their stored rules and defaults ask for in
/// declaration order (object properties as Font.Name = ...), the nested objects, `end`;
/// two spaces of indentation per level. A control is written inside the windowed control
/// that is its parent; the root's other components are written inside the root, all in
/// the order they were created.
QTK_PLATFORM_EXPORT std::string WriteComponentText(const TComponent* root);

/// A string in form-file syntax: quoted, quotes doubled, control characters as `#nn`, each
/// byte that is not UTF-8 as U+FFFD (a reader refuses such bytes).
QTK_PLATFORM_EXPORT std::string FormString(std::string_view text);

}  // namespace qtk
