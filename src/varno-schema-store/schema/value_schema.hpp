#pragma once
// The schema model: one record per TOML value kind (`ValueSchema`), and the
// entries that hold subschemas either resolved or as a reference still to be
// resolved (`ReferableValueSchema`).
//
// Built records never change. What resolution changes lives in shared slots
// (one entry, a member list, a property map), each behind a small mutex held
// only to copy an entry out or to store one: a reference entry is copied,
// resolved with no lock held, and written back unless another resolution
// got there first (which then stays). An entry that can change no more
// (settled, below) is read in place without the mutex. Copying a record is
// shallow: the copy shares its slots, and a resolution stored through either
// is seen by both.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json_value.hpp"
#include "platform/url.hpp"
#include "varno-schema-store/schema/dialect.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"
#include "varno-text/span.hpp"

namespace varno::schema {

class ValueSchema;
using ValueSchemaPtr = std::shared_ptr<const ValueSchema>;
using StringFormats = std::optional<std::vector<StringFormat>>;

// ---- referable entries ----

enum class ReferenceKind : std::uint8_t { Ref, DynamicRef, RecursiveRef };
// "$ref", "$dynamicRef", "$recursiveRef".
std::string_view reference_kind_keyword(ReferenceKind kind);

struct ResolvedSchema {
  // The document schema the value schema belongs to when it was reached
  // through a reference into one; null for a schema read in place.
  std::shared_ptr<const platform::Url> schema_uri;
  ValueSchemaPtr value_schema;  // never null
  SchemaNodePtr node;           // the keywords it was built from; may be null
};

// The annotations written beside a reference, carried onto its target.
struct ReferenceAnnotations {
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<platform::JsonValue> default_value;
  std::optional<std::vector<platform::JsonValue>> examples;
  Deprecation deprecation;

  bool empty() const { return !title && !description && !default_value && !examples && !deprecation.is_deprecated(); }
};

struct ReferenceSchema {
  std::string reference;  // as written
  ReferenceKind kind = ReferenceKind::Ref;
  // Immutable and shared; null when the reference has none.
  std::shared_ptr<const ReferenceAnnotations> annotations;
  SchemaNodePtr sibling_node;  // kept only when the siblings constrain values

  // The annotations, or an empty record.
  const ReferenceAnnotations& annotation_values() const;
};

class ReferableValueSchema {
 public:
  ReferableValueSchema(ResolvedSchema resolved) : data_(std::move(resolved)) {}
  ReferableValueSchema(ReferenceSchema reference) : data_(std::move(reference)) {}

  bool is_resolved() const { return data_.index() == 0; }
  const ResolvedSchema* as_resolved() const { return std::get_if<ResolvedSchema>(&data_); }
  ResolvedSchema* as_resolved() { return std::get_if<ResolvedSchema>(&data_); }
  const ReferenceSchema* as_reference() const { return std::get_if<ReferenceSchema>(&data_); }

 private:
  std::variant<ResolvedSchema, ReferenceSchema> data_;
};

// A value schema held in resolved form without a URI; `node` may be null.
ReferableValueSchema resolved_value_schema(ValueSchemaPtr schema, SchemaNodePtr node = nullptr);

// An entry is settled when it can no longer change: it was resolved when the
// slot was built, or a resolution was stored for good (one that is never put
// back). A settled entry is read in place, with no lock and no copy; the
// flag is set, under the lock, after the entry is written and is never
// cleared, and a settled entry is written no more.

// One shared subschema entry ("not", "items", "if", ...).
class SchemaCell {
 public:
  explicit SchemaCell(ReferableValueSchema value) : settled_(value.is_resolved()), value_(std::move(value)) {}
  SchemaCell(const SchemaCell&) = delete;
  SchemaCell& operator=(const SchemaCell&) = delete;

  ReferableValueSchema snapshot() const;
  // The entry when it is settled; else null.
  const ReferableValueSchema* settled() const {
    return settled_.load(std::memory_order_acquire) ? &value_ : nullptr;
  }
  // Stores `resolved` when the entry is still a reference; gives the
  // reference it replaced, or none when another resolution came first.
  // `for_good` settles the entry.
  std::optional<ReferenceSchema> store_resolution(ReferableValueSchema resolved, bool for_good = false);
  // Puts a stored reference back (when the store that resolved it goes);
  // a settled entry stays.
  void restore(ReferenceSchema reference);

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> settled_;
  ReferableValueSchema value_;
};
using SchemaCellPtr = std::shared_ptr<SchemaCell>;
SchemaCellPtr make_cell(ReferableValueSchema value);

// The shared member list of a combinator.
class MemberList {
 public:
  explicit MemberList(std::vector<ReferableValueSchema> members);
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;

