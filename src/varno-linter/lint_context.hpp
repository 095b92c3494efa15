#pragma once
// The state of one lint run, which every lint task of the run shares: the TOML
// version in force, the configured levels of the rules, the source text and
// the request's list of findings, to which the tasks only append.
//
// Every syntax node kind has its own lint task; a task lints its node and then
// runs the tasks of its children one after another, in document order, so the
// findings stand in walk order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/config.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-linter/lint_warning.hpp"
#include "varno-linter/rule/order_groups.hpp"
#include "varno-text/span.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::linter {

// An element (a KEY_VALUE in an inline table, a value node in an array) and
// the COMMA node that follows it, if any.
struct CommaEntry {
  std::uint32_t element;
  std::optional<std::uint32_t> comma;
};

// A key-value as the tasks read it, found in one walk over its children: the
// KEY_VALUE node, the first key node of its first KEYS child and its first
// child of a value kind, each kNoNode when it has none.
struct KeyValueParts {
  static constexpr std::uint32_t kNoNode = UINT32_MAX;
  std::uint32_t key_value;
  std::uint32_t first_key;
  std::uint32_t value;
};

// Lists that the tasks of a run reuse from node to node instead of allocating
// them for each: the key-values and trailing commas of one header's body
// (headers do not nest), the lists of the ordering rules, and two stacks for
// the inline tables, which nest: each pushes its entries and key-values on
// top and takes them off when it is done.
//
// The root's own lists (its key-values, their trailing commas and its headers)
// stay filled while the headers below it are linted. Each thread keeps one
// scratch that its runs borrow one after another (runs do not nest): emptied,
// it keeps its room, and the next run allocates none of these lists again.
struct LintScratch {
  std::vector<KeyValueParts> header_key_values;
  std::vector<text::Span> trailing_commas;
  OrderGroupLists order_groups;
  std::vector<CommaEntry> comma_entries;
  std::vector<KeyValueParts> inline_key_values;
  std::vector<text::Span> root_trailing_commas;
  std::vector<std::uint32_t> root_headers;
  std::vector<KeyValueParts> root_key_values;

  // Empties every list; their room stays.
  void clear() {
    header_key_values.clear();
    trailing_commas.clear();
    order_groups.groups.clear();
    order_groups.items.clear();
    comma_entries.clear();
    inline_key_values.clear();
    root_trailing_commas.clear();
    root_headers.clear();
    root_key_values.clear();
  }

  // The bytes the lists hold room for.
  std::size_t room_bytes() const {
    return header_key_values.capacity() * sizeof(KeyValueParts) +
           trailing_commas.capacity() * sizeof(text::Span) +
           order_groups.groups.capacity() * sizeof(OrderGroupLists::Group) +
           order_groups.items.capacity() * sizeof(OrderGroupLists::Item) +
           comma_entries.capacity() * sizeof(CommaEntry) +
           inline_key_values.capacity() * sizeof(KeyValueParts) +
           root_trailing_commas.capacity() * sizeof(text::Span) +
           root_headers.capacity() * sizeof(std::uint32_t) +
           root_key_values.capacity() * sizeof(KeyValueParts);
  }
};

// The scratch of the calling thread's runs.
inline LintScratch& thread_scratch() {
  thread_local LintScratch scratch;
  return scratch;
}

// A run that grew the thread's lists past this many bytes lets them go as it
// ends, so that a large document's lists are not held after it.
inline constexpr std::size_t kKeptScratchBytes = std::size_t{64} << 10;

struct LintContext {
  // Decides how key texts decode and whether the v1.0.0 inline-table rules apply.
  text::TomlVersion toml_version = text::kDefaultTomlVersion;
  // The configured levels; an absent record or field means "warn".
  std::optional<config::LintRules> lint_rules;
  // The text the syntax tape covers; raw key texts are slices of it.
  std::string_view source;
  // Already holds the parse errors and the head-directive findings.
  std::vector<document::Diagnostic>& diagnostics;
  // Borrowed by the run from its thread; no task keeps anything in it across
  // a call.
  LintScratch& scratch = thread_scratch();
  // When set, the rules' findings are kept here, compact (each kind has one
  // code and one message), instead of as diagnostics: the caller places them
  // after the findings `diagnostics` held when the run began.
  std::vector<LintWarning>* warnings = nullptr;

  // One finding of a rule; nothing at level "off".
  void report(const LintWarning& warning) {
    if (warning.level == SeverityLevel::Off) return;
    if (warnings) {
      warnings->push_back(warning);
    } else {
      push_lint_warning(warning, diagnostics);
    }
  }

  // Hands the scratch back emptied, or freed when the run grew it large.
  ~LintContext() {
    scratch.clear();
    if (scratch.room_bytes() > kKeptScratchBytes) scratch = LintScratch{};
  }
};

}  // namespace varno::linter
