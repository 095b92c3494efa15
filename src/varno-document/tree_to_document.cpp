/*
 * Turns a document tree into plain values that own their texts, in two steps. shallow converts one
 * node: a scalar completely, an array or table as an empty container of the matching flavour. fill
 * then works through a stack of its own and puts the converted children into those containers, so
 * deep nesting costs heap memory and not call depth. into_document_value joins the two, and
 * into_document_table wraps its table in a value to take the same path.
 */
#include "varno-document/tree_to_document.hpp"

#include <string>

#include "platform/internal_error.hpp"

namespace varno::document {
namespace {

DocumentTableKind plain_kind(TableKind kind) {
  if (is_inline_table(kind)) return DocumentTableKind::InlineTable;
  if (kind == TableKind::KeyValue) return DocumentTableKind::KeyValue;
  return DocumentTableKind::Table;
}

// A scalar converted, or an empty array or table of the same flavour.
DocumentValue shallow(const DocumentTreeValue& value) {
  switch (value.kind()) {
    case ValueKind::Boolean: return DocumentValue(value.as_boolean().value);
    case ValueKind::Integer: {
      const TreeInteger& integer = value.as_integer();
      return DocumentValue(DocumentInteger{integer.value, integer.kind});
    }
    case ValueKind::Float: return DocumentValue(value.as_float().value);
    case ValueKind::String: {
      const TreeString& string = value.as_string();
      return DocumentValue(DocumentString{std::string(string.text), string.kind});
    }
    case ValueKind::OffsetDateTime: return DocumentValue(value.as_offset_date_time().value);
    case ValueKind::LocalDateTime: return DocumentValue(value.as_local_date_time().value);
    case ValueKind::LocalDate: return DocumentValue(value.as_local_date().value);
    case ValueKind::LocalTime: return DocumentValue(value.as_local_time().value);
    // The flag is true for ArrayKind::Array alone; every other array kind gives false.
    case ValueKind::Array: return DocumentValue(DocumentArray{{}, value.as_array().kind == ArrayKind::Array});
    case ValueKind::Table: return DocumentValue(DocumentTable(plain_kind(value.as_table().kind)));
    case ValueKind::Incomplete: break;
  }
  platform::internal_failure(
      "internal error: entered unreachable code: Incomplete value should not be converted to document");
}

bool has_children(const DocumentTreeValue& value) {
  return (value.is_array() && !value.as_array().values.empty()) ||
         (value.is_table() && !value.as_table().entries.empty());
}

// Fills the containers level by level: each one first receives converted
// copies of its children, then its children that hold something are queued.
// A container is not touched again once its children are queued, so their
// addresses stay put.
void fill(const DocumentTreeValue& root, DocumentValue& target, IncompleteValues incomplete) {
  // With Unexpected the test lets an Incomplete child through on purpose: shallow then ends in the
  // internal failure instead of the child vanishing unnoticed.
  const auto converted = [incomplete](const DocumentTreeValue& value) {
    return incomplete == IncompleteValues::Unexpected || value.kind() != ValueKind::Incomplete;
  };
  struct Pending {
    const DocumentTreeValue* from;
    DocumentValue* to;
  };
  std::vector<Pending> pending{{&root, &target}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    if (next.from->is_array()) {
      const ArenaList<DocumentTreeValue>& source = next.from->as_array().values;
      std::vector<DocumentValue>& values = next.to->as_array().values;
      values.reserve(source.size());
      for (const DocumentTreeValue& element : source) {
        if (converted(element)) values.push_back(shallow(element));
      }
      // Pointers are taken in a second pass, when values no longer grows. i counts source elements
      // and at the converted ones: for [1, Incomplete, [2]] with LeftOut, the inner array has i =
      // 2 but sits at values[1].
      for (std::size_t i = 0, at = 0; i < source.size(); ++i) {
        if (!converted(source[i])) continue;
        if (has_children(source[i])) pending.push_back({&source[i], &values[at]});
        ++at;
      }
    } else {
      // Only values that passed has_children are queued, so what is not an array here is a table.
      const TableEntries& source = next.from->as_table().entries;
      DocumentTable& table = next.to->as_table();
      table.reserve(source.size());
      for (const TableEntry& entry : source) {
        if (converted(entry.value)) table.insert(std::string(entry.key.text), shallow(entry.value));
      }
      // No converted test is needed, since has_children is false for an Incomplete value, and
      // looking up by key is not disturbed by entries left out.
      for (const TableEntry& entry : source) {
        if (has_children(entry.value)) pending.push_back({&entry.value, table.find(entry.key.text)});
      }
    }
  }
}

}  // namespace

DocumentValue into_document_value(const DocumentTreeValue& value, text::TomlVersion /*version*/,
                                  IncompleteValues incomplete) {
  // The incomplete setting covers children only: a value that is itself Incomplete fails in
  // shallow under either setting.
  DocumentValue result = shallow(value);
  if (has_children(value)) fill(value, result, incomplete);
  return result;
}

DocumentTable into_document_table(const DocumentTreeTable& table, text::TomlVersion version,
                                  IncompleteValues incomplete) {
  // The value only refers to the table: nothing is copied but the texts.
  DocumentValue result = into_document_value(DocumentTreeValue(const_cast<DocumentTreeTable*>(&table)), version, incomplete);
  return std::move(result.as_table());
}

}  // namespace varno::document
