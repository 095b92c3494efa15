#include "varno-validator/validate/table.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <variant>

#include "varno-validator/validate/container_frame.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-schema-store/schema/document_value_json.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"
#include "varno-validator/validate/value.hpp"

namespace varno::validate {
namespace {

using comment_directive::rule_level;
using config::SeverityLevel;
using document::Diagnostic;

// A table without a schema: each key is still checked for emptiness and its
// directives, and each value is walked, so that directives and sub-schemas
// configured further down still apply.
ValidationResult validate_table_without_schema(const document::DocumentTreeTable& table, const ValuePath& path,
                                               ValidationRun& run) {
  WalkFold fold;
  const ValidationRun::StatesScope states(run, false);
  for (const document::TableEntry& entry : table.entries) {
    fold.add(KeyKind::validate(entry.key, path, nullptr, run));
    ChildPath child(path, entry.key.text, schema::StringKeyHash{}(entry.key.text));
    fold.add(validate_value(entry.value, child, nullptr, run));
  }
  return std::move(fold).result();
}

// The table against each dependent schema whose key it holds, by key: the
// failures, for the phases that report them in the schema's order.
using DependentResults = std::unordered_map<std::string, ValidationResult>;

template <class Pairs>
DependentResults validate_dependent_schemas(TableRun& table_run, const Pairs& pairs) {
  DependentResults results;
  for (const auto& [key, cell] : pairs) {
    if (table_run.table.entries.find(key) == nullptr) continue;
    Resolution resolution = resolve_cell(cell, table_run.in_force, table_run.run.context());
    if (const std::string* error = resolution.error()) {
      static const std::optional<comment_directive::WarnRuleOptions> kAbsent;
      if (auto warning = schema_resolution_warning(*error, table_run.table.range,
                                                   table_run.rules ? table_run.rules->schema_resolution : kAbsent)) {
        results.insert_or_assign(key, validation_failure_from_errors({std::move(*warning)}));
      }
      continue;
    }
    const CurrentSchema* schema = resolution.schema();
    if (schema == nullptr) continue;
    const ValidationRun::StatesScope states(table_run.run, true);
    ValidationResult result = TableKind::validate(table_run.table, table_run.path, schema, table_run.run);
    if (!result.matches()) result.failure().state = EvaluationState();
    EvaluationState state = result.state();
    table_run.evaluated.merge(std::move(state));
    if (!result.is_success()) results.insert_or_assign(key, std::move(result));
  }
  return results;
}

void report_dependent_result(TableRun& table_run, DependentResults& results, const std::string& key) {
  auto found = results.find(key);
  if (found == results.end()) return;
  ValidationFailure& failure = found->second.failure();
  for (Diagnostic& diagnostic : failure.diagnostics) table_run.diagnostics.push_back(std::move(diagnostic));
  table_run.failed |= failure.has_error;
  results.erase(found);
}

void check_dependent_required(TableRun& table_run, const std::string& key, const std::vector<std::string>& required) {
  if (table_run.table.entries.find(key) == nullptr) return;
  for (const std::string& name : required) {
    if (table_run.table.entries.find(name) != nullptr) continue;
    table_run.failed = true;
    push_error_rule_diagnostic(kind::TableDependencyRequired{key, name}, table_run.table.range, SeverityLevel::Error,
                               table_run.diagnostics);
  }
}

template <class Option>
const std::optional<Option>& table_rule(const directive::TableRules* rules,
                                        std::optional<Option> comment_directive::TableLintRules::*member) {
  static const std::optional<Option> kAbsent;
  return rules ? rules->*member : kAbsent;
}

// The table as a JSON object, for its schema's "const" and "enum".
platform::JsonValue table_json(const document::DocumentTreeTable& table) {
  platform::JsonObject object;
  object.reserve(table.entries.size());
  for (const document::TableEntry& entry : table.entries) {
    object.insert(std::string(entry.key.text), schema::document_value_to_json_value(entry.value));
  }
  return object;
}

void check_table_literals(TableRun& table_run) {
  const schema::TableSchema& table_schema = table_run.schema;
  const auto& const_rule = common_rule(table_run.rules, &comment_directive::CommonLintRules::const_value);
  const auto& enum_rule = table_run.rules ? comment_directive::enum_rule_option(*table_run.rules)
                                          : common_rule(table_run.rules, &comment_directive::CommonLintRules::enum_);
  std::optional<platform::JsonValue> json;
  if (table_schema.const_value || table_schema.enum_values) json = table_json(table_run.table);
  EvaluationScore& score = table_run.score;
  if (!table_schema.const_value) {
    if (is_off(const_rule)) table_run.report_needless("const-value");
  } else {
    const platform::JsonValue expected = *table_schema.const_value;
    const bool equal = expected == *json;
    ++score.value_checks;
    ++score.single_value_checks;
    score.value_check_matches += equal;
    score.single_value_check_matches += equal;
    if (!equal) {
      table_run.failed = true;
      push_error_rule_diagnostic(kind::Const{platform::json_display_text(expected), platform::json_display_text(*json)},
                                 table_run.table.range, rule_level(const_rule), table_run.diagnostics);
    }
  }
  if (!table_schema.enum_values) {
    if (is_off(enum_rule)) table_run.report_needless("enum");
  } else {
    const auto& allowed = *table_schema.enum_values;
    bool found = false;
    for (const platform::JsonObject& object : allowed) {
      if (platform::JsonValue(object) == *json) {
        found = true;
        break;
      }
    }
    ++score.value_checks;
    score.value_check_matches += found;
    if (allowed.size() == 1) {
      ++score.single_value_checks;
      score.single_value_check_matches += found;
    }
    if (!found) {
      table_run.failed = true;
      std::vector<std::string> texts;
      texts.reserve(allowed.size());
      for (const platform::JsonObject& object : allowed) texts.push_back(platform::json_display_text(object));
      push_error_rule_diagnostic(kind::Enum{std::move(texts), platform::json_display_text(*json)},
                                 table_run.table.range, rule_level(enum_rule), table_run.diagnostics);
    }
  }
}

void check_whole_table(TableRun& table_run, DependentResults& from_dependencies, DependentResults& from_schemas) {
  using R = comment_directive::TableLintRules;
  const document::DocumentTreeTable& table = table_run.table;
  const schema::TableSchema& table_schema = table_run.schema;
  const text::Span range = table.range;
  if (table_schema.required) {
    const auto& rule = table_rule(table_run.rules, &R::table_key_required);
    for (const std::string& name : *table_schema.required) {
      if (table.entries.find(name) != nullptr) {
        if (is_off(rule)) table_run.report_needless("table-key-required");
        if (table_run.run.scores_members()) {
          table_run.score.members.insert(MemberSet::PresentRequired,
                                         table_run.path.child_hash(accessor::Accessor(name)));
        }
      } else {
        table_run.failed = true;
        push_error_rule_diagnostic(kind::TableKeyRequired{name}, range, rule_level(rule), table_run.diagnostics);
      }
    }
  }
  const std::size_t count = table.entries.size();
  const auto& max_rule = table_rule(table_run.rules, &R::table_max_keys);
  if (table_schema.max_properties && *table_schema.max_properties < count) {
    table_run.failed = true;
    push_error_rule_diagnostic(kind::TableMaxKeys{*table_schema.max_properties, count}, range, rule_level(max_rule),
                               table_run.diagnostics);
  } else if (is_off(max_rule)) {
    table_run.report_needless("table-max-keys");
  }
  const auto& min_rule = table_rule(table_run.rules, &R::table_min_keys);
  if (table_schema.min_properties && *table_schema.min_properties > count) {
    table_run.failed = true;
    push_error_rule_diagnostic(kind::TableMinKeys{*table_schema.min_properties, count}, range, rule_level(min_rule),
                               table_run.diagnostics);
  } else if (is_off(min_rule)) {
    table_run.report_needless("table-min-keys");
  }
  if (table_schema.dependencies) {
    for (const auto& [key, dependency] : *table_schema.dependencies) {
      if (const auto* required = std::get_if<std::vector<std::string>>(&dependency)) {
        check_dependent_required(table_run, key, *required);
      } else {
        report_dependent_result(table_run, from_dependencies, key);
      }
    }
  }
  if (table_schema.dependent_required) {
    for (const auto& [key, required] : *table_schema.dependent_required) check_dependent_required(table_run, key, required);
  }
  if (table_schema.dependent_schemas) {
    for (const auto& [key, cell] : *table_schema.dependent_schemas) report_dependent_result(table_run, from_schemas, key);
  }
}

// The keys as strings, against "propertyNames" when the schema has one.
void check_keys(TableRun& table_run) {
  std::optional<CurrentSchema> key_schema;
  if (table_run.schema.property_names) {
    Resolution resolution = resolve_cell(table_run.schema.property_names, table_run.in_force, table_run.run.context());
    if (const std::string* error = resolution.error()) {
      static const std::optional<comment_directive::WarnRuleOptions> kAbsent;
      if (auto warning = schema_resolution_warning(*error, table_run.table.range,
                                                   table_run.rules ? table_run.rules->schema_resolution : kAbsent)) {
        table_run.diagnostics.push_back(std::move(*warning));
      }
    }
    if (const CurrentSchema* schema = resolution.schema()) key_schema = *schema;
    // A "propertyNames" that resolves to nothing leaves the keys unchecked.
    if (!key_schema) return;
  }
  for (const document::TableEntry& entry : table_run.table.entries) {
    // With no schema a key has only its directives and its emptiness to check.
    if (!key_schema && !entry.key.comment_directives && !entry.key.text.empty()) continue;
    ValidationResult result =
        KeyKind::validate(entry.key, table_run.path, key_schema ? &*key_schema : nullptr, table_run.run);
    if (result.is_success()) continue;
    for (Diagnostic& diagnostic : result.failure().diagnostics) table_run.diagnostics.push_back(std::move(diagnostic));
    table_run.failed |= result.failure().has_error;
  }
}

// Whether the table misses a key the schema requires or holds more or fewer
// keys than it allows: each fails the table whatever level its rule has.
bool fails_key_counts(const document::DocumentTreeTable& table, const schema::TableSchema& table_schema) {
  if (table_schema.required) {
    for (const std::string& name : *table_schema.required) {
      if (table.entries.find(name) == nullptr) return true;
    }
  }
  const std::size_t count = table.entries.size();
  return (table_schema.max_properties && *table_schema.max_properties < count) ||
         (table_schema.min_properties && *table_schema.min_properties > count);
}

// The keywords below are rare in the schemas a document meets, so their
// steps stand out of line: the path every table goes through stays short.

// The table against the schema forms of its "dependencies", by key.
[[gnu::noinline]] DependentResults validate_schema_dependencies(TableRun& table_run) {
  std::vector<std::pair<std::string, schema::SchemaCellPtr>> schema_forms;
  for (const auto& [key, dependency] : *table_run.schema.dependencies) {
    if (const auto* cell = std::get_if<schema::SchemaCellPtr>(&dependency)) schema_forms.emplace_back(key, *cell);
  }
  return validate_dependent_schemas(table_run, schema_forms);
}

[[gnu::noinline]] DependentResults validate_dependent_schema_map(TableRun& table_run) {
  return validate_dependent_schemas(table_run, *table_run.schema.dependent_schemas);
}

// The table against its "if"/"then"/"else": the keys it evaluates go to the
// table's, and a failure is kept without its state for the findings.
[[gnu::noinline]] std::optional<ValidationResult> validate_table_condition(TableRun& table_run,
                                                                           const Subject<TableKind>& subject) {
  ValidationResult result = validate_if_then_else(subject, *table_run.schema.if_then_else, table_run.in_force);
  EvaluationState state = result.state();
  table_run.evaluated.merge(std::move(state));
  if (result.is_success()) return std::nullopt;
  result.failure().state = EvaluationState();
  return result;
}

[[gnu::noinline]] void take_table_condition(TableRun& table_run, ValidationResult& condition) {
  ValidationFailure& failure = condition.failure();
  for (Diagnostic& diagnostic : failure.diagnostics) table_run.diagnostics.push_back(std::move(diagnostic));
  table_run.score.merge(std::move(failure.score));
  table_run.failed |= failure.has_error;
}

// Strict-mode findings of the table against a member schema are dropped:
// only the table schema's own strictness is reported.
[[gnu::noinline]] void drop_member_strict_findings(ValidationResult& combined) {
  ValidationFailure& failure = combined.failure();
  std::erase_if(failure.diagnostics,
                [](const Diagnostic& diagnostic) { return diagnostic.code == "table-strict-additional-keys"; });
  if (failure.diagnostics.empty() && !failure.has_error) combined = std::move(failure.state);
}

// The table's own checks as a result: a failure when they made a finding
// or failed, else the keys they evaluated. Takes the run's state.
ValidationResult own_result(TableRun& table_run) {
  table_run.evaluated.score = table_run.score;
  if (!table_run.diagnostics.empty() || table_run.failed) {
    return ValidationFailure{std::move(table_run.evaluated), std::move(table_run.diagnostics),
                             std::move(table_run.score), table_run.failed};
  }
  return std::move(table_run.evaluated);
}

ValidationResult validate_table(const document::DocumentTreeTable& table, const ValuePath& path,
                                const schema::TableSchema& table_schema, const CurrentSchema& in_force,
                                ValidationRun& run, const directive::TableRules* rules,
                                const document::DirectiveList* directives) {
  // Where a failure is read only as such, a table that fails on its key
  // counts fails at once, before any of its keys or members is validated.
  if (run.stops_at_failure() && fails_key_counts(table, table_schema)) {
    ValidationFailure failure;
    failure.has_error = true;
    return failure;
  }
  TableRun table_run{table,      path, table_schema, in_force, run, rules, directives, table_patterns(table_schema, run),
                     run.states_wanted()};
  table_run.evaluated = collect_evaluated_keys(table_run);
  const Subject<TableKind> subject{table, path, run, directives, rules};

  // The combinators do not depend on the table's own checks; where only the
  // verdict of a failure is read they go first, so that a table they reject
  // is not walked.
  std::optional<ValidationResult> combined;
  if (run.stops_at_failure()) {
    const ValidationRun::StrictDroppedScope strict_dropped(run);
    combined = validate_with_type_schema(subject, &table_schema.combinators, in_force, &table_run.candidates);
    if (!combined->matches()) return std::move(*combined);
  }

  DependentResults from_dependencies;
  if (table_schema.dependencies) [[unlikely]] from_dependencies = validate_schema_dependencies(table_run);
  DependentResults from_schemas;
  if (table_schema.dependent_schemas) [[unlikely]] {
    from_schemas = validate_dependent_schema_map(table_run);
  }

  std::optional<ValidationResult> condition;
  if (table_schema.if_then_else) [[unlikely]] condition = validate_table_condition(table_run, subject);

  {
    const ValidationRun::StatesScope states(run, false);
    for (const document::TableEntry& entry : table.entries) check_table_entry(entry, table_run);
    check_whole_table(table_run, from_dependencies, from_schemas);
    check_table_literals(table_run);
    check_keys(table_run);
  }

  if (table_run.diagnostics.empty() && table_schema.deprecation.is_deprecated()) [[unlikely]] {
    push_deprecated_warning(table_run.diagnostics, table_schema.deprecation, path, table.range, in_force, run, rules);
  }
  if (condition) [[unlikely]] take_table_condition(table_run, *condition);

  ValidationResult own = own_result(table_run);

  if (!combined) {
    const ValidationRun::StrictDroppedScope strict_dropped(run);
    combined = validate_with_type_schema(subject, &table_schema.combinators, in_force, &table_run.candidates);
  }
  if (!combined->is_success()) drop_member_strict_findings(*combined);
  return merge_validation_results(std::move(own), std::move(*combined));
}

// Whether a table record asks nothing of a table beyond its entries' keys
// and values, its required names and key counts, the name lists of
// "dependencies" and "dependentRequired", and a "not": no pattern, no
// unevaluated keys, no key schema, no dependent schema, no literal, no
// deprecation, no conditional and no member list. Most records of a
// manifest's schema are of this form.
bool is_plain_table_record(const schema::TableSchema& record) {
  const schema::SchemaCombinators& combinators = record.combinators;
  if (record.pattern_properties || record.unevaluated_properties || record.unevaluated_properties_schema ||
      record.property_names || record.dependent_schemas || record.const_value || record.enum_values ||
      record.deprecation.is_deprecated() || record.if_then_else || combinators.one_of || combinators.any_of ||
      combinators.all_of) {
    return false;
  }
  if (!record.dependencies) return true;
  return std::all_of(record.dependencies->begin(), record.dependencies->end(), [](const auto& pair) {
    return std::holds_alternative<std::vector<std::string>>(pair.second);
  });
}

// Whether the table or one of its keys carries a directive, or a key is empty.
bool holds_directives_or_empty_keys(const document::DocumentTreeTable& table) {
  if (table.comment_directives() || table.inner_comment_directives() || table.dangling_comment_directives()) return true;
  for (const document::TableEntry& entry : table.entries) {
    if (entry.key.text.empty() || entry.key.comment_directives) return true;
  }
  return false;
}

// validate_table for a plain record (is_plain_table_record) and a table
// without directives or empty keys (holds_directives_or_empty_keys), with no
// rules: the same results and steps, without the phases such a
// record leaves empty.
ValidationResult validate_plain_table(const document::DocumentTreeTable& table, const ValuePath& path,
                                      const schema::TableSchema& record, const CurrentSchema& in_force,
                                      ValidationRun& run) {
  if (run.stops_at_failure() && fails_key_counts(table, record)) {
    ValidationFailure failure;
    failure.has_error = true;
    return failure;
  }
  TableRun table_run{table, path, record, in_force, run, nullptr, nullptr, TablePatterns{}, run.states_wanted()};
  if (table_run.materialize_evaluated) {
    // No pattern and no member list: the properties, or every key under
    // "additionalProperties".
    const bool every_key = record.additional_properties.has_value();
    for (const document::TableEntry& entry : table.entries) {
      if (every_key || record.properties->contains(entry.key.text)) {
        table_run.evaluated.evaluated_keys.insert(std::string(entry.key.text));
      }
    }
  }
  const bool has_not = record.combinators.not_schema.has_value();
  const Subject<TableKind> subject{table, path, run, nullptr, nullptr};
  std::optional<ValidationResult> combined;
  // The "not" alone makes up the combinator part.
  if (has_not && run.stops_at_failure()) {
    const ValidationRun::StrictDroppedScope strict_dropped(run);
    combined = validate_not_schema(subject, *record.combinators.not_schema, in_force);
    if (!combined->matches()) return std::move(*combined);
  }
  {
    const ValidationRun::StatesScope states(run, false);
    for (const document::TableEntry& entry : table.entries) check_table_entry(entry, table_run);
    DependentResults no_results;
    check_whole_table(table_run, no_results, no_results);
  }
  ValidationResult own = own_result(table_run);
  // Without combinators their part is a success that adds nothing.
  if (!has_not) return own;
  if (!combined) {
    const ValidationRun::StrictDroppedScope strict_dropped(run);
    combined = validate_not_schema(subject, *record.combinators.not_schema, in_force);
  }
  if (!combined->is_success()) drop_member_strict_findings(*combined);
  return merge_validation_results(std::move(own), std::move(*combined));
}

}  // namespace

void TableRun::report_needless(std::string_view rule_name) {
  directive::report_unused_rule_disables_in_chain(diagnostics, directives_of(table.comment_directives()),
                                                  directives_of(table.inner_comment_directives()), rules, rule_name);
}


bool table_candidate_fails_at_once(const document::DocumentTreeTable& table, const CurrentSchema& candidate,
                                   ValidationRun& run) {
  if (!run.stops_at_failure() || has_sub_schemas(run.context())) return false;
  const schema::TableSchema* table_schema = candidate.value_schema->as_table();
  if (table_schema == nullptr || !fails_key_counts(table, *table_schema)) return false;
  return !derive_type_schema(&candidate, TableKind::json_type, TableKind::derive_forms, run);
}

namespace {

// Whether a table record checks nothing but the table's required keys and
// key counts (and strict mode over its keys): no keyword reaches its
// entries' values or evaluates keys, and it has no combinator, conditional,
// literal or deprecation.
bool checks_only_key_counts(const schema::TableSchema& record) {
  return record.properties->size() == 0 && !record.pattern_properties && !record.additional_properties &&
         !record.additional_properties_schema && !record.unevaluated_properties &&
         !record.unevaluated_properties_schema && !record.property_names && !record.dependencies &&
         !record.dependent_required && !record.dependent_schemas && !record.const_value && !record.enum_values &&
         !record.deprecation.is_deprecated() && !record.if_then_else && !has_combinators(&record.combinators);
}

}  // namespace

bool table_trial_is_final(const document::DocumentTreeTable& table, const CurrentSchema& member, ValidationRun& run) {
  if (!run.drops_strict_findings() || run.below_candidate() || has_sub_schemas(run.context())) return false;
  const schema::TableSchema* record = member.value_schema->as_table();
  if (record == nullptr || !checks_only_key_counts(*record) || holds_directives_or_empty_keys(table)) return false;
  // No schema rebuilt for tables takes the member's place.
  return !derive_type_schema(&member, TableKind::json_type, TableKind::derive_forms, run);
}

namespace {

// Whether the record has a keyword that checks the table or its entries
// besides its combinators.
bool checks_beyond_combinators(const schema::TableSchema& record) {
  return record.properties->size() != 0 || record.pattern_properties || record.additional_properties ||
         record.additional_properties_schema || record.unevaluated_properties ||
         record.unevaluated_properties_schema || record.property_names || record.required || record.dependencies ||
         record.dependent_required || record.dependent_schemas || record.min_properties || record.max_properties ||
         record.const_value || record.enum_values || record.deprecation.is_deprecated() || record.if_then_else;
}

}  // namespace

const schema::SchemaCombinators* table_verdict_combinators(const document::DocumentTreeTable& table,
                                                           const CurrentSchema& schema, ValidationRun& run) {
  if (!run.verdict_only() || has_sub_schemas(run.context())) return nullptr;
  const schema::TableSchema* table_schema = schema.value_schema->as_table();
  if (table_schema == nullptr) return nullptr;
  const schema::TableSchema& record = *table_schema;
  if (checks_beyond_combinators(record) || holds_directives_or_empty_keys(table)) return nullptr;
  if (derive_type_schema(&schema, TableKind::json_type, TableKind::derive_forms, run)) return nullptr;
  return &record.combinators;
}

bool table_combinators_fail_at_once(const document::DocumentTreeTable& table,
                                    const schema::SchemaCombinators& combinators, const CurrentSchema& in_force,
                                    ValidationRun& run) {
  if (!combinators.any_of || combinators.one_of || combinators.all_of || combinators.not_schema) return false;
  const schema::AnyOfSchema& any_of = *combinators.any_of;
  if (any_of.not_schema || any_of.if_then_else) return false;
  std::optional<ResolvedMembers> members = resolve_members(any_of.schemas, in_force, run.context());
  // No member that applies makes the "anyOf" a match.
  if (!members || !members->errors.empty() || members->schemas().empty()) return false;
  for (const CurrentSchema& member : members->schemas()) {
    const schema::TableSchema* record = member.value_schema->as_table();
    if (record == nullptr || has_combinators(&record->combinators) || record->if_then_else || record->dependencies ||
        record->dependent_schemas) {
      return false;
    }
    if (!table_candidate_fails_at_once(table, member, run)) return false;
  }
  // The step of the combinators' own validation, then two for each member:
  // its own and the one its table validation would count.
  const std::size_t steps = 1 + 2 * members->schemas().size();
  for (std::size_t i = 0; i < steps; ++i) run.count_step();
  return true;
}

namespace {

// The table record a settled entry holds, read in place (not through a
// reference into another document) and with no reference beside its
// keywords, so that resolving it gives that record and no schema rebuilt
// for tables replaces it; else null.
const schema::TableSchema* settled_table_record(const schema::ReferableValueSchema& entry) {
  const schema::ResolvedSchema* resolved = entry.as_resolved();
  if (resolved == nullptr || resolved->schema_uri) return nullptr;
  const schema::SchemaNode* node = resolved->node.get();
  if (node && node->has_semantic_reference_siblings(TableKind::json_type, true)) return nullptr;
  return resolved->value_schema->as_table();
}

}  // namespace

bool table_not_target_fails_at_once(const document::DocumentTreeTable& table, const schema::SchemaCellPtr& cell,
                                    ValidationRun& run) {
  if (!run.verdict_only() || has_sub_schemas(run.context()) || !cell) return false;
  const schema::ReferableValueSchema* settled = cell->settled();
  if (settled == nullptr) return false;
  const schema::TableSchema* target = settled_table_record(*settled);
  if (target == nullptr) return false;
  const schema::TableSchema& record = *target;
  // What table_verdict_combinators asks of the record and of the table.
  if (checks_beyond_combinators(record) || holds_directives_or_empty_keys(table)) return false;
  // What table_combinators_fail_at_once asks of the combinators and members.
  const schema::SchemaCombinators& combinators = record.combinators;
  if (!combinators.any_of || combinators.one_of || combinators.all_of || combinators.not_schema) return false;
  const schema::AnyOfSchema& any_of = *combinators.any_of;
  if (any_of.not_schema || any_of.if_then_else || !any_of.schemas) return false;
  const std::vector<schema::ReferableValueSchema>* members = any_of.schemas->settled();
  if (members == nullptr || members->empty()) return false;
  for (const schema::ReferableValueSchema& member : *members) {
    const schema::TableSchema* member_record = settled_table_record(member);
    if (member_record == nullptr || has_combinators(&member_record->combinators) || member_record->if_then_else ||
        member_record->dependencies || member_record->dependent_schemas || !fails_key_counts(table, *member_record)) {
      return false;
    }
  }
  // The steps table_combinators_fail_at_once counts.
  const std::size_t steps = 1 + 2 * members->size();
  for (std::size_t i = 0; i < steps; ++i) run.count_step();
  return true;
}

ValidationResult TableKind::validate(const Value& table, const ValuePath& path, const CurrentSchema* schema,
                                     ValidationRun& run) {
  if (container_schema_settled<TableKind>(table, schema, run)) {
    run.count_step();
    const schema::TableSchema* record = schema->value_schema->as_table();
    if (record == nullptr) return validate_other_form(Subject<TableKind>{table, path, run, nullptr, nullptr}, *schema);
    if (is_plain_table_record(*record) && !holds_directives_or_empty_keys(table)) {
      return validate_plain_table(table, path, *record, *schema, run);
    }
    return validate_table(table, path, *record, *schema, run, nullptr, nullptr);
  }
  return validate_container<TableKind>(
      table, path, schema, run, directive::read_table_value_directives,
      [&](const CurrentSchema& in_force, const directive::TableRules* rules,
          const document::DirectiveList* directives) -> std::optional<ValidationResult> {
        const schema::TableSchema* table_schema = in_force.value_schema->as_table();
        if (table_schema == nullptr) return std::nullopt;
        return validate_table(table, path, *table_schema, in_force, run, rules, directives);
      },
      validate_table_without_schema);
}

}  // namespace varno::validate
