#pragma once
// The state of one lint run, which every lint task of the run shares: the TOML
// version in force, the configured levels of the rules, the source text and
// the request's list of findings, to which the tasks only append.
//
// Every syntax node kind has its own lint task; a task lints its node and then
// runs the tasks of its children one after another, in document order, so the
// findings stand in walk order.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-linter/rule/order_groups.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::linter {

// An element (a KEY_VALUE in an inline table, a value node in an array) and
// the COMMA node that follows it, if any.
struct CommaEntry {
  std::uint32_t element;
  std::optional<std::uint32_t> comma;
};

// Lists that the tasks of a run reuse from node to node instead of allocating
// them for each: the key-value groups and key-values of one header's body
// (headers do not nest), the lists of the ordering rules, and two stacks for
// the inline tables, which nest: each pushes its entries and key-values on
// top and takes them off when it is done.
struct LintScratch {
  std::vector<ast::KeyValueGroup> header_groups;
  std::vector<ast::KeyValue> header_key_values;
  OrderGroupLists order_groups;
  std::vector<CommaEntry> comma_entries;
  std::vector<ast::KeyValue> inline_key_values;
};

struct LintContext {
  // Decides how key texts decode and whether the v1.0.0 inline-table rules apply.
  text::TomlVersion toml_version = text::kDefaultTomlVersion;
  // The configured levels; an absent record or field means "warn".
  std::optional<config::LintRules> lint_rules;
  // The text the syntax tape covers; raw key texts are slices of it.
  std::string_view source;
  // Already holds the parse errors and the head-directive findings.
  std::vector<document::Diagnostic>& diagnostics;
  // Owned by the run; no task keeps anything in it across a call.
  LintScratch scratch{};
};

}  // namespace varno::linter
