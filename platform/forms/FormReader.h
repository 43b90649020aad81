#pragma once
/// \file
/// Reading form files into a root component (a form): components are created by class name
/// and owned by the root, controls are parented to the windowed control that encloses them,
/// stored properties are applied in file order, events are linked to the root's handlers by
/// method name once every property is in place, and each component gets Loaded afterwards,
/// with reading over (the root no longer marked as loading), the root last so that its
/// Loaded sees a complete tree.
///
/// Errors raise EReadError "SOURCE(line:column): Component.Property: what was expected, found
/// what".
/// Components created by a failed read are freed again; the root keeps the properties that
/// were applied to it before the error.

#include <string_view>

#include "Classes.h"
#include "qtk_platform_export.h"

namespace qtk {

/// Reads `text` into `root`, whose class must be the one the file names (or derive from it).
QTK_PLATFORM_EXPORT void ReadComponentText(TComponent* root, std::string_view text, std::string_view sourceName);
/// Reads the compiled-in resource ":/res/NAME"; EResNotFound "Resource %s not found" when
/// there is none.
QTK_PLATFORM_EXPORT void ReadComponentResource(TComponent* root, std::string_view resourceName);

/// Sets one property of `root` or of a component it owns, from form-file value text:
/// SetPropertyByPath(form, "MyRotLab.Font.Color", "clRed"). The first part of the path may
/// name an owned component, else the path starts at the root. Setters run as in normal use
/// (not as loading); an event value is linked to the root's handler of that name. Raises
/// EReadError "PATH: what was expected, found what".
QTK_PLATFORM_EXPORT void SetPropertyByPath(TComponent* root, std::string_view path, std::string_view valueText);

}  // namespace qtk
