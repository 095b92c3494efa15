#include "varno-formatter/editor/rule/table_keys_order.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

#include "platform/mix_hash.hpp"
#include "platform/text_hash.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/editor/edit/may_edit.hpp"
#include "varno-formatter/editor/rule/comma_trailing_comment.hpp"
#include "varno-formatter/editor/rule/key_group_order.hpp"
#include "varno-formatter/editor/rule/table_key_sort.hpp"
#include "varno-formatter/editor/schema_roads.hpp"
#include "varno-formatter/editor/schema_walk.hpp"

namespace varno::editor {
namespace {

// The entries under one first key, one level down, in input order: a range
// of the level's entries, which stand group by group. The key is the step at
// the level's depth of the group's first entry.
struct KeyGroup {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

// The entries of one level: a range of the run's entries, or a list of the
// places of some of them.
class LevelEntries {
 public:
  explicit LevelEntries(std::span<const TableKeysOrderEntry> all)
      : all_(all), count_(static_cast<std::uint32_t>(all.size())) {}
  LevelEntries(std::span<const TableKeysOrderEntry> all, const std::uint32_t* places, std::size_t count)
      : all_(all), places_(places), count_(static_cast<std::uint32_t>(count)) {}

  std::size_t size() const { return count_; }
  // The place of entry `i` among the run's entries.
  std::uint32_t place(std::size_t i) const {
    return places_ ? places_[i] : first_ + static_cast<std::uint32_t>(i);
  }
  const TableKeysOrderEntry& operator[](std::size_t i) const { return all_[place(i)]; }
  LevelEntries sub(std::size_t begin, std::size_t count) const {
    LevelEntries part = *this;
    if (places_) {
      part.places_ += begin;
    } else {
      part.first_ += static_cast<std::uint32_t>(begin);
    }
    part.count_ = static_cast<std::uint32_t>(count);
    return part;
  }
  std::span<const TableKeysOrderEntry> all() const { return all_; }

 private:
  std::span<const TableKeysOrderEntry> all_;
  const std::uint32_t* places_ = nullptr;  // null: a range from first_
  std::uint32_t first_ = 0;
  std::uint32_t count_ = 0;
};

// Where the groups of a level find their entries: in the level's own list,
// or, for a group whose entries do not stand together there, in a list of
// their places laid out group by group.
struct GroupEntries {
  LevelEntries entries;
  std::vector<bool> copied;  // per group
  std::vector<std::uint32_t> copies;

  LevelEntries of(const std::vector<KeyGroup>& groups, std::size_t group) const {
    const std::size_t begin = groups[group].begin;
    const std::size_t count = groups[group].end - groups[group].begin;
    if (copied[group]) return LevelEntries(entries.all(), copies.data() + begin, count);
    return entries.sub(begin, count);
  }
};

// The group of each first key. Levels are mostly small, and searched in
// place; a hash index takes over past a few groups, so that a wide table
// stays linear. Array positions below the level's count of entries (every
// position of an array of tables, whose elements each have a header) mostly
// come in ascending order, each header naming the newest element, and need
// only the last one seen; once one comes back to an earlier position, they
// are found in a table by position, four bytes a group.
class GroupIndex {
 public:
  // `entries` are the level's, whose first keys stand at `depth`.
  GroupIndex(std::span<const KeyStep> steps, const LevelEntries& entries, std::size_t depth)
      : steps_(steps), entries_(entries), depth_(depth), positions_(entries.size()) {}

  // The group of `key`, or groups.size() for a new one (which the caller
  // adds). Groups have not been laid out yet: each begins at its first entry.
  std::size_t find_or_add(KeyStep key, const std::vector<KeyGroup>& groups) {
    if (key.is_index() && key.value() < positions_) {
      if (by_position_.empty()) {
        if (last_position_group_ == kNoGroup || key.value() > last_position_.value()) {
          last_position_ = key;
          last_position_group_ = static_cast<std::uint32_t>(groups.size());
          return groups.size();
        }
        if (key == last_position_) return last_position_group_;
        by_position_.reserve(positions_);
        for (std::size_t i = 0; i < groups.size(); ++i) {
          const KeyStep first = first_key(groups[i]);
          if (first.is_index() && first.value() < positions_) position_group(first) = static_cast<std::uint32_t>(i);
        }
      }
      std::uint32_t& group = position_group(key);
      if (group == kNoGroup) group = static_cast<std::uint32_t>(groups.size());
      return group;
    }
    if (slots_.empty()) {
      for (std::size_t i = 0; i < groups.size(); ++i) {
        if (first_key(groups[i]) == key) return i;
      }
      if (groups.size() < kSearchedInPlace) return groups.size();
      for (std::size_t i = 0; i < groups.size(); ++i) insert(first_key(groups[i]), static_cast<std::uint32_t>(i), groups);
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slot_of(key); slots_[at] != 0; at = (at + 1) & mask) {
      const std::uint32_t group = slots_[at] - 1;
      if (first_key(groups[group]) == key) return group;
    }
    insert(key, static_cast<std::uint32_t>(groups.size()), groups);
    return groups.size();
  }

