#pragma once
// Reading the `Options` argument of the four text functions.

#include <node_api.h>

#include <optional>

#include "binding/host_value.hpp"
#include "binding/options.hpp"

namespace varno::binding {

// `undefined` and `null` mean no options. For anything else the two fields are
// fetched as properties (so a primitive yields options with neither field): `config` as
// `false`/`true`, a text or a `ConfigFile` {content, path}; `overrideConfig` as
// any JSON value.
HostResult<std::optional<Options>> options_from_host(napi_env env, napi_value value);

}  // namespace varno::binding
