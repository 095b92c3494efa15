/*
 * Words a document value for an error message: scalars show their content, while date-times,
 * arrays and tables are only named. describe_document_value picks the wording by kind and hands
 * strings to describe_string, which decodes the text one character at a time and asks
 * needs_unicode_escape about those without a short escape. document_value_invalid_type puts the
 * finished description into its error.
 */
#include "varno-document/value_description.hpp"


#include <fmt/format.h>
#include <utf8proc.h>

#include "platform/float_text.hpp"
#include "platform/internal_error.hpp"

namespace varno::document {
namespace {

std::string describe_float(double value) {
  return fmt::format("floating point `{}`", platform::float_description_text(value));
}

// Printable characters stand as themselves; the others are escaped. Control,
// format, surrogate, private-use and unassigned characters and separators
// other than the blank are not printable, and combining marks (grapheme
// extenders) are escaped so that they cannot attach to the quote.
bool needs_unicode_escape(utf8proc_int32_t c) {
  // ASCII is settled without a property lookup: 0x20 to 0x7E stand as they are, so the blank never
  // reaches the separator case below, while U+00A0 does and is escaped.
  if (c < 0x80) return c < 0x20 || c == 0x7F;
  const utf8proc_category_t category = utf8proc_category(c);
  switch (category) {
    case UTF8PROC_CATEGORY_CC: case UTF8PROC_CATEGORY_CF: case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO: case UTF8PROC_CATEGORY_CN: case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: case UTF8PROC_CATEGORY_ZS:
      return true;
    default:
      break;
  }
  // Emoji modifiers share the Extend break class but are no combining marks.
  return utf8proc_get_property(c)->boundclass == UTF8PROC_BOUNDCLASS_EXTEND && category != UTF8PROC_CATEGORY_SK;
}

// Called for the four date-time kinds only, which is why the default can mean LocalTime.
std::string_view date_time_by_kind(ValueKind kind) {
  switch (kind) {
    case ValueKind::OffsetDateTime: return "offset date time";
    case ValueKind::LocalDateTime: return "local date time";
    case ValueKind::LocalDate: return "local date";
    default: return "local time";
  }
}

}  // namespace

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  // Nine is the eight bytes of the opening plus the closing quote; escapes may still make the text
  // grow beyond it.
  out.reserve(text.size() + 9);
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    utf8proc_int32_t c = 0;
    // The decoder gets the number of bytes left, because a string_view need not end in a null
    // byte.
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &c);
    if (length <= 0) {  // not UTF-8: shown as the replacement character
      out += "\xEF\xBF\xBD";
      // Stepping one byte keeps the loop moving and lets decoding resume at the next valid
      // character; the bytes FF FE give two replacement characters.
      ++at;
      continue;
    }
    switch (c) {
      case 0: out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (needs_unicode_escape(c)) {
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", c);
        } else {
          out.append(text.substr(at, static_cast<std::size_t>(length)));
        }
    }
    at += static_cast<std::size_t>(length);
  }
  out += '"';
  return out;
}

std::string describe_document_value(const DocumentValue& value, DateTimeWording wording) {
  switch (value.kind()) {
    case ValueKind::Boolean: return fmt::format("boolean `{}`", value.as_boolean());
    case ValueKind::Integer: return fmt::format("integer `{}`", value.as_integer().value);
    case ValueKind::Float: return describe_float(value.as_float());
    case ValueKind::String: return describe_string(value.as_string().text);
    case ValueKind::OffsetDateTime:
    case ValueKind::LocalDateTime:
    case ValueKind::LocalDate:
    case ValueKind::LocalTime:
      return std::string(wording == DateTimeWording::ByKind ? date_time_by_kind(value.kind()) : "newtype struct");
    case ValueKind::Array: return "sequence";
    case ValueKind::Table: return "map";
    case ValueKind::Incomplete: break;
  }
  platform::internal_failure("a plain document value is never Incomplete");
}

platform::Expected<void, std::string> document_value_invalid_type(const DocumentValue* value) {
  if (value == nullptr) return {};
  return platform::unexpected(fmt::format("invalid type: {}, expected unit",
                                          describe_document_value(*value, DateTimeWording::NewtypeStruct)));
}

}  // namespace varno::document
