#include "varno-ast-syntax/header_index.hpp"

#include <algorithm>
#include <forward_list>
#include <string>
#include <string_view>

#include "platform/text_hash.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"

namespace varno::ast {
namespace {

using PathId = std::uint32_t;

// The path ids by (parent id, last key text): open addressing with linear
// probing over 4-byte ids, at most half full, so that a lookup costs one hash
// and a probe or two and a new path no allocation of its own. The key, parent
// and hash of each path sit in a list by id, which the slots are rebuilt from
// when they grow: the old slots go before the new ones are made.
class PathTable {
 public:
  PathTable() { keys_.emplace_back(); }  // id 0, the empty path, is never stored

  // The id of the path, or `next_id` after recording it under that id;
  // `inserted` tells which. Ids are recorded in order from 1.
  PathId find_or_add(PathId parent, std::string_view last_key, PathId next_id, bool& inserted) {
    if (2 * keys_.size() > slots_.size()) grow();
    const std::uint64_t hash = platform::text_hash(last_key) ^ (static_cast<std::uint64_t>(parent) * 0xC2B2AE3D27D4EB4Full);
    const auto folded = static_cast<std::uint32_t>(hash ^ (hash >> 32));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = folded & mask;; at = (at + 1) & mask) {
      const PathId id = slots_[at];
      if (id == 0) {
        slots_[at] = next_id;
        keys_.push_back(PathKey{last_key, folded, parent});
        inserted = true;
        return next_id;
      }
      const PathKey& key = keys_[id];
      if (key.hash == folded && key.parent == parent && key.last_key == last_key) {
        inserted = false;
        return id;
      }
    }
  }

 private:
  struct PathKey {
    std::string_view last_key;
    std::uint32_t hash = 0;
    PathId parent = 0;
  };

  void grow() {
    const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
    std::vector<PathId>().swap(slots_);
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (PathId id = 1; id < keys_.size(); ++id) {
      std::size_t at = keys_[id].hash & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = id;
    }
  }

  std::vector<PathId> slots_;   // 0 for a free slot
  std::vector<PathKey> keys_;   // by id
};

// header_key_text, inline for the index's build.
[[gnu::always_inline]] inline std::optional<std::string_view> index_key_text(const parser::SyntaxTape& tape,
                                                                           std::uint32_t key,
                                                                           std::forward_list<std::string>& owned) {
  // A key node opens with its own token, as a rule: the search is for the others.
  const std::uint32_t token = key + 1 < tape.subtree_end(key) && tape.is_token(key + 1) &&
                                      tape.kind(key + 1) == tape.kind(key) && !tape.is_token(key)
                                  ? key + 1
                                  : text_node_token(tape, key);
  const std::string_view text = tape.source_text(token);
  if (is_plain_bare_key(tape, token, text)) return text;
  toml_text::DecodedText decoded = decode_token_text(tape, token, text::TomlVersion::V1_1_0);
  if (decoded.has_error()) return std::nullopt;
  if (!decoded.is_owned()) return decoded.text();
  return owned.emplace_front(std::move(decoded).to_string());
}

// A complete header whose run of nested headers is still open.
struct OpenRun {
  std::uint32_t entry;  // position in the index's entries
  PathId last_id;
  std::uint32_t key_count;
};

}  // namespace

// One walk over the root's headers (the index's build).
class HeaderIndexBuilder {
 public:
  explicit HeaderIndexBuilder(const parser::SyntaxTape& tape) : tape_(tape) {
    paths_.reserve(16);
    paths_.emplace_back();  // the empty path
  }

