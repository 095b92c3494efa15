/*
 * Turns a tree value into one line of display text, unless a string in it carries line feeds of
 * its own or is shown in a multi-line form. A work list stands in for the call stack: each array
 * or table taken from it is replaced by its brackets, separators, keys and child values, while any
 * other value is written straight to the output. The list holds views and pointers into the tree,
 * so the tree must stay unchanged until the text is returned.
 */
#include "varno-document/tree_display.hpp"

#include <fmt/format.h>

#include "platform/float_text.hpp"
#include "varno-toml-text/quote.hpp"

namespace varno::document {
namespace {

void append_scalar(const DocumentTreeValue& value, std::string& out) {
  switch (value.kind()) {
    case ValueKind::Boolean: out += value.as_boolean().value ? "true" : "false"; return;
    case ValueKind::Integer: fmt::format_to(std::back_inserter(out), "{}", value.as_integer().value); return;
    case ValueKind::Float: out += platform::document_float_text(value.as_float().value); return;
    case ValueKind::String: {
      const TreeString& string = value.as_string();
      out += format_string_value(string.text, string.kind);
      return;
    }
    case ValueKind::OffsetDateTime: out += date_time::format_offset_date_time(value.as_offset_date_time().value); return;
    case ValueKind::LocalDateTime: out += date_time::format_local_date_time(value.as_local_date_time().value); return;
    case ValueKind::LocalDate: out += date_time::format_local_date(value.as_local_date().value); return;
    case ValueKind::LocalTime: out += date_time::format_local_time(value.as_local_time().value); return;
    // Containers skip their Incomplete members, so "null" appears only when the value passed in is
    // itself Incomplete.
    default: out += "null"; return;  // Incomplete; containers are laid out by the caller
  }
}

// One piece of the output still to write: a fixed text, or a value.
struct Piece {
  std::string_view text;
  const DocumentTreeValue* value = nullptr;
};

}  // namespace

std::string format_string_value(std::string_view text, StringKind kind) {
  switch (kind) {
    case StringKind::BasicString: return toml_text::to_basic_string(text);
    case StringKind::LiteralString: return fmt::format("'{}'", text);
    // TOML drops a line feed that directly follows the opening quotes, so the one added here is
    // not part of the value.
    case StringKind::MultiLineBasicString: return fmt::format("\"\"\"\n{}\"\"\"", text);
    case StringKind::MultiLineLiteralString: return fmt::format("'''\n{}'''", text);
  }
  // Reached only by a kind outside the four enumerators; the text then goes out unquoted.
  return std::string(text);
}

std::string format_document_value(const DocumentTreeValue& value) {
  std::string out;
  // Pieces are written from the back of the list; a container pushes its own
  // pieces in reverse so that they come out in order.
  std::vector<Piece> pending{{{}, &value}};
  // Scratch list shared by all containers, cleared before each use so that its storage is reused.
  std::vector<Piece> children;
  while (!pending.empty()) {
    // Copied, because the pop and the later inserts would invalidate a reference into the list.
    const Piece piece = pending.back();
    pending.pop_back();
    if (piece.value == nullptr) {
      out += piece.text;
      continue;
    }
    const DocumentTreeValue& current = *piece.value;
    if (current.is_array()) {
      children.clear();
      children.push_back({"[", nullptr});
      for (const DocumentTreeValue& element : current.as_array().values) {
        if (element.kind() == ValueKind::Incomplete) continue;
        // The opening bracket is already in the list, so a size above 1 means an element was kept:
        // [Incomplete, 1, 2] gives "[1, 2]" with no leading comma.
        if (children.size() > 1) children.push_back({", ", nullptr});
        children.push_back({{}, &element});
      }
      children.push_back({"]", nullptr});
      pending.insert(pending.end(), children.rbegin(), children.rend());
    } else if (current.is_table()) {
      children.clear();
      children.push_back({"{ ", nullptr});
      bool first = true;
      for (const TableEntry& entry : current.as_table().entries) {
        if (entry.value.kind() == ValueKind::Incomplete) continue;
        if (!first) children.push_back({", ", nullptr});
        first = false;
        children.push_back({entry.key.text, nullptr});
        children.push_back({" = ", nullptr});
        children.push_back({{}, &entry.value});
      }
      // With no entry kept, the two fixed texts meet as "{  }", with two spaces.
      children.push_back({" }", nullptr});
      pending.insert(pending.end(), children.rbegin(), children.rend());
    } else {
      append_scalar(current, out);
    }
  }
  return out;
}

}  // namespace varno::document
