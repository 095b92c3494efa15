/*
 * Names a value kind by table lookup, for streams as well.
 */
#include "varno-document/value_kind.hpp"

#include <array>

namespace varno::document {
namespace {

// Indexed by the enumerator's number, so the order must follow ValueKind: Table is 9 and stands at
// index 9.
constexpr std::array<std::string_view, kValueKindCount> kNames{
    "Boolean",   "Integer", "Float", "String", "OffsetDateTime", "LocalDateTime",
    "LocalDate", "LocalTime", "Array", "Table", "Incomplete",
};

}  // namespace

std::string_view value_kind_name(ValueKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

std::ostream& operator<<(std::ostream& out, ValueKind kind) { return out << value_kind_name(kind); }

}  // namespace varno::document
