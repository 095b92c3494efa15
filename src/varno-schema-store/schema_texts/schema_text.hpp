#pragma once
// Pieces shared by the writers of the generated built-in schema texts.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json_value.hpp"

namespace varno::schema_store::texts {

// One generated text: the file it is written to and its JSON document.
struct SchemaText {
  std::string file_name;
  platform::JsonValue document;
};

inline constexpr std::string_view kDraft07 = "http://json-schema.org/draft-07/schema#";

// An object from members given in order.
inline platform::JsonValue object(std::vector<std::pair<std::string, platform::JsonValue>> members) {
  platform::JsonObject out;
  for (auto& [key, value] : members) out.insert(std::move(key), std::move(value));
  return out;
}

inline platform::JsonValue definition_ref(std::string_view name) {
  return object({{"$ref", "#/definitions/" + std::string(name)}});
}

// The schema, or null.
inline platform::JsonValue or_null(platform::JsonValue schema) {
  return platform::JsonArray{std::move(schema), object({{"type", "null"}})};
}

// Stops the generator, and with it the build, on a table that does not fit.
[[noreturn]] inline void text_table_error(const std::string& message) {
  throw std::runtime_error(message);
}

}  // namespace varno::schema_store::texts
