// Array validation. The array's `Validate` (ArrayKind::validate) settles the
// schema as the table's does, reads the array's directives, and runs
// `validate_array` for an array record. `validate_array` works in phases:
// "if"/"then"/"else"; the combinators; the item schemas ("prefixItems",
// "items", "additionalItems"); "contains"; "unevaluatedItems"; "const" and
// "enum"; the counts and uniqueness; and last the deprecation. A settled
// array under a record of items and counts alone (is_plain_array_record)
// takes validate_plain_array, the same phases without those left empty.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>

#include "varno-schema-store/schema/document_value_json.hpp"
#include "varno-validator/validate/container_frame.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"
#include "varno-validator/validate/value.hpp"

namespace varno::validate {
namespace {

using comment_directive::rule_level;
using config::SeverityLevel;
using document::Diagnostic;

// A hash of a JSON value that equal values share, looking a few levels deep
// (deeper levels only make more values share a hash). Object members are
// hashed regardless of their order, and -0 as 0.
std::size_t json_hash(const platform::JsonValue& value, int depth) {
  using Kind = platform::JsonValue::Kind;
  // The kind is mixed in first, so null, an empty array and an empty object start from different
  // values. The product is unsigned and simply wraps.
  std::size_t hash = static_cast<std::size_t>(value.kind()) * 0x9e3779b97f4a7c15ULL;
  switch (value.kind()) {
    case Kind::Null: return hash;
    case Kind::Bool: return hash ^ (value.as_bool() ? 1 : 2);
    case Kind::Number: {
      const platform::JsonNumber& number = value.as_number();
      if (number.is_integer()) return hash ^ std::hash<std::int64_t>{}(number.integer_value());
      const double f = number.float_value();
      return hash ^ std::hash<double>{}(f == 0 ? 0.0 : f) ^ 0x51;
    }
    case Kind::String: return hash ^ std::hash<std::string>{}(value.as_string());
    case Kind::Array: {
      const platform::JsonArray& array = value.as_array();
      hash ^= array.size();
      // At depth 0 a container adds its kind and length but none of its elements. With the depth
      // of 3 that duplicate_items passes, containers nested three levels inside an item are cut
      // here, so items that differ below that share a hash and are told apart by the full
      // comparison.
      if (depth == 0) return hash;
      // Multiplying before each addition makes the order count, so [1, 2] and [2, 1] normally get
      // different hashes.
      for (const platform::JsonValue& element : array) hash = hash * 31 + json_hash(element, depth - 1);
      return hash;
    }
    case Kind::Object: {
      const platform::JsonObject& object = value.as_object();
      hash ^= object.size() << 8;
      if (depth == 0) return hash;
      std::size_t members = 0;
      for (const platform::JsonMember& member : object) {
        // The sum gives the same total in whatever order the members come. Each value's hash is
        // joined to its key's before adding, so {"a": 1, "b": 2} and {"a": 2, "b": 1} normally
        // differ.
        members += std::hash<std::string>{}(member.key) ^ (json_hash(member.value, depth - 1) * 7);
      }
      return hash ^ members;
    }
  }
  return hash;
}

// Which items equal another item: values are grouped by their hash and
// compared only within a group.
std::vector<bool> duplicate_items(const std::vector<platform::JsonValue>& values) {
  // Runs parallel to `values`. All items of an equal set are marked, the first one included: [1,
  // 2, 1] gives true, false, true.
  std::vector<bool> duplicate(values.size(), false);
  std::unordered_map<std::size_t, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < values.size(); ++i) groups[json_hash(values[i], 3)].push_back(i);
  for (const auto& [hash, members] : groups) {
    // Sharing a hash does not prove equality, so each pair of a group is compared in full. A group
    // of one has no pair and stays unmarked.
    for (std::size_t a = 0; a < members.size(); ++a) {
      for (std::size_t b = a + 1; b < members.size(); ++b) {
        if (values[members[a]] == values[members[b]]) duplicate[members[a]] = duplicate[members[b]] = true;
      }
    }
  }
  return duplicate;
}

// The option at `member`, or an empty one when the array has no rules. The empty option is static
// because a reference to it is returned and must outlive the call.
template <class Option>
const std::optional<Option>& array_rule(const directive::ArrayRules* rules,
                                        std::optional<Option> comment_directive::ArrayLintRules::*member) {
  static const std::optional<Option> kAbsent;
  return rules ? rules->*member : kAbsent;
}

// The working state of one `validate_array` run.
struct ArrayRun {
  const document::DocumentTreeArray& array;
  const ValuePath& path;
  const schema::ArraySchema& schema;
  const CurrentSchema& in_force;
  ValidationRun& run;
  const directive::ArrayRules* rules;
  const document::DirectiveList* directives;

