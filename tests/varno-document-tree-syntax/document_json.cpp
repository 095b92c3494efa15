/*
 * Walks a document table recursively and appends its JSON text to one string shared by all the
 * helpers. write_table and write call each other: the first lays out the entries, the second picks
 * the form by kind. An opening bracket goes wherever the text stands, after a key or an indent, so
 * a container indents only its children and its closing bracket. Spacing matters, because the
 * result is compared with golden files as a whole string.
 */
#include "document_json.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/float_text.hpp"

namespace varno::document_tree::testing {
namespace {

using document::DocumentTable;
using document::DocumentValue;
using document::ValueKind;

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string float_text(double value) {
  // JSON numbers can't express these values, but scalar() quotes each value, so words will do. A
  // NaN's sign is not shown.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return platform::json_float_text(value);
}

std::string scalar(std::string_view type, std::string_view value) {
  // Doubled braces are fmt's escape for literal ones. Only the value is escaped for JSON, so
  // `type` must be a plain word.
  return fmt::format("{{\"type\": \"{}\", \"value\": {}}}", type, json_string(value));
}

void indent(int depth, std::string& out) { out.append(static_cast<std::size_t>(2 * depth), ' '); }

void write(const DocumentValue& value, int depth, std::string& out);

void write_table(const DocumentTable& table, int depth, std::string& out) {
  if (table.empty()) {
    out += "{}";
    return;
  }
  out += "{\n";
  bool first = true;
  for (const auto& [key, value] : table) {
    // The comma goes before each entry but the first, so none trails the last.
    if (!first) out += ",\n";
    first = false;
    indent(depth + 1, out);
    out += json_string(key) + ": ";
    write(value, depth + 1, out);
  }
  out += '\n';
  indent(depth, out);
  out += '}';
}

void write(const DocumentValue& value, int depth, std::string& out) {
  switch (value.kind()) {
    case ValueKind::Boolean: out += scalar("bool", value.as_boolean() ? "true" : "false"); return;
    case ValueKind::Integer: out += scalar("integer", std::to_string(value.as_integer().value)); return;
    case ValueKind::Float: out += scalar("float", float_text(value.as_float())); return;
    case ValueKind::String: out += scalar("string", value.as_string().text); return;
    case ValueKind::OffsetDateTime:
      out += scalar("datetime", date_time::format_offset_date_time(value.as_offset_date_time()));
      return;
    case ValueKind::LocalDateTime:
      out += scalar("datetime-local", date_time::format_local_date_time(value.as_local_date_time()));
      return;
    case ValueKind::LocalDate: out += scalar("date-local", date_time::format_local_date(value.as_local_date())); return;
    case ValueKind::LocalTime: out += scalar("time-local", date_time::format_local_time(value.as_local_time())); return;
    case ValueKind::Array: {
      const auto& values = value.as_array().values;
      if (values.empty()) {
        out += "[]";
        return;
      }
      out += "[\n";
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ",\n";
        indent(depth + 1, out);
        write(values[i], depth + 1, out);
      }
      out += '\n';
      indent(depth, out);
      out += ']';
      return;
    }
    case ValueKind::Table: write_table(value.as_table(), depth, out); return;
    case ValueKind::Incomplete: break;
  }
  // Only an Incomplete value gets here; the other cases return from the switch.
  out += "null";
}

}  // namespace

std::string document_json(const DocumentTable& table) {
  std::string out;
  write_table(table, 0, out);
  return out + "\n";
}

}  // namespace varno::document_tree::testing
