/*
 * Turns schema keyword nodes into value schema records, and keeps their subschema entries in
 * shared slots that change from reference to resolved schema while other threads may be reading
 * them. Building starts at `value_schema_from_node`, which tries the kinds in turn through
 * `build_kind_schema`; that picks a reader by type and recurses into combinations. In the slots, a
 * writer changes an entry under the mutex and then, if the change is for good, publishes a flag or
 * count with release order. Readers load that with acquire order and read in place, or else copy
 * under the mutex. A stored resolution that was not for good can be undone by `restore`.
 */
#include "varno-schema-store/schema/value_schema.hpp"

#include <algorithm>
#include <array>

#include "platform/internal_error.hpp"

namespace varno::schema {

std::string_view reference_kind_keyword(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::Ref: return "$ref";
    case ReferenceKind::DynamicRef: return "$dynamicRef";
    case ReferenceKind::RecursiveRef: return "$recursiveRef";
  }
  // Reached only by a value that is none of the three enumerators, such as one cast from a number.
  return "$ref";
}

// The result is either the shared annotations or one static empty record, so callers can read
// fields without a null test. In the first case it lives only as long as something still owns
// those annotations.
const ReferenceAnnotations& ReferenceSchema::annotation_values() const {
  static const ReferenceAnnotations kNone;
  return annotations ? *annotations : kNone;
}

ReferableValueSchema resolved_value_schema(ValueSchemaPtr schema, SchemaNodePtr node) {
  return ResolvedSchema{nullptr, std::move(schema), std::move(node)};
}

// The node is copied to the heap, so the entry does not depend on the lifetime of the caller's
// node. `build_kind_schema` passes members that live inside their parent combination.
ReferableValueSchema resolved_referable_schema(ValueSchemaPtr schema, const SchemaNode& node) {
  return resolved_value_schema(std::move(schema), std::make_shared<const SchemaNode>(node));
}

// ---- slots ----

ReferableValueSchema SchemaCell::snapshot() const {
  // A settled value is written no more, so it can be copied without the mutex; otherwise the copy
  // must be made under it, or a concurrent store could change the value halfway through.
  if (const ReferableValueSchema* value = settled()) return *value;
  std::lock_guard lock(mutex_);
  return value_;
}

std::optional<ReferenceSchema> SchemaCell::store_resolution(ReferableValueSchema resolved, bool for_good) {
  std::lock_guard lock(mutex_);
  const ReferenceSchema* reference = value_.as_reference();
  // An entry that is already resolved stays as it is, even when this call is `for_good`: the first
  // resolution wins and the flag is not touched.
  if (reference == nullptr) return std::nullopt;
  // Copied before the next line, because `reference` points into `value_` and dangles once that is
  // overwritten.
  ReferenceSchema replaced = *reference;
  value_ = std::move(resolved);
  // Must follow the write to `value_`: a reader that sees true through `settled()` reads the value
  // with no lock, and the release order makes the finished write visible to it.
  if (for_good) settled_.store(true, std::memory_order_release);
  return replaced;
}

void SchemaCell::restore(ReferenceSchema reference) {
  ReferableValueSchema old = std::move(reference);
  {
    std::lock_guard lock(mutex_);
    // Relaxed order is enough because the flag is set only under this mutex. Swapping rather than
    // assigning moves the resolution into `old`, so that freeing what may be the last owner of a
    // schema tree does not happen while readers wait for the lock.
    if (!settled_.load(std::memory_order_relaxed)) std::swap(old, value_);
  }
  // `old` (the resolution) is released here, outside the lock.
}

SchemaCellPtr make_cell(ReferableValueSchema value) { return std::make_shared<SchemaCell>(std::move(value)); }

namespace {

std::vector<bool> resolved_members(const std::vector<ReferableValueSchema>& members) {
  std::vector<bool> resolved(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) resolved[i] = members[i].is_resolved();
  return resolved;
}

}  // namespace