  // Gathers the score and the evaluated items taken over from "if"/"then"/"else". The marks below
  // join it when `result` is made.
  EvaluationState state{};
  // One mark per item evaluated, kept in place for the short arrays most
  // documents hold.
  static constexpr std::size_t kInlineMarks = 32;
  std::array<char, kInlineMarks> inline_marks{};
  std::vector<char> heap_marks{};
  // Set by use_marks, which must run before any check. For a short array it points into this very
  // object, so an ArrayRun must not be copied or moved once it is set.
  char* evaluated = nullptr;
  std::vector<Diagnostic> diagnostics{};
  // Kept apart from `diagnostics`, which may hold mere warnings: the array fails when this is set,
  // not because something was found.
  bool failed = false;

  std::size_t size() const { return array.values.size(); }

  // Points `evaluated` at the inline marks, or at marks on the heap for a
  // longer array.
  void use_marks() {
    if (size() <= kInlineMarks) {
      evaluated = inline_marks.data();
    } else {
      // Reached from 33 items on. The marks start at zero, as the inline ones do through their
      // initializer.
      heap_marks.assign(size(), 0);
      evaluated = heap_marks.data();
    }
  }

  // The array's own result: its state, with the evaluated items when
  // `states_wanted`, and its findings.
  ValidationResult result(bool states_wanted) && {
    if (states_wanted) {
      for (std::size_t i = 0; i < size(); ++i) {
        if (evaluated[i]) state.evaluated_indices.insert(i);
      }
    }
    // Any finding, even a warning, travels in a ValidationFailure; `failed` tells the reader
    // whether an error is among the causes. A plain success needs both no finding and no failure.
    if (diagnostics.empty() && !failed) return std::move(state);
    // Copied before the state is moved into the failure, since braced arguments are evaluated from
    // left to right and the score would otherwise be read from a moved-from state.
    EvaluationScore score = state.score;
    return ValidationFailure{std::move(state), std::move(diagnostics), std::move(score), failed};
  }

  // Called when a directive switches a rule off although the check had nothing for it to silence.
  // Both the array's outer and inner directives are passed, as either may hold the disable.
  void report_needless(std::string_view rule_name) {
    directive::report_unused_rule_disables_in_chain(diagnostics, directives_of(array.comment_directives()),
                                                    directives_of(array.inner_comment_directives()), rules, rule_name);
  }

  void warn_unresolved(const std::string& error, text::Span range) {
    if (auto warning =
            schema_resolution_warning(error, range, common_rule(rules, &comment_directive::CommonLintRules::schema_resolution))) {
      diagnostics.push_back(std::move(*warning));
    }
  }

  // The schema of a cell for the items, or none after a warning or nothing.
  std::optional<CurrentSchema> resolve_for_items(const schema::SchemaCellPtr& cell, text::Span warning_range) {
    Resolution resolution = resolve_cell(cell, in_force, run.context());
    // An unresolved schema gives at most a warning and leaves `failed` alone: the items are then
    // not checked against it, and the array does not fail for it.
    if (const std::string* error = resolution.error()) warn_unresolved(*error, warning_range);
    if (const CurrentSchema* found = resolution.schema()) return *found;
    return std::nullopt;
  }

  // Moves the findings out of `result`, so they must not be read from it afterwards. An item with
  // nothing but warnings passes its findings on without failing the array.
  void take_failure(ValidationResult& result) {
    if (result.is_success()) return;
    for (Diagnostic& diagnostic : result.failure().diagnostics) diagnostics.push_back(std::move(diagnostic));
    failed |= result.failure().has_error;
  }

  // An item against a schema for all further items ("items", "additionalItems").
  void validate_rest_item(std::size_t i, const CurrentSchema& rest) {
    // Marked before the outcome is known, so an item that fails here is not taken up again by
    // "unevaluatedItems".
    evaluated[i] = 1;
    ChildPath child(path, accessor::Accessor(static_cast<accessor::AccessorIndex>(i)));
    ValidationResult result = validate_value(array.values[i], child, &rest, run);
    if (run.scores_members()) {
      // A match beyond the tuple is filed under ValidAdditional, where tuple positions use Valid.
      // The sets of the nested values are united in whether or not the item matched.
      if (result.matches()) state.score.members.insert(MemberSet::ValidAdditional, child.path().hash());
      state.score.members.unite(score_of(result).members);
    }
    take_failure(result);
  }

