// The plain table of a node's directive contents, read afresh and inside a
// scope that keeps each list's table.

#include "varno-comment-directive/content_table.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varno::comment_directive {
namespace {

using Comments = std::vector<ast::CommentDirectiveText>;

ast::CommentDirectiveText at(std::string content, std::uint32_t start) {
  const auto end = start + static_cast<std::uint32_t>(content.size());
  return {std::move(content), {start - 6, start}, {start, end}};
}

// Inside a scope every list gives what a fresh read gives, wherever its
// comments stand and however often it is asked for; lists that share a
// first comment, or whose texts join to the same characters, stay apart.
TEST(DirectiveTable, KeptTablesAreThoseOfAFreshRead) {
  const std::vector<Comments> lists = {
      {at(" lint.rules.a.disabled = true", 10)},
      {at(" lint.rules.a.disabled = true", 90), at(" lint.rules.b.disabled = true", 140)},
      {at(" lint.rules.a.disabled = true", 10), at(" lint.rules.a.disabled = false", 60)},  // clash: none
      {at(" lint.rules", 10), at(".a.disabled = true", 30)},                                 // no parse: none
      {at(" lint.rules.a", 10), at(" = true", 30)},
      {at(" format.rules.x = [1, 2]", 500)},
  };
  std::vector<std::optional<document::DocumentTable>> fresh;
  for (const Comments& list : lists) fresh.push_back(merged_directive_table(list));
  ASSERT_TRUE(fresh[0] && fresh[1] && fresh[5]);
  EXPECT_FALSE(fresh[2]);
  EXPECT_FALSE(fresh[3]);
  EXPECT_FALSE(fresh[4]);
  EXPECT_NE(*fresh[0], *fresh[1]);

  const DirectiveTableScope scope;
  for (int round = 0; round < 2; ++round) {
    const DirectiveTableScope inner;
    for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(merged_directive_table(lists[i]), fresh[i]) << i;
  }
  EXPECT_FALSE(merged_directive_table({}));
}

}  // namespace
}  // namespace varno::comment_directive
