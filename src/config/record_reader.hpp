#pragma once
// The one engine that reads every configuration type from a source value. A
// front end (`Front`) presents its kind of source (a document value, a JSON value,
// a buffered value) and supplies the wording of its messages; the rules of
// records, positional forms, lists, scalars, enumerations and unions live here
// once, driven by the tables of config_descriptors.hpp.
//
// A front end provides:
//   using Value, Failure;
//   Shape shape(const Value&);
//   bool boolean(const Value&);                      // for Shape::Boolean
//   std::optional<std::uint8_t> small_unsigned(const Value&);  // an integer 0..255
//   const std::string& text(const Value&);           // for Shape::Text
//   std::span<const Value> elements(const Value&);   // for Shape::Array
//   std::size_t entry_count(const Value&);           // for Shape::Table
//   bool for_each_entry(const Value&, F visit);      // visit(key, value) -> continue?
//   std::string describe(const Value&, Wording);
//   Failure fail(MakeMessage make);                  // make() -> std::string
//   R with_buffered(const Value&, Read read);        // read(const BufferedValue&)
//   constants kBooleanExpected, kBooleanWording, kListExpected, kListWording, kPositional.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "config/buffered_value.hpp"
#include "config/messages.hpp"
#include "config/record_descriptor.hpp"
#include "platform/expected.hpp"

namespace varno::config {

// What the engine tells apart in a source value.
enum class Shape : std::uint8_t { Null, Boolean, Integer, Float, Text, DateTime, Array, Table };

// The two wordings of a value in messages: readers that check a kind themselves
// name a date-time by its kind ("local date"); readers that leave wrong kinds to a
// generic refusal call every date-time "newtype struct".
enum class Wording : std::uint8_t { Kind, General };

// How a positional (array) form of a record treats its length.
enum class Positional : std::uint8_t {
  IgnoreSurplus,  // elements past the last field are not looked at
  RefuseSurplus,  // they fail with "invalid length {n}, expected fewer elements in array"
  Exact,          // exactly one element per field, silently
};

// Room reserved up front for a list is capped at this many bytes of elements.
inline constexpr std::size_t kListReserveLimitBytes = 1'048'576;

// Reads the union from a buffered value: the first alternative, in the order of
// its std::variant, that reads. Defined in buffered_reader.hpp.
template <Union U>
std::optional<U> read_untagged_union(const BufferedValue& value);

template <class Front>
class RecordReader {
 public:
  using Value = typename Front::Value;
  using Failure = typename Front::Failure;
  template <class T>
  using Result = platform::Expected<T, Failure>;

  template <class T>
  static Result<T> read(const Value& value, FieldCheck check = FieldCheck::None) {
    if constexpr (std::is_same_v<T, bool>) {
      return read_boolean(value);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      return read_width(value, check);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return read_text(value);
    } else if constexpr (kIsVector<T>) {
      return read_list<typename T::value_type>(value);
    } else if constexpr (Enumeration<T>) {
      return read_enum<T>(value);
    } else if constexpr (Union<T>) {
      return read_union<T>(value);
    } else {
      static_assert(Record<T>, "every configuration type has a reader");
      return read_record<T>(value);
    }
  }

 private:
  template <class T>
  static Result<T> failure(Failure&& failure) {
    return platform::unexpected(std::move(failure));
  }

  template <class Make>
  static Failure fail(Make&& make) {
    return Front::fail(std::forward<Make>(make));
  }

  static Result<bool> read_boolean(const Value& value) {
    if (Front::shape(value) == Shape::Boolean) return Front::boolean(value);
    return failure<bool>(fail([&] {
      return invalid_type_message(Front::describe(value, Front::kBooleanWording),
                                  Front::kBooleanExpected);
    }));
  }

  static Result<std::uint8_t> read_width(const Value& value, FieldCheck check) {
    const std::string_view expected = check == FieldCheck::NonZero ? "a nonzero u8" : "u8";
    if (Front::shape(value) != Shape::Integer) {
      return failure<std::uint8_t>(fail([&] {
        return invalid_type_message(Front::describe(value, Wording::General), expected);
      }));
    }
    const auto width = Front::small_unsigned(value);
    if (width && (check != FieldCheck::NonZero || *width != 0)) return *width;
    return failure<std::uint8_t>(fail([&] {
      return invalid_value_message(Front::describe(value, Wording::General), expected);
    }));
  }

  static Result<std::string> read_text(const Value& value) {
    if (Front::shape(value) == Shape::Text) return Front::text(value);
    return failure<std::string>(fail([&] {
      return invalid_type_message(Front::describe(value, Wording::General), "a string");
    }));
  }

  template <class Element>
  static Result<std::vector<Element>> read_list(const Value& value) {
    if (Front::shape(value) != Shape::Array) {
      return failure<std::vector<Element>>(fail([&] {
        return invalid_type_message(Front::describe(value, Front::kListWording),
                                    Front::kListExpected);
      }));
    }
    const auto elements = Front::elements(value);
    std::vector<Element> list;
    list.reserve(std::min(elements.size(), kListReserveLimitBytes / sizeof(Element)));
    for (const auto& element : elements) {
      auto read_element = read<Element>(element);
      if (!read_element) return failure<std::vector<Element>>(std::move(read_element).error());
      list.push_back(std::move(*read_element));
    }
    return list;
  }

