/*
 * Turns a callback's host arguments into owned C++ values, and an escaped exception into a binding
 * error, for both calling roads.
 */
#include "binding/request_roads.hpp"

#include <new>

#include "platform/internal_error.hpp"

namespace varno::binding {

HostResult<CallArguments> read_call_arguments(napi_env env, napi_callback_info info) {
  // Node-API reads the array's capacity from `count` and writes back the number of arguments
  // passed, which may exceed five; slots without an argument become `undefined`, so a missing
  // source or path fails as a non-string.
  std::size_t count = 5;
  napi_value values[5] = {};
  if (const napi_status status = napi_get_cb_info(env, info, &count, values, nullptr, nullptr);
      status != napi_ok) {
    return platform::unexpected(status_error(status, "Failed to initialize napi function call."));
  }
  auto source = source_from_host(env, values[0]);
  if (!source) return platform::unexpected(std::move(source).error());
  auto path = string_from_host(env, values[1]);
  if (!path) return platform::unexpected(std::move(path).error());
  // Four arguments: index.js left `overrideConfig` out, as `undefined` after a
  // `config` that is no object, or unfetched after an object.
  auto options = count >= 4 ? options_from_fields(env, values[2], values[3], count >= 5 ? &values[4] : nullptr,
                                                  count == 4)
                            : options_from_host(env, values[2]);
  if (!options) return platform::unexpected(std::move(options).error());
  return CallArguments{std::move(*source), std::move(*path), std::move(*options)};
}

BindingError exception_error(std::exception_ptr exception) {
  try {
    // Rethrowing lets the handlers below choose by type, so `exception` must not be null.
    std::rethrow_exception(exception);
  } catch (const platform::InternalError& error) {
    return generic_failure(error.what());
  } catch (const std::bad_alloc&) {
    // `std::bad_alloc` is itself a `std::exception`: behind the general handler it would get the
    // "internal failure: " prefix instead of this text.
    return generic_failure("out of memory");
  } catch (const std::exception& error) {
    return generic_failure(std::string("internal failure: ") + error.what());
  } catch (...) {
    return generic_failure("internal failure");
  }
}

}  // namespace varno::binding