  HeaderIndex build() {
    // The lists are given their room first: grown by doubling from empty, a
    // long run of short headers (`[[a]]` after `[[a]]`) would keep up to twice
    // the room it uses beside the tape. Each header has an entry and, as a
    // rule, a key or two; only headers of more keys grow the key list again.
    std::uint32_t headers = 0;
    for (const std::uint32_t child : tape_.children(0)) {
      const SyntaxKind kind = tape_.kind(child);
      headers += kind == SyntaxKind::TABLE || kind == SyntaxKind::ARRAY_OF_TABLE ? 1 : 0;
    }
    index_.entries_.reserve(headers);
    index_.indices_.reserve(headers + headers / 4);
    for (const std::uint32_t child : tape_.children(0)) {
      const SyntaxKind kind = tape_.kind(child);
      if (kind != SyntaxKind::TABLE && kind != SyntaxKind::ARRAY_OF_TABLE) continue;
      const std::optional<Keys> keys = header_keys(child, kind);
      if (!keys) continue;
      handle(child, kind == SyntaxKind::ARRAY_OF_TABLE, *keys);
    }
    close_runs_before(std::nullopt);
    return std::move(index_);
  }

 private:
  std::optional<Keys> header_keys(std::uint32_t header, SyntaxKind kind) const {
    if (kind == SyntaxKind::TABLE) return Table(tape_, header).keys();
    return ArrayOfTable(tape_, header).keys();
  }

  void handle(std::uint32_t header, bool array_of_tables, const Keys& keys) {
    // 1. Key ids.
    ids_.clear();
    std::uint32_t key_count = 0;
    for (const SyntaxElement key : keys.key_nodes()) {
      ++key_count;
      const std::optional<std::string_view> text = index_key_text(tape_, key.index, owned_texts_);
      if (!text) continue;
      ids_.push_back(path_id(ids_.empty() ? 0 : ids_.back(), *text));
    }
    const auto decoded_count = static_cast<std::uint32_t>(ids_.size());
    const bool complete = key_count > 0 && decoded_count == key_count;

    // 2. The element counts of the path's prefixes, before this header counts.
    const auto first_index = static_cast<std::uint32_t>(index_.indices_.size());
    // Past its first room the list grows by half, not twice: the index
    // stays beside the tape while the document is edited.
    std::vector<std::uint32_t>& indices = index_.indices_;
    if (indices.capacity() - indices.size() < key_count) {
      indices.reserve(std::max<std::size_t>(indices.size() + key_count, indices.capacity() + indices.capacity() / 2));
    }
    for (std::uint32_t j = 0; j < key_count; ++j) {
      index_.indices_.push_back(j < decoded_count ? paths_[ids_[j]].count : 0);
    }

    // 3. One more element of this array of tables; the arrays below it start
    //    afresh in the new element.
    if (array_of_tables && complete) {
      const PathId path = ids_.back();
      for (const PathId below : paths_[path].counted_below) paths_[below].count = 0;
      paths_[path].counted_below.clear();
      if (paths_[path].count++ == 0) {
        for (PathId above = paths_[path].parent; above != 0; above = paths_[above].parent) {
          paths_[above].counted_below.push_back(path);
        }
      }
    }

    // 4. Depth within the group of headers with the same first key.
    std::uint32_t depth = 0;
    const bool same_group = previous_ && previous_->first_id && decoded_count > 0 &&
                            *previous_->first_id == ids_.front();
    if (same_group) {
      const std::uint32_t prefixes = complete ? decoded_count - 1 : decoded_count;
      for (std::uint32_t j = 0; j < prefixes; ++j) depth += paths_[ids_[j]].in_group ? 1 : 0;
    } else {
      for (const PathId path : group_paths_) paths_[path].in_group = false;
      group_paths_.clear();
    }
    if (complete && !paths_[ids_.back()].in_group) {
      paths_[ids_.back()].in_group = true;
      group_paths_.push_back(ids_.back());
    }

    // 5. The entry, its run still open.
    const auto entry = static_cast<std::uint32_t>(index_.entries_.size());
    index_.entries_.push_back({header, -1, depth, first_index});

    // 6. Close the runs of the headers that are not ancestors of this one: B
    //    is an ancestor when its k keys are a proper prefix of this header's,
    //    that is when this header's k-th id is B's last id.
    close_runs_before(Ancestry{key_count, decoded_count});
    if (complete) open_runs_.push_back({entry, ids_.back(), key_count});
    previous_ = Previous{header, decoded_count > 0 ? std::optional<PathId>(ids_.front()) : std::nullopt};
  }