 private:
  KeyStep first_key(const KeyGroup& group) const { return steps_[entries_[group.begin].first + depth_]; }
  // The hash index: open-addressed, each slot a group + 1 (0: free), whose
  // key its first entry holds; never more than three quarters full. Four
  // bytes a slot: a level whose every entry is a group of its own (a long run
  // of distinct dotted keys under one first key) has fewer than three slots
  // an entry.
  std::size_t slot_of(KeyStep key) const {
    return static_cast<std::size_t>(platform::mix_hash(key.bits())) & (slots_.size() - 1);
  }
  // `group` is new when it is groups.size(): its key is `key`.
  void insert(KeyStep key, std::uint32_t group, const std::vector<KeyGroup>& groups) {
    if ((taken_ + 1) * 4 > slots_.size() * 3) {
      std::vector<std::uint32_t> old = std::move(slots_);
      slots_.assign(old.empty() ? 32 : old.size() * 2, 0);
      for (const std::uint32_t slot : old) {
        if (slot != 0) place(first_key(groups[slot - 1]), slot);
      }
    }
    place(key, group + 1);
    ++taken_;
  }
  void place(KeyStep key, std::uint32_t slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slot_of(key);
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
  std::uint32_t& position_group(KeyStep key) {
    if (by_position_.size() <= key.value()) by_position_.resize(std::size_t{key.value()} + 1, kNoGroup);
    return by_position_[key.value()];
  }

  static constexpr std::size_t kSearchedInPlace = 8;
  static constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();
  std::span<const KeyStep> steps_;
  const LevelEntries& entries_;
  std::size_t depth_;
  std::vector<std::uint32_t> slots_;
  std::size_t taken_ = 0;
  std::size_t positions_;
  KeyStep last_position_;                       // the highest position met while they ascend
  std::uint32_t last_position_group_ = kNoGroup;  // its group; kNoGroup before the first
  std::vector<std::uint32_t> by_position_;
};

// The header directives by path. Header paths hold no wildcards, so the
// directive that best matches a table's path is the first one written for
// exactly that path.
class HeaderDirectiveIndex {
 public:
  explicit HeaderDirectiveIndex(const std::vector<HeaderDirective>* directives) {
    if (!directives) return;
    for (const HeaderDirective& directive : *directives) by_path_.try_emplace(&directive.path, &directive);
  }

  const HeaderDirective* best(const AccessorPath& path) const {
    const auto found = by_path_.find(&path);
    return found == by_path_.end() ? nullptr : found->second;
  }

 private:
  struct PathHash {
    std::size_t operator()(const AccessorPath* path) const {
      std::size_t hash = path->size();
      for (const Accessor& step : *path) hash = hash * 31 + std::hash<Accessor>{}(step);
      return hash;
    }
  };
  struct PathEqual {
    bool operator()(const AccessorPath* a, const AccessorPath* b) const { return *a == *b; }
  };
  std::unordered_map<const AccessorPath*, const HeaderDirective*, PathHash, PathEqual> by_path_;
};

// One run over a table and, through nested runs, every level below it. The
// depth of the nesting is the length of the longest entry path, which the
// parser bounds; the combinators met at one place are bounded by their
// descent (schema_walk.hpp).
class KeysOrderRun {
 public:
  KeysOrderRun(const EditContext& context, const KeyTable& keys, std::span<const KeyStep> steps,
               const std::vector<HeaderDirective>* header_directives, std::size_t count)
      : context_(context), keys_(keys), steps_(steps), header_directives_(header_directives) {
    output_.reserve(count);
  }