  std::vector<ReferableValueSchema> snapshot() const;
  // The members when every one is settled; else null.
  const std::vector<ReferableValueSchema>* settled() const {
    return unsettled_.load(std::memory_order_acquire) == 0 ? &members_ : nullptr;
  }
  std::optional<ReferableValueSchema> at(std::size_t index) const;
  std::size_t size() const;
  // `for_good` settles the member.
  std::optional<ReferenceSchema> store_resolution(std::size_t index, ReferableValueSchema resolved,
                                                  bool for_good = false);
  // A settled member stays.
  void restore(std::size_t index, ReferenceSchema reference);

 private:
  mutable std::mutex mutex_;
  std::vector<ReferableValueSchema> members_;
  std::vector<bool> settled_members_;  // under the mutex
  std::atomic<std::size_t> unsettled_;
};
using MemberListPtr = std::shared_ptr<MemberList>;
MemberListPtr make_member_list(std::vector<ReferableValueSchema> members);

struct PropertySchema {
  text::Span range;  // the key in the schema document
  ReferableValueSchema schema;
};

// The shared properties (or pattern properties) of a table schema, in
// declaration order, keyed by property name (or pattern text).
//
// The keys, their order and the map's index are fixed when the map is built;
// only the entries' schemas change afterwards (a resolution stored or put
// back), each under the mutex. So what depends on the keys alone (`keys`,
// `size`, `contains`, and finding an entry's place) reads without the lock:
// no write ever touches what it reads.
//
// Membership is asked for every key of every table a schema checks, so the
// map keeps a compact index of its keys beside the entries: the texts of all
// keys in one string and an open-addressed table of their hashes and where
// their texts lie, a few cache lines for a whole map, where the entries (a
// key and a schema each) lie a line or more apart.
class PropertyMap {
 public:
  explicit PropertyMap(OrderedMap<PropertySchema> entries);
  PropertyMap(const PropertyMap&) = delete;
  PropertyMap& operator=(const PropertyMap&) = delete;

  std::vector<std::string> keys() const;
  std::size_t size() const;
  bool contains(std::string_view key) const;
  // The hash the map files `key` under, for the lookups that take one: a
  // key that is looked for and then resolved is hashed once.
  std::size_t hash_of(std::string_view key) const;
  bool contains(std::string_view key, std::size_t hash) const;
  // A copy of the entry under `key`.
  std::optional<PropertySchema> find(std::string_view key) const;
  // The schema under `key` when it is settled; else null (also for no such
  // key).
  const ReferableValueSchema* settled(std::string_view key) const;
  // Every entry, in order.
  std::vector<std::pair<std::string, PropertySchema>> snapshot() const;
  // `for_good` settles the entry.
  std::optional<ReferenceSchema> store_resolution(std::string_view key, ReferableValueSchema resolved,
                                                  bool for_good = false);
  // A settled entry stays.
  void restore(std::string_view key, ReferenceSchema reference);

 private:
  // A slot of the key index: the high half of the key's hash, one more than
  // the key's position (0 marks a free slot) and the key's text in
  // `key_texts_`, so that a probe reads its slot and then only that text.
  struct KeySlot {
    std::uint32_t hash_high = 0;
    std::uint32_t position = 0;
    std::uint32_t text_offset = 0;
    std::uint32_t text_size = 0;
  };

