#pragma once
// Building the result objects: `LintResult` {diagnostics} and `FormatResult`
// {diagnostics, formatted}. Properties are plain data properties (writable,
// enumerable, configurable) and always defined in the same order.

#include <node_api.h>

#include <cstdint>
#include <vector>

#include "binding/host_value.hpp"
#include "binding/js_diagnostic.hpp"

namespace varno::binding {

// {line, column}
HostResult<napi_value> position_to_host(napi_env env, std::uint32_t line, std::uint32_t column);

// An array of {level, code, message, range: {start, end}, sourceFile}.
HostResult<napi_value> diagnostics_to_host(napi_env env, const std::vector<JsDiagnostic>& list);

HostResult<napi_value> lint_result_to_host(napi_env env, const LintOutput& output);

// `formatted` exists only when the output holds a text.
HostResult<napi_value> format_result_to_host(napi_env env, const FormatOutput& output);

}  // namespace varno::binding
