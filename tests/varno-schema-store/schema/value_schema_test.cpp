/*
 * Checks how JSON schema text becomes typed schema records, and how the slots that hold references
 * behave when resolutions are stored and taken back. Typically a test passes literal text and a
 * dialect to `read_schema`, then compares the short text from `describe` or single fields of the
 * record. In many cases a keyword with a value of the wrong form is dropped while the rest of the
 * schema is still read. The slot tests store a resolution and then restore the reference, in that
 * order, and one does so while other threads read.
 */
#include "varno-schema-store/schema/value_schema.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "schema_text.hpp"

namespace varno::schema {
namespace {

using testing::describe;
using testing::read_schema;
constexpr JsonSchemaDialect kDraft07 = JsonSchemaDialect::Draft07;
constexpr JsonSchemaDialect kDraft2019 = JsonSchemaDialect::Draft2019_09;
constexpr JsonSchemaDialect kDraft2020 = JsonSchemaDialect::Draft2020_12;

// A read that leaves no entry, as a hidden schema does, gives "none".
std::string described(std::string_view text, OptionalDialect dialect = kDraft2020,
                      StringFormats formats = std::nullopt) {
  auto read = read_schema(text, dialect, std::move(formats));
  return read->entry ? describe(*read->entry) : "none";
}

TEST(ValueSchema, KindsFromNodes) {
  // Several rules meet here. A null beside another type is dropped, so string-or-null reads as
  // String. A const gives the kinds that can hold it: 5 fits Integer and Float, 5.5 only Float.
  // Members that are no schema are skipped, as the 5 in the oneOf list is. When several
  // combinators stand together, an AllOf joins them with OneOf before AnyOf, whatever their order
  // in the text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"type": "number"})", "Float"},
      {R"({"type": ["integer", "number"]})", "AnyOf[Integer, Float]"},
      {R"({"type": "integer"})", "Integer"},
      {R"({"type": ["string", "null"]})", "String"},
      {R"({"type": "null"})", "Null"},
      {R"({"enum": []})", "Never"},
      {R"({"type": "integer", "const": "x"})", "Never"},
      {R"({"const": 5})", "AnyOf[Integer, Float]"},
      {R"({"const": 5.5})", "Float"},
      {R"({"type": "string", "format": "date"})", "LocalDate"},
      {R"({"type": "string", "format": "partial-time"})", "LocalTime"},
      {R"({"type": "string", "format": "date-time"})", "OffsetDateTime"},
      {R"({"type": "string", "format": "date-time-local"})", "LocalDateTime"},
      {R"({"type": "object", "properties": {"a": {"type": "string"}, "b": true}})", "Table{a: String, b: Always}"},
      {R"({"title": "t", "minimum": 3})", "Always"},
      {R"({"oneOf": [{"type": "string"}, 5, true]})", "OneOf[String, Always]"},
      {R"({"anyOf": {}})", "AnyOf[]"},
      {R"({"anyOf": [], "oneOf": []})", "AllOf[OneOf[], AnyOf[]]"},
      {R"({"oneOf": [true], "anyOf": [false], "allOf": 3})", "AllOf[OneOf[Always], AnyOf[Never]]"},
      {R"({"anyOf": [], "properties": {}})", "AnyOf[Boolean, Integer, Float, String, Array, Table{}]"},
      {R"({"oneOf": [], "properties": {}})", "OneOf[]"},
      {R"({"type": "array", "items": {"$ref": "#/x"}})", "Array"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(described(text), expected) << text;

  auto never = read_schema(R"({"enum": []})", kDraft2020);
  EXPECT_EQ(never->value().as_never()->range, (text::Span{0, 12}));
  auto titled = read_schema(R"({"title": "t", "minimum": 3})", kDraft2020);
  EXPECT_EQ(titled->value().as_always()->title, "t");
}

// Without a format list `email` is left out of the record; with `Email` listed it is kept. A
// format that is not a string counts as absent even then, and the type still stands.
TEST(ValueSchema, StringFormatsDependOnTheDocument) {
  auto plain = read_schema(R"({"type": "string", "format": "email"})", kDraft2020);
  EXPECT_EQ(plain->value().as_string()->format, std::nullopt);
  auto listed = read_schema(R"({"type": "string", "format": "email"})", kDraft2020,
                            std::vector<StringFormat>{StringFormat::Email});
  EXPECT_EQ(listed->value().as_string()->format, StringFormat::Email);
  auto odd = read_schema(R"({"type": "string", "format": 5})", kDraft2020,
                         std::vector<StringFormat>{StringFormat::Email});
  EXPECT_EQ(odd->value().as_string()->format, std::nullopt);
}

TEST(ValueSchema, BuildKindOfAJoinedNode) {
  SchemaReadContext context;
  // The two constants joined by `every` add no members, yet an AllOf is built for them; the two
  // flags mark it as made by the reader rather than written as an `allOf`.
  const SchemaNode every =
      SchemaNode::every({SchemaNode::constant(true, {}), SchemaNode::constant(true, {})}, text::Span{3, 4});
  const ValueSchemaPtr built = build_kind_schema(every, JsonSchemaType::String, context);
  ASSERT_TRUE(built);
  EXPECT_EQ(describe(*built), "AllOf[]");
  EXPECT_TRUE(built->as_all_of()->joins_reference_siblings);
  EXPECT_TRUE(built->as_all_of()->synthesized);
  EXPECT_FALSE(build_kind_schema(SchemaNode::constant(true, {}), JsonSchemaType::String, context));
}

TEST(ValueSchema, ScalarRecords) {
  auto integer = read_schema(R"({"type": "integer", "minimum": 1.5, "enum": [1, 2.5, 3.0, true], "default": 2})",
                             kDraft2020);
  const IntegerSchema& i = *integer->value().as_integer();
  // A bound with a fraction becomes the integer bound that admits the same integers.
  EXPECT_EQ(i.minimum, 2);
  // 2.5 has a fraction and true is no number, so both are dropped, while 3.0 is whole and becomes
  // 3.
  EXPECT_EQ(i.enum_values, (std::vector<std::int64_t>{1, 3}));
  EXPECT_EQ(i.default_value, 2);
  auto number = read_schema(R"({"type": "number", "minimum": 1})", kDraft2020);
  EXPECT_EQ(number->value().as_float()->minimum, 1.0);
  // The record reader keeps an enum without booleans as an empty list (as a
  // whole, such a schema admits no boolean and reads as Never).
  SchemaReadContext context;
  EXPECT_EQ(read_boolean_schema(testing::parse_object(R"({"type": "boolean", "enum": [1]})"), context)
                ->as_boolean()
                ->enum_values,
            std::vector<bool>{});
  // An enum that is not a list counts as absent, which differs from the empty list above: absent
  // sets no restriction.
  EXPECT_EQ(read_schema(R"({"type": "boolean", "enum": true})", kDraft2020)->value().as_boolean()->enum_values,
            std::nullopt);
  // The value counts rather than the spelling, so 2.0 is taken as 2, while -1 and 2.5 leave the
  // field unset.
  for (auto [text, length] : std::vector<std::pair<std::string, std::optional<std::uint32_t>>>{
           {R"({"type": "string", "minLength": -1})", {}},
           {R"({"type": "string", "minLength": 2.5})", {}},
           {R"({"type": "string", "minLength": 2.0})", 2u}}) {
    EXPECT_EQ(read_schema(text, kDraft2020)->value().as_string()->min_length, length) << text;
  }
  auto one_of = read_schema(R"({"type": "string", "oneOf": 5, "contentSchema": 3})", kDraft2020);
  const StringSchema& s = *one_of->value().as_string();
  // With a type given, `oneOf` goes into the record's combinators instead of making a OneOf
  // schema. Its value 5 is no list, yet the keyword counts as present with zero members.
  ASSERT_TRUE(s.combinators.one_of);
  EXPECT_EQ(s.combinators.one_of->schemas->size(), 0u);
  EXPECT_EQ(s.content_schema, platform::JsonValue(3));
  auto date = read_schema(R"({"type": "string", "format": "date", "default": "not a date"})", kDraft2020);
  EXPECT_EQ(date->value().as_date_time()->default_value, "not a date");
}

TEST(ValueSchema, ArraySpellingsByDialect) {
  // One spelling of the array keywords and the fields it should fill. `prefix` joins the
  // descriptions of the prefix entries, and an empty `additional` means that the field stays
  // unset.
  struct Case {
    std::string text;
    OptionalDialect dialect;
    std::string items;  // "-" absent
    std::string prefix;
    std::optional<bool> additional;
  };
  auto entry_text = [](const SchemaCellPtr& cell) { return cell ? describe(cell->snapshot()) : "-"; };
  // In draft-07 a list under `items` is the prefix and `additionalItems` governs the rest; in
  // 2020-12 `prefixItems` and `items` take those roles. With a prefix, `items: false` only closes
  // the array and leaves no items cell, but without one the cell holds Never as well. With no
  // dialect a list under `items` is still the prefix, while `additionalItems` is ignored.
  const std::vector<Case> cases = {
      {R"({"type": "array", "items": [{"type": "string"}], "additionalItems": false})", kDraft07, "-", "String", false},
      {R"({"type": "array", "prefixItems": [{"type": "string"}], "items": false})", kDraft2020, "-", "String", false},
      {R"({"type": "array", "prefixItems": [{"type": "string"}], "items": {"type": "integer"}})", kDraft2020,
       "Integer", "String", {}},
      {R"({"type": "array", "items": false})", kDraft2020, "Never", "-", false},
      {R"({"type": "array", "items": false})", std::nullopt, "Never", "-", false},
      {R"({"type": "array", "items": [true], "additionalItems": false})", std::nullopt, "-", "Always", {}},
      {R"({"type": "array", "additionalItems": {"type": "string"}})", kDraft2019, "-", "-", true},
  };
  for (const Case& c : cases) {
    auto read = read_schema(c.text, c.dialect);
    const ArraySchema& array = *read->value().as_array();
    EXPECT_EQ(entry_text(array.items), c.items) << c.text;
    std::string prefix = "-";
    if (array.prefix_items) {
      prefix.clear();
      for (const SchemaCellPtr& cell : *array.prefix_items) prefix += entry_text(cell);
    }
    EXPECT_EQ(prefix, c.prefix) << c.text;
    EXPECT_EQ(array.additional_items, c.additional) << c.text;
  }
  // The keyword takes effect from 2019-09 on, so a draft-07 read leaves the field unset instead of
  // false.
  auto uneval = [](OptionalDialect dialect) {
    return read_schema(R"({"type": "array", "unevaluatedItems": false})", dialect)->value().as_array()->unevaluated_items;
  };
  EXPECT_EQ(uneval(kDraft07), std::nullopt);
  EXPECT_EQ(uneval(kDraft2019), false);
  EXPECT_EQ(uneval(kDraft2020), false);

  EXPECT_FALSE(read_schema(R"({"type": "array", "default": 3})", kDraft2020)->value().as_array()->default_value);
  EXPECT_EQ(read_schema(R"({"type": "array", "default": []})", kDraft2020)->value().as_array()->default_value,
            platform::JsonValue(platform::JsonArray{}));
  auto counts = read_schema(R"({"type": "array", "minItems": -1, "maxItems": 3})", kDraft2020);
  EXPECT_EQ(counts->value().as_array()->min_items, std::nullopt);
  EXPECT_EQ(counts->value().as_array()->max_items, 3u);
}

TEST(ValueSchema, ArrayValuesOrder) {
  using Form = ArrayValuesOrderSpec::Form;
  using O = ArrayValuesOrder;
  auto order = [](std::string_view value) {
    return read_schema("{\"type\": \"array\", \"x-varno-array-values-order\": " + std::string(value) + "}",
                       kDraft2020)
        ->value()
        .as_array()
        ->values_order;
  };
  auto any = order(R"({"anyOf": ["ascending", 5, "version-sort"]})");
  ASSERT_TRUE(any);
  EXPECT_EQ(any->form, Form::AnyOf);
  EXPECT_EQ(any->orders, (std::vector<O>{O::Ascending, O::VersionSort}));
  // `oneOf` holds no list here, so the reader goes on to `anyOf` instead of giving up.
  auto passed_over = order(R"({"oneOf": 1, "anyOf": ["descending"]})");
  ASSERT_TRUE(passed_over);
  EXPECT_EQ(passed_over->form, Form::AnyOf);
  EXPECT_EQ(passed_over->orders, std::vector<O>{O::Descending});
  EXPECT_EQ(order(R"("descending")")->single, O::Descending);
  // Order names match by exact case, and an object without a known form gives no order at all.
  EXPECT_FALSE(order(R"("Ascending")"));
  EXPECT_FALSE(order(R"({"other": []})"));
}

TEST(ValueSchema, TableRecords) {
  auto plain = read_schema(R"({"type": "object"})", kDraft2020);
  const TableSchema& t = *plain->value().as_table();
  // The property map exists even when the keyword is missing, and `walk_schema` relies on that by
  // using it without a null check; the pattern map is null unless `patternProperties` is written.
  EXPECT_EQ(t.properties->size(), 0u);
  EXPECT_FALSE(t.pattern_properties);
  EXPECT_FALSE(t.additional_properties);

  auto patterns = read_schema(R"({"type": "object", "patternProperties": {}, "additionalProperties": {}})", kDraft2020);
  const TableSchema& p = *patterns->value().as_table();
  ASSERT_TRUE(p.pattern_properties);
  EXPECT_EQ(p.pattern_properties->size(), 0u);
  // A schema here sets both the flag and the cell, the empty schema giving true and Always. A
  // plain false sets the flag alone, so a missing cell does not by itself mean that additional
  // properties are allowed.
  EXPECT_EQ(p.additional_properties, true);
  EXPECT_EQ(describe(p.additional_properties_schema->snapshot()), "Always");
  auto closed = read_schema(R"({"type": "object", "additionalProperties": false})", kDraft2020);
  EXPECT_EQ(closed->value().as_table()->additional_properties, false);
  EXPECT_FALSE(closed->value().as_table()->additional_properties_schema);
  EXPECT_FALSE(read_schema(R"({"type": "object", "unevaluatedProperties": false})", kDraft07)
                   ->value()
                   .as_table()
                   ->unevaluated_properties);

  auto keys_order = [](std::string_view value) {
    return read_schema("{\"type\": \"object\", \"x-varno-table-keys-order\": " + std::string(value) + "}",
                       kDraft2020)
        ->value()
        .as_table()
        ->keys_order;
  };
  auto pairs = keys_order(R"({"properties": "schema", "additionalProperties": "ascending"})");
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->groups, (std::vector<std::pair<TableKeysGroup, TableKeysOrder>>{
                               {TableKeysGroup::Properties, TableKeysOrder::Schema},
                               {TableKeysGroup::AdditionalProperties, TableKeysOrder::Ascending}}));
  EXPECT_FALSE(keys_order(R"({"additionalProperties": "schema"})"));
  // A group name that is not known drops the whole order, including the pair before it.
  EXPECT_FALSE(keys_order(R"({"properties": "ascending", "other": "ascending"})"));
  EXPECT_TRUE(keys_order(R"({})")->groups.empty());
  EXPECT_EQ(keys_order(R"("version-sort")")->single, TableKeysOrder::VersionSort);

  // A list under `dependencies` becomes names and loses the 1, while an object becomes a schema
  // cell. `dependentRequired` loses `e`, whose value is no list, but stays present and empty. The
  // fraction in `minProperties`, the array as default and the 2 in the enum are dropped.
  auto deps = read_schema(R"({"type": "object", "dependencies": {"a": ["b", 1], "c": {"required": ["d"]}},
                              "dependentRequired": {"e": {}}, "minProperties": 1.5,
                              "default": [], "enum": [{"x": 1}, 2]})",
                          kDraft2020);
  const TableSchema& d = *deps->value().as_table();
  ASSERT_TRUE(d.dependencies);
  EXPECT_EQ(std::get<std::vector<std::string>>(d.dependencies->at("a")), std::vector<std::string>{"b"});
  EXPECT_TRUE(std::holds_alternative<SchemaCellPtr>(d.dependencies->at("c")));
  EXPECT_TRUE(d.dependent_required->empty());
  EXPECT_FALSE(d.min_properties);
  EXPECT_FALSE(d.default_value);
  EXPECT_EQ(d.enum_values->size(), 1u);