  // The key index first: a membership test reads the map's first line.
  std::vector<KeySlot> key_slots_;  // a power of two long, at most half full
  std::string key_texts_;
  mutable std::mutex mutex_;
  OrderedMap<PropertySchema> entries_;
  std::unique_ptr<std::atomic<bool>[]> settled_;  // by position
};
using PropertyMapPtr = std::shared_ptr<PropertyMap>;

// ---- per-kind records ----
//
// Each record lists first the keywords a value is checked against, then its
// deprecation, combinators and conditionals, and last what only messages,
// editors and the formatter read (title, description, range, defaults,
// examples, orders): a check then reads the first few cache lines of the
// record and not one line here and one there across all of it.

struct NotSchema {
  SchemaCellPtr schema;
};

struct IfThenElseSchema {
  SchemaCellPtr if_schema;    // never null
  SchemaCellPtr then_schema;  // null when absent
  SchemaCellPtr else_schema;  // null when absent
};

enum class TableKeysOrder : std::uint8_t { Ascending, Descending, Schema, VersionSort };
enum class TableKeysGroup : std::uint8_t { Properties, AdditionalProperties, PatternProperties };
std::optional<TableKeysOrder> table_keys_order_from_name(std::string_view name);
std::optional<TableKeysGroup> table_keys_group_from_name(std::string_view name);

// One order for the whole table, or one per group of keys.
struct TableKeysOrderSpec {
  std::optional<TableKeysOrder> single;
  std::vector<std::pair<TableKeysGroup, TableKeysOrder>> groups;  // when `single` is none
};

enum class ArrayValuesOrder : std::uint8_t { Ascending, Descending, VersionSort };
std::optional<ArrayValuesOrder> array_values_order_from_name(std::string_view name);

struct ArrayValuesOrderSpec {
  enum class Form : std::uint8_t { Single, OneOf, AnyOf };
  Form form = Form::Single;
  ArrayValuesOrder single = ArrayValuesOrder::Ascending;  // Single
  std::vector<ArrayValuesOrder> orders;                   // OneOf, AnyOf
};

// The fields one-of, any-of and all-of records share.
struct CombinatorFields {
  MemberListPtr schemas;  // never null
  std::optional<NotSchema> not_schema;
  std::optional<IfThenElseSchema> if_then_else;
  Deprecation deprecation;
  std::optional<TableKeysOrder> keys_order;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<platform::JsonValue> default_value;
  std::optional<std::vector<platform::JsonValue>> examples;
};

struct OneOfSchema : CombinatorFields {};
struct AnyOfSchema : CombinatorFields {};
struct AllOfSchema : CombinatorFields {
  // Joins a reference target with the referrer's constraining siblings (or a
  // per-kind schema with the all-of members added to it).
  bool joins_reference_siblings = false;
  // Made by the system rather than read from "allOf".
  bool synthesized = false;
};

// A combinator record with only its members (the form the model builds).
template <class Record>
Record combinator_of(std::vector<ReferableValueSchema> members) {
  Record record;
  record.schemas = make_member_list(std::move(members));
  return record;
}

// "oneOf", "anyOf", "allOf" and "not" beside a kind's own keywords. The
// combinator records are immutable and held shared (null when absent): every
// per-kind record carries this part, and inline records would make each
// record, and every reading level that holds one, several times larger.
struct SchemaCombinators {
  std::shared_ptr<const OneOfSchema> one_of;
  std::shared_ptr<const AnyOfSchema> any_of;
  std::shared_ptr<const AllOfSchema> all_of;
  std::optional<NotSchema> not_schema;
};

struct BooleanSchema {
  std::optional<std::vector<bool>> enum_values;
  std::optional<bool> const_value;
  std::optional<bool> default_value;
  Deprecation deprecation;
  SchemaCombinators combinators;
  // "if", "then" and "else", applied to the value after its own checks.
  std::optional<IfThenElseSchema> if_then_else;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<std::vector<bool>> examples;
};

template <class Number>
struct NumberSchema {
  std::optional<Number> minimum;
  std::optional<Number> maximum;
  std::optional<Number> exclusive_minimum;
  std::optional<Number> exclusive_maximum;
  std::optional<Number> multiple_of;
  std::optional<std::vector<Number>> enum_values;
  std::optional<Number> const_value;
  Deprecation deprecation;
  SchemaCombinators combinators;
  // "if", "then" and "else", applied to the value after its own checks.
  std::optional<IfThenElseSchema> if_then_else;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<std::vector<Number>> examples;
  std::optional<Number> default_value;
};
using IntegerSchema = NumberSchema<std::int64_t>;
using FloatSchema = NumberSchema<double>;

struct StringSchema {
  std::optional<std::uint32_t> min_length;
  std::optional<std::uint32_t> max_length;
  std::optional<StringFormat> format;
  std::optional<std::string> pattern;  // as written, not compiled
  std::optional<std::vector<std::string>> enum_values;
  std::optional<std::string> const_value;
  Deprecation deprecation;
  SchemaCombinators combinators;
  // "if", "then" and "else", applied to the value after its own checks.
  std::optional<IfThenElseSchema> if_then_else;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<std::string> content_encoding;
  std::optional<std::string> content_media_type;
  std::optional<platform::JsonValue> content_schema;  // kept as a plain value
  std::optional<std::vector<std::string>> examples;
  std::optional<std::string> default_value;
};

// The record of the four date-time kinds; the variant tells which.
struct DateTimeSchema {
  std::optional<std::vector<std::string>> enum_values;  // as written
  std::optional<std::string> const_value;
  Deprecation deprecation;
  SchemaCombinators combinators;
  // "if", "then" and "else", applied to the value after its own checks.
  std::optional<IfThenElseSchema> if_then_else;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<std::string> default_value;
  std::optional<std::vector<std::string>> examples;
};

struct ArraySchema {
  SchemaCellPtr items;
  std::optional<std::vector<SchemaCellPtr>> prefix_items;
  std::optional<bool> additional_items;
  SchemaCellPtr additional_items_schema;
  std::optional<bool> unevaluated_items;
  SchemaCellPtr unevaluated_items_schema;
  SchemaCellPtr contains;
  std::optional<std::uint32_t> min_contains;
  std::optional<std::uint32_t> max_contains;
  std::optional<std::uint32_t> min_items;
  std::optional<std::uint32_t> max_items;
  std::optional<bool> unique_items;
  std::optional<std::vector<platform::JsonValue>> enum_values;
  std::optional<platform::JsonValue> const_value;  // an array
  Deprecation deprecation;
  SchemaCombinators combinators;
  std::optional<IfThenElseSchema> if_then_else;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<platform::JsonValue> default_value;  // an array
  std::optional<std::vector<platform::JsonValue>> examples;
  std::optional<ArrayValuesOrderSpec> values_order;
};

// Required names, or a schema that applies when the key is present.
using Dependency = std::variant<std::vector<std::string>, SchemaCellPtr>;

struct TableSchema {
  PropertyMapPtr properties;          // never null
  PropertyMapPtr pattern_properties;  // null when "patternProperties" is no object
  std::optional<bool> additional_properties;  // absent, false and true differ
  SchemaCellPtr additional_properties_schema;
  std::optional<bool> unevaluated_properties;
  SchemaCellPtr unevaluated_properties_schema;
  SchemaCellPtr property_names;
  std::optional<std::vector<std::string>> required;
  // The three maps are rare and large: held shared, null when absent.
  std::shared_ptr<const OrderedMap<Dependency>> dependencies;
  std::shared_ptr<const OrderedMap<std::vector<std::string>>> dependent_required;
  std::shared_ptr<const OrderedMap<SchemaCellPtr>> dependent_schemas;
  std::optional<std::uint32_t> min_properties;
  std::optional<std::uint32_t> max_properties;
  std::optional<platform::JsonObject> const_value;
  std::optional<std::vector<platform::JsonObject>> enum_values;
  Deprecation deprecation;
  SchemaCombinators combinators;
  std::optional<IfThenElseSchema> if_then_else;
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
  std::optional<std::string> additional_key_label;
  std::optional<TableKeysOrderSpec> keys_order;
  std::optional<std::string> array_values_order_by;
  std::optional<platform::JsonObject> default_value;
  std::optional<std::vector<platform::JsonObject>> examples;
};

struct NullSchema {};

// Accepts every value: a `true` schema, or an object naming no kind.
struct AlwaysSchema {
  std::optional<std::string> title;
  std::optional<std::string> description;
  text::Span range;
};

// Accepts no value: a `false` schema, or one no JSON type can satisfy.
struct NeverSchema {
  text::Span range;
};

// ---- the union ----

class ValueSchema {
  using Data = std::variant<BooleanSchema, IntegerSchema, FloatSchema, StringSchema, DateTimeSchema, DateTimeSchema,
                            DateTimeSchema, DateTimeSchema, ArraySchema, TableSchema, OneOfSchema, AnyOfSchema,
                            AllOfSchema, NullSchema, AlwaysSchema, NeverSchema>;

