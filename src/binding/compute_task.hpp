#pragma once
// The compute tasks: everything a lint or format call does after its arguments
// are read and before its result object is built. They resolve the configuration, run the library
// operation on the calling thread and turn its outcome into output records or a
// "GenericFailure" error. They touch no host value, so they run on the
// JavaScript thread (lintSync, formatSync) and on pool threads (lint, format).

#include <optional>
#include <string>
#include <string_view>

#include "binding/binding_error.hpp"
#include "binding/js_diagnostic.hpp"
#include "binding/options.hpp"
#include "platform/expected.hpp"

namespace varno::binding {

// The source is taken over: the operation holds the only copy of the text.
platform::Expected<LintOutput, BindingError> run_lint_task(std::string source,
                                                           std::string_view path,
                                                           const std::optional<Options>& options);

platform::Expected<FormatOutput, BindingError> run_format_task(
    std::string source, std::string_view path, const std::optional<Options>& options);

}  // namespace varno::binding