  auto names = read_schema(R"({"type": "object", "propertyNames": {"pattern": "^a"}})", kDraft2020);
  // No type is written here, yet the entry reads as String, since property names are strings; in
  // an ordinary place a lone keyword such as `minimum` gives Always.
  const ReferableValueSchema name_schema = names->value().as_table()->property_names->snapshot();
  ASSERT_EQ(describe(name_schema), "String");
  EXPECT_EQ(name_schema.as_resolved()->value_schema->as_string()->pattern, "^a");
}

// Keys are looked up by view, without the lock for what depends on the keys
// alone; stores and restores change entries but never the keys, so lookups
// running beside them on other threads see every key throughout.
TEST(ValueSchema, PropertyMapLookupsByView) {
  auto read = read_schema(R"({"type": "object", "properties": {
                               "a": {"$ref": "#/$defs/s"}, "a-key-longer-than-a-short-string": true, "": false},
                             "$defs": {"s": {"type": "string"}}})",
                          kDraft2020);
  const PropertyMapPtr& map = read->value().as_table()->properties;
  // The long key sits between two other letters, so `inner` has no terminator after it and a
  // lookup that ran past the view's end would see the wrong key.
  const std::string buffer = "ba-key-longer-than-a-short-stringb";
  const std::string_view inner = std::string_view(buffer).substr(1, buffer.size() - 2);
  // The cases include the empty key, a one-letter view into the buffer, the prefix `a-ke` from
  // substr(1, 4), and the whole buffer, which holds the key but is not equal to it.
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"a", true}, {inner, true}, {"", true}, {std::string_view(buffer).substr(1, 1), true},
      {"b", false}, {"A", false}, {std::string_view(buffer).substr(1, 4), false}, {buffer, false}};
  for (const auto& [key, present] : cases) {
    EXPECT_EQ(map->contains(key), present) << key;
    EXPECT_EQ(map->find(key).has_value(), present) << key;
  }
  EXPECT_EQ(describe(map->find(inner)->schema), "Always");
  EXPECT_EQ(map->keys(), (std::vector<std::string>{"a", "a-key-longer-than-a-short-string", ""}));
  EXPECT_FALSE(map->store_resolution("b", resolved_value_schema(map->find(inner)->schema.as_resolved()->value_schema)));

  const ReferenceSchema reference = *map->find("a")->schema.as_reference();
  const ReferableValueSchema resolved = map->find(inner)->schema;
  std::atomic<bool> done = false;
  std::vector<std::thread> readers;
  std::atomic<int> misses = 0;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!done) {
        if (!map->contains("a") || !map->contains(inner) || map->contains("b")) ++misses;
        const std::optional<PropertySchema> entry = map->find("a");
        // Readers may meet the entry in either state, resolved or with its first reference; a
        // missing entry or other reference text counts as a miss.
        if (!entry || (!entry->schema.is_resolved() && entry->schema.as_reference()->reference != "#/$defs/s")) ++misses;
      }
    });
  }
  // The restore opens the slot again, so that the first store of the next round succeeds. These
  // checks are the non-fatal kind: a fatal one would return from the test with the threads still
  // joinable, which ends the process.
  for (int i = 0; i < 2000; ++i) {
    EXPECT_TRUE(map->store_resolution("a", resolved));
    EXPECT_FALSE(map->store_resolution("a", resolved));  // the first resolution stays
    map->restore("a", reference);
  }
  // The flag has to be set before the joins, or the readers would loop forever.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(misses, 0);
  EXPECT_FALSE(map->find("a")->schema.is_resolved());
}

