/*
 * Holds JSON values as a tree and copies, destroys, compares, writes and merges them. These walks
 * keep their own stack of pending nodes instead of recursing, so nesting depth costs heap memory
 * and not call stack. Objects keep members in insertion order beside an optional hash index of
 * positions, and the two must change together. Reading a value as the wrong kind is an internal
 * failure, so callers check the kind first. Display text and JSON text come from one writer that
 * is given different separators and scalar writers.
 */
#include "platform/json_value.hpp"

#include <cmath>
#include <functional>
#include <utility>

#include "platform/float_text.hpp"

namespace varno::platform {

// ---- numbers ----

std::int64_t JsonNumber::integer_value() const {
  // A mismatch is the caller's mistake, so it fails instead of converting.
  if (!is_integer()) internal_failure("a JSON float read as an integer");
  return std::get<0>(value_);
}

double JsonNumber::float_value() const {
  if (!is_float()) internal_failure("a JSON integer read as a float");
  return std::get<1>(value_);
}

// Turns a whole number in the signed 64-bit range into an integer: 3.0 becomes 3 and -0.0 becomes
// 0, while 0.5, 1e300 and the non-finite values stay floats.
JsonNumber json_number_from_float(double value) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kTwoTo63) {
    // 2^63 passes the test above but is one more than the largest 64-bit integer, and casting it
    // would be undefined, so it becomes 9223372036854775807. -2^63 fits exactly.
    if (value >= kTwoTo63) return JsonNumber::integer(std::numeric_limits<std::int64_t>::max());
    return JsonNumber::integer(static_cast<std::int64_t>(value));
  }
  return JsonNumber::floating(value);
}

// Here whole numbers become integers only from -2^31 to 2^32 - 1: 4294967295 does, 4294967296
// stays a float. NaN fails the first comparison and the infinities fail the range.
JsonNumber json_number_from_host(double value) {
  if (std::trunc(value) == value && value >= -2147483648.0 && value <= 4294967295.0) {
    return JsonNumber::integer(static_cast<std::int64_t>(value));
  }
  return JsonNumber::floating(value);
}

// ---- objects ----

JsonObject::JsonObject() = default;
JsonObject::JsonObject(const JsonObject& other) = default;
JsonObject::JsonObject(JsonObject&& other) noexcept = default;
JsonObject& JsonObject::operator=(const JsonObject& other) = default;
JsonObject& JsonObject::operator=(JsonObject&& other) noexcept = default;
JsonObject::~JsonObject() = default;

std::size_t JsonObject::size() const { return members_.size(); }
bool JsonObject::empty() const { return members_.empty(); }
void JsonObject::reserve(std::size_t count) { members_.reserve(count); }
JsonObject::const_iterator JsonObject::begin() const { return members_.begin(); }
JsonObject::const_iterator JsonObject::end() const { return members_.end(); }
const JsonMember& JsonObject::member_at(std::size_t position) const { return members_.at(position); }
// Hands out the value but not the key, since changing a key in place would leave the index
// pointing at the wrong hash slot.
JsonValue& JsonObject::value_at(std::size_t position) { return members_.at(position).value; }

// The member's position, or `members_.size()` when the key is absent. Without an index the members
// are scanned in order; with one, probing starts at the key's hash and steps to the next slot,
// wrapping at the end.
std::size_t JsonObject::position_of(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (members_[i].key == key) return i;
    }
    return members_.size();
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    // A zero slot is empty and ends the search. The index is kept at most half full, so the probe
    // is bound to meet one.
    if (entry == 0) return members_.size();
    if (members_[entry - 1].key == key) return entry - 1;
  }
}