  // Appends the places of `entries` in their new order; false when the
  // whole table is to be left as written. The entries' paths from the table
  // start at step `depth`. `directive_order` reaches every level below
  // unchanged.
  bool run(const LevelEntries& entries, std::size_t depth, AccessorPath& path, TreeValue value,
           const CurrentSchema* schema, std::optional<TableKeysOrder> directive_order) {
    // A place without a tree has no schema in force; one with would need the
    // values to choose members and find sub-schemas: leave the table.
    if (value.unheld() && schema) return false;
    // A combinator gives way to its first member that validates `value`, and
    // lends the level its own table-keys-order when none is explicit; no
    // member validating leaves the table as written.
    std::optional<CurrentSchema> member;
    CombinatorDescent descent(context_, path);
    while (is_combinator(schema)) {
      if (!descent.enter(*schema)) return false;
      const SchemaWalkState::MemberChoice& choice = choose_member(context_, *schema, value, path);
      if (!choice.member) return false;
      const std::optional<schema::TableKeysOrder> lent = schema->value_schema->as_combinator()->keys_order;
      if (!directive_order && lent && table_keys_order_enabled(context_, &*choice.member)) {
        directive_order = keys_order_of(*lent);
      }
      member = *choice.member;
      schema = &*member;
    }

    // A group is a range of `entries` where its entries stand together
    // there, as they mostly do; else of copies laid out group by group.
    std::vector<KeyGroup> groups;
    GroupEntries down{entries, {}, {}};
    bool all_keys = true;
    bool all_indexes = true;
    {
      // Room for a group per entry, given back below: the list of a level
      // where every entry is a group of its own is made once.
      groups.reserve(entries.size());
      GroupIndex index(steps_, entries, depth);
      bool together = true;  // every group
      std::size_t previous = std::numeric_limits<std::size_t>::max();  // the group of the entry before
      for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const TableKeysOrderEntry& entry = entries[i];
        if (entry.length == depth) {
          output_.push_back(entries.place(i));
          previous = std::numeric_limits<std::size_t>::max();
          continue;
        }
        const KeyStep first = steps_[entry.first + depth];
        const std::size_t group = index.find_or_add(first, groups);
        if (group == groups.size()) {
          groups.push_back(KeyGroup{i, i});
          down.copied.push_back(false);
          all_keys = all_keys && first.is_key();
          all_indexes = all_indexes && first.is_index();
        } else if (group != previous) {
          together = false;
          down.copied[group] = true;
        }
        ++groups[group].end;
        previous = group;
      }
      groups.shrink_to_fit();
      if (!together) {
        // The group of each entry that goes down, found again while every
        // group still begins at its first entry.
        std::vector<std::uint32_t> group_of;
        group_of.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
          const TableKeysOrderEntry& entry = entries[i];
          if (entry.length == depth) continue;
          group_of.push_back(static_cast<std::uint32_t>(index.find_or_add(steps_[entry.first + depth], groups)));
        }
        std::uint32_t next = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
          if (!down.copied[g]) continue;
          const std::uint32_t count = groups[g].end - groups[g].begin;
          groups[g].begin = groups[g].end = next;
          next += count;
        }
        down.copies.resize(next);
        std::size_t taken = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
          if (entries[i].length == depth) continue;
          const std::uint32_t g = group_of[taken++];
          if (down.copied[g]) down.copies[groups[g].end++] = entries.place(i);
        }
      }
    }
    if (groups.empty()) return true;
    // Without a tree no schema is in force, and the steps below a place of a
    // document free of errors are keys where it holds a table and positions
    // where it holds an array of tables.
    if ((value.table() || value.unheld()) && all_keys) {
      return run_table(groups, down, depth, path, value, schema, directive_order);
    }
    if ((value.array() || value.unheld()) && all_indexes) {
      return run_array(groups, down, depth, path, value, schema, directive_order);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const LevelEntries group = down.of(groups, g);
      for (std::size_t i = 0; i < group.size(); ++i) output_.push_back(group.place(i));
    }
    return true;
  }

  std::vector<std::uint32_t> take_output() { return std::move(output_); }

