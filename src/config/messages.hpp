#pragma once
// The message texts of the configuration readers. A message names neither a key
// path nor a position; the first failure of a reading is its whole result.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace varno::config {

// Names in declaration order, each in backticks: "`a`", "`a` or `b`",
// "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);

// "struct {name}"
std::string record_kind_text(std::string_view record_name);

// "struct {name} with {count} elements" ("with 1 element" for one field).
std::string record_length_text(std::string_view record_name, std::size_t field_count);

// "invalid type: {description}, expected {expected}"
std::string invalid_type_message(std::string_view description, std::string_view expected);

// "invalid value: {description}, expected {expected}"
std::string invalid_value_message(std::string_view description, std::string_view expected);

// "invalid length {count}, expected {expected}"
std::string invalid_length_message(std::size_t count, std::string_view expected);

// "unknown field `{key}`, expected {key list}", or ", there are no fields" for a
// record without keys.
std::string unknown_field_message(std::string_view key, std::span<const std::string_view> keys);

// "unknown variant `{name}`, expected {name list}"
std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> names);

// "missing field `{key}`"
std::string missing_field_message(std::string_view key);

// "duplicate field `{key}`"
std::string duplicate_field_message(std::string_view key);

// "data did not match any variant of untagged enum {union_name}"
std::string union_mismatch_message(std::string_view union_name);

// The expectation of a positional array that is longer than its record (JSON).
inline constexpr std::string_view kFewerElementsExpected = "fewer elements in array";

}  // namespace varno::config
