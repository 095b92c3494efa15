#include "varno-formatter/editor/edit/may_edit.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <unordered_set>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {
namespace {

using lexer::SyntaxKind;

// A comment the edit reads: "#:" opens the document directive and the schema
// comment; a "varno:" directive matters only when it can name an order, and
// every spelling of the two order keys, "table-keys-order" and
// "array-values-order", holds one of their endings or an escape.
bool comment_may_edit(std::string_view comment) {
  if (comment.starts_with("#:")) return true;
  const std::optional<ast::CommentDirectiveText> directive = ast::match_varno_colon_directive(comment, 0);
  if (!directive) return false;
  const std::string_view content = directive->content;
  return content.find("keys-order") != std::string_view::npos ||
         content.find("values-order") != std::string_view::npos || content.find('\\') != std::string_view::npos;
}

std::uint64_t mix(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xBF58476D1CE4E5B9ull;
  value ^= value >> 27;
  value *= 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// Whether grouping `paths` level by level, as the keys order does when it
// has nothing to sort by, keeps them where they are. It does when at every
// level the paths that end there come before the longer ones, and the paths
// that share the next step stand together: no prefix opens again once a path
// without it followed. Prefixes are remembered by hash, so a clash can only
// say that the paths move.
class GroupingCheck {
 public:
  bool keeps_order(std::span<const AccessorPath> paths) {
    opened_.clear();
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const AccessorPath& path = paths[i];
      std::size_t common = 0;
      if (i > 0) {
        const AccessorPath& previous = paths[i - 1];
        const std::size_t shorter = std::min(previous.size(), path.size());
        while (common < shorter && previous[common] == path[common]) ++common;
        if (common == path.size() && previous.size() > common) return false;
      }
      std::uint64_t hash = 0;
      for (std::size_t k = 0; k < path.size(); ++k) {
        hash = mix(hash * 0x9E3779B97F4A7C15ull + std::hash<Accessor>{}(path[k]) + k);
        if (k >= common && !opened_.insert(hash).second) return false;
      }
    }
    return true;
  }

 private:
  std::unordered_set<std::uint64_t> opened_;
};

class MayEdit {
 public:
  MayEdit(const parser::SyntaxTape& tape, text::TomlVersion version) : tape_(tape), version_(version) {}

  // The key-values of one group, in the order the keys order reads them.
  bool key_values_move(std::span<const ast::KeyValue> key_values) {
    if (key_values.size() < 2 || std::all_of(key_values.begin(), key_values.end(), has_one_key)) return false;
    paths_.clear();
    for (const ast::KeyValue& key_value : key_values) paths_.push_back(key_value_path(key_value, version_));
    return !grouping_.keeps_order(paths_);
  }

  template <class NextBodyGroup>
  bool body_moves(ast::ChildIter body, NextBodyGroup next_body_group) {
    while (const auto group = next_body_group(body)) {
      const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group);
      if (!key_values) continue;
      key_values_.clear();
      for (const ast::KeyValueWithComma& pair : ast::collect_key_values_with_comma(*key_values)) {
        key_values_.push_back(pair.key_value);
      }
      if (key_values_move(key_values_)) return true;
    }
    return false;
  }

  // The comma rule moves a comment or adds a comma in one of the groups.
  bool commas_change(std::vector<std::vector<CommaItem>>& groups) {
    constexpr std::size_t kEveryItem = std::numeric_limits<std::size_t>::max();
    return !comma_first_pass(tape_, groups, kEveryItem, [](const CommaItem&, std::size_t) { return Changes{}; })
                .empty();
  }

  bool array_changes(std::uint32_t array) {
    std::vector<std::vector<CommaItem>> groups = array_value_groups(ast::Array(tape_, array));
    return commas_change(groups);
  }

