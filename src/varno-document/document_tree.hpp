#pragma once
// The document tree: what a TOML document means, as opposed to how it is
// written. Its root table maps keys to tables, arrays and scalars; every value
// remembers the source bytes it was read from and the key and value directive
// comments ("# varno: ...") written next to it. Each header, key-value and
// array-of-tables element becomes a little tree first, which is then merged
// into the tree built so far (tree_merge.hpp); duplicate and conflicting
// definitions are detected during that merge.
//
// Keys and string values point into the source text or into the pool of
// decoded texts that came with its parse; neither may be freed while the tree
// is alive.
//
// Tables, arrays, entry lists and directive lists live in the tree's arena
// (tree_arena.hpp) and go with it: nothing in a tree has a destructor of its
// own, so a tree of any depth is released without a walk. A value is a small
// record, copied freely: a copy of a table or array value shares the table or
// array (copy_value makes an independent deep copy).
//
// Reading a tree: DocumentTreeValue::kind() and the as_* accessors give each
// value's record; a table's `entries` are its (key, value) pairs in the order
// their keys were first defined, and `find` looks a key text up; an array's
// `values` are its elements in order; keys, values, tables and arrays carry
// their ranges and the directive lists of their places.

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-date-time/date_time.hpp"
#include "varno-document/document_tree_error.hpp"
#include "varno-document/literal_kind.hpp"
#include "varno-document/tree_arena.hpp"
#include "varno-document/tree_text.hpp"
#include "varno-document/value_kind.hpp"
#include "varno-text/span.hpp"

namespace varno::document {

struct DocumentTreeTable;
struct DocumentTreeArray;

// One key or value directive comment ("#", optional white space, "varno:"):
// its content and where the marker and the content stand.
using ast::CommentDirectiveText;

// The directive comments found at one place, in source order, held in a
// tree's arena and never changed: copies share them. An absent list says no
// directive comment stood there; readers treat that differently from an empty
// list. `*list` and `list->` give the comments as a span.
class DirectiveList {
 public:
  DirectiveList() = default;
  DirectiveList(std::nullopt_t) {}  // absent, as written in record initialisers

  explicit operator bool() const { return held_ != nullptr; }
  bool has_value() const { return held_ != nullptr; }
  const std::span<const CommentDirectiveText>& operator*() const { return held_->comments; }
  const std::span<const CommentDirectiveText>* operator->() const { return &held_->comments; }

  // The comments placed in `arena`; an absent `comments` gives an absent list.
  static DirectiveList hold(TreeArena& arena, const std::optional<std::vector<CommentDirectiveText>>& comments);
  // The comments of `first`, then those of `second`; absent only when both
  // are. Either one alone is shared, not copied.
  static DirectiveList join(TreeArena& arena, const DirectiveList& first, const DirectiveList& second);

  friend bool operator==(const DirectiveList& a, const DirectiveList& b);

 private:
  struct Held {
    std::span<const CommentDirectiveText> comments;
  };
  explicit DirectiveList(const Held* held) : held_(held) {}
  // A new list of copies of `first`'s comments, then `second`'s.
  static DirectiveList copied(TreeArena& arena, std::span<const CommentDirectiveText> first,
                              std::span<const CommentDirectiveText> second);