// The map's key index compares short keys by overlapping words: every byte of
// a key of any length counts.
TEST(ValueSchema, PropertyMapKeysOfEveryLength) {
  std::vector<std::string> keys;
  std::string properties;
  for (std::size_t size = 0; size <= 40; ++size) {
    std::string key;
    // Letters step by 7 and start at the length, so neighbours differ: length 3 gives `dkr` from
    // the values 3, 10 and 17. All are lower case, which is why the `A` put in below can never
    // recreate a key.
    for (std::size_t at = 0; at < size; ++at) key += static_cast<char>('a' + (at * 7 + size) % 26);
    properties += (properties.empty() ? "" : ", ") + ("\"" + key + "\": true");
    keys.push_back(std::move(key));
  }
  auto read = read_schema(R"({"type": "object", "properties": {)" + properties + "}}", kDraft2020);
  const PropertyMapPtr& map = read->value().as_table()->properties;
  for (const std::string& key : keys) {
    EXPECT_TRUE(map->contains(key)) << key;
    // A hash worked out beforehand with the map's own function must lead to the same key as the
    // plain lookup.
    EXPECT_TRUE(map->contains(key, map->hash_of(key))) << key;
    for (std::size_t at = 0; at < key.size(); ++at) {
      std::string other = key;
      // One byte changes at a time with the length kept, so a match would mean that this position
      // was left out of the comparison.
      other[at] = 'A';
      EXPECT_FALSE(map->contains(other)) << other;
    }
    EXPECT_FALSE(map->contains(key + "A")) << key;
  }
}

