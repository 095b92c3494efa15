/*
 * Converts document-tree values to JSON values without recursion, so nesting depth costs heap
 * memory and not call stack. shallow_json_value makes one value, giving a container its full size
 * at once but only placeholders as children. document_value_to_json_value then works through a
 * list of containers still to be filled, overwriting their placeholders and queueing child
 * containers in turn.
 */
#include "varno-schema-store/schema/document_value_json.hpp"

#include <string>
#include <utility>

namespace varno::schema {

using document::DocumentTreeValue;
using document::ValueKind;
using platform::JsonValue;

namespace {

// A scalar's value, or an empty array or object of the container's size.
JsonValue shallow_json_value(const DocumentTreeValue& value) {
  switch (value.kind()) {
    case ValueKind::Boolean: return JsonValue(value.as_boolean().value);
    case ValueKind::Integer: return JsonValue(value.as_integer().value);
    case ValueKind::Float: return JsonValue(platform::json_number_from_float(value.as_float().value));
    case ValueKind::String: return JsonValue(std::string(value.as_string().text));
    case ValueKind::OffsetDateTime:
      return JsonValue(date_time::format_offset_date_time(value.as_offset_date_time().value));
    case ValueKind::LocalDateTime:
      return JsonValue(date_time::format_local_date_time(value.as_local_date_time().value));
    case ValueKind::LocalDate: return JsonValue(date_time::format_local_date(value.as_local_date().value));
    case ValueKind::LocalTime: return JsonValue(date_time::format_local_time(value.as_local_time().value));
    case ValueKind::Array: return JsonValue(platform::JsonArray(value.as_array().values.size()));
    // The keys go in now, in entry order, each with null. The caller later pairs `value_at(i)`
    // with `entries[i]`, so position and count must agree with the table's.
    case ValueKind::Table: {
      platform::JsonObject object;
      object.reserve(value.as_table().entries.size());
      for (const document::TableEntry& entry : value.as_table().entries) {
        object.insert(std::string(entry.key.text), JsonValue(nullptr));
      }
      return JsonValue(std::move(object));
    }
    case ValueKind::Incomplete: return JsonValue(nullptr);
  }
  return JsonValue(nullptr);
}

}  // namespace

JsonValue document_value_to_json_value(const DocumentTreeValue& value) {
  // Documents nest thousands of levels deep: each step fills one value whose
  // children were made as placeholders of fixed addresses.
  JsonValue root = shallow_json_value(value);
  // Each pair is a source and the JSON slot already shaped for it. For [1, [2]] the root starts as
  // two placeholders; the first round writes 1 and a one-element array, and queues that array; the
  // second writes 2 into it. A scalar root passes through one round that does nothing.
  std::vector<std::pair<const DocumentTreeValue*, JsonValue*>> pending{{&value, &root}};
  while (!pending.empty()) {
    // Copied, not bound by reference: pop_back destroys the element, and later emplace_back calls
    // may move the storage.
    const auto [source, target] = pending.back();
    pending.pop_back();
    if (source->is_array()) {
      const auto& values = source->as_array().values;
      platform::JsonArray& items = target->as_array();
      for (std::size_t i = 0; i < values.size(); ++i) {
        items[i] = shallow_json_value(values[i]);
        // The slot's address is taken after the assignment and stays good, because `items` is
        // never resized again. Scalars are finished already and need no further visit.
        if (values[i].is_array() || values[i].is_table()) pending.emplace_back(&values[i], &items[i]);
      }
    } else if (source->is_table()) {
      const auto& entries = source->as_table().entries;
      platform::JsonObject& object = target->as_object();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        JsonValue& slot = object.value_at(i);
        slot = shallow_json_value(entries[i].value);
        // Queued containers may be filled in whatever order, since each one writes only to its own
        // slot.
        if (entries[i].value.is_array() || entries[i].value.is_table()) pending.emplace_back(&entries[i].value, &slot);
      }
    }
  }
  return root;
}

// Each value is converted on its own, with order and count kept; an empty span gives an empty
// vector.
std::vector<JsonValue> document_values_to_json_values(std::span<const DocumentTreeValue> values) {
  std::vector<JsonValue> out;
  out.reserve(values.size());
  for (const DocumentTreeValue& value : values) out.push_back(document_value_to_json_value(value));
  return out;
}

}  // namespace varno::schema
