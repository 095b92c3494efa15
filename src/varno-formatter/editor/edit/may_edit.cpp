#include "varno-formatter/editor/edit/may_edit.hpp"

#include <algorithm>
#include <forward_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/mix_hash.hpp"
#include "platform/text_hash.hpp"
#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::editor {
namespace {

using lexer::SyntaxKind;

// A comment the edit reads: "#:" opens the document directive and the schema
// comment; a "varno:" directive matters only when it can name an order, and
// every spelling of the two order keys, "table-keys-order" and
// "array-values-order", holds one of their endings or an escape.
bool comment_may_edit(std::string_view comment) {
  if (comment.starts_with("#:")) return true;
  if (!ast::may_hold_varno_colon_directive(comment)) return false;
  const std::optional<ast::CommentDirectiveText> directive = ast::match_varno_colon_directive(comment, 0);
  if (!directive) return false;
  const std::string_view content = directive->content;
  return content.find("keys-order") != std::string_view::npos ||
         content.find("values-order") != std::string_view::npos || content.find('\\') != std::string_view::npos;
}

// The kinds of the key nodes of a KEYS node.
bool is_key_kind(SyntaxKind kind) {
  return kind == SyntaxKind::BARE_KEY || kind == SyntaxKind::BASIC_STRING || kind == SyntaxKind::LITERAL_STRING;
}

// The text of a token, read off its entry and the next one. Inlined: the
// readers call it once a key.
[[gnu::always_inline]] inline std::string_view token_text(const parser::SyntaxTape& tape, std::uint32_t token) {
  const text::Span span = tape.span(token);
  return tape.source().substr(span.start, span.end - span.start);
}

// The source text of a node.
std::string_view node_text(const parser::SyntaxTape& tape, std::uint32_t node) {
  const text::Span span = tape.span(node);
  return tape.source().substr(span.start, span.end - span.start);
}

// The text of a BARE_KEY node holding its token alone: the token's text,
// which is what decoding gives where the key decodes and what the keys order
// reads as written where it does not, so it is taken without either. None
// for any other key.
std::optional<std::string_view> bare_key_text(const parser::SyntaxTape& tape, std::uint32_t key) {
  const std::uint32_t token = key + 1;
  if (tape.kind(key) != SyntaxKind::BARE_KEY || tape.subtree_end(key) != token + 1 || !tape.is_token(token) ||
      tape.kind(token) != SyntaxKind::BARE_KEY) {
    return std::nullopt;
  }
  return token_text(tape, token);
}

// One step of a key path as the keys order compares them: a key by its
// decoded text, or an index of an array of tables.
struct Step {
  std::string_view key;
  std::uint32_t index = 0;
  bool is_index = false;

  friend bool operator==(const Step&, const Step&) = default;
};

using platform::mix_hash;

std::uint64_t step_hash(const Step& step) { return step.is_index ? mix_hash(step.index + 1) : platform::text_hash(step.key); }

// Key paths of one list, in order, kept flat.
class PathList {
 public:
  void clear() {
    steps_.clear();
    ends_.clear();
    owned_.clear();
  }
  std::size_t size() const { return ends_.size(); }
  std::span<const Step> operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::span<const Step>(steps_).subspan(start, ends_[i] - start);
  }

  // The text of a key node as the edit takes it: decoded, or as written when
  // it does not decode.
  void add_key(const parser::SyntaxTape& tape, std::uint32_t key, text::TomlVersion version) {
    steps_.push_back({key_text(tape, key, version), 0, false});
  }
  // That text alone; a decoded text is kept as long as the list.
  std::string_view key_text(const parser::SyntaxTape& tape, std::uint32_t key, text::TomlVersion version) {
    if (const std::optional<std::string_view> bare = bare_key_text(tape, key)) return *bare;
    toml_text::DecodedText decoded = ast::text_node_text(tape, key, version);
    if (decoded.has_error()) return tape.source_text(key);
    if (decoded.is_owned()) return keep(std::move(decoded).to_string());
    return decoded.text();
  }
  // Keeps `text` as long as the list, for views of it.
  std::string_view keep(std::string text) { return owned_.emplace_front(std::move(text)); }
  void end_path() { ends_.push_back(steps_.size()); }
  // Drops every path but the last; the texts kept stay.
  void keep_last() {
    if (ends_.size() < 2) return;
    const std::size_t start = ends_[ends_.size() - 2];
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(start));
    ends_.front() = ends_.back() - start;
    ends_.erase(ends_.begin() + 1, ends_.end());
  }

 private:
  std::vector<Step> steps_;
  std::vector<std::size_t> ends_;
  std::forward_list<std::string> owned_;  // decoded texts the steps view; no allocation until one is kept
};

