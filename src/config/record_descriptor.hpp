#pragma once
// The descriptor scheme behind every reader and writer of the configuration. Each
// record has one table (`RecordTraits`: name and fields in order), each
// enumeration one table of texts (`EnumTraits`), each untagged union one name
// (`UnionTraits`; its alternatives, in order of trial, are those of its
// std::variant). The readers of documents, JSON values and buffered values and
// both writers walk these tables, so field order, key lists, positional forms and
// written forms cannot drift apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace varno::config {

// A check beyond a field's value type.
enum class FieldCheck : std::uint8_t {
  None,
  NonZero,  // an unsigned 8-bit width that refuses 0
};

template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  FieldCheck check = FieldCheck::None;
  // The value a reader puts when the key is not given; none for most fields.
  Member (*reading_default)() = nullptr;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member) {
  return {key, member, FieldCheck::None, nullptr};
}

template <class Record, class Member>
constexpr Field<Record, Member> nonzero_field(std::string_view key, Member Record::*member) {
  return {key, member, FieldCheck::NonZero, nullptr};
}

template <class Record, class Member>
constexpr Field<Record, Member> defaulted_field(std::string_view key, Member Record::*member,
                                                Member (*reading_default)()) {
  return {key, member, FieldCheck::None, reading_default};
}

// Specialised once per record: `static constexpr std::string_view name` and
// `static constexpr auto fields` (a tuple of `Field`).
template <class T>
struct RecordTraits;

// Specialised once per enumeration: `static ... names`, the texts in value order.
template <class T>
struct EnumTraits;

// Specialised once per untagged union (a std::variant): `static constexpr
// std::string_view name`.
template <class T>
struct UnionTraits;

template <class T>
concept Record = requires { RecordTraits<T>::fields; };

template <class T>
concept Enumeration = requires { EnumTraits<T>::names; };

template <class T>
concept Union = requires { UnionTraits<T>::name; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
inline constexpr bool kIsOptional = IsOptional<T>::value;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
inline constexpr bool kIsVector = IsVector<T>::value;

template <Record R>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(RecordTraits<R>::fields)>;

// The record's keys in field order.
template <Record R>
inline constexpr auto kRecordKeys = std::apply(
    [](const auto&... fields) { return std::array<std::string_view, sizeof...(fields)>{fields.key...}; },
    RecordTraits<R>::fields);

// A field is required when it holds a value in every record and no reading
// default stands in for it.
template <class Record, class Member>
constexpr bool is_required(const Field<Record, Member>& field) {
  return !kIsOptional<Member> && field.reading_default == nullptr;
}

// Calls `visit(field, index)` for each field in order while it returns true;
// returns false when a call stopped the walk.
template <Record R, class Visit>
constexpr bool for_each_field(Visit&& visit) {
  return std::apply(
      [&](const auto&... fields) {
        std::size_t index = 0;
        return (visit(fields, index++) && ...);
      },
      RecordTraits<R>::fields);
}

// Calls `visit(field)` for the field at `index`.
template <Record R, class Visit>
constexpr void visit_field(std::size_t index, Visit&& visit) {
  for_each_field<R>([&](const auto& field, std::size_t at) {
    if (at != index) return true;
    visit(field);
    return false;
  });
}

// The position of `key` among the record's keys; keys are compared byte for byte.
template <Record R>
constexpr std::optional<std::size_t> field_index(std::string_view key) {
  for (std::size_t index = 0; index < kRecordKeys<R>.size(); ++index) {
    if (kRecordKeys<R>[index] == key) return index;
  }
  return std::nullopt;
}

template <Enumeration E>
std::span<const std::string_view> enum_names() {
  return EnumTraits<E>::names;
}

template <Enumeration E>
std::string_view enum_text(E value) {
  return enum_names<E>()[static_cast<std::size_t>(value)];
}

template <Enumeration E>
std::optional<E> enum_from_text(std::string_view text) {
  const auto names = enum_names<E>();
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (names[index] == text) return static_cast<E>(index);
  }
  return std::nullopt;
}

}  // namespace varno::config
