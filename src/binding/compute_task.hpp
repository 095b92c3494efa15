#pragma once
// The compute tasks: everything a lint or format call does after its arguments
// are read and before its result object is built. They resolve the
// configuration, run the library operation on the calling thread and turn its
// outcome into output records or a "GenericFailure" error. They touch no host value, so they run on the
// JavaScript thread (lintSync, formatSync) and on pool threads (lint, format).

#include <cstddef>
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

// The longest JavaScript string, in UTF-16 code units, that the host can
// make: V8's limit on 64-bit hosts, (1 << 29) - 24 since Node 10. A formatted
// text is held to as many UTF-8 bytes (never more code units than bytes), so
// the host can always make its string.
inline constexpr std::size_t kLargestHostString = (std::size_t{1} << 29) - 24;

// A formatted text longer than `output_limit` bytes fails as "GenericFailure"
// with the library's message: the arguments were fine, the result is too big.
platform::Expected<FormatOutput, BindingError> run_format_task(
    std::string source, std::string_view path, const std::optional<Options>& options,
    std::size_t output_limit = kLargestHostString);

}  // namespace varno::binding