// Builds the index afresh from all members, which must have distinct keys.
void JsonObject::rebuild_index() {
  // The capacity stays a power of two, so that `capacity - 1` works as a mask, and at least twice
  // the member count: 17 members need 64 slots, because 34 exceeds 32.
  std::size_t capacity = 32;
  while (capacity < members_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    std::size_t slot = std::hash<std::string_view>{}(members_[i].key) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    // Stores the position plus one, leaving 0 free to mean empty.
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

// Must follow each append: once an index exists, position_of looks nowhere else, and an unindexed
// member could not be found.
void JsonObject::index_last_member() {
  if (members_.size() <= kLinearSearchLimit) return;
  // Also true the first time the limit is passed, when there are no slots yet.
  if (members_.size() * 2 > slots_.size()) {
    rebuild_index();
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(members_.back().key) & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(members_.size());
}

// The pointer is valid until a later insert appends, which may move the members.
const JsonValue* JsonObject::find(std::string_view key) const {
  const std::size_t position = position_of(key);
  return position == members_.size() ? nullptr : &members_[position].value;
}

JsonValue* JsonObject::find(std::string_view key) {
  const std::size_t position = position_of(key);
  return position == members_.size() ? nullptr : &members_[position].value;
}

// An existing key keeps its place and only its value is replaced, so keys stay unique and the last
// insert wins. The returned reference lasts until the next append.
JsonValue& JsonObject::insert(std::string key, JsonValue value) {
  const std::size_t position = position_of(key);
  if (position < members_.size()) {
    members_[position].value = std::move(value);
    return members_[position].value;
  }
  // Index entries are 32-bit positions plus one, so 4294967295 members is the most they can
  // number.
  if (members_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    internal_failure("a JSON object beyond 4294967295 members");
  }
  members_.push_back(JsonMember{std::move(key), std::move(value)});
  index_last_member();
  return members_.back().value;
}

// ---- values: copy, destroy, compare ----

bool JsonValue::has_children() const {
  if (const auto* array = std::get_if<JsonArray>(&data_)) return !array->empty();
  if (const auto* object = std::get_if<JsonObject>(&data_)) return !object->empty();
  return false;
}

// Moves the direct children to the end of `pending` and leaves this container empty; scalars add
// nothing. An object's index is cleared with its members, as its positions would otherwise point
// past the end.
void JsonValue::move_children_to(std::vector<JsonValue>& pending) {
  if (auto* array = std::get_if<JsonArray>(&data_)) {
    for (JsonValue& item : *array) pending.push_back(std::move(item));
    array->clear();
  } else if (auto* object = std::get_if<JsonObject>(&data_)) {
    for (JsonMember& member : object->members_) pending.push_back(std::move(member.value));
    object->members_.clear();
    object->slots_.clear();
  }
}

JsonValue::~JsonValue() {
  if (!has_children()) return;
  // Detach the children and destroy them one by one, each after its own
  // children were detached, so destruction never recurses.
  std::vector<JsonValue> pending;
  move_children_to(pending);
  while (!pending.empty()) {
    JsonValue value = std::move(pending.back());
    pending.pop_back();
    // `value` is now childless, so its own destructor returns at the first check when the loop
    // body ends.
    value.move_children_to(pending);
  }
}

JsonValue::JsonValue(const JsonValue& other) {
  // Each step copies one value's own content and leaves its children as null
  // placeholders to be filled by later steps; containers are sized before any
  // placeholder's address is taken, so the addresses stay valid.
  std::vector<std::pair<const JsonValue*, JsonValue*>> pending{{&other, this}};
  while (!pending.empty()) {
    const JsonValue* source = pending.back().first;
    JsonValue* target = pending.back().second;
    pending.pop_back();
    if (const auto* array = std::get_if<JsonArray>(&source->data_)) {
      // Creates all elements at once as nulls; growing the array step by step could move elements
      // whose addresses are already pending.
      auto& copy = target->data_.emplace<JsonArray>(array->size());
      for (std::size_t i = 0; i < array->size(); ++i) pending.emplace_back(&(*array)[i], &copy[i]);
    } else if (const auto* object = std::get_if<JsonObject>(&source->data_)) {
      auto& copy = target->data_.emplace<JsonObject>();
      copy.members_.reserve(object->members_.size());
      for (const JsonMember& member : object->members_) copy.members_.push_back({member.key, nullptr});
      // The slots hold positions and not pointers, and the copy has the same keys in the same
      // order, so the index can be taken over as it is.
      copy.slots_ = object->slots_;
      for (std::size_t i = 0; i < object->members_.size(); ++i) {
        pending.emplace_back(&object->members_[i].value, &copy.members_[i].value);
      }
    } else {
      std::visit(
          [target](const auto& scalar) {
            using T = std::decay_t<decltype(scalar)>;
            if constexpr (!std::is_same_v<T, JsonArray> && !std::is_same_v<T, JsonObject>) {
              target->data_ = scalar;
            }
          },
          source->data_);
    }
  }
}

// The copy is complete before this value changes, so a copy that runs out of memory leaves the old
// content in place.
JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) {
    JsonValue copy(other);  // first, since `other` may live inside this value
    *this = std::move(copy);
  }
  return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this != &other) {
    // Keep the old content until the new one is in place: `other` may live
    // inside it. Its destructor then takes it apart without recursing.
    JsonValue old(std::move(*this));
    data_ = std::move(other.data_);
  }
  return *this;
}

