/*
 * Checks how unions of value types are flattened and shown as text. Each case compares the
 * flattened type with an expected type and separately shows the unflattened one. The comparison
 * depends on member order, so the place of a moved member is checked too.
 */
#include "varno-schema-store/schema/value_type.hpp"

#include <gtest/gtest.h>

namespace varno::schema {
namespace {

using Tag = ValueType::Tag;

TEST(ValueType, FlattenAndDisplay) {
  const ValueType null(Tag::Null), boolean(Tag::Boolean), integer(Tag::Integer), floating(Tag::Float),
      string(Tag::String), array(Tag::Array), table(Tag::Table);
  struct Case {
    ValueType type;
    ValueType flat;
    std::string text;
  };
  // Flattening merges a nested union of the same sort, drops repeats and reduces a single member
  // to itself. Null moves to the end, even out of a union of another sort, and shows as `?`: from
  // Null or Integer inside an any-of, Integer stays in place and Null goes last. A nested union of
  // another sort that keeps several members is shown in parentheses.
  const std::vector<Case> cases = {
      {ValueType::one_of({string, null}), ValueType::one_of({string, null}), "String?"},
      {ValueType::one_of({null, string}), ValueType::one_of({string, null}), "String?"},
      {ValueType::any_of({integer, floating, null}), ValueType::any_of({integer, floating, null}),
       "(Integer | Float)?"},
      {ValueType::one_of({integer, ValueType::one_of({floating, integer})}), ValueType::one_of({integer, floating}),
       "Integer ^ Float"},
      {ValueType::one_of({array, ValueType::any_of({table, string})}),
       ValueType::one_of({array, ValueType::any_of({table, string})}), "Array ^ (Table | String)"},
      {ValueType::all_of({table, ValueType::any_of({null, table})}), ValueType::all_of({table, null}), "Table?"},
      {ValueType::any_of({null}), null, "Null"},
      {ValueType::any_of({boolean}), boolean, "Boolean"},
      {ValueType::any_of({boolean, boolean}), boolean, "Boolean"},
      {ValueType::one_of({}), ValueType::one_of({}), ""},
      {ValueType::one_of({string, ValueType::any_of({})}), string, "String"},
      {ValueType::any_of({ValueType::one_of({null, integer}), ValueType::all_of({string, table})}),
       ValueType::any_of({integer, ValueType::all_of({string, table}), null}), "(Integer | (String & Table))?"},
      {table, table, "Table"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.type.flatten(), c.flat) << c.text;
    EXPECT_EQ(value_type_text(c.type), c.text);
  }
  // Below the top level a lone Null union and an empty union keep their marks.
  EXPECT_EQ(display_value_type(ValueType::any_of({}), false), "()");
  EXPECT_EQ(display_value_type(ValueType::any_of({null}), true), "()?");
  EXPECT_NE(ValueType::one_of({integer, string}), ValueType::one_of({string, integer}));
}

TEST(ValueType, PatternList) {
  // A single pattern stays bare, while in a longer list each gets its own parentheses, even the
  // plain `c`.
  EXPECT_EQ(display_pattern_list({}), "");
  EXPECT_EQ(display_pattern_list({"^a"}), "^a");
  EXPECT_EQ(display_pattern_list({"^a", "^b", "c"}), "(^a)|(^b)|(c)");
}

}  // namespace
}  // namespace varno::schema
