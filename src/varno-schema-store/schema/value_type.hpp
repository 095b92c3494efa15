#pragma once
// The kinds of value a schema accepts, as messages name them: one kind, or a
// union of kinds under a combinator. Before one is shown it is flattened:
// nested unions of the same combinator merge, repeats go, Null moves to the
// end as one "?", and a union of one member becomes that member.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varno::schema {

class ValueType {
 public:
  // The tag order is fixed; 0 to 10 are plain kinds, 11 to 13 unions.
  enum class Tag : std::uint32_t {
    Null, Boolean, Integer, Float, String,
    // date-times
    OffsetDateTime, LocalDateTime, LocalDate, LocalTime,
    // containers
    Array, Table,
    // unions
    OneOf, AnyOf, AllOf,
  };

  ValueType(Tag tag) : tag_(tag) {}  // a plain kind
  static ValueType one_of(std::vector<ValueType> members) { return ValueType(Tag::OneOf, std::move(members)); }
  static ValueType any_of(std::vector<ValueType> members) { return ValueType(Tag::AnyOf, std::move(members)); }
  static ValueType all_of(std::vector<ValueType> members) { return ValueType(Tag::AllOf, std::move(members)); }
  static ValueType union_of(Tag tag, std::vector<ValueType> members) { return ValueType(tag, std::move(members)); }

  Tag tag() const { return tag_; }
  bool is_union() const { return tag_ >= Tag::OneOf; }
  // The members of a union, in order; empty for a plain kind.
  const std::vector<ValueType>& members() const { return members_; }

  // The normal form; this value is left as it is.
  ValueType flatten() const;

  // Structural, order-sensitive.
  friend bool operator==(const ValueType&, const ValueType&) = default;

 private:
  ValueType(Tag tag, std::vector<ValueType> members) : tag_(tag), members_(std::move(members)) {}

  Tag tag_;
  std::vector<ValueType> members_;
};

// The text of `type` as it stands (not flattened); `top` is true for the
// outermost call, where a union without Null needs no parentheses.
std::string display_value_type(const ValueType& type, bool top);

// The text messages show: the flattened type at the top level.
std::string value_type_text(const ValueType& type);

// "", "p", or "(p1)|(p2)|...".
std::string display_pattern_list(const std::vector<std::string>& patterns);

}  // namespace varno::schema