// An entry resolved when its slot is built, or stored for good, is settled:
// read in place, and never put back; an entry stored otherwise is not.
TEST(ValueSchema, SettledEntries) {
  const ReferableValueSchema resolved = resolved_value_schema(std::make_shared<const ValueSchema>(NullSchema{}));
  const ReferenceSchema reference{"#/$defs/s", ReferenceKind::Ref, nullptr, nullptr};

  EXPECT_NE(make_cell(resolved)->settled(), nullptr);
  auto cell = make_cell(reference);
  EXPECT_EQ(cell->settled(), nullptr);
  // Without the second argument the resolution is provisional: it is stored, `settled` stays null,
  // and `restore` brings the reference back.
  EXPECT_TRUE(cell->store_resolution(resolved));
  EXPECT_EQ(cell->settled(), nullptr);
  cell->restore(reference);
  EXPECT_FALSE(cell->snapshot().is_resolved());
  // With true the store is for good, so the restore that follows changes nothing.
  EXPECT_TRUE(cell->store_resolution(resolved, true));
  ASSERT_NE(cell->settled(), nullptr);
  cell->restore(reference);
  EXPECT_TRUE(cell->settled()->is_resolved());
  EXPECT_TRUE(cell->snapshot().is_resolved());

  // A list is settled only as a whole. Member 0 starts out resolved, member 1 is stored for good
  // and member 2 provisionally, so the list is not settled until member 2 is stored again with
  // true.
  auto list = make_member_list({resolved, reference, reference});
  EXPECT_EQ(list->settled(), nullptr);
  EXPECT_TRUE(list->store_resolution(1, resolved, true));
  EXPECT_TRUE(list->store_resolution(2, resolved));
  EXPECT_EQ(list->settled(), nullptr);
  list->restore(1, reference);
  list->restore(2, reference);
  EXPECT_TRUE(list->at(1)->is_resolved());
  EXPECT_FALSE(list->at(2)->is_resolved());
  EXPECT_TRUE(list->store_resolution(2, resolved, true));
  ASSERT_NE(list->settled(), nullptr);
  EXPECT_EQ(list->settled()->size(), 3u);
  EXPECT_EQ(list->size(), 3u);
  // With no members there is nothing left to resolve, so an empty list is settled from the start.
  EXPECT_NE(make_member_list({})->settled(), nullptr);

  auto read = read_schema(R"({"type": "object", "properties": {"a": {"$ref": "#/$defs/s"}, "b": true},
                             "$defs": {"s": {"type": "string"}}})",
                          kDraft2020);
  const PropertyMapPtr& map = read->value().as_table()->properties;
  // A map settles per key, unlike a list. `b` is resolved when read, and null covers both the
  // unsettled `a` and the unknown `c`, so null alone does not tell whether a key exists.
  EXPECT_NE(map->settled("b"), nullptr);
  EXPECT_EQ(map->settled("a"), nullptr);
  EXPECT_EQ(map->settled("c"), nullptr);
  EXPECT_TRUE(map->store_resolution("a", resolved, true));
  ASSERT_NE(map->settled("a"), nullptr);
  map->restore("a", reference);
  EXPECT_TRUE(map->settled("a")->is_resolved());
  EXPECT_TRUE(map->find("a")->schema.is_resolved());
}

