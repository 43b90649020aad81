#pragma once
/// \file
/// Exceptions of the platform and the message formatting they use.

#include <stdexcept>
#include <string>
#include <string_view>
#include <initializer_list>

#include "qtk_platform_export.h"

namespace qtk {

/// Whether two identifiers are equal ignoring ASCII case, as names in form files compare.
QTK_PLATFORM_EXPORT bool SameText(std::string_view a, std::string_view b);

/// Replaces each "%s" (and "%d") in `pattern` with the next argument, in order.
QTK_PLATFORM_EXPORT std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

class QTK_PLATFORM_EXPORT Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

/// "Control '%s' has no parent window" and other misuse of a control.
class QTK_PLATFORM_EXPORT EInvalidOperation : public Exception { using Exception::Exception; };
/// "Resource %s not found".
class QTK_PLATFORM_EXPORT EResNotFound : public Exception { using Exception::Exception; };
/// "Cannot assign a %s to a %s".
class QTK_PLATFORM_EXPORT EConvertError : public Exception { using Exception::Exception; };
/// Duplicate or invalid component names.
class QTK_PLATFORM_EXPORT EComponentError : public Exception { using Exception::Exception; };
/// A malformed form file: the message names the resource, the line and what was expected.
class QTK_PLATFORM_EXPORT EReadError : public Exception { using Exception::Exception; };
/// A class name the registry does not know.
class QTK_PLATFORM_EXPORT EClassNotFound : public Exception { using Exception::Exception; };
/// A bitmap or image that cannot be decoded.
class QTK_PLATFORM_EXPORT EInvalidGraphic : public Exception { using Exception::Exception; };

inline constexpr std::string_view SParentRequired = "Control '%s' has no parent window";
inline constexpr std::string_view SResNotFound = "Resource %s not found";
inline constexpr std::string_view SAssignError = "Cannot assign a %s to a %s";
inline constexpr std::string_view SDuplicateName = "A component named %s already exists";
inline constexpr std::string_view SInvalidName = "''%s'' is not a valid component name";

}  // namespace qtk