  void validate_tuple_item(std::size_t i, const schema::SchemaCellPtr& cell) {
    // The mark comes before the schema is resolved, so a position whose schema cannot be resolved
    // still counts as evaluated and gets a warning at most.
    evaluated[i] = 1;
    const document::DocumentTreeValue& item = array.values[i];
    std::optional<CurrentSchema> item_schema = resolve_for_items(cell, item.range());
    if (!item_schema) return;
    ChildPath child(path, accessor::Accessor(static_cast<accessor::AccessorIndex>(i)));
    ValidationResult result = validate_value(item, child, &*item_schema, run);
    const EvaluationScore& score = score_of(result);
    if (run.scores_members()) {
      const MemberKey member = child.path().hash();
      // The first test keeps out items that had no single-value check, as 0 equals 0. Two checks
      // with two matches enter the set; two checks with one match do not.
      if (score.single_value_checks != 0 && score.single_value_checks == score.single_value_check_matches) {
        state.score.members.insert(MemberSet::ConstMatched, member);
      }
      // Entered for a failing item too, so that Evaluated counts the positions tried and Valid
      // those that matched.
      state.score.members.insert(MemberSet::Evaluated, member);
      if (result.matches()) state.score.members.insert(MemberSet::Valid, member);
      state.score.members.unite(score.members);
    }
    take_failure(result);
  }

  void check_items(bool needs_unevaluated) {
    if (schema.prefix_items) {
      const std::vector<schema::SchemaCellPtr>& tuple = *schema.prefix_items;
      const std::size_t length = tuple.size();
      std::optional<CurrentSchema> rest;
      // Resolved once for all further items, and not at all when the array fits the tuple, so an
      // unresolvable schema gives no warning there. "additionalItems" takes precedence over
      // "items".
      if (size() > length && (schema.additional_items_schema || schema.items)) {
        rest = resolve_for_items(schema.additional_items_schema ? schema.additional_items_schema : schema.items,
                                 array.range);
      }
      for (std::size_t i = 0; i < size(); ++i) {
        // With a tuple of two and an array of four, items 0 and 1 meet their own schemas and items
        // 2 and 3 fall to the branches below. A shorter array leaves the later tuple schemas
        // unused; that alone is no failure.
        if (i < length) {
          validate_tuple_item(i, tuple[i]);
        } else if (rest) {
          validate_rest_item(i, *rest);
        } else if (schema.additional_items == false) {
          failed = true;
          // Without the mark, check_unevaluated would take up an item already reported here.
          if (needs_unevaluated) evaluated[i] = 1;
          push_error_rule_diagnostic(kind::ArrayAdditionalItems{length}, array.values[i].range(), SeverityLevel::Error,
                                     diagnostics);
        } else if (schema.additional_items == true) {
          // Items that "items": true (or "additionalItems": true) admits are
          // evaluated by it, as for any schema that applies to them.
          evaluated[i] = 1;
        }
      }
    } else if (schema.items) {
      // Resolved even for an empty array. If that fails, the items are neither validated nor
      // marked.
      if (std::optional<CurrentSchema> items = resolve_for_items(schema.items, array.range)) {
        for (std::size_t i = 0; i < size(); ++i) validate_rest_item(i, *items);
      }
    }
  }

