/*
 * Holds the fixed facts of each kind in one table and builds messages from them. A kind's variant
 * index selects its row, which answers the code, rule and default level directly. For a message,
 * std::visit picks the `arguments` overload for the held kind, and the tuple it returns fills the
 * row's template. Three orders must therefore agree: the variant's alternatives with the table
 * rows, and each tuple with the placeholders of its template.
 */
#include "varno-validator/validate/validation_error.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <tuple>

#include "platform/float_text.hpp"

namespace varno::validate {
namespace {

using document::DiagnosticLevel;

// The views point at string literals, so the code and rule handed out by the accessors below stay
// valid after the kind itself is gone.
struct KindInfo {
  std::string_view code;
  std::string_view message;  // "{}" placeholders, filled left to right
  std::string_view rule;     // the governing lint rule; empty when none
  DiagnosticLevel level;     // when the rule is not named anywhere
};

constexpr DiagnosticLevel kError = DiagnosticLevel::Error;
constexpr DiagnosticLevel kWarning = DiagnosticLevel::Warning;

// By kind number, in the order of ValidationErrorKind.
constexpr std::array<KindInfo, kValidationErrorKindCount> kKinds = {{
    {"key-empty", "an empty key is discouraged", "key-empty", kWarning},
    {"unused-noqa", "don't need to use `{}.disabled = true`. Please remove it.", "", kWarning},
    {"deprecated", "`{}` is deprecated", "deprecated", kWarning},
    {"deprecated", "`{}` is deprecated. {}", "deprecated", kWarning},
    {"deprecated", "`{} = {}` is deprecated", "deprecated", kWarning},
    {"deprecated", "`{} = {}` is deprecated. {}", "deprecated", kWarning},
    {"table-strict-additional-keys",
     "in strict mode, {} does not allow \"{}\" key. Please add `\"additionalProperties\": true` to the location "
     "where it is defined in {}, or add `#:varno schema.strict = false` as a document comment directive at the "
     "top of your document, or set `strict = false` in the matching `schemas[*].strict` / `schema.strict` entry "
     "in your `varno.toml`.",
     "", kWarning},
    {"key-not-allowed", "\"{}\" is not allowed", "key-not-allowed", kError},
    {"unevaluated-property-not-allowed", "unevaluated property \"{}\" is not allowed", "", kError},
    {"key-pattern", "key must match the pattern `{}`", "key-pattern", kError},
    {"type-mismatch", "expected a value of type {}, but found {}", "type-mismatch", kError},
    {"const", "the value must be const value \"{}\", but found \"{}\"", "const-value", kError},
    {"enum", "the value must be one of [{}], but found {}", "enum", kError},
    {"integer-maximum", "the value must be ≤ {}, but found {}", "integer-maximum", kError},
    {"integer-minimum", "the value must be ≥ {}, but found {}", "integer-minimum", kError},
    {"integer-exclusive-maximum", "the value must be < {}, but found {}", "integer-exclusive-maximum", kError},
    {"integer-exclusive-minimum", "the value must be > {}, but found {}", "integer-exclusive-minimum", kError},
    {"integer-multiple-of", "the value {} is not a multiple of {}", "integer-multiple-of", kError},
    {"float-maximum", "the value must be ≤ {}, but found {}", "float-maximum", kError},
    {"float-minimum", "the value must be ≥ {}, but found {}", "float-minimum", kError},
    {"float-exclusive-maximum", "the value must be < {}, but found {}", "float-exclusive-maximum", kError},
    {"float-exclusive-minimum", "the value must be > {}, but found {}", "float-exclusive-minimum", kError},
    {"float-multiple-of", "the value {} is not a multiple of {}", "float-multiple-of", kError},
    {"string-max-length", "the length must be ≤ {}, but found {}", "string-max-length", kError},
    {"string-min-length", "the length must be ≥ {}, but found {}", "string-min-length", kError},
    {"string-format", "{} is not a valid `{}` format", "string-format", kError},
    {"string-pattern", "{} does not match the pattern `{}`", "string-pattern", kError},
    {"array-max-values", "array must contain at most {} values, but found {}", "array-max-values", kError},
    {"array-min-values", "array must contain at least {} values, but found {}", "array-min-values", kError},
    {"array-contains", "array must contain at least one item matching the `contains` schema", "", kError},
    {"array-min-contains", "array must contain at least {} items matching the `contains` schema, but found {}", "",
     kError},
    {"array-max-contains", "array must contain at most {} items matching the `contains` schema, but found {}", "",
     kError},
    {"array-unique-values", "array values must be unique", "array-unique-values", kError},
    {"array-additional-items", "additional items are not allowed (tuple schema has {} items)", "", kError},
    {"array-unevaluated-item-not-allowed", "unevaluated array item at index {} is not allowed", "", kError},
    {"table-max-keys", "table must contain at most {} keys, but found {}", "table-max-keys", kError},
    {"table-min-keys", "table must contain at least {} keys, but found {}", "table-min-keys", kError},
    {"table-key-required", "\"{}\" is required", "table-key-required", kError},
    {"one-of-multiple-match", "1 of {} schemas must be matched, but found {} matched schemas",
     "one-of-multiple-match", kError},
    {"one-of-no-match", "1 of {} schemas must be matched, but no schema candidates were available", "", kError},
    {"nothing", "the schema matches no values", "", kError},
    {"not-schema-match", "\"not\" schema is matched", "not-schema-match", kError},
    {"table-dependency-required", "when \"{}\" is present, \"{}\" is required", "", kError},
}};

// TypeMismatch is alternative 10, so it reads the eleventh row. The array's size rejects surplus
// rows, but swapped rows still compile and would give a kind another's code, text and rule; a new
// kind needs its row at the same position.
const KindInfo& info(const ValidationErrorKind& kind) { return kKinds[kind.index()]; }

// The table location of a strict-mode finding: "root table", or the path in
// backticks, the fence one longer than the longest backtick run inside it.
std::string table_location(const AccessorPath& path) {
  // The root has no path to quote, so its name is returned without a fence.
  if (path.empty()) return "root table";
  const std::string text = accessor::format_accessors(path);
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    // Any other character ends the run, while `longest` keeps the maximum. In a path with a run of
    // two backticks and later a single one, `longest` ends at 2 and the fence has three; with no
    // backtick it stays 0 and the fence has one.
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  return fence + text + fence;
}

// One pattern as it is; several each in parentheses, joined with "|".
std::string pattern_list(const std::vector<std::string>& patterns) {
  // A lone pattern needs no parentheses, as there is no neighbour to tell it from.
  if (patterns.size() == 1) return patterns.front();
  std::string text;
  for (const auto& pattern : patterns) {
    // Empty text marks the first pattern. Even an empty pattern adds "()", so the test holds for
    // every later one. The patterns "a|b" and "c" give "(a|b)|(c)", which keeps their borders
    // visible; an empty list gives an empty text.
    if (!text.empty()) text += '|';
    text += fmt::format("({})", pattern);
  }
  return text;
}

std::string path_text(const AccessorPath& path) { return accessor::format_accessors(path); }
// Floats become text before formatting because fmt's own "{}" would show 1e21 as "1e+21" rather
// than in positional digits.
std::string float_text(double value) { return platform::document_float_text(value); }

// The fields of each kind in placeholder order, as texts or integers.
auto arguments(const kind::KeyEmpty&) { return std::tuple(); }
// std::tuple deduces value types, so fields and freshly made texts are copied or moved into the
// tuple and stay alive while the message is formatted. A string_view field such as this one copies
// only the view.
auto arguments(const kind::UnusedNoqa& k) { return std::tuple(k.rule_name); }
auto arguments(const kind::Deprecated& k) { return std::tuple(path_text(k.accessors)); }
auto arguments(const kind::DeprecatedWithMessage& k) { return std::tuple(path_text(k.accessors), k.message); }
auto arguments(const kind::DeprecatedValue& k) { return std::tuple(path_text(k.accessors), k.value); }
// The value comes before the message, as the template closes with the free text: "`{} = {}` is
// deprecated. {}".
auto arguments(const kind::DeprecatedValueWithMessage& k) {
  return std::tuple(path_text(k.accessors), k.value, k.message);
}
auto arguments(const kind::TableStrictAdditionalKeys& k) {
  // The key and the schema URI are both strings, so swapping them would compile and name the URI
  // as the refused key.
  return std::tuple(table_location(k.table_accessors), k.key, k.schema_uri);
}
auto arguments(const kind::KeyNotAllowed& k) { return std::tuple(k.key); }
auto arguments(const kind::UnevaluatedPropertyNotAllowed& k) { return std::tuple(k.key); }
auto arguments(const kind::KeyPattern& k) { return std::tuple(pattern_list(k.patterns)); }
auto arguments(const kind::TypeMismatch& k) { return std::tuple(k.expected, document::value_kind_name(k.actual)); }
auto arguments(const kind::Const& k) { return std::tuple(k.expected, k.actual); }
// fmt::join makes a view over `allowed`, not a copy, so the kind must outlive the formatting;
// validation_error_message holds a reference to it throughout. Allowed texts 1 and 2 with 3 found
// read "one of [1, 2], but found 3".
auto arguments(const kind::Enum& k) { return std::tuple(fmt::join(k.allowed, ", "), k.actual); }
// The limit kinds give the limit first and the found value second: maximum 10 and actual 12 read
// "must be ≤ 10, but found 12".
auto arguments(const kind::IntegerMaximum& k) { return std::tuple(k.maximum, k.actual); }
auto arguments(const kind::IntegerMinimum& k) { return std::tuple(k.minimum, k.actual); }
auto arguments(const kind::IntegerExclusiveMaximum& k) { return std::tuple(k.maximum, k.actual); }
auto arguments(const kind::IntegerExclusiveMinimum& k) { return std::tuple(k.minimum, k.actual); }
// Here the found value comes first, the reverse of the limit kinds: 7 against 2 reads "the value 7
// is not a multiple of 2". Both fields are integers, so the compiler would not catch a swap.
auto arguments(const kind::IntegerMultipleOf& k) { return std::tuple(k.actual, k.multiple_of); }
auto arguments(const kind::FloatMaximum& k) { return std::tuple(float_text(k.maximum), float_text(k.actual)); }
auto arguments(const kind::FloatMinimum& k) { return std::tuple(float_text(k.minimum), float_text(k.actual)); }
auto arguments(const kind::FloatExclusiveMaximum& k) {
  return std::tuple(float_text(k.maximum), float_text(k.actual));
}
auto arguments(const kind::FloatExclusiveMinimum& k) {
  return std::tuple(float_text(k.minimum), float_text(k.actual));
}
// Found value first, as for integers; 7.5 against 2.0 reads "the value 7.5 is not a multiple of
// 2".
auto arguments(const kind::FloatMultipleOf& k) { return std::tuple(float_text(k.actual), float_text(k.multiple_of)); }
auto arguments(const kind::StringMaxLength& k) { return std::tuple(k.maximum, k.actual); }
auto arguments(const kind::StringMinLength& k) { return std::tuple(k.minimum, k.actual); }
// The string formats and patterns also put the found text before the requirement it misses.
auto arguments(const kind::StringFormatMismatch& k) { return std::tuple(k.actual, k.format); }
auto arguments(const kind::StringPattern& k) { return std::tuple(k.actual, k.pattern); }
auto arguments(const kind::ArrayMaxValues& k) { return std::tuple(k.maximum, k.actual); }
auto arguments(const kind::ArrayMinValues& k) { return std::tuple(k.minimum, k.actual); }
// An empty tuple suits a template without placeholders; the text is then the same for each such
// finding.
auto arguments(const kind::ArrayContains&) { return std::tuple(); }
auto arguments(const kind::ArrayMinContains& k) { return std::tuple(k.minimum, k.actual); }
auto arguments(const kind::ArrayMaxContains& k) { return std::tuple(k.maximum, k.actual); }
auto arguments(const kind::ArrayUniqueValues&) { return std::tuple(); }
auto arguments(const kind::ArrayAdditionalItems& k) { return std::tuple(k.tuple_length); }
auto arguments(const kind::ArrayUnevaluatedItemNotAllowed& k) { return std::tuple(k.index); }
auto arguments(const kind::TableMaxKeys& k) { return std::tuple(k.maximum, k.actual); }
auto arguments(const kind::TableMinKeys& k) { return std::tuple(k.minimum, k.actual); }
auto arguments(const kind::TableKeyRequired& k) { return std::tuple(k.key); }
// Three schemas with two matches read "1 of 3 schemas must be matched, but found 2 matched
// schemas"; the leading 1 belongs to the template.
auto arguments(const kind::OneOfMultipleMatch& k) { return std::tuple(k.schema_count, k.matched_count); }
auto arguments(const kind::OneOfNoMatch& k) { return std::tuple(k.schema_count); }
auto arguments(const kind::Nothing&) { return std::tuple(); }
auto arguments(const kind::NotSchemaMatch&) { return std::tuple(); }
// The key that triggers the dependency comes first; swapped, the message would state the
// dependency backwards.
auto arguments(const kind::TableDependencyRequired& k) { return std::tuple(k.present_key, k.required_key); }

}  // namespace

std::string_view validation_error_code(const ValidationErrorKind& kind) { return info(kind).code; }

std::string validation_error_message(const ValidationErrorKind& kind) {
  const std::string_view message = info(kind).message;
  // The generic lambda is compiled for every alternative, so a kind added to the variant without
  // an `arguments` overload fails to build.
  return std::visit(
      [message](const auto& k) {
        // The template is known only at run time, so fmt cannot check it while compiling. A
        // template with more placeholders than the tuple has fields throws fmt::format_error when
        // the message is made; surplus fields are ignored without notice.
        return std::apply([message](const auto&... fields) { return fmt::format(fmt::runtime(message), fields...); },
                          arguments(k));
      },
      kind);
}

// Related kinds can differ here: OneOfMultipleMatch has a rule, OneOfNoMatch has none.
std::string_view validation_error_rule(const ValidationErrorKind& kind) { return info(kind).rule; }

// The first seven rows, up to TableStrictAdditionalKeys, are warnings and the rest errors. The
// pushers in validation_diagnostics.cpp do not consult this; they use the level their caller
// passes or a fixed Warning.
DiagnosticLevel validation_error_default_level(const ValidationErrorKind& kind) { return info(kind).level; }

}  // namespace varno::validate
