// The module's exported functions. Their static initialisers live in this one
// translation unit so that they run, and register, in a fixed order: "lint",
// "format", "version", "lintSync", "formatSync".

#include <node_api.h>

#include "binding/compute_task.hpp"
#include "binding/export_registry.hpp"
#include "binding/host_result.hpp"
#include "binding/request_roads.hpp"

#ifndef VARNO_VERSION
#error "VARNO_VERSION must be defined by the build"
#endif

namespace varno::binding {
namespace {

// Serves as the template argument of both `PromiseWork` and `run_sync`, so `lint` and `lintSync`
// share one computation and one conversion. `run` gets no `napi_env` and therefore makes no host
// call itself; `to_host` takes the output and builds the host value from it.
struct LintRequest {
  using Output = LintOutput;
  // Moves the source text out of `arguments`, so `arguments.source` must not be read afterwards
  // and `run` suits one call per set of arguments. The path and options are passed as they stand.
  static platform::Expected<Output, BindingError> run(CallArguments& arguments) {
    return run_lint_task(std::move(arguments.source), arguments.path, arguments.options);
  }
  static HostResult<napi_value> to_host(napi_env env, const Output& output) {
    return lint_result_to_host(env, output);
  }
};

struct FormatRequest {
  using Output = FormatOutput;
  // Consumes `arguments.source` in the same way as `LintRequest::run`.
  static platform::Expected<Output, BindingError> run(CallArguments& arguments) {
    return run_format_task(std::move(arguments.source), arguments.path, arguments.options);
  }
  static HostResult<napi_value> to_host(napi_env env, const Output& output) {
    return format_result_to_host(env, output);
  }
};

// On failure the host error is thrown first and nullptr returned, which leaves the exception for
// the JavaScript caller.
napi_value version_callback(napi_env env, napi_callback_info /*info*/) {
  auto text = string_to_host(env, VARNO_VERSION);
  if (text) return *text;
  throw_host_error(env, text.error());
  return nullptr;
}

// The callback is a template argument because `Registrar` has no parameter for one: each
// instantiation is a plain function that fits `ExportEntry::registrar`. NAPI_AUTO_LENGTH makes the
// host read `name` up to its NUL.
template <napi_callback Callback>
napi_status create_function(napi_env env, const char* name, napi_value* result) {
  return napi_create_function(env, name, NAPI_AUTO_LENGTH, Callback, nullptr, result);
}

// Constructing one is the registration; the object itself holds nothing. The order of the
// definitions below is therefore the order in which the properties are set on `exports`.
struct Register {
  explicit Register(ExportEntry entry) { add_export(entry); }
};

const Register register_lint{{"lint", &create_function<&PromiseWork<LintRequest>::start>,
                              "Failed to register function `lint`"}};
const Register register_format{{"format", &create_function<&PromiseWork<FormatRequest>::start>,
                                "Failed to register function `format`"}};
const Register register_version{
    {"version", &create_function<version_callback>, "Failed to register function `version`"}};
const Register register_lint_sync{{"lintSync", &create_function<&run_sync<LintRequest>>,
                                   "Failed to register function `lint_sync`"}};
const Register register_format_sync{{"formatSync", &create_function<&run_sync<FormatRequest>>,
                                     "Failed to register function `format_sync`"}};

}  // namespace
}  // namespace varno::binding

// The macro supplies `env` and `exports`. By the time the host calls this, the static initialisers
// above have filled the list.
NAPI_MODULE_INIT() { return varno::binding::register_exports(env, exports); }
