// The checks of each key-value entry of a table, and the keys a table schema
// evaluates.
//
// Strict mode, a rule of this tool rather than of JSON Schema: a table schema
// without "additionalProperties" is read as one that allows no other keys. A key that
// none of its properties or patterns covers then gets a warning that says
// how to open the table, or, beside "patternProperties", the key-pattern
// error.

#include <algorithm>
#include <iterator>
#include <utility>

#include "varno-document/tree_display.hpp"
#include "varno-validator/validate/combinators.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/table.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"
#include "varno-validator/validate/value.hpp"

namespace varno::validate {
namespace {

using comment_directive::rule_level;
using config::SeverityLevel;
using document::Diagnostic;

// Whether the schema view would find `value_schema` not deprecated, told
// without the view's guarded walk, which this check runs for every key under
// additionalProperties: a combinator that is not deprecated itself, with
// every member settled, whose first member that is not a null schema is a
// record (not a combinator) that is not deprecated either. False when it
// cannot be told so; the view then decides.
bool plainly_not_deprecated(const schema::ValueSchema& value_schema) {
  const schema::CombinatorFields* combinator = value_schema.as_combinator();
  if (combinator == nullptr || combinator->deprecation.is_deprecated()) return false;
  const std::vector<schema::ReferableValueSchema>* members = combinator->schemas->settled();
  if (members == nullptr) return false;
  for (const schema::ReferableValueSchema& member : *members) {
    const schema::ResolvedSchema* resolved = member.as_resolved();
    if (resolved == nullptr) return false;
    const schema::ValueSchema& record = *resolved->value_schema;
    if (record.kind() == schema::ValueSchema::Kind::Null) continue;
    if (record.is_combinator()) return false;
    bool deprecated = false;
    record.visit([&](const auto& fields) {
      if constexpr (requires { fields.deprecation; }) deprecated = fields.deprecation.is_deprecated();
    });
    return !deprecated;
  }
  return false;
}

// The deprecation of the schema of a key that no property or pattern names.
schema::Deprecation additional_deprecation(const schema::ValueSchema& value_schema) {
  if (plainly_not_deprecated(value_schema)) return schema::Deprecation::none();
  return schema_view_deprecation(value_schema);
}

// The state of one entry's checks.
struct EntryCheck {
  const document::TableEntry& entry;
  TableRun& table;
  ChildPath path;
  std::optional<directive::KeyRules> key_rules;
  EvaluationScore score{};
  bool matched = false;
  bool validated = false;
  bool value_ok = true;
  bool additional_applied = false;

  text::Span key_and_value() const { return document::cover(entry.key.range, entry.value.range()); }

  template <class Option>
  const std::optional<Option>& key_rule(std::optional<Option> comment_directive::KeyLintRules::*member) const {
    static const std::optional<Option> kAbsent;
    return key_rules ? (*key_rules).*member : kAbsent;
  }

  // A store error's warning at the key and value, unless the key's
  // directive switches "schema-resolution" off.
  void warn_unresolved(const std::string& error) {
    static const std::optional<comment_directive::WarnRuleOptions> kAbsent;
    if (auto warning = schema_resolution_warning(error, key_and_value(),
                                                 key_rules ? key_rules->schema_resolution : kAbsent)) {
      table.diagnostics.push_back(std::move(*warning));
    }
  }

  // A deprecation finding of the value's own validation covers the key too.
  void widen_deprecated_ranges(const CurrentSchema& schema, std::vector<Diagnostic>& diagnostics) const {
    if (!schema_view_deprecation(*schema.value_schema).is_deprecated()) return;
    const text::Span value_range = entry.value.range();
    for (Diagnostic& diagnostic : diagnostics) {
      if (diagnostic.code == "deprecated" && diagnostic.range == value_range) {
        diagnostic.range = key_and_value();
        diagnostic.source_file = std::nullopt;
      }
    }
  }

  // The value against a property's or a pattern's schema.
  void apply(const Resolution& resolution) {
    if (const std::string* error = resolution.error()) return warn_unresolved(*error);
    const CurrentSchema* schema = resolution.schema();
    if (schema == nullptr) return;
    ValidationResult result = validate_value(entry.value, path, schema, table.run);
    validated = true;
    if (!result.matches()) value_ok = false;
    if (table.run.scores_members()) {
      EvaluationScore copy = score_of(result);
      score.merge(std::move(copy));
    } else {
      score.merge_counts(score_of(result));
    }
    if (result.is_success()) [[likely]] return;
    take_failure(*schema, result.failure());
  }

