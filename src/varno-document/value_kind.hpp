#pragma once
// The kinds of document values, shared by the document tree and the plain
// document. Messages all over the system name a value's kind by these names.

#include <cstdint>
#include <ostream>
#include <string_view>

#include <fmt/format.h>

namespace varno::document {

enum class ValueKind : std::uint8_t {
  // scalars
  Boolean = 0,
  Integer = 1,
  Float = 2,
  String = 3,
  // date-times
  OffsetDateTime = 4,
  LocalDateTime = 5,
  LocalDate = 6,
  LocalTime = 7,
  // containers
  Array = 8,
  Table = 9,
  Incomplete = 10,  // only in the document tree, where no value could be made
};

inline constexpr std::size_t kValueKindCount = 11;

// "Boolean", "Integer", ..., "Incomplete": the display and the debug form alike.
std::string_view value_kind_name(ValueKind kind);

std::ostream& operator<<(std::ostream& out, ValueKind kind);

}  // namespace varno::document

template <>
struct fmt::formatter<varno::document::ValueKind> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(varno::document::ValueKind kind, FormatContext& context) const {
    return fmt::formatter<std::string_view>::format(varno::document::value_kind_name(kind), context);
  }
};
