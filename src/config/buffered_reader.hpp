#pragma once
// Reading from a buffered value: the road of every type inside an untagged union.
// Its rejections carry no text, since a union drops the reasons of its failed
// alternatives; positional forms must hold exactly one element per field.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "config/buffered_value.hpp"
#include "config/record_reader.hpp"

namespace varno::config {

struct BufferedFront {
  using Value = BufferedValue;
  // A rejection: the union that reads this value names itself instead.
  struct Failure {};

  static constexpr std::string_view kBooleanExpected = "a boolean";
  static constexpr Wording kBooleanWording = Wording::General;
  static constexpr std::string_view kListExpected = "a sequence";
  static constexpr Wording kListWording = Wording::General;
  static constexpr Positional kPositional = Positional::Exact;

  static Shape shape(const Value& value) {
    struct Classify {
      Shape operator()(const Value::Unit&) const { return Shape::Null; }
      Shape operator()(bool) const { return Shape::Boolean; }
      Shape operator()(std::int64_t) const { return Shape::Integer; }
      Shape operator()(double) const { return Shape::Float; }
      Shape operator()(const std::string&) const { return Shape::Text; }
      Shape operator()(const Value::Sequence&) const { return Shape::Array; }
      Shape operator()(const Value::Map&) const { return Shape::Table; }
      // Refused like a date-time wherever it stands.
      Shape operator()(const Value::Opaque&) const { return Shape::DateTime; }
    };
    return std::visit(Classify{}, value.value);
  }

  static bool boolean(const Value& value) { return std::get<bool>(value.value); }

  static std::optional<std::uint8_t> small_unsigned(const Value& value) {
    const auto integer = std::get<std::int64_t>(value.value);
    if (integer < 0 || integer > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
    return static_cast<std::uint8_t>(integer);
  }

  static const std::string& text(const Value& value) { return std::get<std::string>(value.value); }

  static std::span<const Value> elements(const Value& value) {
    return std::get<Value::Sequence>(value.value);
  }

  static std::size_t entry_count(const Value& value) {
    return std::get<Value::Map>(value.value).size();
  }

  template <class Visit>
  static bool for_each_entry(const Value& value, Visit&& visit) {
    for (const auto& entry : std::get<Value::Map>(value.value)) {
      if (!visit(std::string_view(entry.key), entry.value)) return false;
    }
    return true;
  }

  static std::string describe(const Value& value, Wording) { return describe_buffered_value(value); }

  template <class Make>
  static Failure fail(Make&&) {
    return {};
  }

  // A union inside a union reads the part it stands on; the outer value is never
  // changed, so the outer union can still try its next alternative.
  template <class Read>
  static auto with_buffered(const Value& value, Read&& read) {
    return read(value);
  }
};

namespace buffered_detail {

template <class U, std::size_t Index = 0>
std::optional<U> try_alternatives(const BufferedValue& value) {
  if constexpr (Index == std::variant_size_v<U>) {
    return std::nullopt;
  } else {
    using Alternative = std::variant_alternative_t<Index, U>;
    auto attempt = RecordReader<BufferedFront>::read<Alternative>(value);
    if (attempt) return U(std::in_place_index<Index>, std::move(*attempt));
    return try_alternatives<U, Index + 1>(value);
  }
}

}  // namespace buffered_detail

template <Union U>
std::optional<U> read_untagged_union(const BufferedValue& value) {
  return buffered_detail::try_alternatives<U>(value);
}

}  // namespace varno::config
