#include "binding/export_registry.hpp"

#include <vector>

#include "binding/host_error.hpp"

namespace varno::binding {
namespace {

// A function-local static so that the initialisers of any translation unit can
// add to it before main-program statics are constructed.
std::vector<ExportEntry>& entries() {
  static std::vector<ExportEntry> list;
  return list;
}

}  // namespace

void add_export(ExportEntry entry) { entries().push_back(entry); }

napi_value register_exports(napi_env env, napi_value exports) {
  for (const ExportEntry& entry : entries()) {
    napi_value function = nullptr;
    napi_status status = entry.registrar(env, entry.name, &function);
    if (status == napi_ok) status = napi_set_named_property(env, exports, entry.name, function);
    if (status != napi_ok) {
      throw_host_error(env, status_error(status, entry.failure));
      return nullptr;
    }
  }
  return exports;
}

}  // namespace varno::binding