  void check_contains(bool needs_unevaluated) {
    if (!schema.contains) return;
    std::optional<CurrentSchema> contains = resolve_for_items(schema.contains, array.range);
    if (!contains) return;
    // "minContains" of 0 lets an array without a single hit pass, while its absence asks for one.
    const std::size_t minimum = schema.min_contains.value_or(1);
    // A maximum needs the full count and "unevaluatedItems" needs every hit marked, so in both
    // cases the walk cannot stop at the minimum.
    const bool check_all = schema.max_contains.has_value() || needs_unevaluated;
    std::vector<char> hits(size(), 0);
    std::size_t count = 0;
    for (std::size_t i = 0; i < size(); ++i) {
      ChildPath child(path, accessor::Accessor(static_cast<accessor::AccessorIndex>(i)));
      // Only the verdict is used. What the item finds against this schema is dropped, since an
      // item that does not match is no error in itself.
      if (!validate_value(array.values[i], child, &*contains, run).matches()) continue;
      hits[i] = 1;
      ++count;
      if (!check_all && count >= minimum) break;
    }
    if (count < minimum) {
      failed = true;
      // The finding follows what the schema wrote: "minContains" 3 with two hits reports both
      // numbers, while a bare "contains" reports just that no item matched.
      if (schema.min_contains) {
        push_error_rule_diagnostic(kind::ArrayMinContains{minimum, count}, array.range, SeverityLevel::Error,
                                   diagnostics);
      } else {
        push_error_rule_diagnostic(kind::ArrayContains{}, array.range, SeverityLevel::Error, diagnostics);
      }
    }
    // Tested independently of the minimum, so contradictory limits can both be reported: two hits
    // under a minimum of 3 and a maximum of 1 give two findings.
    if (schema.max_contains && count > *schema.max_contains) {
      failed = true;
      push_error_rule_diagnostic(kind::ArrayMaxContains{*schema.max_contains, count}, array.range,
                                 SeverityLevel::Error, diagnostics);
    }
    // Combined by OR, so that a miss here does not clear a mark set by an earlier step.
    for (std::size_t i = 0; i < size(); ++i) evaluated[i] |= hits[i];
  }

  // Takes what the combinators, the conditional, check_items and check_contains left unmarked, so
  // it must run after all of them.
  void check_unevaluated() {
    std::optional<CurrentSchema> unevaluated;
    // Resolved before the marks are looked at, so its warning can appear even when no item is
    // left.
    if (schema.unevaluated_items_schema) unevaluated = resolve_for_items(schema.unevaluated_items_schema, array.range);
    for (std::size_t i = 0; i < size(); ++i) {
      if (evaluated[i]) continue;
      // After the loop every item is marked, and a caller that wants the evaluated items receives
      // them all.
      evaluated[i] = 1;
      if (unevaluated) {
        ChildPath child(path, accessor::Accessor(static_cast<accessor::AccessorIndex>(i)));
        ValidationResult result = validate_value(array.values[i], child, &*unevaluated, run);
        take_failure(result);
      } else if (schema.unevaluated_items == false) {
        failed = true;
        push_error_rule_diagnostic(kind::ArrayUnevaluatedItemNotAllowed{i}, array.values[i].range(),
                                   SeverityLevel::Error, diagnostics);
      }
    }
  }

  void check_literals() {
    if (!schema.const_value && !schema.enum_values) return;
    // The whole array is converted once and serves both comparisons; the return above spares that
    // work for records without literals.
    const platform::JsonValue json(schema::document_values_to_json_values(array.values));
    EvaluationScore& score = state.score;
    const auto& const_rule = common_rule(rules, &comment_directive::CommonLintRules::const_value);
    if (!schema.const_value) {
      if (is_off(const_rule)) report_needless("const-value");
    } else {
      const bool equal = *schema.const_value == json;
      ++score.value_checks;
      ++score.single_value_checks;
      // Adding a bool counts 1 for a match and 0 otherwise, so matches cannot exceed checks.
      score.value_check_matches += equal;
      score.single_value_check_matches += equal;
      if (!equal) {
        failed = true;
        push_error_rule_diagnostic(
            kind::Const{platform::json_display_text(*schema.const_value), platform::json_display_text(json)},
            array.range, rule_level(const_rule), diagnostics);
      }
    }
    static const std::optional<comment_directive::ErrorRuleOptions> kAbsent;
    const auto& enum_rule = rules ? comment_directive::enum_rule_option(*rules) : kAbsent;
    if (!schema.enum_values) {
      if (is_off(enum_rule)) report_needless("enum");
    } else {
      const std::vector<platform::JsonValue>& allowed = *schema.enum_values;
      // An empty list finds nothing, so it rejects every array.
      const bool found = std::find(allowed.begin(), allowed.end(), json) != allowed.end();
      ++score.value_checks;
      score.value_check_matches += found;
      // An "enum" of one value is as strict as a "const" and is scored like one: [[1, 2]] raises
      // both pairs of counters, [[1], [2]] just the general pair.
      if (allowed.size() == 1) {
        ++score.single_value_checks;
        score.single_value_check_matches += found;
      }
      if (!found) {
        failed = true;
        std::vector<std::string> texts;
        texts.reserve(allowed.size());
        for (const platform::JsonValue& value : allowed) texts.push_back(platform::json_display_text(value));
        push_error_rule_diagnostic(kind::Enum{std::move(texts), platform::json_display_text(json)}, array.range,
                                   rule_level(enum_rule), diagnostics);
      }
    }
  }