 public:
  // The order is fixed: String to OffsetDateTime are what a string may meet,
  // OneOf to AllOf the combinators.
  enum class Kind : std::uint8_t {
    // scalars
    Boolean, Integer, Float, String,
    // date-times
    LocalDate, LocalDateTime, LocalTime, OffsetDateTime,
    // containers
    Array, Table,
    // combinators
    OneOf, AnyOf, AllOf,
    // the rest
    Null, Always, Never,
  };

  ValueSchema(BooleanSchema record) : data_(std::in_place_index<0>, std::move(record)) {}
  ValueSchema(IntegerSchema record) : data_(std::in_place_index<1>, std::move(record)) {}
  ValueSchema(FloatSchema record) : data_(std::in_place_index<2>, std::move(record)) {}
  ValueSchema(StringSchema record) : data_(std::in_place_index<3>, std::move(record)) {}
  // `kind` is one of the four date-time kinds.
  ValueSchema(Kind kind, DateTimeSchema record);
  ValueSchema(ArraySchema record) : data_(std::in_place_index<8>, std::move(record)) {}
  ValueSchema(TableSchema record) : data_(std::in_place_index<9>, std::move(record)) {}
  ValueSchema(OneOfSchema record) : data_(std::in_place_index<10>, std::move(record)) {}
  ValueSchema(AnyOfSchema record) : data_(std::in_place_index<11>, std::move(record)) {}
  ValueSchema(AllOfSchema record) : data_(std::in_place_index<12>, std::move(record)) {}
  ValueSchema(NullSchema record) : data_(std::in_place_index<13>, record) {}
  ValueSchema(AlwaysSchema record) : data_(std::in_place_index<14>, std::move(record)) {}
  ValueSchema(NeverSchema record) : data_(std::in_place_index<15>, record) {}
  // An empty record of `kind`, for readers that fill it in place.
  explicit ValueSchema(Kind kind);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_combinator() const { return kind() >= Kind::OneOf && kind() <= Kind::AllOf; }
  bool is_date_time() const { return kind() >= Kind::LocalDate && kind() <= Kind::OffsetDateTime; }

