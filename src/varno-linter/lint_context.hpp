#pragma once
// The state of one lint run, which every lint task of the run shares: the TOML
// version in force, the configured levels of the rules, the source text and
// the request's list of findings, to which the tasks only append.
//
// Every syntax node kind has its own lint task; a task lints its node and then
// runs the tasks of its children one after another, in document order, so the
// findings stand in walk order.

#include <optional>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::linter {

struct LintContext {
  // Decides how key texts decode and whether the v1.0.0 inline-table rules apply.
  text::TomlVersion toml_version = text::kDefaultTomlVersion;
  // The configured levels; an absent record or field means "warn".
  std::optional<config::LintRules> lint_rules;
  // The text the syntax tape covers; raw key texts are slices of it.
  std::string_view source;
  // Already holds the parse errors and the head-directive findings.
  std::vector<document::Diagnostic>& diagnostics;
};

}  // namespace varno::linter
