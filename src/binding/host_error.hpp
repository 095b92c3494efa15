#pragma once
// Host errors: Node-API status names, `Error` objects built from a
// BindingError, and throwing them.

#include <node_api.h>

#include <string>

#include "binding/binding_error.hpp"

namespace varno::binding {

// "GenericFailure" for napi_generic_failure, and so on for every status.
const char* status_name(napi_status status);

// A BindingError carrying a failed call's status.
BindingError status_error(napi_status status, std::string message);

// Makes a JavaScript `Error` with `code` set to the status name and `message`
// to the error's text; null if the host fails to make it.
napi_value create_host_error(napi_env env, const BindingError& error);

// Throws the error; an exception the host already has pending is replaced.
void throw_host_error(napi_env env, const BindingError& error);

}  // namespace varno::binding
