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

// The same once the caller has fetched `config` from the object `value`, and
// maybe `overrideConfig` too (`given_override`, else fetched here after
// `config` is read), in the order options_from_host fetches them.
// `override_left_out` tells that the caller fetched `overrideConfig` after a
// `config` that is no object and found it `undefined`: it is then not fetched
// again. After an object `config` it is always fetched here.
HostResult<std::optional<Options>> options_from_fields(napi_env env, napi_value value, napi_value config,
                                                       const napi_value* given_override,
                                                       bool override_left_out = false);

}  // namespace varno::binding
