/*
 * Turns Node-API statuses and BindingErrors into JavaScript exceptions. A failed call's status
 * becomes its name in `status_error`, and that name travels in the BindingError until it ends up
 * as the `code` of an `Error` object. Throwing builds on `create_host_error` and falls back to a
 * simpler host call when the object cannot be made.
 */
#include "binding/host_error.hpp"

#include <array>
#include <utility>

namespace varno::binding {
namespace {

// Indexed by napi_status.
constexpr std::array kStatusNames = {
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
    "CannotRunJs",
};
// The table is read by position, so a missing name would shift the later ones. 24 names must match
// a last status of 23; the check counts them but cannot see two names swapped.
static_assert(kStatusNames.size() == napi_cannot_run_js + 1);

}  // namespace

// The cast makes a negative status a huge index, so one comparison covers both ends; a status
// newer than the table is named like a generic failure.
const char* status_name(napi_status status) {
  const auto index = static_cast<std::size_t>(status);
  return index < kStatusNames.size() ? kStatusNames[index] : kGenericFailure;
}

BindingError status_error(napi_status status, std::string message) {
  return {status_name(status), std::move(message)};
}

napi_value create_host_error(napi_env env, const BindingError& error) {
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value result = nullptr;
  // The lengths are passed along, so a NUL inside the text does not cut it. The chain stops at the
  // first failing call.
  if (napi_create_string_utf8(env, error.status.data(), error.status.size(), &code) != napi_ok ||
      napi_create_string_utf8(env, error.message.data(), error.message.size(), &message) !=
          napi_ok ||
      napi_create_error(env, code, message, &result) != napi_ok) {
    return nullptr;
  }
  return result;
}

void throw_host_error(napi_env env, const BindingError& error) {
  bool pending = false;
  // `napi_throw` refuses to work while an exception is pending, so the old one has to be cleared
  // first.
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value discarded = nullptr;
    napi_get_and_clear_last_exception(env, &discarded);
  }
  if (napi_value host_error = create_host_error(env, error)) {
    napi_throw(env, host_error);
  } else {
    // Reached when the `Error` could not be built. This call takes C strings, so here a message
    // would end at its first NUL.
    napi_throw_error(env, error.status.c_str(), error.message.c_str());
  }
}

}  // namespace varno::binding
