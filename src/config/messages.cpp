/*
 * Builds the wording of reading failures from pieces the caller has already put into text. The
 * messages for unknown fields and variants take their list of choices from `name_list`, while the
 * others fill in a pattern of their own.
 */
#include "config/messages.hpp"

#include <fmt/format.h>

namespace varno::config {

// An empty span passes both size tests and the loop and gives an empty text; a single name gets
// its backticks and no prefix.
std::string name_list(std::span<const std::string_view> names) {
  std::string text;
  if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
  if (names.size() > 2) text = "one of ";
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (index > 0) text += ", ";
    fmt::format_to(std::back_inserter(text), "`{}`", names[index]);
  }
  return text;
}

std::string record_kind_text(std::string_view record_name) {
  return fmt::format("struct {}", record_name);
}

// A count of 0 takes the plural too: "with 0 elements".
std::string record_length_text(std::string_view record_name, std::size_t field_count) {
  return fmt::format("struct {} with {} {}", record_name, field_count,
                     field_count == 1 ? "element" : "elements");
}

std::string invalid_type_message(std::string_view description, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", description, expected);
}

std::string invalid_value_message(std::string_view description, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", description, expected);
}

// For a positional record that is too short, `count` is the index of the first field with neither
// an element nor a reading default. Two elements and a required third field give "invalid length
// 2".
std::string invalid_length_message(std::size_t count, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", count, expected);
}

std::string unknown_field_message(std::string_view key, std::span<const std::string_view> keys) {
  // `name_list` would return an empty text here and leave the message ending in "expected ", so a
  // record without keys has its own ending.
  if (keys.empty()) return fmt::format("unknown field `{}`, there are no fields", key);
  return fmt::format("unknown field `{}`, expected {}", key, name_list(keys));
}

std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> names) {
  return fmt::format("unknown variant `{}`, expected {}", name, name_list(names));
}

std::string missing_field_message(std::string_view key) {
  return fmt::format("missing field `{}`", key);
}

std::string duplicate_field_message(std::string_view key) {
  return fmt::format("duplicate field `{}`", key);
}

std::string union_mismatch_message(std::string_view union_name) {
  return fmt::format("data did not match any variant of untagged enum {}", union_name);
}

}  // namespace varno::config
