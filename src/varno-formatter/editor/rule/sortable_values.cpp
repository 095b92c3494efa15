#include "varno-formatter/editor/rule/sortable_values.hpp"

#include <algorithm>
#include <numeric>

#include "platform/internal_error.hpp"
#include "varno-date-time/date_time.hpp"
#include "varno-version-sort/version_sort.hpp"

namespace varno::editor {
namespace {

using document::ValueKind;
using lexer::SyntaxKind;

// The sort kind of a tree value, when its syntax node is of a kind that writes
// it.
std::optional<SortKind> value_sort_kind(SyntaxKind node, const document::DocumentTreeValue& value) {
  switch (value.kind()) {
    case ValueKind::Boolean:
      if (node == SyntaxKind::BOOLEAN) return SortKind::Boolean;
      break;
    case ValueKind::Integer:
      if (node == SyntaxKind::INTEGER_DEC || node == SyntaxKind::INTEGER_HEX || node == SyntaxKind::INTEGER_OCT ||
          node == SyntaxKind::INTEGER_BIN) {
        return SortKind::Integer;
      }
      break;
    case ValueKind::String:
      if (node == SyntaxKind::BASIC_STRING || node == SyntaxKind::LITERAL_STRING ||
          node == SyntaxKind::MULTI_LINE_BASIC_STRING || node == SyntaxKind::MULTI_LINE_LITERAL_STRING) {
        return SortKind::String;
      }
      break;
    case ValueKind::OffsetDateTime:
      if (node == SyntaxKind::OFFSET_DATE_TIME) return SortKind::OffsetDateTime;
      break;
    case ValueKind::LocalDateTime:
      if (node == SyntaxKind::LOCAL_DATE_TIME) return SortKind::LocalDateTime;
      break;
    case ValueKind::LocalDate:
      if (node == SyntaxKind::LOCAL_DATE) return SortKind::LocalDate;
      break;
    case ValueKind::LocalTime:
      if (node == SyntaxKind::LOCAL_TIME) return SortKind::LocalTime;
      break;
    default:
      // An inline table sorts by the value under its order-by key, which the
      // item schema's `x-varno-array-values-order-by` names; it joins with the
      // schema model. Floats, arrays and incomplete values never sort.
      break;
  }
  return std::nullopt;
}

SortKey sort_key(const document::DocumentTreeValue& value) {
  switch (value.kind()) {
    case ValueKind::Boolean: return value.as_boolean().value;
    case ValueKind::Integer: return value.as_integer().value;
    case ValueKind::String: return std::string(value.as_string().text);
    case ValueKind::OffsetDateTime: return date_time::format_offset_date_time(value.as_offset_date_time().value);
    case ValueKind::LocalDateTime: return date_time::format_local_date_time(value.as_local_date_time().value);
    case ValueKind::LocalDate: return date_time::format_local_date(value.as_local_date().value);
    case ValueKind::LocalTime: return date_time::format_local_time(value.as_local_time().value);
    default: break;
  }
  platform::internal_failure("a value without a sort key was sorted");
}

}  // namespace

std::optional<SortableValues> collect_sortable_values(const parser::SyntaxTape& tape,
                                                      std::span<const SortableElement> elements,
                                                      const CurrentSchema*) {
  if (elements.empty()) platform::internal_failure("values_with_comma is not empty");
  std::optional<SortKind> kind;
  for (const SortableElement& element : elements) {
    const std::optional<SortKind> own = value_sort_kind(tape.kind(element.node), *element.value);
    if (!own || (kind && *own != *kind)) return std::nullopt;
    kind = own;
  }
  SortableValues values{*kind, {}};
  values.keys.reserve(elements.size());
  for (const SortableElement& element : elements) values.keys.push_back(sort_key(*element.value));
  return values;
}

std::vector<std::uint32_t> sort_values_by_method(const SortableValues& values, comment_directive::SortMethod method) {
  std::vector<std::uint32_t> order(values.keys.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto& keys = values.keys;
  if (method == comment_directive::SortMethod::VersionSort && values.kind == SortKind::String) {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return version_sort::compare_version_strings(std::get<std::string>(keys[a]), std::get<std::string>(keys[b])) < 0;
    });
    return order;
  }
  // Texts compare as unsigned bytes, a prefix first; false before true.
  // Descending reverses the comparison, not the sorted list: equal values
  // written apart (0x10 and 16) keep their order, so a second run leaves them.
  if (method == comment_directive::SortMethod::Descending) {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[b] < keys[a]; });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  }
  return order;
}

}  // namespace varno::editor
