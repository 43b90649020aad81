#pragma once
// Exceptions of the platform and the message formatting they use.

#include <stdexcept>
#include <string>
#include <string_view>
#include <initializer_list>

namespace qtk {

// Whether two identifiers are equal ignoring ASCII case, as names in form files compare.
bool SameText(std::string_view a, std::string_view b);

// Replaces each "%s" (and "%d") in `pattern` with the next argument, in order.
std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// "Control '%s' has no parent window" and other misuse of a control.
class EInvalidOperation : public Exception { using Exception::Exception; };
// "Resource %s not found".
class EResNotFound : public Exception { using Exception::Exception; };
// "Cannot assign a %s to a %s".
class EConvertError : public Exception { using Exception::Exception; };
// Duplicate or invalid component names.
class EComponentError : public Exception { using Exception::Exception; };
// A malformed form file: the message names the resource, the line and what was expected.
class EReadError : public Exception { using Exception::Exception; };
// A class name the registry does not know.
class EClassNotFound : public Exception { using Exception::Exception; };
// A bitmap or image that cannot be decoded.
class EInvalidGraphic : public Exception { using Exception::Exception; };

inline constexpr std::string_view SParentRequired = "Control '%s' has no parent window";
inline constexpr std::string_view SResNotFound = "Resource %s not found";
inline constexpr std::string_view SAssignError = "Cannot assign a %s to a %s";
inline constexpr std::string_view SDuplicateName = "A component named %s already exists";
inline constexpr std::string_view SInvalidName = "''%s'' is not a valid component name";

}  // namespace qtk