  const Held* held_ = nullptr;
};

// Directive comments being gathered for one place while a tree is built; a
// record takes them with DirectiveList::hold.
using DirectiveBuffer = std::optional<std::vector<CommentDirectiveText>>;

// Appends `list` to `target` (as DirectiveList::join); an absent `list`
// changes nothing.
void append_directives(TreeArena& arena, DirectiveList& target, const DirectiveList& list);

// The smallest range covering both. Inline: the builder widens a table's
// two ranges for every entry it merges.
inline text::Span cover(text::Span first, text::Span second) {
  return {first.start < second.start ? first.start : second.start, first.end > second.end ? first.end : second.end};
}

enum class KeyKind : std::uint8_t {
  Bare = 0,
  BasicString = 1,
  LiteralString = 2,
};

// One part of a dotted key or of a header's key. Entries are told apart by the
// bytes of their key texts alone; how a key was written and where it stands
// do not matter.
struct Key {
  DirectiveList comment_directives;  // the key directives that belong to this key
  TreeText text;                     // decoded; a view of the source or the decoded text pool
  text::Span range;                  // the key token
  KeyKind kind = KeyKind::Bare;
};
static_assert(sizeof(Key) == 32, "one key per table entry: keep it small");

// How a table came to be. The numbers are the ones the directive readers name
// (5 is not used); an inline table carries whether a comment stands inside it.
enum class TableKind : std::uint8_t {
  InlineTable = 0,             // { ... } without a comment inside
  InlineTableWithComment = 1,  // { ... } with a comment anywhere inside
  Root = 2,                    // the document's root table
  Table = 3,                   // defined by a header, an array-of-tables element, or new
  ParentTable = 4,             // made for each header key before the final one
  ParentKey = 6,               // made for the leading parts of a dotted key (a in a.b.c = 1)
  KeyValue = 7,                // holds the last key of a key-value (a.b in a.b.c = 1)
};

constexpr bool is_inline_table(TableKind kind) {
  return kind == TableKind::InlineTable || kind == TableKind::InlineTableWithComment;
}

constexpr TableKind inline_table_kind(bool has_comment) {
  return has_comment ? TableKind::InlineTableWithComment : TableKind::InlineTable;
}

// "Root", "Table", "ParentTable", "InlineTable", "InlineTableWithComment", ...
std::string_view table_kind_name(TableKind kind);

enum class ArrayKind : std::uint8_t {
  ArrayOfTable = 0,        // [[a.b]]: merging adds its elements after those of the same array
  ParentArrayOfTable = 1,  // a header under an earlier array of tables: its one table goes into the last element
  Array = 2,               // written as a value; never merged
};

std::string_view array_kind_name(ArrayKind kind);

// The scalar values. Each carries the range of its literal token and the
// directive comments around it.
struct TreeBoolean {
  bool value = false;
  text::Span range;
  DirectiveList comment_directives;
};

struct TreeInteger {
  std::int64_t value = 0;
  IntegerKind kind = IntegerKind::Decimal;
  text::Span range;
  DirectiveList comment_directives;
};

struct TreeFloat {
  double value = 0;
  text::Span range;
  DirectiveList comment_directives;
};

struct TreeString {
  TreeText text;  // decoded; a view of the source or the decoded text pool
  StringKind kind = StringKind::BasicString;
  text::Span range;
  DirectiveList comment_directives;
};
static_assert(sizeof(TreeString) <= 32, "no scalar may make every value larger");

template <class DateTime>
struct TreeDateTime {
  DateTime value;
  text::Span range;
  DirectiveList comment_directives;
};

using TreeOffsetDateTime = TreeDateTime<date_time::OffsetDateTime>;
using TreeLocalDateTime = TreeDateTime<date_time::LocalDateTime>;
using TreeLocalDate = TreeDateTime<date_time::LocalDate>;
using TreeLocalTime = TreeDateTime<date_time::LocalTime>;

// Stands where no value could be made; always comes with an error.
struct TreeIncomplete {
  text::Span range;
};

// One of the eleven kinds, in the order of ValueKind. A table or array value
// refers to its table or array in the arena.
class DocumentTreeValue {
  using Payload = std::variant<TreeBoolean, TreeInteger, TreeFloat, TreeString, TreeOffsetDateTime,
                               TreeLocalDateTime, TreeLocalDate, TreeLocalTime, DocumentTreeArray*,
                               DocumentTreeTable*, TreeIncomplete>;

  template <class T, class... Kinds>
  static constexpr bool kOneOf = (std::is_same_v<T, Kinds> || ...);

 public:
  template <class T>
    requires kOneOf<std::remove_cvref_t<T>, TreeBoolean, TreeInteger, TreeFloat, TreeString, TreeOffsetDateTime,
                    TreeLocalDateTime, TreeLocalDate, TreeLocalTime, TreeIncomplete>
  DocumentTreeValue(T&& scalar) : payload_(std::forward<T>(scalar)) {}
  // The array or table, which must be held by the tree's arena.
  explicit DocumentTreeValue(DocumentTreeArray* array) : payload_(array) {}
  explicit DocumentTreeValue(DocumentTreeTable* table) : payload_(table) {}
  // An array or table moved into `arena`, counted by its containers_made.
  DocumentTreeValue(TreeArena& arena, DocumentTreeArray array);
  DocumentTreeValue(TreeArena& arena, DocumentTreeTable table);

  ValueKind kind() const { return static_cast<ValueKind>(payload_.index()); }
  bool is_array() const { return kind() == ValueKind::Array; }
  bool is_table() const { return kind() == ValueKind::Table; }
  // The table of a table value, else null; inline, for the builder's look at
  // every header's array of tables.
  DocumentTreeTable* table_if() {
    DocumentTreeTable* const* table = std::get_if<DocumentTreeTable*>(&payload_);
    return table != nullptr ? *table : nullptr;
  }

