/*
 * Builds the TOML table of a Config from its compile-time field tables, with record_to_toml and
 * to_toml calling each other down through the nested records and lists.
 */
#include "config/config_toml.hpp"

#include <type_traits>

#include "config/config_descriptors.hpp"

namespace varno::config {
namespace {

template <class T>
TomlValue to_toml(const T& value);

template <Record R>
TomlTable record_to_toml(const R& record) {
  TomlTable table;
  // This is the upper bound, as absent options add no entry.
  table.reserve(kFieldCount<R>);
  for_each_field<R>([&](const auto& field, std::size_t) {
    const auto& member = record.*field.member;
    if constexpr (kIsOptional<std::remove_cvref_t<decltype(member)>>) {
      // TOML has no null, so an absent option loses its key as well.
      if (member) table.push_back({std::string(field.key), to_toml(*member)});
    } else {
      table.push_back({std::string(field.key), to_toml(member)});
    }
    return true;
  });
  return table;
}

template <class T>
TomlValue to_toml(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return {value};
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    // Widened by hand, so that the value is held as an integer of 64 bits.
    return {std::int64_t{value}};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return {value};
  } else if constexpr (kIsVector<T>) {
    TomlArray array;
    array.reserve(value.size());
    for (const auto& element : value) array.push_back(to_toml(element));
    return {std::move(array)};
  } else if constexpr (Enumeration<T>) {
    return {std::string(enum_text(value))};
  } else if constexpr (Union<T>) {
    // No tag is written for the alternative; a reader has to tell it by the form of the value.
    return std::visit([](const auto& alternative) { return to_toml(alternative); }, value);
  } else {
    return {record_to_toml(value)};
  }
}

}  // namespace

TomlTable config_to_toml_table(const Config& config) { return record_to_toml(config); }

}  // namespace varno::config
