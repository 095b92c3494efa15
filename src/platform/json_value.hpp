#pragma once
// Plain JSON values: no positions, every part owned, objects keep their members
// in insertion order. Used for literals inside schemas, for the override a
// caller passes in, and for the JSON shape of a configuration. Copying, comparing, destroying, writing and merging
// walk the tree with explicit stacks, so no depth of nesting can exhaust the
// call stack.

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/internal_error.hpp"

namespace varno::platform {

// A JSON number as one of two kinds; which one is settled where the value is
// made (see the two classifications below), never by the text it came from.
class JsonNumber {
 public:
  static JsonNumber integer(std::int64_t value) { return JsonNumber(value); }
  static JsonNumber floating(double value) { return JsonNumber(value); }

  bool is_integer() const { return value_.index() == 0; }
  bool is_float() const { return value_.index() == 1; }
  // The configuration readers tell non-negative from negative integers.
  bool is_unsigned_integer() const { return is_integer() && integer_value() >= 0; }
  std::int64_t integer_value() const;
  double float_value() const;

  friend bool operator==(const JsonNumber&, const JsonNumber&) = default;

 private:
  explicit JsonNumber(std::int64_t value) : value_(value) {}
  explicit JsonNumber(double value) : value_(value) {}
  std::variant<std::int64_t, double> value_;
};

// A number read as a float (from JSON text, or a TOML float): an integral value
// within 2^63 in magnitude is an integer, converted with saturation (2^63
// becomes 9223372036854775807); every other value, infinities and NaN
// included, stays a float.
JsonNumber json_number_from_float(double value);

// A number from the JavaScript host: an integral value from -2147483648 to
// 4294967295 is an integer, every other value a float.
JsonNumber json_number_from_host(double value);

class JsonValue;
struct JsonMember;
using JsonArray = std::vector<JsonValue>;

// Members in insertion order with unique keys; lookups are hashed once an
// object holds more than a few members.
class JsonObject {
 public:
  using const_iterator = std::vector<JsonMember>::const_iterator;

  // Defined where JsonMember is complete: the member vector's element type is
  // still incomplete here.
  JsonObject();
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&& other) noexcept;
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&& other) noexcept;
  ~JsonObject();

  std::size_t size() const;
  bool empty() const;
  void reserve(std::size_t count);
  const_iterator begin() const;
  const_iterator end() const;
  const JsonMember& member_at(std::size_t position) const;
  JsonValue& value_at(std::size_t position);

  // The value stored under `key`, or null when there is none.
  const JsonValue* find(std::string_view key) const;
  JsonValue* find(std::string_view key);
  // Stores `value` under `key`: in the key's place when the key is there,
  // otherwise appended at the end. Gives the stored value.
  JsonValue& insert(std::string key, JsonValue value);

 private:
  friend class JsonValue;
  static constexpr std::size_t kLinearSearchLimit = 8;

  std::size_t position_of(std::string_view key) const;  // size() when absent
  void rebuild_index();
  void index_last_member();

  std::vector<JsonMember> members_;
  // Open-addressed table of member positions plus one (0 marks a free slot);
  // empty while the object is small enough to search linearly.
  std::vector<std::uint32_t> slots_;
};

class JsonValue {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

  JsonValue() noexcept = default;
  JsonValue(std::nullptr_t) noexcept {}
  JsonValue(bool value) noexcept : data_(value) {}
  JsonValue(JsonNumber value) noexcept : data_(value) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  JsonValue(I value) : data_(JsonNumber::integer(checked_integer(value))) {}
  template <std::floating_point F>
  JsonValue(F value) : data_(JsonNumber::floating(static_cast<double>(value))) {}
  JsonValue(std::string value) noexcept : data_(std::move(value)) {}
  JsonValue(std::string_view value) : data_(std::string(value)) {}
  JsonValue(const char* value) : data_(std::string(value)) {}
  JsonValue(JsonArray value) noexcept : data_(std::move(value)) {}
  JsonValue(JsonObject value) noexcept : data_(std::move(value)) {}

  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept = default;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Each fails as an internal error when the value is of another kind.
  bool as_bool() const;
  const JsonNumber& as_number() const;
  const std::string& as_string() const;
  const JsonArray& as_array() const;
  JsonArray& as_array();
  const JsonObject& as_object() const;
  JsonObject& as_object();

  // Objects compare as maps (member order aside); numbers by kind and value.
  friend bool operator==(const JsonValue& left, const JsonValue& right);

 private:
  template <std::integral I>
  static std::int64_t checked_integer(I value) {
    if constexpr (std::unsigned_integral<I> && sizeof(I) >= sizeof(std::int64_t)) {
      if (value > static_cast<I>(std::numeric_limits<std::int64_t>::max())) {
        internal_failure("an unsigned integer beyond the range of a JSON integer");
      }
    }
    return static_cast<std::int64_t>(value);
  }
  bool has_children() const;
  void move_children_to(std::vector<JsonValue>& pending);

  std::variant<std::monostate, bool, JsonNumber, std::string, JsonArray, JsonObject> data_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// The display form used in messages: strings in double quotes with only inner
// double quotes escaped, floats positional ("2.0", "1e21" as 22 digits and
// ".0"), members as "key": value, items joined by ", ".
std::string json_display_text(const JsonValue& value);

// Compact JSON text: no white space, members in the object's order, strings
// with the standard escapes. JSON cannot hold the non-finite floats; they are
// written as null, as JavaScript's JSON.stringify writes them.
std::string json_text(const JsonValue& value);

// Merges `patch` into `target`: two objects merge member by member in the
// patch's order (keys the target lacks are appended at its end); any other
// pair replaces the target with a copy of the patch. Unlike RFC 7386, a null in
// the patch is stored as null rather than removing the member.
void merge_json_patch(JsonValue& target, const JsonValue& patch);

}  // namespace varno::platform