  // A text naming the variant, or a table of one entry whose key names it and whose
  // value is a unit (only JSON can write one: an object member that is null).
  template <Enumeration E>
  static Result<E> read_enum(const Value& value) {
    std::string_view name;
    const Value* content = nullptr;
    switch (Front::shape(value)) {
      case Shape::Text:
        name = Front::text(value);
        break;
      case Shape::Table:
        if (Front::entry_count(value) != 1) {
          return failure<E>(fail([&] {
            return invalid_value_message(Front::describe(value, Wording::General),
                                         "map with a single key");
          }));
        }
        Front::for_each_entry(value, [&](std::string_view key, const Value& entry) {
          name = key;
          content = &entry;
          return false;
        });
        break;
      default:
        return failure<E>(fail([&] {
          return invalid_type_message(Front::describe(value, Wording::Kind), "string or map");
        }));
    }
    const auto variant = enum_from_text<E>(name);
    if (!variant) {
      return failure<E>(fail([&] { return unknown_variant_message(name, enum_names<E>()); }));
    }
    if (content != nullptr && Front::shape(*content) != Shape::Null) {
      return failure<E>(fail([&] {
        return invalid_type_message(Front::describe(*content, Wording::General), "unit");
      }));
    }
    return *variant;
  }

  template <Union U>
  static Result<U> read_union(const Value& value) {
    auto chosen = Front::with_buffered(
        value, [](const BufferedValue& buffered) { return read_untagged_union<U>(buffered); });
    if (chosen) return std::move(*chosen);
    return failure<U>(fail([] { return union_mismatch_message(UnionTraits<U>::name); }));
  }

  template <Record R>
  static Result<R> read_record(const Value& value) {
    switch (Front::shape(value)) {
      case Shape::Table:
        return read_keyed<R>(value);
      case Shape::Array:
        return read_positional<R>(value);
      default:
        return failure<R>(fail([&] {
          return invalid_type_message(Front::describe(value, Wording::General),
                                      record_kind_text(RecordTraits<R>::name));
        }));
    }
  }

  // Reads `value` into the field; null leaves an optional field absent.
  template <class R, class Member>
  static std::optional<Failure> read_field(R& record, const Field<R, Member>& field,
                                           const Value& value) {
    if constexpr (kIsOptional<Member>) {
      if (Front::shape(value) == Shape::Null) return std::nullopt;
      auto read_value = read<typename Member::value_type>(value, field.check);
      if (!read_value) return std::move(read_value).error();
      record.*field.member = std::move(*read_value);
    } else {
      auto read_value = read<Member>(value, field.check);
      if (!read_value) return std::move(read_value).error();
      record.*field.member = std::move(*read_value);
    }
    return std::nullopt;
  }

  // The table form: entries in source order, then the required keys and the
  // reading defaults of the keys not given.
  template <Record R>
  static Result<R> read_keyed(const Value& value) {
    R record{};
    std::array<bool, kFieldCount<R>> given{};
    std::optional<Failure> stop;
    Front::for_each_entry(value, [&](std::string_view key, const Value& entry) {
      const auto index = field_index<R>(key);
      if (!index) {
        stop = fail([&] { return unknown_field_message(key, kRecordKeys<R>); });
        return false;
      }
      if (given[*index]) {
        stop = fail([&] { return duplicate_field_message(key); });
        return false;
      }
      given[*index] = true;
      visit_field<R>(*index, [&](const auto& field) { stop = read_field(record, field, entry); });
      return !stop;
    });
    if (stop) return failure<R>(std::move(*stop));
    for_each_field<R>([&](const auto& field, std::size_t index) {
      if (given[index]) return true;
      if (field.reading_default != nullptr) {
        record.*field.member = field.reading_default();
      } else if (is_required(field)) {
        stop = fail([&] { return missing_field_message(field.key); });
        return false;
      }
      return true;
    });
    if (stop) return failure<R>(std::move(*stop));
    return record;
  }

  // The positional form: element i is the value of field i. A field past the end
  // takes its reading default, or the reading fails at its position.
  template <Record R>
  static Result<R> read_positional(const Value& value) {
    constexpr std::size_t field_count = kFieldCount<R>;
    const auto elements = Front::elements(value);
    if constexpr (Front::kPositional == Positional::Exact) {
      if (elements.size() != field_count) {
        return failure<R>(fail([&] {
          return invalid_length_message(elements.size(),
                                        record_length_text(RecordTraits<R>::name, field_count));
        }));
      }
    }
    R record{};
    std::optional<Failure> stop;
    for_each_field<R>([&](const auto& field, std::size_t index) {
      if (index < elements.size()) {
        stop = read_field(record, field, elements[index]);
        return !stop;
      }
      if (field.reading_default != nullptr) {
        record.*field.member = field.reading_default();
        return true;
      }
      stop = fail([&] {
        return invalid_length_message(index, record_length_text(RecordTraits<R>::name, field_count));
      });
      return false;
    });
    if (stop) return failure<R>(std::move(*stop));
    if constexpr (Front::kPositional == Positional::RefuseSurplus) {
      if (elements.size() > field_count) {
        return failure<R>(
            fail([&] { return invalid_length_message(elements.size(), kFewerElementsExpected); }));
      }
    }
    return record;
  }
};

}  // namespace varno::config