  bool inline_table_changes(std::uint32_t table, bool commented) {
    std::vector<std::vector<CommaItem>> groups = inline_table_key_value_groups(ast::InlineTable(tape_, table));
    if (commented && commas_change(groups)) return true;
    for (const std::vector<CommaItem>& group : groups) {
      key_values_.clear();
      for (const CommaItem& item : group) key_values_.emplace_back(tape_, item.node);
      if (key_values_move(key_values_)) return true;
    }
    return false;
  }

  // One pass over the tape: the comments, and the arrays and inline tables
  // as they close. Each is told whether a comment lies inside it (a trailing
  // comment of an item is the last token of the item's node) and whether an
  // item of its comma groups follows one that has no comma; the comma rule
  // has nothing to do in one with neither.
  bool tape_may_edit() {
    struct Open {
      std::uint32_t index;
      std::uint32_t end;
      std::uint32_t depth;
      bool commented;
      bool pending;  // the last item seen has no comma yet
    };
    std::vector<Open> open;
    const auto close = [&]() {
      const Open top = open.back();
      open.pop_back();
      if (top.commented && !open.empty()) open.back().commented = true;
      if (tape_.kind(top.index) == SyntaxKind::INLINE_TABLE) return inline_table_changes(top.index, top.commented);
      return top.commented && array_changes(top.index);
    };
    const std::uint32_t size = tape_.size();
    for (std::uint32_t i = 0; i < size; ++i) {
      while (!open.empty() && open.back().end <= i) {
        if (close()) return true;
      }
      const parser::TapeEntry& entry = tape_.entry(i);
      if (entry.is_token()) {
        if (entry.kind != SyntaxKind::COMMENT) continue;
        if (comment_may_edit(tape_.source_text(i))) return true;
        if (!open.empty()) open.back().commented = true;
        continue;
      }
      if (!open.empty() && entry.depth == open.back().depth + 2) {
        Open& container = open.back();
        const bool item = tape_.kind(container.index) == SyntaxKind::ARRAY ? ast::is_value_kind(entry.kind)
                                                                            : entry.kind == SyntaxKind::KEY_VALUE;
        if (item) {
          if (container.pending) return true;  // a comma to add
          container.pending = true;
        } else if (entry.kind == SyntaxKind::COMMA) {
          container.pending = false;
        }
      }
      if (entry.kind == SyntaxKind::ARRAY || entry.kind == SyntaxKind::INLINE_TABLE) {
        open.push_back({i, entry.subtree_end, entry.depth, false, false});
      }
    }
    while (!open.empty()) {
      if (close()) return true;
    }
    return false;
  }

  // The root's key-value groups, each header's body and the order of the
  // headers.
  bool root_may_edit(const ast::Root& root) {
    if (body_moves(ast::ChildIter(root), ast::next_body_group)) return true;
    std::vector<AccessorPath> headers;
    bool one_key_each = true;
    for (const std::uint32_t child : root.children()) {
      std::optional<AccessorPath> path;
      if (const auto table = ast::cast<ast::Table>(tape_, child)) {
        if (body_moves(ast::ChildIter(*table), ast::next_table_body_group)) return true;
        path = table->header_accessors(version_);
      } else if (const auto array_of_table = ast::cast<ast::ArrayOfTable>(tape_, child)) {
        if (body_moves(ast::ChildIter(*array_of_table), ast::next_array_of_table_body_group)) return true;
        path = array_of_table->header_accessors(version_);
      } else {
        continue;
      }
      headers.push_back(path ? std::move(*path) : AccessorPath{});
      one_key_each = one_key_each && headers.back().size() == 1;
    }
    return !one_key_each && !grouping_.keeps_order(headers);
  }

 private:
  const parser::SyntaxTape& tape_;
  text::TomlVersion version_;
  GroupingCheck grouping_;
  std::vector<AccessorPath> paths_;
  std::vector<ast::KeyValue> key_values_;
};

}  // namespace

bool may_edit_without_schema(const ast::Root& root, text::TomlVersion version) {
  MayEdit check(root.tape(), version);
  return check.tape_may_edit() || check.root_may_edit(root);
}

}  // namespace varno::editor