TEST(ValueSchema, CombinatorParts) {
  auto conditional = read_schema(R"({"oneOf": [], "x-varno-table-keys-order": {"properties": "schema"},
                                     "if": {"type": "string"}, "then": {"type": "string"}, "not": true})",
                                 kDraft2020);
  const OneOfSchema& one_of = *conditional->value().as_one_of();
  EXPECT_FALSE(one_of.keys_order);
  ASSERT_TRUE(one_of.if_then_else);
  EXPECT_TRUE(one_of.if_then_else->then_schema);
  EXPECT_FALSE(one_of.if_then_else->else_schema);
  EXPECT_TRUE(one_of.not_schema);
  // `else` may be missing, but the conditional needs a usable `if`: without one, or with 3 in its
  // place, `then` is dropped too.
  EXPECT_FALSE(read_schema(R"({"oneOf": [], "then": {}})", kDraft2020)->value().as_one_of()->if_then_else);
  EXPECT_FALSE(read_schema(R"({"oneOf": [], "if": 3, "then": {}})", kDraft2020)->value().as_one_of()->if_then_else);
  auto all_of_read = read_schema(R"({"allOf": [true]})", kDraft2020);
  const AllOfSchema& all_of = *all_of_read->value().as_all_of();
  // An `allOf` written in the text sets neither flag, which tells it from the one built for a
  // joined node.
  EXPECT_FALSE(all_of.joins_reference_siblings);
  EXPECT_FALSE(all_of.synthesized);
}

