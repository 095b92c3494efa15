/*
 * Turns a table into TOML text by walking it depth first and appending to one growing buffer. The
 * root's entries become lines, while nested arrays and tables go through write_value, which calls
 * itself for their elements. Keys and string values share one quoting routine, and that routine's
 * encoding check is the source of failure. A false from it stops the walk at once, and the caller
 * gets an error instead of the half-written buffer.
 */
#include "config/toml_document.hpp"

#include <fmt/format.h>

#include <string_view>

#include "platform/unicode.hpp"

namespace varno::config {
namespace {

// The empty key needs its own test because the loop would accept it and leave nothing before the
// equals sign; refused here, it is written as a pair of quotes.
bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

class Writer {
 public:
  bool write_root(const TomlTable& root) {
    for (const auto& [key, value] : root) {
      if (!write_key(key)) return false;
      out_ += " = ";
      if (!write_value(value)) return false;
      out_ += '\n';
    }
    return true;
  }

  // Moves the buffer out, so a Writer serves for one document.
  std::string take_text() { return std::move(out_); }

 private:
  bool write_key(const std::string& key) {
    if (is_bare_key(key)) {
      out_ += key;
      return true;
    }
    return write_string(key);
  }

  // A basic string with the escapes that every TOML version reads.
  bool write_string(const std::string& text) {
    // Checking the whole text first lets the loop below work byte by byte: bytes of multi-byte
    // characters are copied unchanged and still form whole characters.
    if (!platform::is_valid_utf8(text)) return false;
    out_ += '"';
    for (const char c : text) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\t': out_ += "\\t"; break;
        case '\n': out_ += "\\n"; break;
        case '\f': out_ += "\\f"; break;
        case '\r': out_ += "\\r"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            fmt::format_to(std::back_inserter(out_), "\\u{:04X}", static_cast<unsigned char>(c));
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
    return true;
  }

  bool write_value(const TomlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value.value)) return write_string(*text);
    if (const auto* integer = std::get_if<std::int64_t>(&value.value)) {
      out_ += std::to_string(*integer);
      return true;
    }
    if (const auto* boolean = std::get_if<bool>(&value.value)) {
      out_ += *boolean ? "true" : "false";
      return true;
    }
    if (const auto* array = std::get_if<TomlArray>(&value.value)) {
      out_ += '[';
      for (std::size_t index = 0; index < array->size(); ++index) {
        if (index > 0) out_ += ", ";
        if (!write_value((*array)[index])) return false;
      }
      out_ += ']';
      return true;
    }
    // The other four alternatives have returned by now, so this get cannot throw. A new
    // alternative in the variant needs its own branch above.
    const auto& table = std::get<TomlTable>(value.value);
    // Without this case the two padded braces would meet as "{  }".
    if (table.empty()) {
      out_ += "{}";
      return true;
    }
    out_ += "{ ";
    for (std::size_t index = 0; index < table.size(); ++index) {
      if (index > 0) out_ += ", ";
      if (!write_key(table[index].key)) return false;
      out_ += " = ";
      if (!write_value(table[index].value)) return false;
    }
    out_ += " }";
    return true;
  }

  std::string out_;
};

}  // namespace

platform::Expected<std::string, std::string> write_toml_document(const TomlTable& root) {
  Writer writer;
  if (!writer.write_root(root)) {
    return platform::unexpected(std::string("a key or string is not valid UTF-8"));
  }
  return writer.take_text();
}

}  // namespace varno::config
