// Which alternative of an untagged union wins, read from buffered values.

#include <gtest/gtest.h>

#include "config/buffered_reader.hpp"
#include "config/config_descriptors.hpp"

namespace varno::config {
namespace {

using Map = BufferedValue::Map;
using Sequence = BufferedValue::Sequence;

BufferedValue unit() { return {BufferedValue::Unit{}}; }
BufferedValue boolean(bool value) { return {value}; }
BufferedValue text(const char* value) { return {std::string(value)}; }
BufferedValue integer(std::int64_t value) { return {value}; }
BufferedValue opaque() { return {BufferedValue::Opaque{}}; }
BufferedValue seq(Sequence elements) { return {std::move(elements)}; }
BufferedValue map(Map entries) { return {std::move(entries)}; }
// An empty list gives an empty sequence, which still counts as a present value, unlike unit().
BufferedValue texts(std::initializer_list<const char*> values) {
  Sequence elements;
  for (const auto* value : values) elements.push_back(text(value));
  return seq(std::move(elements));
}

// The position of the alternative read, or -1 when the union fails.
template <class U>
int alternative(const BufferedValue& value) {
  // Variant indices count from 0 in declaration order, so reordering the alternatives of a union
  // changes the numbers expected throughout these tests.
  const auto read = read_untagged_union<U>(value);
  return read ? static_cast<int>(read->index()) : -1;
}

// Must stay equal to what alternative() returns for a failed read.
constexpr int kFails = -1;

TEST(BufferedUnion, SchemaItemByShape) {
  // The two maps differ only in the `root` key, and that key alone moves the choice from
  // alternative 0 to alternative 1.
  const auto root_schema = map({{"path", text("a.json")}, {"include", texts({"*.toml"})}});
  const auto sub_schema =
      map({{"root", text("tool.x")}, {"path", text("a.json")}, {"include", texts({})}});
  struct Case {
    const char* name;
    BufferedValue value;
    int expected;
  };
  // `toml-version` belongs to alternative 0 only and `root` to alternative 1 only, so an entry
  // holding both keys matches neither. A wrong value in a known key, such as a text for `strict`,
  // is not skipped either: it fails the alternative. In the positional form the first element
  // decides. A version name or null fits alternative 0, while "tool.x" is no version, so
  // alternative 0 fails and alternative 1 takes it as its root. The sequence must have exactly
  // eight elements; seven and nine both fail.
  const Case cases[] = {
      {"path and include", root_schema, 0},
      {"with root", sub_schema, 1},
      {"toml-version and root",
       map({{"toml-version", text("v1.0.0")}, {"root", text("x")}, {"path", text("a")},
            {"include", texts({})}}),
       kFails},
      {"no include", map({{"path", text("a.json")}}), kFails},
      {"strict a text",
       map({{"path", text("a")}, {"include", texts({})}, {"strict", text("true")}}), kFails},
      {"strict a date-time",
       map({{"path", text("a")}, {"include", texts({})}, {"strict", opaque()}}), kFails},
      {"version with a capital",
       map({{"toml-version", text("V1.0.0")}, {"path", text("a")}, {"include", texts({})}}),
       kFails},
      {"preview version",
       map({{"toml-version", text("v1.1.0-preview")}, {"path", text("a")}, {"include", texts({})}}),
       0},
      {"include element a date-time", map({{"path", text("a")}, {"include", seq({opaque()})}}),
       kFails},
      {"eight elements, version first",
       seq({text("v1.1.0"), text("a"), texts({}), unit(), unit(), unit(), unit(), unit()}), 0},
      {"eight elements, null first",
       seq({unit(), text("a"), texts({}), unit(), unit(), unit(), unit(), unit()}), 0},
      {"eight elements, root first",
       seq({text("tool.x"), text("a"), texts({}), unit(), unit(), unit(), unit(), unit()}), 1},
      {"seven elements", seq({text("tool.x"), text("a"), texts({}), unit(), unit(), unit(), unit()}),
       kFails},
      {"nine elements",
       seq({text("x"), text("a"), texts({}), unit(), unit(), unit(), unit(), unit(), unit()}),
       kFails},
      {"null", unit(), kFails},
      {"a text", text("a.json"), kFails},
      {"an integer", integer(1), kFails},
  };
  for (const auto& c : cases) EXPECT_EQ(alternative<SchemaItem>(c.value), c.expected) << c.name;
}

TEST(BufferedUnion, SchemaOverrideItemsInsideAnEntry) {
  // Puts one override item into an entry that is otherwise valid for alternative 0. A result of
  // kFails therefore comes from the item, whose failure travels up and leaves the outer union
  // without a match.
  const auto entry_with = [](BufferedValue item) {
    return map({{"path", text("a")}, {"include", texts({})}, {"overrides", seq({std::move(item)})}});
  };
  // Wraps a table-keys-order value in the smallest override item that can hold it: one target,
  // then format, rules and the rule itself.
  const auto order = [](BufferedValue table_keys_order) {
    return map({{"targets", texts({""})},
                {"format", map({{"rules", map({{"table-keys-order", std::move(table_keys_order)}})}})}});
  };
  // Variant names are matched with their case, even this deep inside the entry.
  EXPECT_EQ(alternative<SchemaItem>(entry_with(order(text("version-sort")))), 0);
  EXPECT_EQ(alternative<SchemaItem>(entry_with(order(text("Version-Sort")))), kFails);
  EXPECT_EQ(alternative<SchemaItem>(entry_with(map({{"format", map({})}}))), kFails);  // no targets
  // The key is `rule` where `rules` belongs. An unknown key in a nested record fails the item just
  // as a missing `targets` does.
  EXPECT_EQ(alternative<SchemaItem>(entry_with(
                map({{"targets", texts({})}, {"format", map({{"rule", map({})}})}}))),
            kFails);
  // An override item can be positional too: the targets come first, and the two nulls leave the
  // remaining fields unset.
  EXPECT_EQ(alternative<SchemaItem>(entry_with(seq({texts({"[*]"}), unit(), unit()}))), 0);
}

TEST(BufferedUnion, OrderRules) {
  using TableKeys = SchemaOverrideTableKeysOrderRule;
  using ArrayValues = SchemaOverrideArrayValuesOrderRule;
  // In both unions alternative 0 is the bare method and alternative 1 is the record with
  // `enabled`. A text can only be a method, so an unknown method name fails the whole union.
  EXPECT_EQ(alternative<TableKeys>(text("schema")), 0);
  EXPECT_EQ(alternative<ArrayValues>(text("schema")), kFails);  // a method of key order only
  EXPECT_EQ(alternative<ArrayValues>(text("descending")), 0);
  // A map with a single key can name the method, provided its value is null. With {} as the value
  // the method is refused, and the record does not know the key `schema`, so nothing matches.
  EXPECT_EQ(alternative<TableKeys>(map({{"schema", unit()}})), 0);    // JSON {"schema": null}
  EXPECT_EQ(alternative<TableKeys>(map({{"schema", map({})}})), kFails);  // TOML schema = {}
  // An empty map names no method, so the read falls through to the record, where `enabled` may be
  // left out.
  EXPECT_EQ(alternative<TableKeys>(map({})), 1);
  EXPECT_EQ(alternative<ArrayValues>(map({{"enabled", boolean(false)}})), 1);
  EXPECT_EQ(alternative<ArrayValues>(seq({boolean(true)})), 1);
  // A null element stands for an unset `enabled`, so the one-element sequence still has the right
  // length.
  EXPECT_EQ(alternative<ArrayValues>(seq({unit()})), 1);
  EXPECT_EQ(alternative<ArrayValues>(map({{"enabled", text("yes")}})), kFails);

  // The index alone would not show whether the value was kept, so this checks that false arrives
  // in the record.
  const auto rule = read_untagged_union<TableKeys>(map({{"enabled", boolean(false)}}));
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(std::get<SchemaTableKeysOrderRule>(*rule).enabled, false);
}

TEST(BufferedUnion, FeatureUnions) {
  struct Case {
    const char* name;
    BufferedValue value;
    int expected;
  };
  // Alternative 0 needs a real boolean in `enabled`; alternative 1 is a tree that knows `lsp` but
  // not `enabled`. So {} is the tree, {enabled, lsp} is neither, and a null `enabled` fails both.
  // The same split holds for sequences: [true] is alternative 0 and [null] is alternative 1. A
  // toggle is a record, so [false] is one in positional form while a bare false is not. A wrong
  // value at the bottom of the tree fails the union at the top.
  const Case cases[] = {
      {"only enabled", map({{"enabled", boolean(false)}}), 0},
      {"one boolean", seq({boolean(true)}), 0},
      {"empty table", map({}), 1},
      {"enabled and lsp", map({{"enabled", boolean(false)}, {"lsp", map({})}}), kFails},
      {"enabled null", map({{"enabled", unit()}}), kFails},
      {"bare boolean", boolean(true), kFails},
      {"lsp enabled only", map({{"lsp", map({{"enabled", boolean(false)}})}}), 1},
      {"one element for the tree", seq({unit()}), 1},
      {"deep wrong value",
       map({{"lsp", map({{"completion", map({{"path", map({{"enabled", text("no")}})}})}})}}),
       kFails},
      {"toggle as one boolean",
       map({{"lsp", map({{"completion", map({{"path", seq({boolean(false)})}})}})}}), 1},
      {"toggle as a bare boolean",
       map({{"lsp", map({{"completion", map({{"path", boolean(false)}})}})}}), kFails},
      {"inlay-hint tree", map({{"lsp", map({{"inlay-hint", map({})}})}}), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(alternative<CargoExtensionFeatures>(c.value), c.expected) << c.name;
  }

  const auto hover = [](BufferedValue value) {
    return map({{"lsp", map({{"hover", std::move(value)}})}});
  };
  // This `hover` takes an empty map, an empty sequence or `enabled`, but refuses a `path` key. The
  // `inlay-hint` key is refused as well, although the Cargo tree accepts it, so the trees of the
  // extensions are not interchangeable.
  EXPECT_EQ(alternative<VarnoExtensionFeatures>(hover(map({}))), 1);
  EXPECT_EQ(alternative<VarnoExtensionFeatures>(hover(seq({}))), 1);
  EXPECT_EQ(alternative<VarnoExtensionFeatures>(hover(map({{"enabled", boolean(false)}}))), 1);
  EXPECT_EQ(alternative<VarnoExtensionFeatures>(hover(map({{"path", map({})}}))), kFails);
  EXPECT_EQ(alternative<VarnoExtensionFeatures>(map({{"lsp", map({{"inlay-hint", map({})}})}})),
            kFails);

  const auto pelu = [](BufferedValue lsp) { return map({{"lsp", std::move(lsp)}}); };
  // Here `completion` can be switched as a whole but has no `path` below it, and `hover` is not a
  // known key.
  EXPECT_EQ(alternative<PeluSqlExtensionFeatures>(
                pelu(map({{"completion", map({{"enabled", boolean(false)}})}}))),
            1);
  EXPECT_EQ(alternative<PeluSqlExtensionFeatures>(pelu(map({{"completion", map({{"path", map({})}})}}))),
            kFails);
  EXPECT_EQ(alternative<PeluSqlExtensionFeatures>(pelu(map({{"hover", map({})}}))), kFails);
}

TEST(BufferedUnion, ReadsTheValuesOfTheChosenForm) {
  // Covers the three states of a toggle: given as an empty map, given with false, and not given at
  // all.
  const auto value = map({{"lsp", map({{"code-action",
                                         map({{"inherit-from-workspace", map({})},
                                              {"update-dependency-to-latest-version",
                                               map({{"enabled", boolean(false)}})}})}})}});
  const auto read = read_untagged_union<CargoExtensionFeatures>(value);
  ASSERT_TRUE(read.has_value());
  // std::get throws on the wrong alternative, so each step down also checks which form was chosen.
  const auto& lsp = std::get<CargoLspFeatureTree>(*std::get<CargoExtensionFeatureTree>(*read).lsp);
  const auto& code_action = std::get<CargoCodeActionFeatureTree>(*lsp.code_action);
  // The empty map leaves `enabled` unset, which equals the default toggle. The key that was never
  // written stays an empty optional instead, so "present but empty" and "absent" remain
  // distinguishable.
  EXPECT_EQ(code_action.inherit_from_workspace, ToggleFeatureDefaultTrue{});
  EXPECT_EQ(code_action.update_dependency_to_latest_version, ToggleFeatureDefaultTrue{false});
  EXPECT_FALSE(code_action.convert_dependency_to_table_format.has_value());
}

}  // namespace
}  // namespace varno::config
