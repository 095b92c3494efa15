/*
 * Reduces a value type to a normal form and turns it into message text. value_type_text flattens
 * first and then prints, because the printer takes the tree as given and neither merges nor
 * removes repeats. Both steps recurse through union members and hold Null apart until the end.
 */
#include "varno-schema-store/schema/value_type.hpp"

#include <algorithm>
#include <array>

namespace varno::schema {

namespace {

using Tag = ValueType::Tag;

// Indexed by the numeric tag, so the order must match the plain kinds of Tag; union tags lie past
// the end and must be handled before the lookup.
constexpr std::array<std::string_view, 11> kKindNames = {
    "Null", "Boolean", "Integer", "Float", "String", "OffsetDateTime", "LocalDateTime", "LocalDate", "LocalTime",
    "Array", "Table"};

std::string_view separator(Tag tag) {
  switch (tag) {
    case Tag::OneOf: return " ^ ";
    case Tag::AnyOf: return " | ";
    default: return " & ";
  }
}

// An insertion-ordered set: a repeat leaves the first occurrence in place.
void insert_once(std::vector<ValueType>& set, ValueType type) {
  if (std::find(set.begin(), set.end(), type) == set.end()) set.push_back(std::move(type));
}

}  // namespace

// Value types come from schema views and are as deep as the schema's
// combinators, which the views bound; the recursion follows that depth.
ValueType ValueType::flatten() const {
  if (!is_union()) return *this;
  std::vector<ValueType> set;
  bool has_null = false;
  for (const ValueType& member : members_) {
    ValueType flat = member.flatten();
    if (flat.tag_ == Tag::Null) {
      has_null = true;
    } else if (flat.tag_ == tag_) {
      for (ValueType& inner : flat.members_) {
        if (inner.tag_ == Tag::Null) {
          has_null = true;
        } else {
          insert_once(set, std::move(inner));
        }
      }
    } else if (flat.is_union()) {
      // A union under another combinator stays nested, but its Null moves out to this level:
      // OneOf(AnyOf(String, Null), Integer) becomes OneOf(String, Integer, Null). With Null gone,
      // a single remaining member needs no wrapper, and an empty rest adds nothing.
      std::vector<ValueType> rest;
      for (ValueType& inner : flat.members_) {
        if (inner.tag_ == Tag::Null) {
          has_null = true;
        } else {
          rest.push_back(std::move(inner));
        }
      }
      if (rest.size() == 1) {
        insert_once(set, std::move(rest.front()));
      } else if (!rest.empty()) {
        insert_once(set, ValueType(flat.tag_, std::move(rest)));
      }
    } else {
      insert_once(set, std::move(flat));
    }
  }
  // Added last so that Null ends the list; a union holding only Null therefore collapses to plain
  // Null.
  if (has_null) insert_once(set, ValueType(Tag::Null));
  if (set.size() == 1) return std::move(set.front());
  return ValueType(tag_, std::move(set));
}

std::string display_value_type(const ValueType& type, bool top) {
  if (!type.is_union()) return std::string(kKindNames[static_cast<std::size_t>(type.tag())]);
  std::string joined;
  std::size_t shown = 0;
  bool has_null = false;
  for (const ValueType& member : type.members()) {
    if (member.tag() == Tag::Null) {
      has_null = true;
      continue;
    }
    if (shown++ > 0) joined += separator(type.tag());
    joined += display_value_type(member, false);
  }
  // Null is not counted in shown, so AnyOf(String, Null) gives "String?" while AnyOf(String,
  // Integer, Null) gives "(String | Integer)?", even at the top.
  if (has_null) return shown == 1 ? joined + "?" : "(" + joined + ")?";
  if (shown == 1 || top) return joined;
  return "(" + joined + ")";
}

std::string value_type_text(const ValueType& type) { return display_value_type(type.flatten(), true); }

std::string display_pattern_list(const std::vector<std::string>& patterns) {
  if (patterns.size() == 1) return patterns.front();
  std::string out;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (i > 0) out += '|';
    out += '(';
    out += patterns[i];
    out += ')';
  }
  return out;
}

}  // namespace varno::schema
