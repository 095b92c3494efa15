/*
 * Builds the wording for a value found in the input, one function per kind of value. Numbers and
 * booleans are plain formatting; strings are decoded character by character so that invisible or
 * ambiguous characters show up as escapes. The is_printable test decides which characters outside
 * the short escapes stay as they are.
 */
#include "config/value_description.hpp"

#include <fmt/format.h>
#include <utf8proc.h>

namespace varno::config {
namespace {

bool is_printable(utf8proc_int32_t code_point) {
  switch (utf8proc_category(code_point)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    case UTF8PROC_CATEGORY_ZS:
      return code_point == ' ';
    default:
      // Characters that extend the preceding one would attach to the quote or letter before them,
      // so they count as unprintable whatever their category.
      return utf8proc_get_property(code_point)->boundclass != UTF8PROC_BOUNDCLASS_EXTEND;
  }
}

}  // namespace

std::string describe_boolean(bool value) {
  return fmt::format("boolean `{}`", value ? "true" : "false");
}

std::string describe_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }

std::string describe_float(std::string_view float_text) {
  return fmt::format("floating point `{}`", float_text);
}

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t offset = 0;
  while (offset < text.size()) {
    utf8proc_int32_t code_point = 0;
    auto length = utf8proc_iterate(bytes + offset, static_cast<utf8proc_ssize_t>(text.size() - offset),
                                   &code_point);
    if (length < 0) {  // not UTF-8: the byte stands for U+FFFD
      out += "\xEF\xBF\xBD";
      // Moving by a single byte retries decoding at the next one, so a truncated sequence E2 82
      // yields two replacement characters.
      ++offset;
      continue;
    }
    switch (code_point) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (is_printable(code_point)) {
          out.append(text.substr(offset, static_cast<std::size_t>(length)));
        } else {
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", code_point);
        }
    }
    offset += static_cast<std::size_t>(length);
  }
  out += '"';
  return out;
}

}  // namespace varno::config