  // The findings of the value's failed validation go to the table's.
  [[gnu::noinline]] void take_failure(const CurrentSchema& schema, ValidationFailure& failure) {
    widen_deprecated_ranges(schema, failure.diagnostics);
    for (Diagnostic& diagnostic : failure.diagnostics) table.diagnostics.push_back(std::move(diagnostic));
    table.failed |= failure.has_error;
  }

  // Below a rejected key the value is still walked when sub-schemas are
  // configured deeper down; otherwise nothing below it is reported.
  bool validate_value_without_schema() {
    if (!has_sub_schemas(table.run.context())) return false;
    ValidationResult result = validate_value(entry.value, path, nullptr, table.run);
    if (result.is_success()) return false;
    for (Diagnostic& diagnostic : result.failure().diagnostics) table.diagnostics.push_back(std::move(diagnostic));
    return result.failure().has_error;
  }

  void record_matched_member() {
    table.score.members.unite(score.members);
    if (!validated) return;
    if (!table.run.scores_members()) return;
    const MemberKey member = path.path().hash();
    if (value_ok && score.single_value_checks != 0 && score.single_value_checks == score.single_value_check_matches) {
      table.score.members.insert(MemberSet::ConstMatched, member);
    }
    table.score.members.insert(MemberSet::Evaluated, member);
    if (value_ok) table.score.members.insert(MemberSet::Valid, member);
  }

