/*
 * Turns a parsed JSON value into a `Config`. The walk over records is done by the `RecordReader`
 * template; `JsonFront` supplies what it needs to know about JSON: the shape of a value, access to
 * its content, and the wording of failures. `buffer_json` makes an owned copy of a value in the
 * `BufferedValue` form, and `describe_json_value` words the value found for messages.
 */
#include "config/json_reader.hpp"

#include <fmt/format.h>

#include <limits>
#include <span>

#include "config/buffered_reader.hpp"
#include "config/config_descriptors.hpp"
#include "config/record_reader.hpp"
#include "platform/float_text.hpp"
#include "varno-document/value_description.hpp"

namespace varno::config {
namespace {

using platform::JsonValue;

// Has only static members and so no state; it is passed as a template argument and never needs an
// instance. The accessors do not check the kind themselves, so `shape` has to be consulted first.
struct JsonFront {
  using Value = JsonValue;
  using Failure = std::string;

  static constexpr std::string_view kBooleanExpected = "a boolean";
  static constexpr Wording kBooleanWording = Wording::General;
  static constexpr std::string_view kListExpected = "a sequence";
  static constexpr Wording kListWording = Wording::General;
  static constexpr Positional kPositional = Positional::RefuseSurplus;

  static Shape shape(const Value& value) {
    switch (value.kind()) {
      case JsonValue::Kind::Null: return Shape::Null;
      case JsonValue::Kind::Bool: return Shape::Boolean;
      case JsonValue::Kind::Number:
        return value.as_number().is_integer() ? Shape::Integer : Shape::Float;
      case JsonValue::Kind::String: return Shape::Text;
      case JsonValue::Kind::Array: return Shape::Array;
      case JsonValue::Kind::Object: return Shape::Table;
    }
    // Each case above returns, so this is reached only for a kind that no case names.
    return Shape::Null;
  }

  static bool boolean(const Value& value) { return value.as_bool(); }

  static std::optional<std::uint8_t> small_unsigned(const Value& value) {
    const auto integer = value.as_number().integer_value();
    // The range is checked before the cast because narrowing would wrap: 256 would become 0 and -1
    // would become 255. Both give an empty result instead, while 0 and 255 pass.
    if (integer < 0 || integer > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
    return static_cast<std::uint8_t>(integer);
  }

  static const std::string& text(const Value& value) { return value.as_string(); }

  // The span does not own its elements, so it must not outlive `value`.
  static std::span<const Value> elements(const Value& value) { return value.as_array(); }

  static std::size_t entry_count(const Value& value) { return value.as_object().size(); }

  template <class Visit>
  static bool for_each_entry(const Value& value, Visit&& visit) {
    for (const auto& member : value.as_object()) {
      // A false result from `visit` ends the walk at once and is passed on, so later entries are
      // not seen. An empty object yields true.
      if (!visit(std::string_view(member.key), member.value)) return false;
    }
    return true;
  }

  static std::string describe(const Value& value, Wording) { return describe_json_value(value); }

  template <class Make>
  static Failure fail(Make&& make) {
    // The message is built only when a failure is actually reported, since `make` is not called
    // before this point.
    return make();
  }

  template <class Read>
  static auto with_buffered(const Value& value, Read&& read) {
    // The buffered copy is a temporary that dies when this statement ends, so `read` must not
    // return a view or pointer into it.
    return read(BufferedValue::from_json(value));
  }
};

BufferedValue buffer_json(const JsonValue& source, std::size_t depth) {
  // Bounds the recursion. The check comes before the kind is looked at, so even a scalar at the
  // limit becomes `Opaque`. With a limit of 2, `[[1]]` would keep both arrays, at depths 0 and 1,
  // and replace the number.
  if (depth == kBufferDepthLimit) return {BufferedValue::Opaque{}};
  switch (source.kind()) {
    case JsonValue::Kind::Null: return {BufferedValue::Unit{}};
    case JsonValue::Kind::Bool: return {source.as_bool()};
    case JsonValue::Kind::Number: {
      const auto& number = source.as_number();
      if (number.is_integer()) return {number.integer_value()};
      return {number.float_value()};
    }
    case JsonValue::Kind::String: return {source.as_string()};
    case JsonValue::Kind::Array: {
      BufferedValue::Sequence sequence;
      sequence.reserve(source.as_array().size());
      for (const auto& element : source.as_array()) sequence.push_back(buffer_json(element, depth + 1));
      return {std::move(sequence)};
    }
    case JsonValue::Kind::Object: {
      BufferedValue::Map map;
      map.reserve(source.as_object().size());
      for (const auto& member : source.as_object()) {
        // Entries are appended without looking up the key, so source order is kept and a repeated
        // key would stay repeated.
        map.push_back({member.key, buffer_json(member.value, depth + 1)});
      }
      return {std::move(map)};
    }
  }
  return {BufferedValue::Unit{}};
}

}  // namespace

BufferedValue BufferedValue::from_json(const JsonValue& source) { return buffer_json(source, 0); }

std::string describe_json_value(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return fmt::format("boolean `{}`", value.as_bool());
    case JsonValue::Kind::Number: {
      const auto& number = value.as_number();
      if (number.is_integer()) return fmt::format("integer `{}`", number.integer_value());
      return fmt::format("floating point `{}`", platform::json_float_text(number.float_value()));
    }
    case JsonValue::Kind::String: return document::describe_string(value.as_string());
    // Containers are named without their content, so a message stays short however large the value
    // is.
    case JsonValue::Kind::Array: return "sequence";
    case JsonValue::Kind::Object: return "map";
  }
  return "null";
}

platform::Expected<Config, std::string> config_from_json(const JsonValue& value) {
  return RecordReader<JsonFront>::read<Config>(value);
}

}  // namespace varno::config