// Compares pairs from a stack and stops at the first difference. Array order counts; member order
// does not, so {"a":1,"b":2} equals {"b":2,"a":1}.
bool operator==(const JsonValue& left, const JsonValue& right) {
  std::vector<std::pair<const JsonValue*, const JsonValue*>> pending{{&left, &right}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (a->kind() != b->kind()) return false;
    switch (a->kind()) {
      case JsonValue::Kind::Null:
        break;
      case JsonValue::Kind::Bool:
        if (a->as_bool() != b->as_bool()) return false;
        break;
      case JsonValue::Kind::Number:
        if (!(a->as_number() == b->as_number())) return false;
        break;
      case JsonValue::Kind::String:
        if (a->as_string() != b->as_string()) return false;
        break;
      case JsonValue::Kind::Array: {
        const JsonArray& x = a->as_array();
        const JsonArray& y = b->as_array();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
        break;
      }
      case JsonValue::Kind::Object: {
        const JsonObject& x = a->as_object();
        const JsonObject& y = b->as_object();
        // With equal sizes and unique keys, finding each key of `x` in `y` proves that both have
        // the same keys, so no search the other way is needed.
        if (x.size() != y.size()) return false;
        for (const JsonMember& member : x) {
          const JsonValue* other = y.find(member.key);
          if (other == nullptr) return false;
          pending.emplace_back(&member.value, other);
        }
        break;
      }
    }
  }
  return true;
}

// ---- accessors ----

namespace {
[[noreturn]] void wrong_kind(std::string_view wanted) {
  internal_failure(std::string("a JSON value read as ") + std::string(wanted) + " is of another kind");
}
}  // namespace

bool JsonValue::as_bool() const {
  if (const auto* value = std::get_if<bool>(&data_)) return *value;
  wrong_kind("a boolean");
}
const JsonNumber& JsonValue::as_number() const {
  if (const auto* value = std::get_if<JsonNumber>(&data_)) return *value;
  wrong_kind("a number");
}
const std::string& JsonValue::as_string() const {
  if (const auto* value = std::get_if<std::string>(&data_)) return *value;
  wrong_kind("a string");
}
const JsonArray& JsonValue::as_array() const {
  if (const auto* value = std::get_if<JsonArray>(&data_)) return *value;
  wrong_kind("an array");
}
JsonArray& JsonValue::as_array() {
  if (auto* value = std::get_if<JsonArray>(&data_)) return *value;
  wrong_kind("an array");
}
const JsonObject& JsonValue::as_object() const {
  if (const auto* value = std::get_if<JsonObject>(&data_)) return *value;
  wrong_kind("an object");
}
JsonObject& JsonValue::as_object() {
  if (auto* value = std::get_if<JsonObject>(&data_)) return *value;
  wrong_kind("an object");
}

// ---- texts ----