// A set of hashes, open-addressed, eight bytes a slot: the upper 48 bits of
// a hash and the generation that took the slot. Emptying the set moves to a
// new generation, so that many small checks after a large one cost only what
// they hold. Two hashes alike in their upper bits meet as a clash, which only
// ever says that paths move.
class HashSet {
 public:
  // Room for `count` hashes without growing.
  void reserve(std::size_t count) {
    std::size_t size = kMinSlots;
    while (size < count * 2) size *= 2;
    if (size > slots_.size()) rehash(size);
  }
  // False when `hash` is in the set already.
  bool insert(std::uint64_t hash) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? kMinSlots : slots_.size() * 2);
    std::uint64_t* const slots = slots_.data();
    const std::uint64_t generation = generation_;
    const std::uint64_t tag = hash >> kGenerationBits;
    const std::uint64_t entry = (tag << kGenerationBits) | generation;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(tag) & mask;
    for (std::uint64_t slot = slots[at]; (slot & kGenerationMask) == generation; slot = slots[at]) {
      if (slot == entry) return false;
      at = (at + 1) & mask;
    }
    slots[at] = entry;
    ++size_;
    return true;
  }
  bool contains(std::uint64_t hash) const {
    if (slots_.empty()) return false;
    const std::uint64_t tag = hash >> kGenerationBits;
    const std::uint64_t entry = (tag << kGenerationBits) | generation_;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(tag) & mask; taken(slots_[at]); at = (at + 1) & mask) {
      if (slots_[at] == entry) return true;
    }
    return false;
  }
  void clear() {
    size_ = 0;
    if (++generation_ <= kGenerationMask) return;
    std::fill(slots_.begin(), slots_.end(), 0);
    generation_ = 1;
  }

 private:
  static constexpr std::size_t kMinSlots = 64;
  static constexpr int kGenerationBits = 16;
  static constexpr std::uint64_t kGenerationMask = (std::uint64_t{1} << kGenerationBits) - 1;

  bool taken(std::uint64_t slot) const { return (slot & kGenerationMask) == generation_; }
  // The slots at `size`, the ones of this generation placed again.
  [[gnu::noinline]] void rehash(std::size_t size) {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (const std::uint64_t slot : old) {
      if (!taken(slot)) continue;
      std::size_t at = static_cast<std::size_t>(slot >> kGenerationBits) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<std::uint64_t> slots_;  // a power of two in size, at most half taken
  std::size_t size_ = 0;
  std::uint64_t generation_ = 1;  // never 0, which every new slot holds
};

// Whether grouping the paths level by level, as the keys order does when it
// has nothing to sort by, keeps them where they are. It does when at every
// level the paths that end there come before the longer ones, and the paths
// that share the next step stand together: no prefix opens again once a path
// without it followed. Prefixes are remembered by hash, so a clash can only
// say that the paths move. Where the paths are known to be those of a
// document free of errors, no later path extends a whole path: it is looked
// up but not remembered, which halves the set of a table of two-step keys.
class GroupingCheck {
 public:
  explicit GroupingCheck(bool free_of_errors = false) : free_of_errors_(free_of_errors) {}
  // The paths one at a time, each read against the one before it: `path`
  // after `previous` (empty for the first).
  void start() { opened_.clear(); }
  // Room for the prefixes of about `count` paths.
  void reserve(std::size_t count) { opened_.reserve(count); }
  bool follows(std::span<const Step> previous, std::span<const Step> path) {
    // Most paths are one key after a path that starts with another (or after
    // none): the set alone answers, without the walk below.
    if (path.size() == 1 && (previous.empty() || !(previous[0] == path[0]))) {
      if (prefix_hashes_.empty()) prefix_hashes_.resize(1);
      prefix_hashes_[0] = prefix_hash(0, path[0], 0);
      return free_of_errors_ ? !opened_.contains(prefix_hashes_[0]) : opened_.insert(prefix_hashes_[0]);
    }
    return follows_walked(previous, path);
  }

 private:
  // The hash of a path up to its step `k`, from the hash `before` of the
  // path up to the step before it. A first step's own hash is mixed already.
  static std::uint64_t prefix_hash(std::uint64_t before, const Step& step, std::size_t k) {
    return k == 0 ? step_hash(step) : mix_hash(before * 0x9E3779B97F4A7C15ull + step_hash(step) + k);
  }

  [[gnu::noinline]] bool follows_walked(std::span<const Step> previous, std::span<const Step> path) {
    std::size_t common = 0;
    const std::size_t shorter = std::min(previous.size(), path.size());
    while (common < shorter && previous[common] == path[common]) ++common;
    if (common == path.size() && previous.size() > common) return false;
    // The prefixes the path shares with the one before have their hashes
    // from it: only the steps after them are hashed.
    if (prefix_hashes_.size() < path.size()) prefix_hashes_.resize(path.size());
    std::uint64_t hash = common == 0 ? 0 : prefix_hashes_[common - 1];
    for (std::size_t k = common; k < path.size(); ++k) {
      hash = prefix_hash(hash, path[k], k);
      prefix_hashes_[k] = hash;
      const bool remembered = !free_of_errors_ || k + 1 < path.size();
      if (remembered ? !opened_.insert(hash) : opened_.contains(hash)) return false;
    }
    return true;
  }

  bool free_of_errors_;
  HashSet opened_;
  std::vector<std::uint64_t> prefix_hashes_;  // per step of the last path read: the hash of the path up to it
};

// The header paths met so far, as a tree: a node per key under its parent,
// and under an array of tables a node per element, of which the newest is
// open. An element is named by its node's id rather than by its position;
// two steps name the same element exactly when they name the same position,
// so paths compare alike either way. A node stands for one prefix of the
// paths, so a prefix was met before exactly when its node is there already.
class HeaderTree {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // The node under `parent` for `key`, and whether it is new.
  std::pair<std::uint32_t, bool> child(std::uint32_t parent, std::string_view key) {
    if ((edge_count_ + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = edge_hash(parent, key);
    const std::uint64_t tag = hash >> 32;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
      std::uint64_t& slot = slots_[at];
      if (slot == 0) {
        const std::uint32_t node = add_node();
        add_edge({key, parent, node});
        slot = (tag << 32) | edge_count_;
        return {node, true};
      }
      if ((slot >> 32) != tag) continue;
      const Edge& edge = this->edge((slot & 0xFFFFFFFFu) - 1);
      if (edge.parent == parent && edge.key == key) return {edge.node, false};
    }
  }
  // The newest element of the array of tables at `node`, or kNone.
  std::uint32_t open_element(std::uint32_t node) const { return open_[node]; }
  std::uint32_t add_element(std::uint32_t node) {
    const std::uint32_t element = add_node();
    open_[node] = element;
    return element;
  }

 private:
  // The edge from a parent under a key. The edges stand in blocks that never
  // move; a table open-addressed by the pair's hash finds them, each slot
  // eight bytes: the hash's upper half and the edge's number + 1 (0: free).
  struct Edge {
    std::string_view key;
    std::uint32_t parent = 0;
    std::uint32_t node = 0;
  };
  static std::uint64_t edge_hash(std::uint32_t parent, std::string_view key) {
    return mix_hash(parent) ^ platform::text_hash(key);
  }
  const Edge& edge(std::size_t number) const { return blocks_[number >> kBlockBits][number & (kBlock - 1)]; }
  void add_edge(const Edge& edge) {
    if ((edge_count_ & (kBlock - 1)) == 0) blocks_.push_back(std::make_unique<Edge[]>(kBlock));
    blocks_.back()[edge_count_ & (kBlock - 1)] = edge;
    ++edge_count_;
  }
  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t number = 0; number < edge_count_; ++number) {
      const Edge& edge = this->edge(number);
      const std::uint64_t hash = edge_hash(edge.parent, edge.key);
      std::size_t at = static_cast<std::size_t>(hash) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = ((hash >> 32) << 32) | (number + 1);
    }
  }
  std::uint32_t add_node() {
    open_.push_back(kNone);
    return static_cast<std::uint32_t>(open_.size() - 1);
  }

  static constexpr std::size_t kBlockBits = 8;
  static constexpr std::size_t kBlock = std::size_t{1} << kBlockBits;
  std::vector<std::unique_ptr<Edge[]>> blocks_;  // kBlock edges each
  std::size_t edge_count_ = 0;
  std::vector<std::uint64_t> slots_;        // a power of two in size, at most half taken
  std::vector<std::uint32_t> open_{kNone};  // per node; node 0 is the root
};