  // The value against "additionalProperties", with the schema's deprecation.
  // The deprecation is read once the value has been validated: the view
  // counts a combinator member still in reference form as not deprecated,
  // and the validation resolves them, so reading it first would warn on one
  // key and not on the next.
  void apply_additional(const CurrentSchema& schema) {
    ValidationResult result = validate_value(entry.value, path, &schema, table.run);
    const schema::Deprecation deprecation = additional_deprecation(*schema.value_schema);
    const auto* rules = table.rules;
    if (!deprecation.is_deprecated()) {
      if (rules && is_off(rules->deprecated)) table.report_needless("deprecated");
    } else {
      const SeverityLevel level = rules && rules->deprecated ? rule_level(rules->deprecated)
                                                             : deprecated_level(table.run, schema, path, nullptr);
      push_deprecated_value_warning(table.diagnostics, deprecation, path, document::format_document_value(entry.value),
                                    entry.value.range(), level);
    }
    if (table.run.scores_members()) {
      if (result.matches()) table.score.members.insert(MemberSet::ValidAdditional, path.path().hash());
      table.score.members.unite(score_of(result).members);
    }
    if (!result.is_success()) {
      for (Diagnostic& diagnostic : result.failure().diagnostics) table.diagnostics.push_back(std::move(diagnostic));
      table.failed |= result.failure().has_error;
    }
    additional_applied = true;
  }
};

}  // namespace

bool TablePatterns::any_match(std::string_view key) const {
  return std::any_of(compiled.begin(), compiled.end(), [&](const auto& entry) { return entry.first->found_in(key); });
}

TablePatterns table_patterns(const schema::TableSchema& table_schema, ValidationRun& run) {
  TablePatterns patterns;
  if (!table_schema.pattern_properties) return patterns;
  patterns.present = true;
  for (auto& [text, property] : table_schema.pattern_properties->snapshot()) {
    if (const platform::Regex* regex = run.patterns().find_or_compile(text)) patterns.compiled.emplace_back(regex, text);
    patterns.texts.push_back(std::move(text));
  }
  return patterns;
}

bool strict_in_force(const ValidationRun& run, const CurrentSchema& in_force) {
  const SchemaContext& context = run.context();
  if (context.strict) return *context.strict;
  if (in_force.strict) return *in_force.strict;
  if (context.root_schema && context.root_schema->strict) return *context.root_schema->strict;
  return context.store->options().strict.value_or(true);
}

bool TableRun::is_evaluated_unmatched(std::string_view key) const {
  if (schema.additional_properties.has_value()) return true;
  if (!schema.unevaluated_properties_schema && schema.unevaluated_properties == true) return true;
  return evaluated.evaluated_keys.contains(key);
}

EvaluationState collect_evaluated_keys(TableRun& table_run) {
  EvaluationState state;
  const schema::TableSchema& table_schema = table_run.schema;
  const bool materialize = table_run.materialize_evaluated;
  if (materialize) {
    // Only the table's own keys are ever looked up in the set (the states
    // merged into it are those of validations of this same table), so a
    // property the table does not hold need not be in it.
    const bool has_additional = table_schema.additional_properties.has_value();
    for (const document::TableEntry& entry : table_run.table.entries) {
      const std::string_view key = entry.key.text;
      const bool property = table_schema.properties->contains(key);
      if (property || table_run.patterns.any_match(key) || has_additional) {
        state.evaluated_keys.insert(std::string(key));
      }
    }
  }
  // Most table records hold no member list: the scopes and list copies
  // below are then set up for nothing.
  const schema::SchemaCombinators* combinators = &table_schema.combinators;
  if (combinators->one_of || combinators->any_of || combinators->all_of) {
    // The record holds its lists while the table is validated.
    static const schema::MemberListPtr kNoList;
    const schema::MemberListPtr* const lists[] = {combinators->one_of ? &combinators->one_of->schemas : &kNoList,
                                                  combinators->any_of ? &combinators->any_of->schemas : &kNoList,
                                                  combinators->all_of ? &combinators->all_of->schemas : &kNoList};
    // The "allOf" step validates its members otherwise (not as candidates),
    // and a table with rules gives them to the candidates it validates.
    CandidateResults::Slots* const kept[] = {&table_run.candidates.one_of, &table_run.candidates.any_of, nullptr};
    const bool keep = table_run.rules == nullptr;
    // The members' evaluated keys are what is collected here. Their findings
    // are the combinator step's: made without texts where that step tries
    // its candidates first and fills in the texts of those it keeps.
    const ValidationRun::StatesScope states(table_run.run, true);
    // The members' findings reach the table's result only through the
    // combinator step, which drops their strict-mode findings.
    const ValidationRun::StrictDroppedScope strict_dropped(table_run.run);
    const bool tried = table_run.run.finding_texts() && table_run.run.tries_candidates();
    const ValidationRun::TextsScope texts(table_run.run, table_run.run.finding_texts() && !tried);
    std::optional<ValidationRun::TrialScope> trial;
    if (tried) trial.emplace(table_run.run);
    for (std::size_t i = 0; i < std::size(lists); ++i) {
      const schema::MemberListPtr& list = *lists[i];
      if (!list) continue;
      std::optional<ResolvedMembers> members = resolve_members(list, table_run.in_force, table_run.run.context());
      if (!members) continue;
      const Subject<TableKind> subject{table_run.table, table_run.path, table_run.run, table_run.directives, nullptr};
      CandidateResults::Slots* const slots = keep ? kept[i] : nullptr;
      if (slots) slots->emplace().results.reserve(members->schemas().size());
      EvaluationState from_members;
      for (const CurrentSchema& member : members->schemas()) {
        std::optional<ValidationResult> result = validate_candidate(subject, member);
        if (result && result->matches()) {
          if (slots) {
            EvaluationState copy = result->state();
            from_members.merge(std::move(copy));
          } else {
            from_members.merge(std::move(result->state()));
          }
        }
        if (slots) (*slots)->results.push_back(std::move(result));
      }
      if (slots) (*slots)->members = std::move(*members);
      state.merge(std::move(from_members));
    }
  }
  if (materialize && !table_schema.unevaluated_properties_schema && table_schema.unevaluated_properties == true) {
    for (const document::TableEntry& entry : table_run.table.entries) {
      state.evaluated_keys.insert(std::string(entry.key.text));
    }
  }
  return state;
}

namespace {
// Out of line: most entries are named by a property.
[[gnu::noinline]] void check_unmatched_entry(EntryCheck& check);
}  // namespace

void check_table_entry(const document::TableEntry& entry, TableRun& table_run) {
  const document::Key& key = entry.key;
  const schema::TableSchema& table_schema = table_run.schema;
  // The key's own validation reports what its directives hold; here only
  // their rules count.
  std::optional<directive::KeyRules> key_rules;
  if (key.comment_directives) key_rules = directive::read_key_directive(&key.comment_directives).rules;
  // One hash of the key serves its path and its property lookups.
  const std::size_t key_hash = table_schema.properties->hash_of(key.text);
  EntryCheck check{entry, table_run, ChildPath(table_run.path, key.text, key_hash),
                   std::move(key_rules)};
  SchemaContext& context = table_run.run.context();

  if (table_schema.properties->contains(key.text, key_hash)) {
    check.matched = true;
    check.apply(resolve_property(table_schema.properties, key.text, key_hash, table_run.in_force, context));
  }
  for (const auto& [regex, pattern] : table_run.patterns.compiled) {
    if (!regex->found_in(key.text)) continue;
    check.matched = true;
    check.apply(resolve_property(table_schema.pattern_properties, pattern, table_run.in_force, context));
  }
  if (table_run.patterns.present && !check.matched) {
    const bool strict = strict_in_force(table_run.run, table_run.in_force);
    const std::optional<bool>& additional = table_schema.additional_properties;
    const bool allowed = !(additional == false || (!additional && strict));
    if (!allowed) {
      table_run.failed = true;
      push_error_rule_diagnostic(kind::KeyPattern{table_run.patterns.texts}, key.range,
                                 rule_level(check.key_rule(&comment_directive::KeyLintRules::key_pattern)),
                                 table_run.diagnostics);
    } else if (is_off(check.key_rule(&comment_directive::KeyLintRules::key_pattern))) {
      table_run.report_needless("key-pattern");
    }
  }
  if (check.matched) return check.record_matched_member();
  check_unmatched_entry(check);
}

namespace {

// The checks of an entry whose key no property and no pattern names: the
// schema's additional or unevaluated keys, and strict mode.
void check_unmatched_entry(EntryCheck& check) {
  const document::TableEntry& entry = check.entry;
  const document::Key& key = entry.key;
  TableRun& table_run = check.table;
  const schema::TableSchema& table_schema = table_run.schema;
  SchemaContext& context = table_run.run.context();
  const bool strict = strict_in_force(table_run.run, table_run.in_force);
  const std::optional<bool>& additional = table_schema.additional_properties;
  if (table_schema.additional_properties_schema) {
    Resolution resolution = resolve_cell(table_schema.additional_properties_schema, table_run.in_force, context);
    if (const std::string* error = resolution.error()) {
      check.warn_unresolved(*error);
    } else if (const CurrentSchema* schema = resolution.schema()) {
      check.apply_additional(*schema);
    }
  }
  // No property and no pattern matched the key.
  const bool evaluated = table_run.is_evaluated_unmatched(key.text);
  if (!evaluated && !additional && !check.additional_applied) {
    if (table_schema.unevaluated_properties_schema) {
      Resolution resolution = resolve_cell(table_schema.unevaluated_properties_schema, table_run.in_force, context);
      if (const std::string* error = resolution.error()) check.warn_unresolved(*error);
      if (const CurrentSchema* schema = resolution.schema()) {
        ValidationResult result = validate_value(entry.value, check.path, schema, table_run.run);
        if (!result.is_success()) {
          for (Diagnostic& diagnostic : result.failure().diagnostics) table_run.diagnostics.push_back(std::move(diagnostic));
          table_run.failed |= result.failure().has_error;
        }
        return;
      }
    } else if (table_schema.unevaluated_properties == false) {
      table_run.failed = true;
      push_error_rule_diagnostic(kind::UnevaluatedPropertyNotAllowed{std::string(key.text)}, check.key_and_value(),
                                 SeverityLevel::Error, table_run.diagnostics);
      table_run.failed |= check.validate_value_without_schema();
      return;
    }
  }
  if (evaluated && additional != false) return;
  if (strict && !additional && !table_run.patterns.present) {
    if (table_run.run.drops_strict_findings()) {
      // Dropped unread further up, where only whether a result holds a
      // finding counts (no step reads how many it holds): the table's first
      // such key makes one, and its other keys add nothing.
      static const ValidationErrorKind kUntexted = kind::TableStrictAdditionalKeys{};
      if (!table_run.strict_finding_made) {
        push_untexted_warning_diagnostic(kUntexted, check.key_and_value(), table_run.diagnostics);
        table_run.strict_finding_made = true;
      }
    } else if (!table_run.run.finding_texts()) {
      // The finding's text is not made (below a "not" or an "if", or while
      // candidates are tried): its fields are left out.
      push_warning_diagnostic(kind::TableStrictAdditionalKeys{}, check.key_and_value(), table_run.diagnostics);
    } else {
      const std::string uri =
          table_run.in_force.schema_uri ? table_run.in_force.schema_uri->display_text() : std::string();
      push_warning_diagnostic(kind::TableStrictAdditionalKeys{table_run.path.to_owned(), std::string(key.text), uri},
                              check.key_and_value(), table_run.diagnostics);
    }
    table_run.failed |= check.validate_value_without_schema();
    return;
  }
  if (!table_run.patterns.present && additional == false) {
    table_run.failed = true;
    push_error_rule_diagnostic(kind::KeyNotAllowed{std::string(key.text)}, check.key_and_value(),
                               rule_level(check.key_rule(&comment_directive::KeyLintRules::key_not_allowed)),
                               table_run.diagnostics);
    table_run.failed |= check.validate_value_without_schema();
    return;
  }
  if (strict && is_off(check.key_rule(&comment_directive::KeyLintRules::key_not_allowed))) {
    table_run.report_needless("key-not-allowed");
  }
}

}  // namespace

}  // namespace varno::validate