 private:
  bool run_table(std::vector<KeyGroup>& groups, const GroupEntries& grouped, std::size_t depth,
                 AccessorPath& path, TreeValue value, const CurrentSchema* schema,
                 std::optional<TableKeysOrder> directive_order) {
    const HeaderDirective* header = header_directives_.best(path);
    const std::optional<KeysOrderOverride> override = table_keys_order_override(context_, schema, path);
    const bool ordered = !(header && header->order.disabled) && !(override && override->disabled);
    std::optional<TableKeysOrder> order = header ? header->order.order : std::nullopt;
    if (!order) order = directive_order;
    if (!order && override) order = override->order;
    const schema::TableSchema* table_schema = table_schema_of(schema);
    const bool enabled = override || table_keys_order_enabled(context_, schema);

    const auto key_number_of = [&](std::uint32_t group) {
      return steps_[grouped.of(groups, group)[0].first + depth].value();
    };
    const document::DocumentTreeTable* table = value.table();
    const auto descend = [&](std::uint32_t group, std::string_view key_text) {
      path.emplace_back(std::string(key_text));
      const std::string& key = path.back().key();
      const document::DocumentTreeValue* child = table ? table->find(key) : nullptr;
      const std::optional<CurrentSchema> child_schema =
          child && schema && table_schema ? property_schema(context_, *schema, key) : std::nullopt;
      const bool kept = run(grouped.of(groups, group), depth + 1, path, child ? TreeValue(*child) : value,
                            child_schema ? &*child_schema : nullptr, directive_order);
      path.pop_back();
      return kept;
    };

    const KeysOrderPlan plan =
        ordered ? resolve_table_keys_order(order, table_schema, enabled) : KeysOrderPlan{};
    if (!plan.single && !plan.groups) {
      // Nothing to sort by: the groups go down as they stand, without a list
      // of their keys.
      for (std::uint32_t i = 0; i < groups.size(); ++i) {
        if (!descend(i, keys_.key(key_number_of(i)))) return false;
      }
      return true;
    }
    std::vector<TableKeySortItem> items;
    items.reserve(groups.size());
    for (std::uint32_t i = 0; i < groups.size(); ++i) items.push_back({key_number_of(i), i});
    const std::vector<std::string> property_keys =
        table_schema ? table_schema->properties->keys() : std::vector<std::string>{};
    if (plan.single) {
      sort_table_keys(items, keys_.texts(), *plan.single, table_schema ? &property_keys : nullptr);
    } else {
      order_key_groups(items, keys_.texts(), *plan.groups, *table_schema, context_.walks.patterns);
    }
    for (const TableKeySortItem& item : items) {
      if (!descend(item.group, keys_.key(item.key))) return false;
    }
    return true;
  }

  bool run_array(std::vector<KeyGroup>& groups, const GroupEntries& grouped, std::size_t depth,
                 AccessorPath& path, TreeValue value, const CurrentSchema* schema,
                 std::optional<TableKeysOrder> directive_order) {
    // An index group without an element would have no place: leave the table.
    // Without a tree the positions are those of the array-of-tables headers,
    // each an element.
    const document::DocumentTreeArray* array = value.array();
    if (array && groups.size() > array->values.size()) return false;
    const std::optional<CurrentSchema> element_schema = schema ? items_schema(context_, *schema) : std::nullopt;
    for (std::uint32_t i = 0; i < groups.size(); ++i) {
      path.emplace_back(accessor::AccessorIndex{i});
      const bool kept = run(grouped.of(groups, i), depth + 1, path, array ? TreeValue(array->values[i]) : value,
                            element_schema ? &*element_schema : nullptr, directive_order);
      path.pop_back();
      if (!kept) return false;
    }
    return true;
  }

  const EditContext& context_;
  const KeyTable& keys_;
  std::span<const KeyStep> steps_;
  HeaderDirectiveIndex header_directives_;
  std::vector<std::uint32_t> output_;
};

}  // namespace

void KeyTable::reserve(std::size_t count, std::size_t at_most) {
  ends_.reserve(at_most + 1);
  if (slots_.size() * 3 > count * 4) return;
  std::size_t size = 16;
  while (size * 3 <= count * 4) size *= 2;
  rehash(size);
}

void KeyTable::drop_index() {
  std::vector<std::uint32_t>().swap(slots_);
  // Room beyond a quarter more than the keys hold is given back.
  if (ends_.capacity() > ends_.size() + ends_.size() / 4) ends_.shrink_to_fit();
  if (text_.capacity() > text_.size() + text_.size() / 4) text_.shrink_to_fit();
}