  void check_counts() {
    using R = comment_directive::ArrayLintRules;
    const auto& max_rule = array_rule(rules, &R::array_max_values);
    // The limits are inclusive: a maximum of 3 accepts three items and rejects four. `failed` is
    // set whatever level a directive gives the rule.
    if (schema.max_items && *schema.max_items < size()) {
      failed = true;
      push_error_rule_diagnostic(kind::ArrayMaxValues{*schema.max_items, size()}, array.range, rule_level(max_rule),
                                 diagnostics);
    } else if (is_off(max_rule)) {
      report_needless("array-max-values");
    }
    const auto& min_rule = array_rule(rules, &R::array_min_values);
    if (schema.min_items && *schema.min_items > size()) {
      failed = true;
      push_error_rule_diagnostic(kind::ArrayMinValues{*schema.min_items, size()}, array.range, rule_level(min_rule),
                                 diagnostics);
    } else if (is_off(min_rule)) {
      report_needless("array-min-values");
    }
    const auto& unique_rule = array_rule(rules, &R::array_unique_values);
    bool duplicates = false;
    // Converting and hashing the items is skipped unless uniqueness is asked for. Each equal item
    // gets its own finding, so [1, 2, 1] reports the first and the third.
    if (schema.unique_items == true) {
      const std::vector<bool> duplicate = duplicate_items(schema::document_values_to_json_values(array.values));
      for (std::size_t i = 0; i < size(); ++i) {
        if (!duplicate[i]) continue;
        duplicates = true;
        push_error_rule_diagnostic(kind::ArrayUniqueValues{}, array.values[i].range(), rule_level(unique_rule),
                                   diagnostics);
      }
      failed |= duplicates;
    }
    // Also reached when the schema does not ask for uniqueness, since the disable then has nothing
    // to silence either.
    if (!duplicates && is_off(unique_rule)) report_needless("array-unique-values");
  }

