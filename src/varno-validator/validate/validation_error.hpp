#pragma once
// The findings of the validator. Each is one of 43 kinds; a kind has a fixed
// code, a message template filled with its fields, and the lint rule that
// decides its level. A finding becomes a Diagnostic only through the pushers
// of validation_diagnostics.hpp.
//
// Fields that other modules know how to display arrive already displayed: the
// expected type of a type mismatch (the schema model's value type), the URI of
// a schema document, the texts of const and enum values, a string format's
// name. Floats are shown by platform::document_float_text: the shortest digits
// that read back as the same float, positional, without a fraction when whole
// (10.0 is "10", 1e21 a 1 and 21 zeros), "-0", "NaN", "inf" and "-inf".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "varno-accessor/accessor.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-document/value_kind.hpp"

namespace varno::validate {

using AccessorPath = std::vector<accessor::Accessor>;

namespace kind {

struct KeyEmpty {};
struct UnusedNoqa {
  std::string_view rule_name;  // a static text: the bare rule name
};
struct Deprecated {
  AccessorPath accessors;
};
struct DeprecatedWithMessage {
  AccessorPath accessors;
  std::string message;
};
struct DeprecatedValue {
  AccessorPath accessors;
  std::string value;
};
struct DeprecatedValueWithMessage {
  AccessorPath accessors;
  std::string value;
  std::string message;
};
struct TableStrictAdditionalKeys {
  AccessorPath table_accessors;  // shown as a location: "root table" when empty
  std::string key;
  std::string schema_uri;  // of the schema document that defines the table
};
struct KeyNotAllowed {
  std::string key;
};
struct UnevaluatedPropertyNotAllowed {
  std::string key;
};
struct KeyPattern {
  std::vector<std::string> patterns;
};
struct TypeMismatch {
  std::string expected;  // the displayed value type
  document::ValueKind actual;
};
struct Const {
  std::string expected;
  std::string actual;
};
struct Enum {
  std::vector<std::string> allowed;
  std::string actual;
};
struct IntegerMaximum {
  std::int64_t maximum;
  std::int64_t actual;
};
struct IntegerMinimum {
  std::int64_t minimum;
  std::int64_t actual;
};
struct IntegerExclusiveMaximum {
  std::int64_t maximum;
  std::int64_t actual;
};
struct IntegerExclusiveMinimum {
  std::int64_t minimum;
  std::int64_t actual;
};
struct IntegerMultipleOf {
  std::int64_t actual;
  std::int64_t multiple_of;
};
struct FloatMaximum {
  double maximum;
  double actual;
};
struct FloatMinimum {
  double minimum;
  double actual;
};
struct FloatExclusiveMaximum {
  double maximum;
  double actual;
};
struct FloatExclusiveMinimum {
  double minimum;
  double actual;
};
struct FloatMultipleOf {
  double actual;
  double multiple_of;
};
struct StringMaxLength {
  std::size_t maximum;
  std::size_t actual;
};
struct StringMinLength {
  std::size_t minimum;
  std::size_t actual;
};
struct StringFormatMismatch {
  std::string actual;
  std::string_view format;  // the format's canonical name
};
struct StringPattern {
  std::string actual;
  std::string pattern;
};
struct ArrayMaxValues {
  std::size_t maximum;
  std::size_t actual;
};
struct ArrayMinValues {
  std::size_t minimum;
  std::size_t actual;
};
struct ArrayContains {};
struct ArrayMinContains {
  std::size_t minimum;
  std::size_t actual;
};
struct ArrayMaxContains {
  std::size_t maximum;
  std::size_t actual;
};
struct ArrayUniqueValues {};
struct ArrayAdditionalItems {
  std::size_t tuple_length;
};
struct ArrayUnevaluatedItemNotAllowed {
  std::size_t index;
};
struct TableMaxKeys {
  std::size_t maximum;
  std::size_t actual;
};
struct TableMinKeys {
  std::size_t minimum;
  std::size_t actual;
};
struct TableKeyRequired {
  std::string key;
};
struct OneOfMultipleMatch {
  std::size_t schema_count;
  std::size_t matched_count;
};
struct OneOfNoMatch {
  std::size_t schema_count;
};
struct Nothing {};
struct NotSchemaMatch {};
struct TableDependencyRequired {
  std::string present_key;
  std::string required_key;
};

}  // namespace kind

// The kinds in their fixed order: the index of a kind is its number.
using ValidationErrorKind = std::variant<
    kind::KeyEmpty, kind::UnusedNoqa, kind::Deprecated, kind::DeprecatedWithMessage, kind::DeprecatedValue,
    kind::DeprecatedValueWithMessage, kind::TableStrictAdditionalKeys, kind::KeyNotAllowed,
    kind::UnevaluatedPropertyNotAllowed, kind::KeyPattern, kind::TypeMismatch, kind::Const, kind::Enum,
    kind::IntegerMaximum, kind::IntegerMinimum, kind::IntegerExclusiveMaximum, kind::IntegerExclusiveMinimum,
    kind::IntegerMultipleOf, kind::FloatMaximum, kind::FloatMinimum, kind::FloatExclusiveMaximum,
    kind::FloatExclusiveMinimum, kind::FloatMultipleOf, kind::StringMaxLength, kind::StringMinLength,
    kind::StringFormatMismatch, kind::StringPattern, kind::ArrayMaxValues, kind::ArrayMinValues,
    kind::ArrayContains, kind::ArrayMinContains, kind::ArrayMaxContains, kind::ArrayUniqueValues,
    kind::ArrayAdditionalItems, kind::ArrayUnevaluatedItemNotAllowed, kind::TableMaxKeys, kind::TableMinKeys,
    kind::TableKeyRequired, kind::OneOfMultipleMatch, kind::OneOfNoMatch, kind::Nothing, kind::NotSchemaMatch,
    kind::TableDependencyRequired>;

inline constexpr std::size_t kValidationErrorKindCount = std::variant_size_v<ValidationErrorKind>;

// The kebab-case code; four kinds share "deprecated".
std::string_view validation_error_code(const ValidationErrorKind& kind);

// The template filled with the kind's fields, left to right.
std::string validation_error_message(const ValidationErrorKind& kind);

// The lint rule that switches the kind off or sets its level, as directives
// name it ("const-value" for `Const`, "enum" for `Enum`); empty for the kinds
// that no rule governs.
std::string_view validation_error_rule(const ValidationErrorKind& kind);

// The level when no directive or setting names the kind's rule.
document::DiagnosticLevel validation_error_default_level(const ValidationErrorKind& kind);

}  // namespace varno::validate