  // The record when the schema is of that kind, else null.
  const BooleanSchema* as_boolean() const { return get<0>(); }
  const IntegerSchema* as_integer() const { return get<1>(); }
  const FloatSchema* as_float() const { return get<2>(); }
  const StringSchema* as_string() const { return get<3>(); }
  const DateTimeSchema* as_date_time() const;  // any of the four
  const ArraySchema* as_array() const { return get<8>(); }
  const TableSchema* as_table() const { return get<9>(); }
  const OneOfSchema* as_one_of() const { return get<10>(); }
  const AnyOfSchema* as_any_of() const { return get<11>(); }
  const AllOfSchema* as_all_of() const { return get<12>(); }
  const AlwaysSchema* as_always() const { return get<14>(); }
  const NeverSchema* as_never() const { return get<15>(); }
  // The fields of a one-of, any-of or all-of.
  const CombinatorFields* as_combinator() const;

  // The record of type `Record` to fill or change, else null; for a
  // date-time, DateTimeSchema whatever its kind.
  template <class Record>
  Record* as_mutable() {
    return std::visit(
        [](auto& record) -> Record* {
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record)>, Record>) {
            return &record;
          } else {
            return nullptr;
          }
        },
        data_);
  }

  // The combinator part of a per-kind record; null for the six kinds
  // without one.
  const SchemaCombinators* combinators() const;
  SchemaCombinators* combinators();

  // Calls `visit` with the record (and, for date-times, the kind is known
  // from `kind()`).
  template <class Visitor>
  decltype(auto) visit(Visitor&& visitor) {
    return std::visit(std::forward<Visitor>(visitor), data_);
  }
  template <class Visitor>
  decltype(auto) visit(Visitor&& visitor) const {
    return std::visit(std::forward<Visitor>(visitor), data_);
  }

 private:
  template <std::size_t I>
  const std::variant_alternative_t<I, Data>* get() const {
    return std::get_if<I>(&data_);
  }

  Data data_;
};

// ---- reading ----

// The anchors a document declares, by key ("#name"; "#" alone marks a
// recursive anchor among the dynamic ones). The first registration of a key
// stays.
using AnchorTable = std::unordered_map<std::string, ReferableValueSchema>;

// Results of one document's reading, kept so that each subschema object is
// read once however many places read it (every level of a schema re-reads
// the subschemas below it, and each kind an untyped schema admits re-reads
// its combinator members): without it, reading could grow exponentially with
// nesting.
class SchemaReadMemo {
 public:
  SchemaNodeMemo nodes;

  // Readings differ by dialect and by whether anchors were registered.
  const std::optional<ReferableValueSchema>* find_referable(const void* object, OptionalDialect dialect,
                                                           bool registering) const;
  void store_referable(const void* object, OptionalDialect dialect, bool registering,
                       std::optional<ReferableValueSchema> result);
  // Whether a node holds an identifier keyword anywhere below it.
  std::optional<bool> find_identifier(const void* node) const;
  void store_identifier(const void* node, bool found);

