#pragma once
// Test support: lint a source text and name each finding by its code, level
// and the text its range covers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::linter::testing {

// The linter's findings only, without the parse errors.
std::vector<document::Diagnostic> lint(std::string_view source, text::TomlVersion version = text::TomlVersion::V1_0_0,
                                       std::optional<config::LintRules> rules = std::nullopt);

// One finding as "code level `covered text`" ("^" marks an empty range after
// the text before it on the same line).
std::string describe(std::string_view source, const document::Diagnostic& diagnostic);
std::vector<std::string> describe_all(std::string_view source, const std::vector<document::Diagnostic>& diagnostics);

}  // namespace varno::linter::testing
