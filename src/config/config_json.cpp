/*
 * Turns a Config into a JSON value by walking compile-time field tables: record_to_json goes
 * through the fields of a record, and to_json picks the form of each member by its type, coming
 * back to record_to_json for nested records.
 */
#include "config/config_json.hpp"

#include <type_traits>

#include "config/config_descriptors.hpp"

namespace varno::config {
namespace {

// Declared ahead because record_to_json and to_json call each other.
template <class T>
platform::JsonValue to_json(const T& value);

template <Record R>
platform::JsonObject record_to_json(const R& record) {
  platform::JsonObject object;
  object.reserve(kFieldCount<R>);
  for_each_field<R>([&](const auto& field, std::size_t) {
    const auto& member = record.*field.member;
    // The const and the reference are stripped first, as decltype(member) is a reference type and
    // not the optional itself.
    if constexpr (kIsOptional<std::remove_cvref_t<decltype(member)>>) {
      object.insert(std::string(field.key), member ? to_json(*member) : platform::JsonValue());
    } else {
      object.insert(std::string(field.key), to_json(member));
    }
    return true;
  });
  return object;
}

template <class T>
platform::JsonValue to_json(const T& value) {
  // The last branch takes what no other claims, so a new member type needs a branch here or a
  // field table, or it does not compile.
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    return platform::JsonValue(value);
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    return platform::JsonValue(platform::JsonNumber::integer(value));
  } else if constexpr (kIsVector<T>) {
    platform::JsonArray array;
    array.reserve(value.size());
    for (const auto& element : value) array.push_back(to_json(element));
    return platform::JsonValue(std::move(array));
  } else if constexpr (Enumeration<T>) {
    return platform::JsonValue(enum_text(value));
  } else if constexpr (Union<T>) {
    return std::visit([](const auto& alternative) { return to_json(alternative); }, value);
  } else {
    return platform::JsonValue(record_to_json(value));
  }
}

}  // namespace

platform::JsonValue config_to_json(const Config& config) {
  return platform::JsonValue(record_to_json(config));
}

}  // namespace varno::config