class MayEdit {
 public:
  static constexpr std::uint32_t kNoEntry = std::numeric_limits<std::uint32_t>::max();

  MayEdit(const parser::Parsed& parsed, text::TomlVersion version)
      : tape_(parsed.tape), marks_(parsed.marks), version_(version) {}

  // What the edit may change: the pass over the tape and the dotted groups
  // tell whether anything below the headers may change; the headers are read
  // first where one of them is an array of tables or has a dotted key, else
  // after the pass, where it found a dotted header, and only once.
  EditReach reach() {
    const bool headers_first = headers_may_move();
    const bool headers = headers_first && headers_move();
    if (tape_may_edit() || groups_move()) return EditReach::Anything;
    if (headers || (!headers_first && check_headers_ && headers_move())) return EditReach::HeadersOnly;
    return EditReach::Nothing;
  }

 private:
  // The steps of a key-value's keys, onto `path`.
  void add_keys(const ast::Keys& keys, std::vector<Step>& path) {
    for (const parser::SyntaxElement key : keys.key_nodes()) {
      path.push_back({paths_.key_text(tape_, key.index, version_), 0, false});
    }
  }

  // The text of a key-value's keys where they are one bare key, as
  // `add_keys` would take it (bare_key_text), read straight off the entries:
  // the key-value's first node is its KEYS node, which holds a BARE_KEY node
  // and its token alone. None for any other keys.
  std::optional<std::string_view> single_bare_key(std::uint32_t key_value) const {
    // The key-value's entries, read in one span, as this runs for most
    // key-values of the groups looked at.
    const std::span<const parser::PackedEntry> entries =
        tape_.packed_entries(key_value, tape_.subtree_end(key_value));
    const auto count = static_cast<std::uint32_t>(entries.size());
    std::uint32_t keys = 1;
    while (keys < count && entries[keys].is_token()) ++keys;
    if (keys + 3 > count || entries[keys].kind() != SyntaxKind::KEYS || entries[keys].size() != 3) return std::nullopt;
    const parser::PackedEntry key = entries[keys + 1];
    const parser::PackedEntry token = entries[keys + 2];
    if (key.is_token() || key.kind() != SyntaxKind::BARE_KEY || key.size() != 2 || !token.is_token() ||
        token.kind() != SyntaxKind::BARE_KEY) {
      return std::nullopt;
    }
    const std::uint32_t end = keys + 3 < count ? entries[keys + 3].start() : tape_.end(key_value);
    return tape_.source().substr(token.start(), end - token.start());
  }