 private:
  static std::uint64_t key(const void* object, OptionalDialect dialect, bool registering);
  std::unordered_map<std::uint64_t, std::optional<ReferableValueSchema>> referables_;
  std::unordered_map<const void*, bool> identifiers_;
};

// What every reader receives besides the schema object, and passes on.
struct SchemaReadContext {
  const StringFormats* string_formats = nullptr;  // the document's "x-varno-string-formats"
  OptionalDialect dialect;
  AnchorTable* anchors = nullptr;          // null: anchors are not registered
  AnchorTable* dynamic_anchors = nullptr;  // null: dynamic anchors are not registered
  SchemaReadMemo* memo = nullptr;          // null: nothing is remembered

  bool has_format(StringFormat format) const;
};

// The record of one JSON type for a node; null when the node does not admit
// the type, or is a constant.
ValueSchemaPtr build_kind_schema(const SchemaNode& node, JsonSchemaType type, const SchemaReadContext& context);

// The value schema of a node: one record per kind it admits (an any-of of
// them when several), Null when it admits only null, else Never.
ValueSchemaPtr value_schema_from_node(const SchemaNode& node, const SchemaReadContext& context);

// The resolved entry of a value schema and a shared copy of its node.
ReferableValueSchema resolved_referable_schema(ValueSchemaPtr schema, const SchemaNode& node);

// A subschema keyword's value: a reference (with its siblings) or the value
// schema built in place; none for a value that is no schema, or an object
// hidden by "x-verud".
std::optional<ReferableValueSchema> read_referable_schema(const json::ObjectNode& owner, json::JsonNodeRef value,
                                                          const SchemaReadContext& context);
std::optional<ReferableValueSchema> read_referable_schema_object(const json::ObjectNode& object,
                                                                 const SchemaReadContext& context);

// The reference form of an object whose reference keyword counts under the
// context's dialect, with its siblings; none for any other object.
std::optional<ReferenceSchema> read_reference_object(const json::ObjectNode& object, const SchemaReadContext& context);

// The members of "allOf", "anyOf" or "oneOf" as a new shared list; none when
// the keyword is missing or no array.
MemberListPtr read_referable_schema_list(const json::ObjectNode& object, std::string_view keyword,
                                         const SchemaReadContext& context);

// Reads the definitions that declare identifiers, for the anchors they
// register.
void register_definition_anchors(const json::ObjectNode& object, const SchemaReadContext& context);

// Whether the node, or any value below it, is an object with a "$id",
// "$anchor", "$dynamicAnchor" or "$recursiveAnchor" member.
bool contains_schema_identifier(json::JsonNodeRef node, SchemaReadMemo* memo = nullptr);

// The per-kind readers. Each reads its combinator part first, and fills its
// record in place on the heap: reading recurses once per level of the schema,
// and records held in the frames of that recursion would exhaust small
// thread stacks.
ValueSchemaPtr read_boolean_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_integer_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_float_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_string_schema(const json::ObjectNode& object, std::optional<StringFormat> format,
                                  const SchemaReadContext& context);
// `kind` is one of the four date-time kinds.
ValueSchemaPtr read_date_time_schema(const json::ObjectNode& object, ValueSchema::Kind kind,
                                     const SchemaReadContext& context);
ValueSchemaPtr read_array_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_table_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_one_of_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_any_of_schema(const json::ObjectNode& object, const SchemaReadContext& context);
ValueSchemaPtr read_all_of_schema(const json::ObjectNode& object, const SchemaReadContext& context);
void read_schema_combinators(const json::ObjectNode& object, const SchemaReadContext& context,
                             SchemaCombinators& combinators);
std::optional<IfThenElseSchema> read_if_then_else(const json::ObjectNode& object, const SchemaReadContext& context);

// ---- setters ----

// Write the annotation keywords onto a record, each as the kind keeps it; a
// value the kind does not keep, or of a form it does not take, is dropped.
void set_value_schema_title(ValueSchema& schema, std::string title);
void set_value_schema_description(ValueSchema& schema, std::string description);
void set_value_schema_default(ValueSchema& schema, std::optional<platform::JsonValue> value);
void set_value_schema_examples(ValueSchema& schema, std::optional<std::vector<platform::JsonValue>> values);
void set_value_schema_deprecation(ValueSchema& schema, Deprecation deprecation);

}  // namespace varno::schema