  struct Ancestry {
    std::uint32_t key_count;
    std::uint32_t decoded_count;
  };

  // Pops the open runs that the next header (none: the end) does not extend;
  // each ends at the header handled last, unless that is itself.
  void close_runs_before(std::optional<Ancestry> next) {
    while (!open_runs_.empty()) {
      const OpenRun& run = open_runs_.back();
      if (next && run.key_count < next->key_count && run.key_count <= next->decoded_count &&
          ids_[run.key_count - 1] == run.last_id) {
        return;
      }
      HeaderIndex::Entry& entry = index_.entries_[run.entry];
      if (previous_ && entry.header != previous_->header) {
        entry.last_descendant = static_cast<std::int32_t>(previous_->header);
      }
      open_runs_.pop_back();
    }
  }

  PathId path_id(PathId parent, std::string_view last_key) {
    bool inserted = false;
    const PathId id = path_ids_.find_or_add(parent, last_key, static_cast<PathId>(paths_.size()), inserted);
    if (inserted) paths_.push_back(PathRecord{parent, 0, false, {}});
    return id;
  }

  struct Previous {
    std::uint32_t header;
    std::optional<PathId> first_id;
  };

  const parser::SyntaxTape& tape_;
  HeaderIndex index_;

  // What the builder keeps of one path id.
  struct PathRecord {
    PathId parent = 0;        // the id of the path without its last key
    std::uint32_t count = 0;  // array-of-tables elements so far
    bool in_group = false;    // a complete header of the current group has this path
    // The ids below it whose counts went from 0 to 1 since it last cleared
    // them (clearing is then linear in what was counted).
    std::vector<PathId> counted_below;
  };

  PathTable path_ids_;
  // Decoded key texts the path keys view; a list, which makes no allocation
  // while empty (most keys view the tape's text) and never moves its texts.
  std::forward_list<std::string> owned_texts_;
  std::vector<PathRecord> paths_;        // per id
  std::vector<PathId> group_paths_;      // the ids marked `in_group`
  std::vector<OpenRun> open_runs_;
  std::vector<PathId> ids_;              // the ids of the header being handled
  std::optional<Previous> previous_;
};

std::optional<std::string_view> header_key_text(const parser::SyntaxTape& tape, std::uint32_t key,
                                                std::forward_list<std::string>& owned) {
  return index_key_text(tape, key, owned);
}

ArrayOfTablesHeads::ArrayOfTablesHeads(const parser::SyntaxTape& tape)
    : next_(1), end_(tape.subtree_end(0)) {}

bool ArrayOfTablesHeads::may_name_array_of_tables(const parser::SyntaxTape& tape, std::uint32_t first_key) {
  std::forward_list<std::string> owned;
  const std::optional<std::string_view> text = header_key_text(tape, first_key, owned);
  if (!text || heads_.contains(*text)) return true;
  // The headers not read yet, up to the first that opens with this key.
  while (next_ < end_) {
    const std::uint32_t child = next_;
    next_ = tape.subtree_end(child);
    if (tape.kind(child) != SyntaxKind::ARRAY_OF_TABLE) continue;
    const std::optional<Keys> keys = ArrayOfTable(tape, child).keys();
    if (!keys) continue;
    for (const SyntaxElement key : keys->key_nodes()) {
      // The first key's raw text, when it is the previous head's, adds
      // nothing: a run of [[package]] decodes one.
      const std::string_view raw = tape.source_text(key.index);
      if (raw == last_raw_) break;
      last_raw_ = raw;
      // A header whose first key does not decode is never complete, so it
      // counts no array of tables.
      const std::optional<std::string_view> head = header_key_text(tape, key.index, owned_);
      if (!head) break;
      heads_.insert(*head);
      if (*head == *text) return true;
      break;
    }
  }
  return false;
}