  // The key-values of a group (a body's, or one of an inline table's), in the
  // order the keys order reads them: the group's KEY_VALUE children. Each
  // path is checked as it ends against the one before, which is all that is
  // kept of them; a group of one key-value stays as it is.
  bool group_moves(std::uint32_t group) {
    paths_.clear();
    grouping_.start();
    previous_path_.clear();
    std::size_t count = 0;
    bool keeps = true;
    for (const std::uint32_t child : tape_.children(group)) {
      if (tape_.kind(child) != SyntaxKind::KEY_VALUE) continue;
      if (++count >= 2 && !keeps) return true;
      if (!keeps) continue;
      if (const std::optional<std::string_view> key = single_bare_key(child)) {
        // A path of one step, kept in place of the one before.
        const Step step{*key, 0, false};
        keeps = grouping_.follows(previous_path_, std::span<const Step>(&step, 1));
        previous_path_.resize(1);
        previous_path_.front() = step;
        continue;
      }
      current_path_.clear();
      if (const std::optional<ast::Keys> keys = ast::KeyValue(tape_, child).keys()) add_keys(*keys, current_path_);
      keeps = grouping_.follows(previous_path_, current_path_);
      std::swap(previous_path_, current_path_);
    }
    return count >= 2 && !keeps;
  }

