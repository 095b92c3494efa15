// The module's exported functions. Their static initialisers live in this one
// translation unit so that they run, and register, in a fixed order.

#include <node_api.h>

#include "binding/export_registry.hpp"

#ifndef VARNO_VERSION
#error "VARNO_VERSION must be defined by the build"
#endif

namespace varno::binding {
namespace {

napi_value version_callback(napi_env env, napi_callback_info /*info*/) {
  napi_value result = nullptr;
  napi_create_string_utf8(env, VARNO_VERSION, NAPI_AUTO_LENGTH, &result);
  return result;
}

template <napi_callback Callback>
napi_status create_function(napi_env env, const char* name, napi_value* result) {
  return napi_create_function(env, name, NAPI_AUTO_LENGTH, Callback, nullptr, result);
}

struct Register {
  explicit Register(ExportEntry entry) { add_export(entry); }
};

const Register register_version{
    {"version", &create_function<version_callback>, "Failed to register function `version`"}};

}  // namespace
}  // namespace varno::binding

NAPI_MODULE_INIT() { return varno::binding::register_exports(env, exports); }
