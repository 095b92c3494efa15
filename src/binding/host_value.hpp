#pragma once
// Conversions between host values and the system's texts and JSON values.

#include <node_api.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "binding/binding_error.hpp"
#include "platform/expected.hpp"
#include "platform/json_value.hpp"

namespace varno::binding {

template <class T>
using HostResult = platform::Expected<T, BindingError>;

// The most nested arrays and objects, and the most values in all, that a host
// value may hold to become a JSON value.
inline constexpr std::uint32_t kJsonDepthLimit = 128;
inline constexpr std::uint32_t kJsonValueLimit = 1'000'000;

// "undefined", "null", "boolean", ... for messages.
const char* value_type_name(napi_valuetype type);

HostResult<napi_valuetype> type_of(napi_env env, napi_value value);

// A host string as UTF-8 text (the host has replaced lone surrogates); any
// other value fails with "StringExpected".
HostResult<std::string> string_from_host(napi_env env, napi_value value);

// The document text: as string_from_host, except that a lone surrogate stays
// visible as its three-byte surrogate form (platform::utf8_from_utf16), which
// the lexer reports, instead of turning into U+FFFD without a word. Only a
// text in which the host wrote a U+FFFD is read a second time, as UTF-16.
HostResult<std::string> source_from_host(napi_env env, napi_value value);

HostResult<napi_value> string_to_host(napi_env env, std::string_view text);

// Null, booleans, finite numbers, strings, arrays and objects (own enumerable
// string keys in the host's order). An `undefined` member is left out and an
// `undefined` array element becomes null, as JSON text writing does. Functions,
// symbols, external values, big integers and non-finite numbers have no JSON
// form and fail, as do values nested deeper than kJsonDepthLimit or holding
// more than kJsonValueLimit values.
HostResult<platform::JsonValue> json_from_host(napi_env env, napi_value value);

}  // namespace varno::binding