  // Kept out of line: inlined, it grows the scan of the tape that calls it.
  [[gnu::noinline]] bool groups_move() {
    for (const std::uint32_t group : dotted_groups_) {
      if (group_moves(group)) return true;
    }
    return false;
  }

  // A header of the root is an array of tables or has more than one key:
  // the headers order could move one.
  bool headers_may_move() const {
    for (const std::uint32_t child : tape_.children(0)) {
      const SyntaxKind kind = tape_.kind(child);
      if (kind == SyntaxKind::ARRAY_OF_TABLE) return true;
      if (kind != SyntaxKind::TABLE) continue;
      const std::optional<ast::Keys> keys = ast::Table(tape_, child).keys();
      if (keys && keys->key_count() > 1) return true;
    }
    return false;
  }

  // The header paths as the headers order reads them, the elements of arrays
  // of tables among their steps, each read against the one before, which is
  // all that is kept of them. Grouping them, as the keys order does when it
  // has nothing to sort by, moves no header when no path is a proper prefix
  // of the one before and each opens, past the steps it shares with the one
  // before, only prefixes never met: the header tree tells which were. A
  // prefix ending in an element of an array of tables named by a key is not
  // asked about: every path through that array names its newest element, so
  // one that comes back to an element after leaving it comes back to the
  // array's own prefix first, which is. A key that does not decode under the
  // version in force leaves the question to the editor.
  //
  // The path before and the one being read share one list: a step that
  // matches the one of the path before at its place is kept, and where the
  // path leaves that one, the rest of it is cut off. A shared step leads to
  // the node the path before reached, found without looking it up.
  bool headers_move() {
    HeaderTree tree;
    header_path_.clear();
    std::string_view previous_keys;  // the text of the header before's keys, if it has any
    bool empty_element_met = false;
    for (const std::uint32_t child : tape_.children(0)) {
      const SyntaxKind kind = tape_.kind(child);
      if (kind != SyntaxKind::TABLE && kind != SyntaxKind::ARRAY_OF_TABLE) continue;
      const bool array_of_tables = kind == SyntaxKind::ARRAY_OF_TABLE;
      read_ = 0;
      sharing_ = true;
      const std::uint32_t keys = keys_child(child);
      if (keys == kNoEntry) {
        previous_keys = {};
      } else {
        const std::uint32_t keys_end = tape_.subtree_end(keys);
        const std::string_view keys_text = node_text(tape_, keys);
        std::uint32_t node = 0;
        bool any = false;      // a key was read
        bool pending = false;  // the element step below the key read last is still to take
        std::uint32_t from = keys + 1;
        // Keys written as the header before wrote all of its keys are its
        // keys: the path so far is that header's, taken whole. Where they go
        // on past a dot, the rest is read from there; where they are all,
        // only the last key's element is left to take.
        if (!previous_keys.empty() && !header_path_.empty() && keys_text.starts_with(previous_keys)) {
          if (keys_text.size() == previous_keys.size()) {
            read_ = header_path_.size();
            if (header_path_[read_ - 1].element) --read_;
            node = header_path_[read_ - 1].node;
            any = true;
            from = keys_end;
          } else if (keys_text[previous_keys.size()] == '.') {
            read_ = header_path_.size();
            node = header_path_.back().node;
            any = true;
            const std::uint32_t dot = tape_.start(keys) + static_cast<std::uint32_t>(previous_keys.size());
            const auto at_dot = [dot](const parser::PackedEntry& entry) { return entry.start() >= dot; };
            from = tape_.next_packed_where(keys + 1, at_dot);
          }
        }
        previous_keys = keys_text;
        for (std::uint32_t key = next_key_token(from, keys_end); key != kNoEntry;
             key = next_key_token(key + 1, keys_end)) {
          // The element below the key before: the open one of an array of
          // tables standing there. The last key of an array of tables'
          // header opens a new one instead, below.
          if (pending) node = open_element_step(tree, node);
          const std::optional<std::uint32_t> next = key_step(tree, node, key);
          if (!next) return true;
          node = *next;
          any = true;
          pending = true;
        }
        if (!any && array_of_tables) {
          // No keys: an element of its own, the same for every such header.
          if (!take_step({{}, HeaderTree::kNone, true, false})) {
            if (empty_element_met) return true;
            empty_element_met = true;
          }
        } else if (any && array_of_tables) {
          node = tree.add_element(node);
          take_step({{}, node, true, false});
        } else if (any) {
          open_element_step(tree, node);
        }
      }
      if (sharing_ && header_path_.size() > read_) return true;
      header_path_.resize(read_);
    }
    return false;
  }