std::size_t KeyTable::slot_of(std::string_view key) {
  if (slots_.size() * 3 <= ends_.size() * 4) rehash(std::max<std::size_t>(16, slots_.size() * 2));
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = platform::text_hash(key) & mask;
  while (slots_[slot] != 0 && this->key(slots_[slot] - 1) != key) slot = (slot + 1) & mask;
  return slot;
}

KeyStep KeyTable::step(const Accessor& step) {
  if (step.is_index()) return KeyStep::position(step.index());
  return key_step(step.key());
}

KeyStep KeyTable::key_step(std::string_view key) {
  const std::size_t slot = slot_of(key);
  if (slots_[slot] == 0) {
    text_.append(key);
    slots_[slot] = static_cast<std::uint32_t>(ends_.size());
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  return KeyStep::key(slots_[slot] - 1);
}

void KeyTable::rehash(std::size_t size) {
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::uint32_t number = 0; number + 1 < ends_.size(); ++number) {
    std::size_t slot = platform::text_hash(key(number)) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = number + 1;
  }
}

std::optional<std::vector<std::uint32_t>> order_table_keys(const EditContext& context, const KeyTable& keys,
                                                           std::span<const KeyStep> steps,
                                                           std::span<const TableKeysOrderEntry> entries,
                                                           AccessorPath& path, TreeValue value,
                                                           const CurrentSchema* schema,
                                                           const std::vector<HeaderDirective>* header_directives,
                                                           std::optional<TableKeysOrder> directive_order) {
  KeysOrderRun run(context, keys, steps, header_directives, entries.size());
  if (!run.run(LevelEntries(entries), 0, path, value, schema, directive_order)) return std::nullopt;
  return run.take_output();
}

std::optional<std::vector<std::uint32_t>> key_values_order(const EditContext& context, const parser::SyntaxTape& tape,
                                                           std::span<const std::uint32_t> key_values,
                                                           const EditPlace& place,
                                                           const std::optional<SortOptions>& directive) {
  if (key_values.size() < 2) return std::nullopt;
  const DirectiveKeysOrder asked = directive_keys_order(directive);
  if (asked.disabled) return std::nullopt;
  const std::optional<KeysOrderOverride> override = table_keys_order_override(context, place.schema, place.path);
  if (override) {
    if (override->disabled) return std::nullopt;
  } else if (!asked.order && !table_keys_order_enabled(context, place.schema)) {
    return std::nullopt;
  }
  const bool one_key_each = std::all_of(key_values.begin(), key_values.end(), [&](std::uint32_t node) {
    return has_one_key(ast::KeyValue(tape, node));
  });
  if (keys_stay_as_written(asked.order ? asked.order : override ? override->order : std::nullopt, place.schema,
                           one_key_each)) {
    return std::nullopt;
  }
  // With no order asked for and no schema (and so no override below either),
  // the run only gathers the keys under their first keys; where that moves
  // nothing, the paths are not built.
  if (!asked.order && !override && !place.schema && !context.source_schema()) {
    if (key_values_keep_grouping(tape, key_values, context.toml_version)) return std::nullopt;
  }

  // The steps of all paths in one list; each entry names its part of it.
  // The steps are counted first, so that neither their list nor the key
  // table's ends are copied while growing.
  std::size_t step_count = 0;
  for (const std::uint32_t node : key_values) {
    if (const std::optional<ast::Keys> keys = ast::KeyValue(tape, node).keys()) {
      for ([[maybe_unused]] const parser::SyntaxElement key : keys->key_nodes()) ++step_count;
    }
  }
  KeyTable keys;
  keys.reserve(key_values.size(), step_count);
  std::vector<KeyStep> steps;
  steps.reserve(step_count);
  std::vector<TableKeysOrderEntry> entries;
  entries.reserve(key_values.size());
  for (const std::uint32_t node : key_values) {
    const auto first = static_cast<std::uint32_t>(steps.size());
    if (auto texts = ast::collect_key_texts(tape, node, context.toml_version)) {
      for (const std::string& text : *texts) steps.push_back(keys.key_step(text));
    }
    entries.push_back({first, static_cast<std::uint32_t>(steps.size()) - first});
  }
  keys.drop_index();
  return order_table_keys(context, keys, steps, entries, place.path, place.value, place.schema, nullptr,
                          asked.order);
}

