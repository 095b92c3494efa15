#pragma once
// The raw results the native functions return, which index.js turns into
// `LintResult` {diagnostics} and `FormatResult` {diagnostics, formatted}:
//
// - packed diagnostics: [numbers, messages, strings, heads], where `numbers`
//   is a Uint32Array of kDiagnosticFields numbers per diagnostic
//   (js_diagnostic.hpp), `messages` an array of strings holding the messages
//   one after another, `strings` an array of the codes, source files and
//   messages held apart, and `heads` a Uint32Array of kHeadFields numbers per
//   distinct level, code and source file;
// - lint: null when there is no diagnostic, else the packed diagnostics;
// - format: the formatted text alone when there is no diagnostic, else the
//   packed diagnostics with the formatted text, when there is one, as a fifth
//   element.

#include <node_api.h>

#include "binding/host_value.hpp"
#include "binding/js_diagnostic.hpp"

namespace varno::binding {

HostResult<napi_value> lint_result_to_host(napi_env env, const LintOutput& output);

HostResult<napi_value> format_result_to_host(napi_env env, const FormatOutput& output);

}  // namespace varno::binding
