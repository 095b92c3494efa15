#pragma once
// The error value that crosses into the host: a status name and a message. At
// the boundary it becomes a JavaScript `Error` whose `code` is the status name.

#include <string>

namespace varno::binding {

// Status names as the host reports them in `Error.code`.
inline constexpr const char* kGenericFailure = "GenericFailure";
inline constexpr const char* kInvalidArg = "InvalidArg";
inline constexpr const char* kStringExpected = "StringExpected";
inline constexpr const char* kCancelled = "Cancelled";

struct BindingError {
  std::string status;   // "GenericFailure" for every failure of the system's own
  std::string message;

  friend bool operator==(const BindingError&, const BindingError&) = default;
};

inline BindingError generic_failure(std::string message) {
  return {kGenericFailure, std::move(message)};
}

}  // namespace varno::binding
