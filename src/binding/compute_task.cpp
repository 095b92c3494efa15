#include "binding/compute_task.hpp"

#include "binding/config_resolution.hpp"
#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"

namespace varno::binding {
namespace {

using platform::unexpected;

// The resolved configuration, with its path when it has one, as the library's
// source; without one the library takes it to come from "varno.toml", as it
// does a text.
config::ConfigSource library_source(ResolvedConfig resolved) {
  // Copied rather than made afresh: making a path splits it into components.
  // Never destroyed: pool threads may still copy it while the process exits.
  static const auto* const unnamed = new std::filesystem::path("varno.toml");
  return config::ReadConfig{std::move(resolved.config),
                            resolved.path ? std::filesystem::path(*resolved.path) : *unnamed};
}

}  // namespace

// The calling thread is the request's runtime: the library operation is one
// plain call on it (no scheduler is kept per thread).
platform::Expected<LintOutput, BindingError> run_lint_task(std::string source,
                                                           std::string_view path,
                                                           const std::optional<Options>& options) {
  auto resolved = resolve_binding_config(path, options);
  if (!resolved) return unexpected(std::move(resolved).error());
  lib::LintFindings findings;
  auto linted = lib::lint_document_findings(library_source(std::move(*resolved)), std::move(source),
                                            std::string(path), findings);
  if (!linted) return unexpected(generic_failure(std::move(linted).error().message));
  if (findings.empty()) return LintOutput{};
  return LintOutput{pack_lint_findings(findings)};
}

platform::Expected<FormatOutput, BindingError> run_format_task(
    std::string source, std::string_view path, const std::optional<Options>& options,
    std::size_t output_limit) {
  auto resolved = resolve_binding_config(path, options);
  if (!resolved) return unexpected(std::move(resolved).error());
  auto formatted = lib::format_document(library_source(std::move(*resolved)), std::move(source),
                                        std::string(path), output_limit);
  if (!formatted) return unexpected(generic_failure(std::move(formatted).error().message));
  return FormatOutput{pack_diagnostics(formatted->diagnostics), std::move(formatted->formatted)};
}

}  // namespace varno::binding