namespace {

// What tells the display form from JSON text; the walk is shared.
struct TextStyle {
  std::string_view item_separator;
  std::string_view key_separator;
  void (*write_string)(std::string& out, std::string_view text);
  void (*write_float)(std::string& out, double value);
};

// Escapes only the double quote; backslashes and control characters are written as they are, so
// this form is for reading and not for parsing.
void write_display_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void write_display_float(std::string& out, double value) { out += float_description_text(value); }

void write_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// NaN and the infinities have no JSON form and are written as null.
void write_json_float(std::string& out, double value) {
  out += std::isfinite(value) ? json_float_text(value) : "null";
}

constexpr TextStyle kDisplayStyle{", ", ": ", write_display_string, write_display_float};
constexpr TextStyle kJsonStyle{",", ":", write_json_string, write_json_float};

// Writes the tree depth first. Each round of the loop either closes the innermost container or
// writes its next child, and a child that is itself a container becomes the innermost one.
std::string write_text(const JsonValue& root, const TextStyle& style) {
  std::string out;
  // One frame per open array or object: the container and its next child.
  struct Frame {
    const JsonValue* container;
    std::size_t next;
  };
  std::vector<Frame> open;
  // Writes a scalar whole, or the opening of a container (pushing its frame).
  auto begin_value = [&](const JsonValue& value) {
    switch (value.kind()) {
      case JsonValue::Kind::Null: out += "null"; break;
      case JsonValue::Kind::Bool: out += value.as_bool() ? "true" : "false"; break;
      case JsonValue::Kind::Number: {
        const JsonNumber& number = value.as_number();
        if (number.is_integer()) {
          out += std::to_string(number.integer_value());
        } else {
          style.write_float(out, number.float_value());
        }
        break;
      }
      case JsonValue::Kind::String: style.write_string(out, value.as_string()); break;
      case JsonValue::Kind::Array: out += '['; open.push_back({&value, 0}); break;
      case JsonValue::Kind::Object: out += '{'; open.push_back({&value, 0}); break;
    }
  };
  begin_value(root);
  while (!open.empty()) {
    // Refers to the tree and not to the frame, so it stays valid when begin_value pushes a frame
    // and `open` reallocates.
    const JsonValue& container = *open.back().container;
    const std::size_t index = open.back().next;
    const bool is_array = container.is_array();
    const std::size_t size = is_array ? container.as_array().size() : container.as_object().size();
    if (index == size) {
      out += is_array ? ']' : '}';
      open.pop_back();
      continue;
    }
    // Advanced before the child is written, because afterwards `open.back()` may be the child's
    // frame.
    open.back().next = index + 1;
    if (index > 0) out += style.item_separator;
    if (is_array) {
      begin_value(container.as_array()[index]);
    } else {
      const JsonMember& member = container.as_object().member_at(index);
      style.write_string(out, member.key);
      out += style.key_separator;
      begin_value(member.value);
    }
  }
  return out;
}

}  // namespace

std::string json_display_text(const JsonValue& value) { return write_text(value, kDisplayStyle); }

std::string json_text(const JsonValue& value) { return write_text(value, kJsonStyle); }

// ---- merge ----

void merge_json_patch(JsonValue& target, const JsonValue& patch) {
  // Merges objects member by member and replaces everything else whole, arrays included.
  // {"a":{"x":1},"b":2} patched with {"a":{"y":3},"b":null} gives {"a":{"x":1,"y":3},"b":null}: a
  // null is stored and removes nothing.
  std::vector<std::pair<JsonValue*, const JsonValue*>> pending{{&target, &patch}};
  while (!pending.empty()) {
    auto [into, from] = pending.back();
    pending.pop_back();
    // Can hold only for the root pair, since a nested pair is queued only when both sides are
    // objects.
    if (!into->is_object() || !from->is_object()) {
      *into = *from;
      continue;
    }
    JsonObject& object = into->as_object();
    // Appending may move the object's members, so the members to merge into
    // are looked up only after this object's appends are done.
    std::vector<const JsonMember*> nested;
    for (const JsonMember& member : from->as_object()) {
      JsonValue* existing = object.find(member.key);
      if (existing == nullptr) {
        object.insert(member.key, member.value);
      } else if (existing->is_object() && member.value.is_object()) {
        nested.push_back(&member);
      } else {
        *existing = member.value;
      }
    }
    // Each queued target lies in a subtree of its own, so appends made while merging one do not
    // move the others.
    for (const JsonMember* member : nested) pending.emplace_back(object.find(member->key), &member->value);
  }
}

}  // namespace varno::platform