  // A scalar's or Incomplete's range; an array's or table's `range`.
  text::Span range() const;
  // A scalar's or Incomplete's range; an array's or table's `symbol_range`.
  text::Span symbol_range() const;

  // The value's own directive list (an array's or table's
  // `comment_directives`); none for Incomplete.
  const DirectiveList* comment_directives() const;
  // Replaces the value's own directive list; an Incomplete value has none
  // and drops it.
  void set_comment_directives(TreeArena& arena, const DirectiveList& list);

  // The payload of the value's kind; asking for another kind is an internal
  // failure.
  const TreeBoolean& as_boolean() const;
  const TreeInteger& as_integer() const;
  const TreeFloat& as_float() const;
  const TreeString& as_string() const;
  const TreeOffsetDateTime& as_offset_date_time() const;
  const TreeLocalDateTime& as_local_date_time() const;
  const TreeLocalDate& as_local_date() const;
  const TreeLocalTime& as_local_time() const;
  const TreeIncomplete& as_incomplete() const;
  const DocumentTreeArray& as_array() const;
  DocumentTreeArray& as_array();
  const DocumentTreeTable& as_table() const;
  DocumentTreeTable& as_table();

 private:
  template <class T>
  const T& payload_as() const;

  Payload payload_;
};
static_assert(std::is_trivially_copyable_v<DocumentTreeValue> && std::is_trivially_destructible_v<DocumentTreeValue>);
static_assert(sizeof(DocumentTreeValue) == 40, "one value per array element and table entry: keep it small");

struct TableEntry {
  Key key;
  DocumentTreeValue value;
};

// The entries of a table in insertion order, unique by key text. Small tables
// are searched in place; a table with room for more keeps an open-addressing
// hash index of entry positions right after its entries, in the same piece of
// the arena, so that a table record holds one pointer for both.
class TableEntries {
 public:
  TableEntries() = default;
  // Moving one leaves the source empty: two tables never share their entries.
  TableEntries(TableEntries&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TableEntries& operator=(TableEntries&& other) noexcept {
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TableEntry* begin() { return data_; }
  TableEntry* end() { return data_ + size_; }
  const TableEntry* begin() const { return data_; }
  const TableEntry* end() const { return data_ + size_; }
  TableEntry& operator[](std::size_t position) { return data_[position]; }
  const TableEntry& operator[](std::size_t position) const { return data_[position]; }

  TableEntry* find(std::string_view key_text);
  const TableEntry* find(std::string_view key_text) const;

  // Appends an entry whose key text is not present yet. A full table moves
  // to room for the next power of two above its length, as an arena list
  // does (ArenaList::push_back).
  void append(TreeArena& arena, const TableEntry& entry);
  void reserve(TreeArena& arena, std::size_t count) {
    if (count > capacity_) move_to(arena, count);
  }
  // Hands the entries and index back to `arena`; the table is empty after.
  void recycle(TreeArena& arena);

 private:
  // Up to this many entries a table is searched in place: a comparison of
  // lengths passes over most keys, and a table of a dozen keys, a common size,
  // makes no index to hash each key into twice.
  static constexpr std::size_t kLinearSearchLimit = 16;

  // Whether a table with room for `capacity` entries has room for an index.
  static bool has_index_room(std::size_t capacity) { return capacity > kLinearSearchLimit; }
  // The length of the index of a table with room for `capacity` entries: the
  // smallest power of two that holds them all at most two thirds full (half
  // full for a table grown to a power of two).
  static std::size_t slot_count(std::size_t capacity) { return std::bit_ceil(capacity + capacity / 2); }
  // The bytes of the piece holding `capacity` entries and their index.
  static std::size_t piece_bytes(std::size_t capacity) {
    return sizeof(TableEntry) * capacity +
           (has_index_room(capacity) ? sizeof(std::uint32_t) * slot_count(capacity) : 0);
  }
  bool is_indexed() const { return size_ > kLinearSearchLimit; }
  // Entry positions plus one, 0 for a free slot; slot_count(capacity_) long.
  std::uint32_t* slots() const { return reinterpret_cast<std::uint32_t*>(data_ + capacity_); }

  // Moves the entries to a piece with room for `capacity`, their index
  // rebuilt there.
  void move_to(TreeArena& arena, std::size_t capacity);
  void rebuild_index();
  void index_last();

  TableEntry* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

// The three directive lists of a table or array. Most tables and arrays have
// none, so they are kept out of line, in one record of the arena shared by
// copies and never changed: a container without any holds a null pointer,
// and setting a list makes a new record.
class ContainerDirectives {
 public:
  // For a header table, the directives of the comment lines directly above
  // the header and of the comment trailing it (copied into implicit
  // parents); for an array written as a value, the directive trailing its
  // "]"; for an array of tables, its header's directives.
  const DirectiveList& comment_directives() const { return lists().own; }
  // For a header table, those of the comment groups after the header line,
  // before its body's first key-value; for the root, the document's opening
  // comment groups; for an array, those before "[", on the line of "[" and
  // in the comment groups before the first element.
  const DirectiveList& inner_comment_directives() const { return lists().inner; }
  // Those of the comment groups between and after the key-values of the
  // body, or between and after the elements.
  const DirectiveList& dangling_comment_directives() const { return lists().dangling; }
  // Whether any of the three lists is present.
  bool has_directive_lists() const {
    return held_ != nullptr && (held_->own || held_->inner || held_->dangling);
  }

  void set_comment_directives(TreeArena& arena, const DirectiveList& list) { set(arena, &Lists::own, list); }
  void set_inner_comment_directives(TreeArena& arena, const DirectiveList& list) { set(arena, &Lists::inner, list); }
  void set_dangling_comment_directives(TreeArena& arena, const DirectiveList& list) {
    set(arena, &Lists::dangling, list);
  }
  // Each list present in `other` replaces the one here.
  void take_present_directive_lists(TreeArena& arena, const ContainerDirectives& other);
  // The same three lists as `other`, shared.
  void share_directive_lists(const ContainerDirectives& other) { held_ = other.held_; }

 private:
  struct Lists {
    DirectiveList own;
    DirectiveList inner;
    DirectiveList dangling;
  };
  static const Lists kNoLists;

  const Lists& lists() const { return held_ != nullptr ? *held_ : kNoLists; }
  void set(TreeArena& arena, DirectiveList Lists::* which, const DirectiveList& list);

  const Lists* held_ = nullptr;
};

struct DocumentTreeTable : ContainerDirectives {
  TableEntries entries;
  // Everything the table was built from.
  text::Span range;
  // What names the table, reported by conflicts: a header from its "[" to the
  // end of its node, the root the whole document, a key-value table its
  // key-value, a parent-key table from its key to the end of what it holds.
  text::Span symbol_range;
  TableKind kind = TableKind::Table;

  // A default-made table is the empty table of kind Table with zero ranges and
  // no directive lists that the editor starts from.

  // The implicit table made above `child`: kind ParentTable, no entries, the
  // child's ranges and its `comment_directives`.
  static DocumentTreeTable new_parent(TreeArena& arena, const DocumentTreeTable& child);

  const DocumentTreeValue* find(std::string_view key_text) const;
  DocumentTreeValue* find(std::string_view key_text);

  // Inserts the entry by the per-entry rule of `merge_table`: appended when the
  // key is new, merged when both values are tables or both arrays of tables,
  // else a DuplicateKey error. Builders insert only into fresh tables, where
  // the key is always new.
  std::vector<DocumentTreeError> insert(TreeArena& arena, Key key, DocumentTreeValue value);
};
static_assert(std::is_trivially_destructible_v<DocumentTreeTable>);
static_assert(sizeof(DocumentTreeTable) <= 48, "one table per header and inline table: keep it small");

struct DocumentTreeArray : ContainerDirectives {
  ArenaList<DocumentTreeValue> values;
  text::Span range;
  text::Span symbol_range;
  ArrayKind kind = ArrayKind::Array;

  // Widens `range` and `symbol_range` to cover the value (by its range and
  // symbol range), then appends it.
  void push(TreeArena& arena, DocumentTreeValue value);
};
static_assert(std::is_trivially_destructible_v<DocumentTreeArray>);

// Hands the entries of `table` back to `arena` with every table and array
// they hold, but `kept` (a table other values point at too); the table is
// empty after. The caller knows that nothing reads them any more and that
// they hold no directive lists.
void recycle_table_contents(TreeArena& arena, DocumentTreeTable& table, const DocumentTreeTable* kept);

// Hands back the table or array record of `value` with everything it holds
// (a scalar holds nothing); the caller knows that nothing reads them any
// more.
void recycle_value(TreeArena& arena, const DocumentTreeValue& value);

// Appends `list` to the value's own directive list (an array's or table's
// `comment_directives`); an absent list of the value becomes `list`. An
// Incomplete value has none and drops it.
void append_comment_directives(TreeArena& arena, DocumentTreeValue& value, const DirectiveList& list);

// An independent copy of the value in `arena`: its tables and arrays are new,
// key texts, string texts and directive lists are shared. Deep values are
// copied without recursion.
DocumentTreeValue copy_value(TreeArena& arena, const DocumentTreeValue& value);

}  // namespace varno::document
