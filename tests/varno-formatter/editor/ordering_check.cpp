/*
 * Checks that formatting a document changes nothing but order and layout. check_ordering formats
 * the text, then compares input and output through two order-free forms, the data as canonical
 * text and the comments as a sorted list, and formats the output again to see that it stays the
 * same. Differences are gathered as problem strings, not asserted, so the caller decides how to
 * report them. The other helpers make ordering settings and write them into a document as
 * directive comments.
 */
#include "ordering_check.hpp"

#include <algorithm>
#include <variant>

#include "format_check.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document/tree_display.hpp"
#include "varno-lib/format.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::editor::testing {
namespace {

using lexer::SyntaxKind;

std::string scalar_form(const document::DocumentTreeValue& value) {
  // Strings by their decoded text: the layout may change how they are quoted.
  if (value.kind() == document::ValueKind::String) {
    return document::format_string_value(value.as_string().text, document::StringKind::BasicString);
  }
  return document::format_document_value(value);
}

// Tables with their entries sorted by key, arrays with their elements sorted;
// walked with a stack of its own, since documents nest 128 x 128 levels deep.
std::string canonical_table(const document::DocumentTreeTable& root) {
  struct Frame {
    // One of table and array is set and the other is null; a non-null table selects braces and
    // keyed entries.
    const document::DocumentTreeTable* table = nullptr;
    const document::DocumentTreeArray* array = nullptr;
    std::string prefix;  // "key=" of the entry that holds it
    std::size_t next = 0;
    std::vector<std::string> parts;
  };
  std::vector<Frame> stack;
  stack.push_back({&root, nullptr, "", 0, {}});
  std::string result;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::size_t size = frame.table ? frame.table->entries.size() : frame.array->values.size();
    // All children are done, which holds at once for an empty container. With scalars printed as
    // written, { b = 2, a = [3, 1] } first closes the array as a=[1,3,], then the table as
    // {a=[1,3,],b=2,}, where each comma stands for the \x1F that ends a part.
    if (frame.next == size) {
      // Sorting drops the order but keeps duplicates, so [1, 1] still differs from [1].
      std::sort(frame.parts.begin(), frame.parts.end());
      std::string text = frame.prefix + (frame.table ? "{" : "[");
      for (const std::string& part : frame.parts) text += part + "\x1F";
      text += frame.table ? "}" : "]";
      stack.pop_back();
      if (stack.empty()) {
        result = std::move(text);
      } else {
        stack.back().parts.push_back(std::move(text));
      }
      continue;
    }
    // The index advances before any push, because push_back may reallocate the stack and leave
    // frame dangling. The value refers into the document tree, so it stays valid.
    const std::size_t i = frame.next++;
    const document::DocumentTreeValue& value = frame.table ? frame.table->entries[i].value : frame.array->values[i];
    // The key goes in front of the value, so two values swapped between keys still count as a
    // change.
    std::string prefix = frame.table ? std::string(frame.table->entries[i].key.text) + "=" : "";
    if (value.is_table()) {
      stack.push_back({&value.as_table(), nullptr, std::move(prefix), 0, {}});
    } else if (value.is_array()) {
      stack.push_back({nullptr, &value.as_array(), std::move(prefix), 0, {}});
    } else {
      frame.parts.push_back(prefix + scalar_form(value));
    }
  }
  return result;
}

// Positions are dropped and repeats kept, so a lost or doubled comment shows. A comment with
// directive data is compared by that data instead of its text.
std::vector<std::string> comment_multiset(std::string_view text, text::TomlVersion version) {
  std::vector<std::string> comments;
  for (const auto& comment : format::testing::document_data(text, version).comments) {
    comments.push_back(comment.directive_data.value_or(comment.text));
  }
  std::sort(comments.begin(), comments.end());
  return comments;
}

}  // namespace

// Canonical text starts with a brace, so an error marker never equals it, and a text that fails on
// one side only shows up as changed data.
std::string data_up_to_order(std::string_view text, text::TomlVersion version) {
  const parser::Parsed parsed = parser::parse(text);
  if (!parsed.errors.empty()) return "<parse errors>";
  const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, version);
  const document_tree::DocumentTree tree = document_tree::into_document_tree(ast::Root(parsed), version, pool);
  if (!tree.errors.empty()) return "<tree errors>";
  return canonical_table(*tree.root);
}