// The initializers build on each other in the order the header declares the members: the flags are
// read from `members_`, the count from the flags. Three members with one reference give a count of
// 1, so `settled()` is null until that one is stored for good. An empty list counts 0 and is
// settled from the start.
MemberList::MemberList(std::vector<ReferableValueSchema> members)
    : members_(std::move(members)),
      settled_members_(resolved_members(members_)),
      unsettled_(static_cast<std::size_t>(std::count(settled_members_.begin(), settled_members_.end(), false))) {}

std::vector<ReferableValueSchema> MemberList::snapshot() const {
  if (const std::vector<ReferableValueSchema>* members = settled()) return *members;
  std::lock_guard lock(mutex_);
  return members_;
}

std::optional<ReferableValueSchema> MemberList::at(std::size_t index) const {
  // The lock-free path needs the whole list settled. While one member is not, even a settled one
  // is copied under the mutex, since the per-member flags are guarded by it.
  if (const std::vector<ReferableValueSchema>* members = settled()) {
    if (index >= members->size()) return std::nullopt;
    return (*members)[index];
  }
  std::lock_guard lock(mutex_);
  if (index >= members_.size()) return std::nullopt;
  return members_[index];
}

// No lock is needed: the vector never grows or shrinks after construction, only its elements are
// replaced.
std::size_t MemberList::size() const { return members_.size(); }

std::optional<ReferenceSchema> MemberList::store_resolution(std::size_t index, ReferableValueSchema resolved,
                                                            bool for_good) {
  std::lock_guard lock(mutex_);
  if (index >= members_.size()) return std::nullopt;
  const ReferenceSchema* reference = members_[index].as_reference();
  if (reference == nullptr) return std::nullopt;
  ReferenceSchema replaced = *reference;
  members_[index] = std::move(resolved);
  // `resolved` must really be in resolved form here. A reference stored for good would pass the
  // check above a second time and be counted down twice.
  if (for_good) {
    settled_members_[index] = true;
    // Comes after the member is written. The step that brings the count to 0 lets readers use the
    // vector without a lock, and acquiring that 0 makes the earlier members' writes visible as
    // well.
    unsettled_.fetch_sub(1, std::memory_order_release);
  }
  return replaced;
}

void MemberList::restore(std::size_t index, ReferenceSchema reference) {
  // Declared outside the locked block so that the replaced entry, swapped into it, is destroyed
  // after the mutex is released.
  ReferableValueSchema old = std::move(reference);
  {
    std::lock_guard lock(mutex_);
    if (index < members_.size() && !settled_members_[index]) std::swap(old, members_[index]);
  }
}

MemberListPtr make_member_list(std::vector<ReferableValueSchema> members) {
  return std::make_shared<MemberList>(std::move(members));
}

PropertyMap::PropertyMap(OrderedMap<PropertySchema> entries)
    : entries_(std::move(entries)), settled_(std::make_unique<std::atomic<bool>[]>(entries_.size())) {
  // A first pass adds up the key lengths so that the text buffer is allocated once.
  std::size_t text_size = 0;
  for (const auto& [key, entry] : entries_) text_size += key.size();
  key_texts_.reserve(text_size);
  // Starts at 8 and doubles until at least half the slots are free: 4 entries keep 8 slots, 5
  // entries need 16. The power of two lets a mask replace the modulo, and the free slots are what
  // ends a probe for an absent key. An empty map still gets 8 slots, so the mask stays valid.
  std::size_t slot_count = 8;
  while (slot_count < entries_.size() * 2) slot_count *= 2;
  key_slots_.resize(slot_count);
  const std::size_t mask = slot_count - 1;
  std::uint32_t position = 0;
  for (const auto& [key, entry] : entries_) {
    // Relaxed order will do, as no other thread can see the map during construction. `position` is
    // still the zero-based index here; it is raised when the slot is filled below.
    settled_[position].store(entry.schema.is_resolved(), std::memory_order_relaxed);
    const std::size_t hash = entries_.hash_function()(key);
    // The low bits of the hash choose the first slot, and a taken slot passes the key on to the
    // next one, wrapping at the end of the table.
    std::size_t at = hash & mask;
    while (key_slots_[at].position != 0) at = (at + 1) & mask;
    // The stored position is one-based, since 0 marks a free slot, and the offset is taken before
    // the text is appended. Keys "name" and "version", in that order, get position 1, offset 0,
    // size 4 and position 2, offset 4, size 7.
    key_slots_[at] = {static_cast<std::uint32_t>(hash >> 32), ++position,
                      static_cast<std::uint32_t>(key_texts_.size()), static_cast<std::uint32_t>(key.size())};
    key_texts_ += key;
  }
}