TEST(ValueSchema, ReferenceForms) {
  const std::string with_minimum = R"({"$ref": "#/definitions/a", "title": "t", "minimum": 1})";
  // In draft-07 the keywords beside `$ref` are ignored, while 2020-12 and a read without a dialect
  // keep them as siblings. A title alone is an annotation and makes no sibling part. Of the
  // dialects tried here, `$recursiveRef` counts in 2019-09, and there only as `#`, and
  // `$dynamicRef` counts in 2020-12; a read without a dialect passes over both. `hidden` must be
  // the boolean true, as the text "yes" hides nothing.
  const std::vector<std::tuple<std::string, OptionalDialect, std::string>> cases = {
      {with_minimum, kDraft07, "$ref(#/definitions/a)"},
      {with_minimum, kDraft2020, "$ref(#/definitions/a)+siblings"},
      {with_minimum, std::nullopt, "$ref(#/definitions/a)+siblings"},
      {R"({"$ref": "#/a", "title": "t"})", kDraft2020, "$ref(#/a)"},
      {R"({"$ref": 5, "type": "string"})", kDraft2020, "String"},
      {R"({"$recursiveRef": "#"})", kDraft2019, "$recursiveRef(#)"},
      {R"({"$recursiveRef": "#x", "type": "string"})", kDraft2019, "String"},
      {R"({"$recursiveRef": "#"})", kDraft2020, "Always"},
      {R"({"$dynamicRef": "#node"})", kDraft2020, "$dynamicRef(#node)"},
      {R"({"$dynamicRef": "#node"})", kDraft2019, "Always"},
      {R"({"$dynamicRef": "#node", "$recursiveRef": "#"})", std::nullopt, "Always"},
      {R"({"x-verud": {"hidden": true}, "type": "string"})", kDraft2020, "none"},
      {R"({"x-verud": {"hidden": "yes"}, "type": "string"})", kDraft2020, "String"},
      {R"({"x-verud": 3, "type": "string"})", kDraft2020, "String"},
  };
  for (const auto& [text, dialect, expected] : cases) EXPECT_EQ(described(text, dialect), expected) << text;

  auto siblings = read_schema(with_minimum, kDraft2020);
  EXPECT_EQ(siblings->entry->as_reference()->annotation_values().title, "t");

  // A subschema with a "$id" of its own is a reference to that resource.
  auto holder = read_schema(R"({"type": "object", "properties": {
      "a": {"$id": "other.json", "type": "string", "$anchor": "x"},
      "b": {"$id": "other.json#"},
      "c": {"$id": "#inner", "type": "integer"}}})",
                            kDraft07);
  // `other.json#` loses its empty fragment and names the same resource as `other.json`. An `$id`
  // that is a bare fragment opens no resource: `c` is read in place and registered as the anchor
  // `#inner`.
  EXPECT_EQ(describe(*holder->entry), "Table{a: $ref(other.json), b: $ref(other.json), c: Integer}");
  EXPECT_FALSE(holder->anchors.contains("#x"));
  ASSERT_TRUE(holder->anchors.contains("#inner"));
  EXPECT_EQ(describe(holder->anchors.at("#inner")), "Integer");
}

TEST(ValueSchema, HiddenPropertiesAreLeftOut) {
  EXPECT_EQ(described(R"({"type": "object", "properties": {"a": {"x-verud": {"hidden": true}}, "b": {}}})"),
            "Table{b: Always}");
}

TEST(ValueSchema, AnchorsFirstRegistrationWins) {
  auto read = read_schema(R"({"type": "object", "properties": {
      "first": {"$anchor": "same", "type": "string"},
      "second": {"$anchor": "same", "type": "integer"},
      "dynamic": {"$dynamicAnchor": "node", "type": "boolean"},
      "bad": {"$anchor": "a/b"}}})",
                          kDraft2020);
  // Both properties claim `same`, and the earlier one in the text keeps it. Anchors are stored
  // with a leading `#`, and `a/b` is refused as a name.
  EXPECT_EQ(describe(read->anchors.at("#same")), "String");
  EXPECT_EQ(describe(read->dynamic_anchors.at("#node")), "Boolean");
  EXPECT_FALSE(read->anchors.contains("#a/b"));

  // In 2019-09 a true `$recursiveAnchor` registers the root under `#` among the dynamic anchors;
  // 2020-12 ignores the keyword.
  auto recursive = read_schema(R"({"$recursiveAnchor": true, "type": "object"})", kDraft2019);
  EXPECT_TRUE(recursive->dynamic_anchors.contains("#"));
  auto not_in_2020 = read_schema(R"({"$recursiveAnchor": true, "type": "object"})", kDraft2020);
  EXPECT_FALSE(not_in_2020->dynamic_anchors.contains("#"));
}

TEST(ValueSchema, DefinitionAnchors) {
  // Anchors are found in definitions that nothing refers to. In draft-07 an `$id` with a bare
  // fragment is a form that registers, hence `#named`.
  auto read = read_schema(R"({
      "definitions": {
        "named": {"$id": "#named", "type": "string"},
        "other": {"$id": "other.json", "$anchor": "skipped"},
        "nested": {"$defs": {"deep": {"$anchor": "deep", "type": "integer"}}},
        "mixed": {"$defs": {"inner": {"$anchor": "inner"}}, "title": "read as a definition"},
        "plain": {"type": "boolean"}
      }})",
                          kDraft07);
  EXPECT_TRUE(read->anchors.contains("#named"));
  EXPECT_FALSE(read->anchors.contains("#skipped"));
  // Under draft-07 "$anchor" is not an anchor keyword; a 2020-12 reading finds both.
  EXPECT_FALSE(read->anchors.contains("#deep"));
  // `nested` holds nothing but another `$defs`, while `mixed` has a title as well; the search has
  // to reach the inner anchor through both shapes.
  auto read_2020 = read_schema(R"({
      "definitions": {
        "nested": {"$defs": {"deep": {"$anchor": "deep", "type": "integer"}}},
        "mixed": {"$defs": {"inner": {"$anchor": "inner"}}, "title": "read as a definition"}
      }})",
                               kDraft2020);
  EXPECT_EQ(describe(read_2020->anchors.at("#deep")), "Integer");
  EXPECT_TRUE(read_2020->anchors.contains("#inner"));
}

