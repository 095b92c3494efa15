#pragma once
// The grouping that both ordering rules share: items of one scope are grouped
// by the text of their first key, and a group whose items do not stand next to
// one another in the scope is scattered. Every item of a scattered group is
// reported, group by group in the order the groups first appear, each group's
// items in document order.

#include <tsl/ordered_map.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varno-ast-syntax/finding_range.hpp"
#include "varno-linter/lint_warning.hpp"
#include "varno-parser/tape.hpp"
#include "varno-text/span.hpp"

namespace varno::linter {

struct LintContext;

// The lists of one grouping. A lint run keeps one set and lends it to each
// grouping in turn (no two groupings of a run are open at once), so that a
// document of many tables and inline tables does not allocate them anew for
// each scope.
struct OrderGroupLists {
  struct Group {
    std::string_view key;
    std::uint32_t last_position;
    std::uint32_t size;
    bool scattered;
  };
  struct Item {
    std::uint32_t group;
    std::uint32_t node;
  };
  std::vector<Group> groups;
  std::vector<Item> items;
};

class OrderGroups {
 public:
  // The items are nodes of `tape`; a warning covers its node's finding range
  // (ast::finding_range with `comment`), worked out only for the items that
  // are reported. `lists` are emptied and then filled by this grouping only.
  OrderGroups(OrderGroupLists& lists, std::size_t expected_items, const parser::SyntaxTape& tape,
              ast::TrailingComment comment);

  // The item at `position` (ascending from call to call) with its first key's
  // text and its node; the text is a view that outlives this object, or a text
  // it keeps.
  void add(std::string_view key, std::uint32_t position, std::uint32_t node);
  void add(std::string&& key, std::uint32_t position, std::uint32_t node);

  // Pushes one warning per item of every scattered group.
  void report(LintWarningKind kind, SeverityLevel level, LintContext& context) const;

 private:
  using Group = OrderGroupLists::Group;
  using Item = OrderGroupLists::Item;

  // Up to this many groups a key is looked up by a walk over the groups; most
  // scopes hold a handful of keys and never build the index.
  static constexpr std::size_t kLinearGroups = 16;

  static constexpr std::uint32_t kNoGroup = UINT32_MAX;
  // The group of `key`, kNoGroup when it has none yet.
  std::uint32_t find_group(std::string_view key) const;
  // The bit of `key` in seen_: one of 64, by its length and its first and
  // last bytes.
  static std::uint64_t key_bit(std::string_view key) {
    if (key.empty()) return 1;
    const std::size_t mixed = key.size() * 7 + static_cast<unsigned char>(key.front()) * 3u +
                              static_cast<unsigned char>(key.back());
    return std::uint64_t{1} << (mixed & 63);
  }

  const parser::SyntaxTape& tape_;
  ast::TrailingComment comment_;
  std::vector<std::unique_ptr<std::string>> owned_keys_;  // stable addresses for the groups' views
  // Built past kLinearGroups groups; absent before, as an empty map already
  // allocates.
  std::optional<tsl::ordered_map<std::string_view, std::uint32_t>> group_of_key_;
  // The bits of the groups' keys: a key whose bit is clear has no group
  // yet, which most keys of a scope find out without the walk over the
  // groups.
  std::uint64_t seen_ = 0;
  std::vector<Group>& groups_;
  std::vector<Item>& items_;
};

}  // namespace varno::linter