std::vector<std::string> PropertyMap::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(key);
  return out;
}

std::size_t PropertyMap::size() const { return entries_.size(); }

bool PropertyMap::contains(std::string_view key) const { return contains(key, hash_of(key)); }

std::size_t PropertyMap::hash_of(std::string_view key) const { return entries_.hash_function()(key); }

// `hash` must come from `hash_of` for the same key; another value would start the probe at the
// wrong slot and could miss a key that is present.
bool PropertyMap::contains(std::string_view key, std::size_t hash) const {
  const std::size_t mask = key_slots_.size() - 1;
  const auto hash_high = static_cast<std::uint32_t>(hash >> 32);
  // Follows the same path as the constructor's insertion. Keys are never removed, so the first
  // free slot proves the key absent.
  for (std::size_t at = hash & mask; key_slots_[at].position != 0; at = (at + 1) & mask) {
    const KeySlot& slot = key_slots_[at];
    // The high half of the hash is compared first, so the key text is read only when those 32 bits
    // agree.
    if (slot.hash_high == hash_high &&
        same_key_text(std::string_view(key_texts_.data() + slot.text_offset, slot.text_size), key)) {
      return true;
    }
  }
  return false;
}

std::optional<PropertySchema> PropertyMap::find(std::string_view key) const {
  // The lookup needs no lock because it depends on the keys alone; only the entry's schema can
  // change underneath it.
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  if (settled_[found - entries_.begin()].load(std::memory_order_acquire)) return found->second;
  std::lock_guard lock(mutex_);
  // The returned copy is made before the lock is released.
  return found->second;
}

// The pointer leads into the map itself, so the caller must keep the map alive while using it.
const ReferableValueSchema* PropertyMap::settled(std::string_view key) const {
  const auto found = entries_.find(key);
  if (found == entries_.end() || !settled_[found - entries_.begin()].load(std::memory_order_acquire)) return nullptr;
  return &found->second.schema;
}