namespace {

// A body group's key-values as tape nodes, and the commas written after some
// of them (which a body holds only in error), by position.
struct BodyGroupNodes {
  std::vector<std::uint32_t> key_values;
  std::vector<std::pair<std::uint32_t, ast::Comma>> commas;  // ascending positions

  explicit BodyGroupNodes(const ast::KeyValueGroup& group) {
    ast::ChildIter iter(group);
    while (const auto pair = ast::next_key_value_with_comma(iter)) {
      if (pair->comma) commas.emplace_back(static_cast<std::uint32_t>(key_values.size()), *pair->comma);
      key_values.push_back(pair->key_value.index());
    }
  }

  const ast::Comma* comma(std::uint32_t position) const {
    if (commas.empty()) return nullptr;
    const auto found = std::lower_bound(commas.begin(), commas.end(), position,
                                        [](const auto& comma, std::uint32_t p) { return comma.first < p; });
    return found != commas.end() && found->first == position ? &found->second : nullptr;
  }
};

}  // namespace

Changes table_keys_order_change(const EditContext& context, const ast::KeyValueGroup& group,
                                const EditPlace& place, const std::optional<SortOptions>& directive) {
  const parser::SyntaxTape& tape = group.tape();
  const BodyGroupNodes nodes(group);
  const std::vector<std::uint32_t>& key_values = nodes.key_values;
  const auto order = key_values_order(context, tape, key_values, place, directive);
  if (!order || !is_permutation_of_count(*order, key_values.size())) return {};
  bool moved = false;
  for (std::uint32_t i = 0; i < order->size(); ++i) moved = moved || (*order)[i] != i;
  if (!moved) return {};

  Reorder reorder;
  reorder.items.reserve(key_values.size() + nodes.commas.size());
  // The reorder parts two items only where neither has white space or a
  // comma at the meeting point. A key-value that ends in a comma (written
  // after it in a body, which moves with it), or in a comment that ends in
  // white space or a comma, is then followed by a line break of its own where
  // the next key-value does not start a line.
  Changes line_breaks;
  for (std::size_t p = 0; p < order->size(); ++p) {
    const std::uint32_t key_value = key_values[(*order)[p]];
    const ast::Comma* comma = nodes.comma((*order)[p]);
    reorder.items.push_back({tape.span(key_value), lexer::SyntaxKind::KEY_VALUE});
    if (comma) reorder.items.push_back({comma->span(), lexer::SyntaxKind::COMMA});
    if (p + 1 == order->size()) continue;
    const std::string_view next = tape.source().substr(tape.span(key_values[(*order)[p + 1]]).start);
    if (next.starts_with('\n') || next.starts_with("\r\n")) continue;
    const text::Span end = comma ? comma->span() : tape.span(key_value);
    const bool open_end = comma ? !trailing_comment(tape, comma->index())
                                : ends_in_comment_read_as_separated(tape, key_value);
    if (open_end || (comma && ends_in_comment_read_as_separated(tape, comma->index()))) {
      line_breaks.push_back(Insert{std::nullopt, "\n", end});
    }
  }
  const ast::Comma* last_comma = nodes.comma(static_cast<std::uint32_t>(key_values.size() - 1));
  reorder.region = {tape.span(key_values.front()).start,
                    last_comma ? last_comma->span().end : tape.span(key_values.back()).end};
  Changes changes;
  changes.push_back(std::move(reorder));
  append_changes(changes, std::move(line_breaks));
  return changes;
}

AccessorPath key_value_path(const ast::KeyValue& key_value, text::TomlVersion version) {
  AccessorPath path;
  if (auto texts = ast::collect_key_texts(key_value.tape(), key_value.index(), version)) {
    path.reserve(texts->size());
    for (std::string& text : *texts) path.emplace_back(std::move(text));
  }
  return path;
}

bool keys_stay_as_written(std::optional<TableKeysOrder> order, const CurrentSchema* schema, bool one_key_each) {
  return !order && !schema && one_key_each;
}

bool has_one_key(const ast::KeyValue& key_value) {
  const std::optional<ast::Keys> keys = key_value.keys();
  return keys && keys->key_count() == 1;
}

bool is_permutation_of_count(std::span<const std::uint32_t> order, std::size_t count) {
  if (order.size() != count) return false;
  std::vector<bool> seen(count, false);
  for (const std::uint32_t i : order) {
    if (i >= count || seen[i]) return false;
    seen[i] = true;
  }
  return true;
}

}  // namespace varno::editor
