#pragma once
// Collects the module's exported functions while the module loads and sets them
// on the exports object when the host registers the module.

#include <node_api.h>

namespace varno::binding {

// Creates the host function of one export; `name` has no trailing NUL.
using Registrar = napi_status (*)(napi_env env, const char* name, napi_value* result);

struct ExportEntry {
  const char* name;     // JavaScript name
  Registrar registrar;  // creates the host function
  const char* failure;  // message when the host function cannot be created
};

// Called by the static initialisers, in load order.
void add_export(ExportEntry entry);

// Creates every collected function and sets it on `exports` in collection order.
// Throws a host error with the failing call's status and returns nullptr when
// one cannot be created.
napi_value register_exports(napi_env env, napi_value exports);

}  // namespace varno::binding