  void check_deprecation() {
    // Any earlier finding, even a warning, holds the deprecation back, which is why this step
    // comes last.
    if (!diagnostics.empty()) return;
    if (schema.deprecation.is_deprecated()) {
      push_deprecated_warning(diagnostics, schema.deprecation, path, array.range, in_force, run, rules);
    } else if (is_off(common_rule(rules, &comment_directive::CommonLintRules::deprecated))) {
      report_needless("deprecated");
    }
  }
};

ValidationResult validate_array(const document::DocumentTreeArray& array, const ValuePath& path,
                                const schema::ArraySchema& array_schema, const CurrentSchema& in_force,
                                ValidationRun& run, const directive::ArrayRules* rules,
                                const document::DirectiveList* directives) {
  ArrayRun array_run{array, path, array_schema, in_force, run, rules, directives};
  array_run.use_marks();
  // The evaluated items are read only by a validation of this same array
  // against another schema; a parent's walk over its children reads none.
  const bool states_wanted = run.states_wanted();
  const bool needs_unevaluated = array_schema.unevaluated_items_schema || array_schema.unevaluated_items == false;
  const Subject<ArrayKind> subject{array, path, run, directives, rules};
  // Runs first, so that the items the conditional evaluates are in the state before `mark` copies
  // them into the marks.
  if (array_schema.if_then_else) {
    ValidationResult result = validate_if_then_else(subject, *array_schema.if_then_else, in_force);
    EvaluationState state = result.state();
    array_run.state.merge(std::move(state));
    if (!result.is_success()) {
      // A failure holds a score of its own beside its state, so merging the state alone would not
      // bring it in.
      array_run.state.score.merge(std::move(result.failure().score));
      array_run.take_failure(result);
    }
  }
  ValidationResult combined = [&] {
    // The items the combinators evaluate are read here when unevaluated
    // items are checked, and handed on when the caller reads them.
    const ValidationRun::StatesScope states(run, states_wanted || needs_unevaluated);
    return validate_with_type_schema(subject, &array_schema.combinators, in_force);
  }();
  const auto mark = [&](const EvaluationState& state) {
    for (std::size_t index : state.evaluated_indices) {
      // Guards the write into the marks, which hold one entry per item.
      if (index < array.values.size()) array_run.evaluated[index] = 1;
    }
  };
  // Combinators that fail contribute no evaluated items. The conditional's, already in the run's
  // state, are marked whether it matched or not.
  if (combined.matches()) mark(combined.state());
  mark(array_run.state);

  {
    // What the items evaluated is not read: only whether they matched.
    const ValidationRun::StatesScope states(run, false);
    array_run.check_items(needs_unevaluated);
    array_run.check_contains(needs_unevaluated);
    if (needs_unevaluated) array_run.check_unevaluated();
  }
  array_run.check_literals();
  array_run.check_counts();
  array_run.check_deprecation();
  // The combinators' result stays apart until here, so their findings do not hold back the
  // deprecation warning.
  return merge_validation_results(std::move(array_run).result(states_wanted), std::move(combined));
}

// Whether an array record asks nothing of an array beyond its items under
// "items", its value counts and whether its values are unique: no tuple,
// "contains", unevaluated items, literal, deprecation, conditional or
// combinator. Most array records of a manifest's schema are of this form.
bool is_plain_array_record(const schema::ArraySchema& record) {
  // A phase added to validate_array must be excluded here too, or plain records would skip it.
  // "additionalItems" needs no test, as check_items reads it just beside a tuple, and
  // "unevaluatedItems": true passes because it asks nothing.
  return !record.prefix_items && !record.contains && !record.unevaluated_items_schema &&
         record.unevaluated_items != false && !record.const_value && !record.enum_values &&
         !record.deprecation.is_deprecated() && !record.if_then_else && !has_combinators(&record.combinators);
}

// validate_array for a plain record (is_plain_array_record) and an array
// without directives: the same results and steps, without the phases such a
// record leaves empty.
ValidationResult validate_plain_array(const document::DocumentTreeArray& array, const ValuePath& path,
                                      const schema::ArraySchema& record, const CurrentSchema& in_force,
                                      ValidationRun& run) {
  // With null rules every option reads as absent, so no rule is off and no needless disable is
  // reported.
  ArrayRun array_run{array, path, record, in_force, run, nullptr, nullptr};
  array_run.use_marks();
  // Read before the scope below switches the setting off for the items.
  const bool states_wanted = run.states_wanted();
  {
    const ValidationRun::StatesScope states(run, false);
    array_run.check_items(false);
  }
  array_run.check_counts();
  return std::move(array_run).result(states_wanted);
}

// An array that no schema describes: its items are still walked.
ValidationResult validate_array_without_schema(const document::DocumentTreeArray& array, const ValuePath& path,
                                               ValidationRun& run) {
  WalkFold fold;
  const ValidationRun::StatesScope states(run, false);
  for (std::size_t i = 0; i < array.values.size(); ++i) {
    ChildPath child(path, accessor::Accessor(static_cast<accessor::AccessorIndex>(i)));
    // The null schema goes down with each item. An empty array adds nothing to the fold.
    fold.add(validate_value(array.values[i], child, nullptr, run));
  }
  return std::move(fold).result();
}

}  // namespace

ValidationResult ArrayKind::validate(const Value& array, const ValuePath& path, const CurrentSchema* schema,
                                     ValidationRun& run) {
  // The shortcut for an array whose schema needs no further settling. A true answer must imply a
  // schema that is not null, as it is dereferenced below.
  if (container_schema_settled<ArrayKind>(array, schema, run)) {
    run.count_step();
    const schema::ArraySchema* record = schema->value_schema->as_array();
    // The schema in force is not an array record, so the array steps do not apply and the generic
    // step for other kinds decides.
    if (record == nullptr) return validate_other_form(Subject<ArrayKind>{array, path, run, nullptr, nullptr}, *schema);
    if (is_plain_array_record(*record)) return validate_plain_array(array, path, *record, *schema, run);
    return validate_array(array, path, *record, *schema, run, nullptr, nullptr);
  }
  return validate_container<ArrayKind>(
      array, path, schema, run, directive::read_array_value_directives,
      [&](const CurrentSchema& in_force, const directive::ArrayRules* rules,
          const document::DirectiveList* directives) -> std::optional<ValidationResult> {
        const schema::ArraySchema* array_schema = in_force.value_schema->as_array();
        // An empty answer tells the frame that the schema in force has no array record to validate
        // against.
        if (array_schema == nullptr) return std::nullopt;
        return validate_array(array, path, *array_schema, in_force, run, rules, directives);
      },
      validate_array_without_schema);
}

}  // namespace varno::validate