  // One step of a header path: a key by its text, or an element of an array
  // of tables, and the tree node it leads to. `plain` marks a key read as a
  // plain bare key, whose text is its token's own.
  struct HeaderStep {
    std::string_view key;
    std::uint32_t node = 0;
    bool element = false;
    bool plain = false;

    bool same_step(const HeaderStep& other) const {
      return element == other.element && (element ? node == other.node : key == other.key);
    }
  };

  // Takes `step` as the next step of the path being read; true when the
  // path before has it at that place and shares every step before it.
  // Inlined: it runs for most steps.
  [[gnu::always_inline]] bool take_step(const HeaderStep& step) {
    if (sharing_ && read_ < header_path_.size() && header_path_[read_].same_step(step)) {
      ++read_;
      return true;
    }
    if (sharing_) {
      header_path_.resize(read_);
      sharing_ = false;
    }
    header_path_.push_back(step);
    ++read_;
    return false;
  }

  // The step into the open element of an array of tables at `node`, where
  // one stands: the node the path goes on from.
  std::uint32_t open_element_step(HeaderTree& tree, std::uint32_t node) {
    const std::uint32_t element = tree.open_element(node);
    if (element == HeaderTree::kNone) return node;
    take_step({{}, element, true, false});
    return element;
  }

  // The step of the key whose token is `token` below `node`: the node it
  // leads to, or none where a prefix is met again or the key does not
  // decode. A plain bare key whose token reads as the plain key of the path
  // before at this place is that step, taken without checking or hashing its
  // text again.
  std::optional<std::uint32_t> key_step(HeaderTree& tree, std::uint32_t node, std::uint32_t token) {
    const SyntaxKind kind = tape_.kind(token);
    const std::string_view raw = token_text(tape_, token);
    if (kind == SyntaxKind::BARE_KEY && sharing_ && read_ < header_path_.size()) {
      const HeaderStep& before = header_path_[read_];
      if (before.plain && before.key == raw) {
        ++read_;
        return before.node;
      }
    }
    HeaderStep step{raw, 0, false, ast::is_plain_bare_key(tape_, token, raw)};
    if (!step.plain) {
      toml_text::DecodedText decoded = ast::decode_token_text(tape_, token, version_);
      if (decoded.has_error()) return std::nullopt;
      step.key = decoded.is_owned() ? paths_.keep(std::move(decoded).to_string()) : decoded.text();
    }
    if (sharing_ && read_ < header_path_.size() && header_path_[read_].same_step(step)) {
      ++read_;
      return header_path_[read_ - 1].node;
    }
    const auto [next, added] = tree.child(node, step.key);
    if (!added) return std::nullopt;
    step.node = next;
    take_step(step);
    return next;
  }