TEST(ValueSchema, Setters) {
  // The return type is deduced without a reference, so each test gets a value of its own that the
  // setters can change after the read result is gone.
  auto schema_of = [](std::string_view text) { return read_schema(text, kDraft2020)->value(); };
  using platform::JsonValue;

  ValueSchema integer = schema_of(R"({"type": "integer", "default": 1})");
  set_value_schema_default(integer, JsonValue(2.0));  // a float: not taken
  EXPECT_EQ(integer.as_integer()->default_value, 1);
  set_value_schema_default(integer, JsonValue(2));
  EXPECT_EQ(integer.as_integer()->default_value, 2);
  // No value clears the default, whereas a value of the wrong kind leaves the old one in place.
  set_value_schema_default(integer, std::nullopt);
  EXPECT_EQ(integer.as_integer()->default_value, std::nullopt);
  ValueSchema floating = schema_of(R"({"type": "number"})");
  set_value_schema_default(floating, JsonValue(3));
  EXPECT_EQ(floating.as_float()->default_value, 3.0);

  ValueSchema table = schema_of(R"({"type": "object", "default": {"k": 0}})");
  set_value_schema_default(table, JsonValue("text"));
  EXPECT_EQ(table.as_table()->default_value->size(), 1u);
  platform::JsonObject members;
  members.insert("a", 1);
  members.insert("b", 2);
  // The new default replaces the old one instead of merging with it: `k` is gone and `a` comes
  // first.
  set_value_schema_default(table, JsonValue(members));
  EXPECT_EQ(table.as_table()->default_value->member_at(0).key, "a");
  EXPECT_EQ(table.as_table()->default_value->member_at(1).key, "b");

  ValueSchema boolean = schema_of(R"({"type": "boolean", "examples": [false]})");
  // A list in which no example fits leaves the old examples alone; if some fit, those replace the
  // old list and the 1 is filtered out.
  set_value_schema_examples(boolean, std::vector<JsonValue>{JsonValue(1), JsonValue("x")});
  EXPECT_EQ(boolean.as_boolean()->examples, std::vector<bool>{false});
  set_value_schema_examples(boolean, std::vector<JsonValue>{JsonValue(true), JsonValue(1), JsonValue(false)});
  EXPECT_EQ(boolean.as_boolean()->examples, (std::vector<bool>{true, false}));
  set_value_schema_examples(boolean, std::nullopt);
  EXPECT_FALSE(boolean.as_boolean()->examples);

  ValueSchema array = schema_of(R"({"type": "array", "examples": [[1]]})");
  // An empty list is a real value here: it replaces the examples, while `nullopt` removes them.
  set_value_schema_examples(array, std::vector<JsonValue>{});
  EXPECT_EQ(array.as_array()->examples, std::vector<JsonValue>{});

  ValueSchema never = schema_of(R"({"enum": []})");
  set_value_schema_description(never, "d");
  set_value_schema_title(never, "t");
  EXPECT_EQ(describe(never), "Never");
  ValueSchema always = schema_of(R"({})");
  set_value_schema_description(always, "d");
  set_value_schema_deprecation(always, Deprecation::deprecated());
  EXPECT_EQ(always.as_always()->description, "d");

  ValueSchema string = schema_of(R"({"type": "string"})");
  set_value_schema_title(string, "t");
  set_value_schema_deprecation(string, Deprecation::with_message("m"));
  EXPECT_EQ(string.as_string()->title, "t");
  EXPECT_EQ(string.as_string()->deprecation, Deprecation::with_message("m"));

  // A schema that is itself an AnyOf has no combinators beside it, so this is null; with a type
  // given, the `anyOf` is kept there. That split lets `walk_schema` query both without counting a
  // member twice.
  EXPECT_EQ(schema_of(R"({"anyOf": [true]})").combinators(), nullptr);
  EXPECT_NE(schema_of(R"({"type": "string", "anyOf": [true]})").combinators()->any_of, nullptr);
}

}  // namespace
}  // namespace varno::schema