HeaderIndex HeaderIndex::build(const parser::SyntaxTape& tape) { return HeaderIndexBuilder(tape).build(); }

HeaderInfo HeaderIndex::find(std::uint32_t header) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), header,
                                      [](const Entry& entry, std::uint32_t index) { return entry.header < index; });
  if (found == entries_.end() || found->header != header) return {};
  HeaderInfo info;
  if (found->last_descendant >= 0) info.last_descendant_header = static_cast<std::uint32_t>(found->last_descendant);
  const std::uint32_t end = found + 1 == entries_.end() ? static_cast<std::uint32_t>(indices_.size()) : found[1].first_index;
  info.array_of_tables_indices = std::span<const std::uint32_t>(indices_).subspan(found->first_index, end - found->first_index);
  info.depth = found->depth;
  return info;
}

HeaderInfo HeaderIndex::lookup(const parser::SyntaxTape& tape, std::uint32_t header) {
  const HeaderIndex& index = tape.header_index().get_or_build<HeaderIndex>([&] { return build(tape); });
  return index.find(header);
}

void HeaderIndex::release(const parser::SyntaxTape& tape) { tape.header_index().reset(); }

namespace {

// The steps of a header's path, each handed to `take_key` (a key's text) or
// `take_index` (an element's position) in order; false when the header's
// keys cannot be read.
template <class TakeKey, class TakeIndex>
bool read_header_path(const SyntaxTape& tape, std::uint32_t header, bool indexed, text::TomlVersion version,
                      std::forward_list<std::string>& owned, TakeKey take_key, TakeIndex take_index) {
  const bool array_of_tables = tape.kind(header) == SyntaxKind::ARRAY_OF_TABLE;
  const std::optional<Keys> keys = array_of_tables ? ArrayOfTable(tape, header).keys() : Table(tape, header).keys();
  if (!keys) return false;
  const HeaderInfo info = indexed ? HeaderIndex::lookup(tape, header) : HeaderInfo{};
  const std::uint32_t count = array_of_tables ? keys->key_count() : 0;
  if (array_of_tables && count == 0) {
    take_index(0);
    return true;
  }
  std::uint32_t position = 0;
  for (const SyntaxElement key : keys->key_nodes()) {
    take_key(key_text_view(tape, key.index, version, owned));
    const std::uint32_t entry =
        position < info.array_of_tables_indices.size() ? info.array_of_tables_indices[position] : 0;
    // The last key of an array-of-tables header opens the element it names;
    // any other key that names an array of tables leads to its newest one.
    if (array_of_tables && position + 1 == count) {
      take_index(entry);
    } else if (entry != 0) {
      take_index(entry - 1);
    }
    ++position;
  }
  return true;
}

std::optional<std::vector<accessor::Accessor>> accessors_of(const SyntaxTape& tape, std::uint32_t header,
                                                            text::TomlVersion version) {
  std::vector<accessor::Accessor> path;
  std::forward_list<std::string> owned;
  const bool read = read_header_path(
      tape, header, true, version, owned, [&](std::string_view key) { path.emplace_back(std::string(key)); },
      [&](std::uint32_t index) { path.emplace_back(index); });
  if (!read) return std::nullopt;
  return path;
}

}  // namespace

bool header_path_steps(const SyntaxTape& tape, std::uint32_t header, bool indexed, text::TomlVersion version,
                       std::vector<HeaderPathStep>& steps, std::forward_list<std::string>& owned) {
  steps.clear();
  return read_header_path(
      tape, header, indexed, version, owned, [&](std::string_view key) { steps.push_back({key, 0, false}); },
      [&](std::uint32_t index) { steps.push_back({{}, index, true}); });
}

std::optional<std::vector<accessor::Accessor>> Table::header_accessors(text::TomlVersion version) const {
  return accessors_of(tape(), index(), version);
}

std::optional<std::vector<accessor::Accessor>> ArrayOfTable::header_accessors(text::TomlVersion version) const {
  return accessors_of(tape(), index(), version);
}

}  // namespace varno::ast