// The added line comes before the given configuration because a top-level key must stand ahead of
// any table header in it.
std::string format_with_config(std::string_view text, const std::string& config, const std::string& path) {
  // As the host calls it: configured schemas and catalogs switched off.
  auto formatted =
      lib::format_document(config::ConfigText{"schema.enabled = false\n" + config}, std::string(text), path);
  // A failed call and a result without text both give back the input.
  if (!formatted || !formatted->formatted) return std::string(text);
  return *formatted->formatted;
}

std::vector<OrderSetting> order_settings() {
  std::vector<OrderSetting> settings = {
      {"default", "", ""}, {"switched off", "", "[schema.format.rules.table-keys-order]\nenabled = false\n"}};
  for (const char* order : {"ascending", "descending", "version-sort"}) {
    settings.push_back({order,
                        std::string("format.rules = { table-keys-order = \"") + order + "\", array-values-order = \"" +
                            order + "\" }",
                        ""});
  }
  settings.push_back(
      {"disabled", "format.rules = { table-keys-order.disabled = true, array-values-order.disabled = true }", ""});
  return settings;
}

// Puts the directive at the top, above each table header, and above each key-value of a group
// whose value is an array or inline table.
std::string with_directives(const std::string& text, const std::string& content) {
  if (content.empty()) return text;
  const std::string line = "# varno: " + content + "\n";
  const parser::Parsed parsed = parser::parse(text);
  std::vector<std::uint32_t> offsets;
  const parser::SyntaxTape& tape = parsed.tape;
  for (std::uint32_t i = 0; i < tape.size(); ++i) {
    const parser::TapeEntry& entry = tape.entry(i);
    const bool opens = entry.kind == SyntaxKind::BRACKET_START || entry.kind == SyntaxKind::DOUBLE_BRACKET_START;
    if (entry.is_token() && opens) {
      const auto parent = tape.parent(i);
      // The parent's kind tells a header's opening bracket from one that belongs to a value.
      if (parent && (tape.kind(*parent) == SyntaxKind::TABLE || tape.kind(*parent) == SyntaxKind::ARRAY_OF_TABLE)) {
        offsets.push_back(entry.start);
      }
    }
    if (!entry.is_token() && entry.kind == SyntaxKind::KEY_VALUE) {
      const auto parent = tape.parent(i);
      if (!parent || tape.kind(*parent) != SyntaxKind::KEY_VALUE_GROUP) continue;
      const ast::KeyValue key_value(tape, i);
      const auto value = key_value.value();
      const auto keys = key_value.keys();
      if (keys && value && (std::holds_alternative<ast::Array>(*value) ||
                            std::holds_alternative<ast::InlineTable>(*value))) {
        offsets.push_back(keys->span().start);
      }
    }
  }
  std::string out = text;
  // Inserting from the back keeps the remaining offsets right: with offsets 4 and 20, the insert
  // at 20 leaves 4 where it was.
  std::sort(offsets.rbegin(), offsets.rend());
  for (const std::uint32_t offset : offsets) out.insert(offset, line);
  // The blank line separates the top directive from one inserted directly above the first header
  // or key.
  return line + "\n" + out;
}

OrderingCheck check_ordering(std::string_view text, const std::string& config, text::TomlVersion version,
                             const std::string& path) {
  OrderingCheck check;
  check.formatted = format_with_config(text, config, path);
  if (!parser::parse(check.formatted).errors.empty()) {
    check.problems.push_back("the output does not parse:\n" + check.formatted);
    // The later comparisons need an output that parses, so this problem is reported alone.
    return check;
  }
  if (data_up_to_order(text, version) != data_up_to_order(check.formatted, version)) {
    check.problems.push_back("data changed:\n" + check.formatted);
  }
  if (comment_multiset(text, version) != comment_multiset(check.formatted, version)) {
    check.problems.push_back("comments changed:\n" + check.formatted);
  }
  // The second pass uses the same configuration and path, so a difference can come only from the
  // text.
  const std::string again = format_with_config(check.formatted, config, path);
  if (again != check.formatted) check.problems.push_back("not a fixed point:\n" + check.formatted + "\n--\n" + again);
  return check;
}

}  // namespace varno::editor::testing
