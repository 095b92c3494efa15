#pragma once
// Taking one keyword's value from a schema object in the form a record keeps:
// a keyword that is missing or of another JSON form is absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_value.hpp"
#include "varno-json/json_node.hpp"
#include "varno-json/json_value_conversion.hpp"

namespace varno::schema::keyword {

inline std::optional<std::string> text(json::JsonObjectRef object, std::string_view key) {
  const json::JsonNodeRef value = object.get(key);
  if (!value || !value.is_string()) return std::nullopt;
  return std::string(*value.as_string());
}

inline std::optional<bool> boolean(json::JsonObjectRef object, std::string_view key) {
  const json::JsonNodeRef value = object.get(key);
  return value ? value.as_bool() : std::nullopt;
}

// A number the JSON reader holds as an integer.
inline std::optional<std::int64_t> integer_of(json::JsonNodeRef value) {
  if (!value || !value.is_number() || !value.as_number()->is_integer()) return std::nullopt;
  return value.as_number()->integer_value();
}
inline std::optional<std::int64_t> integer(json::JsonObjectRef object, std::string_view key) {
  return integer_of(object.get(key));
}

// Any number, an integer converted to the nearest float.
inline std::optional<double> float_of(json::JsonNodeRef value) {
  if (!value || !value.is_number()) return std::nullopt;
  const platform::JsonNumber number = *value.as_number();
  return number.is_integer() ? static_cast<double>(number.integer_value()) : number.float_value();
}
inline std::optional<double> floating(json::JsonObjectRef object, std::string_view key) {
  return float_of(object.get(key));
}

// An integer from 0 to 4294967295.
inline std::optional<std::uint32_t> count(json::JsonObjectRef object, std::string_view key) {
  const std::optional<std::int64_t> value = integer(object, key);
  if (!value || *value < 0 || *value > 4294967295LL) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

inline std::optional<platform::JsonValue> literal(json::JsonObjectRef object, std::string_view key) {
  const json::JsonNodeRef value = object.get(key);
  if (!value) return std::nullopt;
  return json::json_value_from_node(value);
}

// Present whenever the keyword is an array: the elements `take` accepts, in
// order.
template <class T, class Take>
std::optional<std::vector<T>> list(json::JsonObjectRef object, std::string_view key, Take take) {
  const json::JsonNodeRef value = object.get(key);
  const json::JsonArrayRef array = value ? value.as_array() : json::JsonArrayRef();
  if (!array) return std::nullopt;
  std::vector<T> out;
  for (json::JsonNodeRef element : array) {
    if (std::optional<T> item = take(element)) out.push_back(std::move(*item));
  }
  return out;
}

inline std::optional<bool> bool_of(json::JsonNodeRef value) { return value.as_bool(); }
inline std::optional<std::string> string_of(json::JsonNodeRef value) {
  if (!value.is_string()) return std::nullopt;
  return std::string(*value.as_string());
}
inline std::optional<platform::JsonValue> any_of(json::JsonNodeRef value) { return json::json_value_from_node(value); }
inline std::optional<platform::JsonObject> object_of(json::JsonNodeRef value) {
  const json::JsonObjectRef object = value.as_object();
  if (!object) return std::nullopt;
  return json::json_object_from_node(object);
}

}  // namespace varno::schema::keyword