std::vector<std::pair<std::string, PropertySchema>> PropertyMap::snapshot() const {
  // Entries settle one by one and there is no count for the whole map, so the copy is made under
  // the lock throughout.
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::optional<ReferenceSchema> PropertyMap::store_resolution(std::string_view key, ReferableValueSchema resolved,
                                                             bool for_good) {
  auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  std::lock_guard lock(mutex_);
  const ReferenceSchema* reference = found->second.schema.as_reference();
  if (reference == nullptr) return std::nullopt;
  ReferenceSchema replaced = *reference;
  // Only the schema is replaced; the key's range in the document stays with the entry.
  found.value().schema = std::move(resolved);
  if (for_good) settled_[found - entries_.begin()].store(true, std::memory_order_release);
  return replaced;
}

void PropertyMap::restore(std::string_view key, ReferenceSchema reference) {
  ReferableValueSchema old = std::move(reference);
  {
    auto found = entries_.find(key);
    if (found == entries_.end()) return;
    std::lock_guard lock(mutex_);
    // `old` outlives the lock here too, so a displaced resolution is destroyed after the unlock. A
    // settled entry is left alone and the given reference is simply dropped.
    if (!settled_[found - entries_.begin()].load(std::memory_order_relaxed)) std::swap(old, found.value().schema);
  }
}

// ---- names ----

namespace {

// Turns the index of an exact, case-sensitive match into the enumerator of that value. Each name
// array must therefore list its names in the order of the enum: "schema" at index 2 becomes
// `TableKeysOrder::Schema`.
template <class T, std::size_t N>
std::optional<T> from_name(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<T>(i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TableKeysOrder> table_keys_order_from_name(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kNames = {"ascending", "descending", "schema", "version-sort"};
  return from_name<TableKeysOrder>(kNames, name);
}

std::optional<TableKeysGroup> table_keys_group_from_name(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kNames = {"properties", "additionalProperties",
                                                             "patternProperties"};
  return from_name<TableKeysGroup>(kNames, name);
}

std::optional<ArrayValuesOrder> array_values_order_from_name(std::string_view name) {
  // Arrays have no "schema" order, so "version-sort" is index 2 here but 3 in the table list
  // above; the two arrays cannot be shared.
  static constexpr std::array<std::string_view, 3> kNames = {"ascending", "descending", "version-sort"};
  return from_name<ArrayValuesOrder>(kNames, name);
}

// ---- the union ----

ValueSchema::ValueSchema(Kind kind, DateTimeSchema record) {
  // The four date-time alternatives have the same type, so the record has to be placed by index;
  // that index is all that tells the kinds apart afterwards.
  switch (kind) {
    case Kind::LocalDate: data_.emplace<4>(std::move(record)); break;
    case Kind::LocalDateTime: data_.emplace<5>(std::move(record)); break;
    case Kind::LocalTime: data_.emplace<6>(std::move(record)); break;
    case Kind::OffsetDateTime: data_.emplace<7>(std::move(record)); break;
    default: platform::internal_failure("a date-time schema of another kind");
  }
}

// Each index must equal the numeric value of its `Kind`, because `kind()` casts the variant's
// index back: `Kind::Table` is 9 and fills alternative 9. A new kind has to be added at the same
// place in the enum, in the variant and here.
ValueSchema::ValueSchema(Kind kind) {
  switch (kind) {
    case Kind::Boolean: data_.emplace<0>(); break;
    case Kind::Integer: data_.emplace<1>(); break;
    case Kind::Float: data_.emplace<2>(); break;
    case Kind::String: data_.emplace<3>(); break;
    case Kind::LocalDate: data_.emplace<4>(); break;
    case Kind::LocalDateTime: data_.emplace<5>(); break;
    case Kind::LocalTime: data_.emplace<6>(); break;
    case Kind::OffsetDateTime: data_.emplace<7>(); break;
    case Kind::Array: data_.emplace<8>(); break;
    case Kind::Table: data_.emplace<9>(); break;
    case Kind::OneOf: data_.emplace<10>(); break;
    case Kind::AnyOf: data_.emplace<11>(); break;
    case Kind::AllOf: data_.emplace<12>(); break;
    case Kind::Null: data_.emplace<13>(); break;
    case Kind::Always: data_.emplace<14>(); break;
    case Kind::Never: data_.emplace<15>(); break;
  }
}

const DateTimeSchema* ValueSchema::as_date_time() const {
  switch (kind()) {
    case Kind::LocalDate: return get<4>();
    case Kind::LocalDateTime: return get<5>();
    case Kind::LocalTime: return get<6>();
    case Kind::OffsetDateTime: return get<7>();
    default: return nullptr;
  }
}

const CombinatorFields* ValueSchema::as_combinator() const {
  if (const OneOfSchema* record = as_one_of()) return record;
  if (const AnyOfSchema* record = as_any_of()) return record;
  if (const AllOfSchema* record = as_all_of()) return record;
  return nullptr;
}

const SchemaCombinators* ValueSchema::combinators() const {
  // Dropping const only reuses the other overload; nothing is written, and the result is const
  // again for the caller.
  return const_cast<ValueSchema*>(this)->combinators();
}

SchemaCombinators* ValueSchema::combinators() {
  return std::visit(
      [](auto& record) -> SchemaCombinators* {
        // Chosen at compile time by whether the record type has a `combinators` field, so a new
        // record joins by declaring one. The one-of, any-of, all-of, null, always and never
        // records have none.
        if constexpr (requires { record.combinators; }) {
          return &record.combinators;
        } else {
          return nullptr;
        }
      },
      data_);
}

// ---- memo ----

std::uint64_t SchemaReadMemo::key(const void* object, OptionalDialect dialect, bool registering) {
  // User-space addresses fit in 48 bits; the low nine carry the rest.
  return (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) << 9) |
         (registering ? 0x100U : 0U) | (dialect ? static_cast<std::uint8_t>(*dialect) : kNoDialectCode);
}

// Null means this reading was not stored yet, while a pointer to an empty optional means it was
// stored and gave no schema.
const std::optional<ReferableValueSchema>* SchemaReadMemo::find_referable(const void* object,
                                                                         OptionalDialect dialect,
                                                                         bool registering) const {
  // The key packs the address above bit 9, the registering flag in bit 8 and the dialect code in
  // the low eight bits. Address 0x1000, registering, with dialect code 2 gives 0x200102. As
  // objects are known by address alone, they must stay alive as long as the memo is used.
  const auto found = referables_.find(key(object, dialect, registering));
  return found == referables_.end() ? nullptr : &found->second;
}

void SchemaReadMemo::store_referable(const void* object, OptionalDialect dialect, bool registering,
                                     std::optional<ReferableValueSchema> result) {
  referables_.insert_or_assign(key(object, dialect, registering), std::move(result));
}

// None means the node was not examined yet, which differs from a stored false.
std::optional<bool> SchemaReadMemo::find_identifier(const void* node) const {
  const auto found = identifiers_.find(node);
  if (found == identifiers_.end()) return std::nullopt;
  return found->second;
}

void SchemaReadMemo::store_identifier(const void* node, bool found) { identifiers_.insert_or_assign(node, found); }

// False both when the context has no format setting and when the setting holds no list.
bool SchemaReadContext::has_format(StringFormat format) const {
  return string_formats != nullptr && *string_formats &&
         std::find((*string_formats)->begin(), (*string_formats)->end(), format) != (*string_formats)->end();
}

// ---- kinds ----

namespace {

bool lists_number_not_integer(const SchemaKeywords& keywords) {
  if (!keywords.type) return false;
  bool number = false;
  for (const auto& entry : *keywords.type) {
    // One "integer" entry decides the answer wherever it stands, so ["number", "integer"] gives
    // false just as the reverse order does. A missing type also gives false.
    if (entry.value == JsonSchemaType::Integer) return false;
    if (entry.value == JsonSchemaType::Number) number = true;
  }
  return number;
}

// The record of a string schema: a date-time kind by its format, else a
// string with the format the document lists (or none).
ValueSchemaPtr build_string_kind(const SchemaKeywords& keywords, const SchemaReadContext& context) {
  const json::ObjectNode& object = keywords.source_object;
  std::optional<StringFormat> format;
  if (const json::JsonNodeRef value = object->get("format"); value && value.is_string()) {
    format = parse_string_format_name(*value.as_string());
  }
  if (format) {
    // The four date-time formats select their own record kind whether or not the context lists
    // them; the list matters only for the remaining formats.
    switch (*format) {
      case StringFormat::DateTime: return read_date_time_schema(object, ValueSchema::Kind::OffsetDateTime, context);
      case StringFormat::DateTimeLocal:
        return read_date_time_schema(object, ValueSchema::Kind::LocalDateTime, context);
      case StringFormat::Date: return read_date_time_schema(object, ValueSchema::Kind::LocalDate, context);
      case StringFormat::TimeLocal: return read_date_time_schema(object, ValueSchema::Kind::LocalTime, context);
      default:
        // A format the context does not list is dropped, and the value is then read as a plain
        // string schema.
        if (!context.has_format(*format)) format.reset();
    }
  }
  return read_string_schema(object, format, context);
}

}  // namespace

// Node trees are at most as deep as their JSON (128 levels), with one more
// level for each join that resolution made; the kind builders recurse.
ValueSchemaPtr build_kind_schema(const SchemaNode& node, JsonSchemaType type, const SchemaReadContext& context) {
  // Past this check the node is taken to be either a combination or a keyword node, which the
  // unchecked dereference of `as_keywords()` below relies on.
  if (!node.admits_kind(type) || node.as_constant() != nullptr) return nullptr;
  if (const SchemaNode::Combination* combination = node.as_combination()) {
    std::vector<ReferableValueSchema> members;
    for (const SchemaNode& member : combination->members) {
      // Members are built for the same type as the whole; one that gives no record for it is left
      // out of the list.
      if (ValueSchemaPtr built = build_kind_schema(member, type, context)) {
        members.push_back(resolved_referable_schema(std::move(built), member));
      }
    }
    // Created non-const so that the record can be filled in place, then returned as a pointer to
    // const.
    auto schema = std::make_shared<ValueSchema>(ValueSchema::Kind::AllOf);
    AllOfSchema& all_of = *schema->as_mutable<AllOfSchema>();
    all_of.schemas = make_member_list(std::move(members));
    all_of.joins_reference_siblings = true;
    all_of.synthesized = true;
    return schema;
  }
  const SchemaKeywords& keywords = *node.as_keywords();
  const json::ObjectNode& object = keywords.source_object;
  switch (type) {
    case JsonSchemaType::Null: return std::make_shared<const ValueSchema>(NullSchema{});
    case JsonSchemaType::Boolean: return read_boolean_schema(object, context);
    case JsonSchemaType::Integer:
      // A node that lists "number" without "integer" gets a float record even when asked for
      // integers, so its limits are read as floating-point values.
      return lists_number_not_integer(keywords) ? read_float_schema(object, context)
                                                : read_integer_schema(object, context);
    case JsonSchemaType::Number: return read_float_schema(object, context);
    case JsonSchemaType::String: return build_string_kind(keywords, context);
    case JsonSchemaType::Array: return read_array_schema(object, context);
    case JsonSchemaType::Object: return read_table_schema(object, context);
  }
  return nullptr;
}

ValueSchemaPtr value_schema_from_node(const SchemaNode& node, const SchemaReadContext& context) {
  // The order here is the order of the members in a resulting any-of. Null is left out on purpose
  // of the loop and is considered only if nothing else was built.
  static constexpr std::array<JsonSchemaType, 6> kTried = {JsonSchemaType::Boolean, JsonSchemaType::Integer,
                                                           JsonSchemaType::Number,  JsonSchemaType::String,
                                                           JsonSchemaType::Array,   JsonSchemaType::Object};
  const SchemaKeywords* keywords = node.as_keywords();
  // Without this skip, a "number" node admitting both types would be read as two float records. It
  // applies to keyword nodes only; a combination is still asked for both types.
  const bool skip_integer = keywords != nullptr && lists_number_not_integer(*keywords);
  std::vector<ReferableValueSchema> built;
  for (JsonSchemaType type : kTried) {
    if (type == JsonSchemaType::Integer && skip_integer) continue;
    if (ValueSchemaPtr schema = build_kind_schema(node, type, context)) built.push_back(resolved_value_schema(std::move(schema)));
  }
  // A single record is returned as it is, with no any-of around it. A node that yields just a
  // string and an array record becomes an any-of with those two members, in that order.
  if (built.size() == 1) return built.front().as_resolved()->value_schema;
  if (!built.empty()) {
    auto any_of = std::make_shared<ValueSchema>(ValueSchema::Kind::AnyOf);
    any_of->as_mutable<AnyOfSchema>()->schemas = make_member_list(std::move(built));
    return any_of;
  }
  // Reached when no other kind gave a record. A node that admits strings and null has already
  // returned its string record, with null not recorded in the result.
  if (node.admits_kind(JsonSchemaType::Null)) return std::make_shared<const ValueSchema>(NullSchema{});
  return std::make_shared<const ValueSchema>(NeverSchema{node.span()});
}

}  // namespace varno::schema
