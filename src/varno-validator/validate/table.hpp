#pragma once
// Table validation. The table's `Validate` (TableKind::validate) settles the
// schema: a configured sub-schema, a table record rebuilt from a schema that
// may describe tables, or the one in force; then it reads the table's
// directives and runs `validate_table` for a table record, a combinator step
// for a combinator, or a fixed answer. A schema known to stay in force for
// a table without directive lists, where no sub-schema is configured, goes
// to that step at once; a record that checks no more than the entries, the
// required names, the key counts, the name lists of dependencies and a
// "not", met by a table without directives or empty keys, is checked by a
// shorter form of `validate_table` made of those phases alone.
//
// `validate_table` works in phases: the keys the schema evaluates, the
// dependent schemas and the conditional; each entry's key and value
// (table_keys.cpp); the whole-table keywords; the keys as strings; the
// table's deprecation; and last the combinators. The entries' values go
// through `validate_value`, which brings nested tables back here.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/regex.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-validator/comment_directive/value.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {

// The compiled patterns of "patternProperties" with their schema entries,
// in the map's order; patterns that do not compile are left out.
struct TablePatterns {
  std::vector<std::string> texts;  // every pattern, compiled or not, for messages
  std::vector<std::pair<const platform::Regex*, std::string>> compiled;  // with their texts

  bool present = false;  // the schema has "patternProperties"
  // Whether a compiled pattern finds a match in `key` (a failed search is none).
  bool any_match(std::string_view key) const;
};

TablePatterns table_patterns(const schema::TableSchema& table_schema, ValidationRun& run);

// The working state of one `validate_table` run.
struct TableRun {
  const document::DocumentTreeTable& table;
  const ValuePath& path;
  const schema::TableSchema& schema;
  const CurrentSchema& in_force;
  ValidationRun& run;
  const directive::TableRules* rules;
  const document::DirectiveList* directives;  // the table's two lists joined
  TablePatterns patterns;
  // Whether the result carries every key the schema evaluates (see
  // ValidationRun::states_wanted); else it carries only those that members,
  // branches and dependent schemas evaluated.
  bool materialize_evaluated;

  EvaluationState evaluated{};
  std::vector<document::Diagnostic> diagnostics{};
  bool failed = false;
  // Whether a strict-mode finding that is dropped unread was made.
  bool strict_finding_made = false;
  EvaluationScore score{};
  // The candidates that collect_evaluated_keys validated, for the
  // combinator step to take.
  CandidateResults candidates{};

  // A needless disable of `rule_name` by the table's directives.
  void report_needless(std::string_view rule_name);
  // Whether the schema evaluates `key`, a key of the table that none of its
  // properties and none of its patterns names (those it evaluates anyway).
  bool is_evaluated_unmatched(std::string_view key) const;
};

// The keys the schema evaluates: its properties, the keys its patterns
// match, every key when it has "additionalProperties", the keys its
// combinator members that accept the table evaluate, and every key under
// "unevaluatedProperties" true. The "oneOf" and "anyOf" candidates' results
// are kept in the run's `candidates` when the combinator step will validate
// them alike (the table has no rules of its own).
EvaluationState collect_evaluated_keys(TableRun& table_run);

// The checks of one entry: its value against the schemas that apply to it,
// and its key against what the schema admits.
void check_table_entry(const document::TableEntry& entry, TableRun& table_run);

// Strict mode in force for a table: the document directive's, else the
// schema in force's, else the root document schema's, else the configured
// one; on when none is set.
bool strict_in_force(const ValidationRun& run, const CurrentSchema& in_force);

}  // namespace varno::validate