  // The KEYS child of a header, or kNoEntry.
  std::uint32_t keys_child(std::uint32_t header) const {
    const std::uint32_t end = tape_.subtree_end(header);
    for (std::uint32_t child = header + 1; child < end; child = tape_.subtree_end(child)) {
      if (!tape_.is_token(child) && tape_.kind(child) == SyntaxKind::KEYS) return child;
    }
    return kNoEntry;
  }

  // The token of the first key from `from` on in a KEYS node ending at
  // `end`, or kNoEntry. A KEYS node holds key nodes, dots and spaces alone,
  // and a key node its own token, so the entries are scanned as they lie, up
  // to the bracket that closes the header at the latest.
  std::uint32_t next_key_token(std::uint32_t from, std::uint32_t end) const {
    const std::uint32_t at = tape_.next_where(from, [](SyntaxKind kind, parser::ElementFlag flag) {
      if (flag == parser::ElementFlag::Node) return false;
      return is_key_kind(kind) || kind == SyntaxKind::BRACKET_END || kind == SyntaxKind::DOUBLE_BRACKET_END;
    });
    return at < end && is_key_kind(tape_.kind(at)) ? at : kNoEntry;
  }

  // The comma rule moves a comment or adds a comma in one of the groups.
  bool commas_change(std::vector<std::vector<CommaItem>>& groups) {
    constexpr std::size_t kEveryItem = std::numeric_limits<std::size_t>::max();
    return !comma_first_pass(tape_, groups, kEveryItem, [](const CommaItem&, std::size_t) { return Changes{}; })
                .empty();
  }

  bool commas_change_in(std::uint32_t container) {
    std::vector<std::vector<CommaItem>> groups = tape_.kind(container) == SyntaxKind::ARRAY
                                                     ? array_value_groups(ast::Array(tape_, container))
                                                     : inline_table_key_value_groups(ast::InlineTable(tape_, container));
    return commas_change(groups);
  }

  // Whether one of the comments from `first` on, before `end`, may be the
  // trailing comment of an item, the last token of its node: the only kind
  // the comma rule moves, and, with no comma missing, all it changes. An
  // item's node ends in its value, so a comment that follows a comma or an
  // opening bracket, past spaces, line breaks and comments, ends none.
  bool may_end_an_item(std::vector<std::uint32_t>::const_iterator first, std::uint32_t end) const {
    for (auto at = first; at != marks_.comments.end() && *at < end; ++at) {
      if (!follows_a_separator(*at)) return true;
    }
    return false;
  }

