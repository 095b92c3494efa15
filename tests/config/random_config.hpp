/*
 * Builds a random Config by walking the field tables of the records, so a field added to a table
 * is covered without a change here. Generation starts at the root record and recurses by type
 * through records, lists and unions down to booleans, numbers, texts and enumerations. One random
 * engine is shared by all steps, so the result depends on the seed and on the order of the draws.
 */
#pragma once
// Random configurations for the round-trip properties, generated from the record
// tables themselves so that every record, field and union alternative is reached.

#include <array>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "config/config_descriptors.hpp"

namespace varno::config::testing {

class RandomConfig {
 public:
  // `as_read_from_toml`: fields with a reading default are always present, as in
  // every configuration read from a TOML text (TOML cannot write them absent).
  RandomConfig(unsigned seed, bool as_read_from_toml) : random_(seed), toml_(as_read_from_toml) {}

  Config make() { return value<Config>(FieldCheck::None); }

 private:
  bool coin() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }
  // Picks an index from 0 to count - 1. The count must not be zero, because the subtraction would
  // wrap around.
  std::size_t below(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

  std::string text() {
    // Holds texts that strain quoting and escaping. The explicit length 5 keeps the part after the
    // zero byte, where a plain literal would end.
    static const std::array<std::string, 9> samples = {
        "", "**/*.toml", "tool.varno", "a \"quoted\" \\ text", "tab\tnew\nline\r",
        "é日本 ü", std::string("nul\0x", 5), "\x7f\x01", "https://example.com/s.json"};
    return samples[below(samples.size())];
  }

  template <class T>
  T value(FieldCheck check) {
    if constexpr (std::is_same_v<T, bool>) {
      return coin();
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      // The draw is made as int because the standard distribution does not accept 8-bit types; the
      // bounds keep the cast exact.
      const int low = check == FieldCheck::NonZero ? 1 : 0;
      return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(low, 255)(random_));
    } else if constexpr (std::is_same_v<T, std::string>) {
      return text();
    } else if constexpr (kIsVector<T>) {
      T list;
      const auto length = below(3);
      for (std::size_t index = 0; index < length; ++index) {
        list.push_back(value<typename T::value_type>(FieldCheck::None));
      }
      return list;
    } else if constexpr (Enumeration<T>) {
      // Relies on the enumerators running from 0 without gaps, one for each name.
      return static_cast<T>(below(enum_names<T>().size()));
    } else if constexpr (Union<T>) {
      return alternative<T>(below(std::variant_size_v<T>));
    } else {
      return record<T>();
    }
  }

  // Turns an index known at run time into a compile-time one by stepping up. With three
  // alternatives and chosen 2, it passes 0 and 1 and builds the last without a test.
  template <class U, std::size_t Index = 0>
  U alternative(std::size_t chosen) {
    if constexpr (Index + 1 < std::variant_size_v<U>) {
      if (chosen != Index) return alternative<U, Index + 1>(chosen);
    }
    return U(std::in_place_index<Index>, value<std::variant_alternative_t<Index, U>>(FieldCheck::None));
  }

  template <class R>
  R record() {
    R made{};
    for_each_field<R>([&](const auto& field, std::size_t) {
      using Member = std::remove_cvref_t<decltype(made.*field.member)>;
      if constexpr (kIsOptional<Member>) {
        // A field with a reading default skips the coin in TOML mode, so the two modes draw
        // different sequences from one seed.
        const bool keep = (toml_ && field.reading_default != nullptr) || coin();
        if (keep) made.*field.member = value<typename Member::value_type>(field.check);
      } else {
        made.*field.member = value<Member>(field.check);
      }
      return true;
    });
    return made;
  }

  std::mt19937 random_;
  bool toml_;
};

}  // namespace varno::config::testing