  bool follows_a_separator(std::uint32_t comment) const {
    for (std::uint32_t entry = comment; entry-- > 0;) {
      if (!tape_.is_token(entry)) continue;
      const SyntaxKind kind = tape_.kind(entry);
      if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK || kind == SyntaxKind::COMMENT) continue;
      return kind == SyntaxKind::COMMA || kind == SyntaxKind::BRACKET_START || kind == SyntaxKind::BRACE_START;
    }
    return true;
  }

  // Whether the KEYS node at `keys` holds more than one key node.
  bool has_dotted_keys(std::uint32_t keys) const {
    std::uint32_t count = 0;
    for (const std::uint32_t child : tape_.children(keys)) {
      if (!tape_.is_token(child) && is_key_kind(tape_.kind(child)) && ++count == 2) return true;
    }
    return false;
  }

  // A dotted key: its key-value's group is to be checked; a header's makes
  // the headers checked. True where its key-value stands in no group of
  // key-values.
  bool note_dotted_keys(const parser::TapeMarks::Keys& keys) {
    if (keys.parent == parser::TapeMarks::kNone) return false;
    const SyntaxKind parent = tape_.kind(keys.parent);
    if (parent == SyntaxKind::TABLE || parent == SyntaxKind::ARRAY_OF_TABLE) {
      check_headers_ = true;
      return false;
    }
    if (parent != SyntaxKind::KEY_VALUE) return false;
    if (keys.grandparent == parser::TapeMarks::kNone) return true;
    const std::uint32_t group = keys.grandparent;
    const SyntaxKind group_kind = tape_.kind(group);
    if (group_kind != SyntaxKind::KEY_VALUE_GROUP && group_kind != SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP) return true;
    if (dotted_groups_.empty() || dotted_groups_.back() != group) dotted_groups_.push_back(group);
    return false;
  }

  // Reads what the parser noted while it wrote the tape, not the tape
  // itself: the comments, a missing comma, the arrays and inline tables
  // that hold a comment (a trailing comment of an item is the last token of
  // the item's node, so inside the container), whose comma groups the comma
  // rule may change, and the KEYS nodes that may hold dotted keys, whose
  // groups are noted for the grouping check. An array of tables makes the
  // headers checked first (headers_may_move), so it asks for nothing here.
  bool tape_may_edit() {
    const std::vector<std::uint32_t>& comments = marks_.comments;
    for (const std::uint32_t comment : comments) {
      if (comment_may_edit(tape_.source_text(comment))) return true;
    }
    if (marks_.comma_missing) return true;
    // Both lists are in tape order: the first comment after each container's
    // own entry moves only forward.
    auto inside = comments.begin();
    for (const std::uint32_t container : marks_.containers) {
      while (inside != comments.end() && *inside <= container) ++inside;
      if (inside == comments.end()) break;
      // That comment lies inside the container.
      const std::uint32_t end = tape_.subtree_end(container);
      if (*inside >= end) continue;
      if (may_end_an_item(inside, end) && commas_change_in(container)) return true;
    }
    for (const parser::TapeMarks::Keys& keys : marks_.keys) {
      if (tape_.kind(keys.keys) != SyntaxKind::KEYS || !has_dotted_keys(keys.keys)) continue;
      if (note_dotted_keys(keys)) return true;
    }
    return false;
  }

  const parser::SyntaxTape& tape_;
  const parser::TapeMarks& marks_;
  text::TomlVersion version_;
  std::vector<std::uint32_t> dotted_groups_;  // key-value groups holding a dotted key
  std::vector<HeaderStep> header_path_;       // the header path before, as far as the one being read shares it
  std::size_t read_ = 0;                      // the steps of the header path being read
  bool sharing_ = true;                       // all of them are the ones of the path before at their place
  bool check_headers_ = false;                // a header has more than one step
  PathList paths_;                   // the decoded key texts the paths view
  std::vector<Step> previous_path_;  // the paths of a group being checked: the one before
  std::vector<Step> current_path_;   // and the one read now
  GroupingCheck grouping_;
};

}  // namespace

EditReach edit_reach_without_schema(const parser::Parsed& parsed, text::TomlVersion version) {
  return MayEdit(parsed, version).reach();
}

bool values_unread_without_schema(std::string_view source) {
  // An escape, the most common of the three, is looked for first.
  return source.find('\\') == std::string_view::npos && source.find("#:") == std::string_view::npos &&
         source.find("values-order") == std::string_view::npos;
}

bool key_values_keep_grouping(const parser::SyntaxTape& tape, std::span<const std::uint32_t> key_values,
                              text::TomlVersion version) {
  // Each path is checked as it ends against the one before, which is all
  // that is kept of them. A path of dotted keys mostly adds one prefix not
  // met before (its last but one), so the set is sized for one a path up
  // front and grows only past that.
  PathList paths;
  GroupingCheck grouping(true);
  grouping.start();
  grouping.reserve(key_values.size() + 1);
  for (const std::uint32_t node : key_values) {
    if (const std::optional<ast::Keys> keys = ast::KeyValue(tape, node).keys()) {
      for (const parser::SyntaxElement key : keys->key_nodes()) paths.add_key(tape, key.index, version);
    }
    paths.end_path();
    const std::size_t size = paths.size();
    if (!grouping.follows(size >= 2 ? paths[size - 2] : std::span<const Step>(), paths[size - 1])) return false;
    paths.keep_last();
  }
  return true;
}

}  // namespace varno::editor
