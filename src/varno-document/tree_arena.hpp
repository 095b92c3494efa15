#pragma once
// The storage of one document tree. Its tables, arrays, entry lists and
// directive lists are carved out of a few large blocks and go all at once with
// the arena: building allocates by moving a cursor, and releasing walks no
// tree (a tree nests thousands of levels deep and holds a node per value).
// Everything placed here is trivially destructible, except the directive
// texts, whose destructors the arena runs itself.
//
// Building a tree leaves pieces behind (the little trees that merges take
// apart, the shorter lists that growing lists leave): those are handed back
// with `recycle` and given out again for the next piece of the same size, so
// that a tree costs about what it holds.
//
// A record of 64 KiB or more (the entry list of a table with many keys, the
// elements of a long array, their indexes) gets storage of its own instead
// (platform::GrowableStorage; from a megabyte on a mapping, whose pages move
// without a copy when it grows): handing it back returns it at once, and of a
// mapping only what the record holds is ever touched.
// Pieces that big are seldom asked for again at the same size, so kept for
// reuse they would add up to as much again as the list that left them.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/growable_array.hpp"

namespace varno::document {

class TreeArena {
 public:
  TreeArena() = default;
  TreeArena(const TreeArena&) = delete;
  TreeArena& operator=(const TreeArena&) = delete;
  ~TreeArena();

  // Room for `bytes` aligned to `alignment` (at most that of max_align_t).
  void* allocate(std::size_t bytes, std::size_t alignment) {
    if (bytes >= kLargePieceBytes) [[unlikely]] return allocate_large(bytes);
    if (void* reused = take_recycled(bytes, alignment)) return reused;
    auto at = (reinterpret_cast<std::uintptr_t>(cursor_) + alignment - 1) & ~(alignment - 1);
    if (at + bytes > reinterpret_cast<std::uintptr_t>(limit_)) [[unlikely]] return allocate_in_new_block(bytes, alignment);
    cursor_ = reinterpret_cast<char*>(at + bytes);
    return reinterpret_cast<void*>(at);
  }

  template <class T, class... Args>
    requires std::is_trivially_destructible_v<T>
  T* make(Args&&... args) {
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // Room for `count` records, not initialised.
  template <class T>
    requires std::is_trivially_copyable_v<T>
  T* allocate_array(std::size_t count) {
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }

  // Runs `release(object)` when the arena goes, for the few objects that own
  // memory of their own.
  void on_release(void (*release)(void*), void* object) { releases_.push_back({release, object}); }

  // Takes back `bytes` at `data`, which nothing reads any more, for a later
  // allocation of the same size. Memory of another arena is left alone.
  void recycle(void* data, std::size_t bytes);

  // Room for `new_bytes` holding the first `used_bytes` of the `had_bytes` at
  // `data` (null for none), which nothing reads afterwards.
  void* grow(void* data, std::size_t used_bytes, std::size_t had_bytes, std::size_t new_bytes,
             std::size_t alignment);

  // Whether a directive list was made in the arena or an entry with an empty
  // key was added to a table through it. A tree built in a fresh arena with
  // neither has no place where validation without a schema could find
  // anything, which lets a lint leave that walk out.
  void note_directive_list() { made_directive_list_ = true; }
  void note_empty_key() { added_empty_key_ = true; }
  bool noted_directive_list_or_empty_key() const { return made_directive_list_ || added_empty_key_; }

  // The table and array values made in the arena so far (by DocumentTreeValue).
  // A count that stays the same while a table is filled tells that the table
  // holds no table or array.
  void note_container() { ++containers_made_; }
  std::uint64_t containers_made() const { return containers_made_; }

 private:
  // From this size on a record gets storage of its own.
  static constexpr std::size_t kLargePieceBytes = std::size_t{64} << 10;

  void* allocate_large(std::size_t bytes);
  void* allocate_in_new_block(std::size_t bytes, std::size_t alignment);

  void* take_recycled(std::size_t bytes, std::size_t alignment) {
    if (is_small_piece(bytes)) {
      void*& first = small_[bytes / 8];
      if (first == nullptr || reinterpret_cast<std::uintptr_t>(first) % alignment != 0) return nullptr;
      void* const piece = first;
      std::memcpy(&first, piece, sizeof(void*));
      return piece;
    }
    // Most sizes asked for were never handed back: one bit per class of sizes
    // tells without the search.
    if ((recycled_classes_ & size_class_bit(bytes)) == 0) return nullptr;
    return take_recycled_slow(bytes, alignment);
  }
  // The records of a tree (tables, entry lists of a few entries, directive
  // lists) are small multiples of 8 bytes: their pieces handed back are kept
  // by size in small_, found without a search.
  static constexpr std::size_t kSmallPieceBytes = 512;
  static bool is_small_piece(std::size_t bytes) { return bytes < kSmallPieceBytes && bytes % 8 == 0; }
  static std::uint64_t size_class_bit(std::size_t bytes) { return std::uint64_t{1} << ((bytes / 8) % 64); }
  void* take_recycled_slow(std::size_t bytes, std::size_t alignment);

  // The pieces handed back, by size; each piece holds the next of its size.
  struct Recycled {
    std::size_t bytes;
    void* first;
  };

  struct Release {
    void (*release)(void*);
    void* object;
  };

  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  struct Block {
    void* data;
    std::size_t bytes;
  };
  std::vector<Block> blocks_;
  std::size_t last_recycled_block_ = 0;  // in blocks_: where the last piece handed back lies
  std::size_t next_block_bytes_ = std::size_t{16} << 10;  // doubles up to a ceiling
  std::vector<Release> releases_;
  std::vector<Recycled> recycled_;  // few sizes: searched in place
  // The size classes (size_class_bit) of the sizes in recycled_; a bit stays
  // set when its pieces are given out again, which costs only a search.
  std::uint64_t recycled_classes_ = 0;
  // For each small size (is_small_piece), by size / 8, the first piece of it
  // handed back; each piece holds the next.
  void* small_[kSmallPieceBytes / 8] = {};
  // The records of 64 KiB or more, by where they start.
  std::unordered_map<const void*, platform::GrowableStorage> large_;
  std::uint64_t containers_made_ = 0;
  bool made_directive_list_ = false;
  bool added_empty_key_ = false;
};

// A list of trivially copyable records held in an arena. Growing takes a new
// stretch of the arena (see push_back) and hands the old one back (a list of
// 64 KiB or more grows in its own storage), so lists that know their length
// are reserved once. Moving one leaves the source empty: two lists never share
// their records.
template <class T>
  requires std::is_trivially_copyable_v<T>
class ArenaList {
 public:
  ArenaList() = default;
  ArenaList(const ArenaList&) = delete;
  ArenaList& operator=(const ArenaList&) = delete;
  ArenaList(ArenaList&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  ArenaList& operator=(ArenaList&& other) noexcept {
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t index) { return data_[index]; }
  const T& operator[](std::size_t index) const { return data_[index]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  operator std::span<const T>() const { return {data_, size_}; }

  void reserve(TreeArena& arena, std::size_t count) {
    if (count > capacity_) move_to(arena, count);
  }
  // A full list moves to the next power of two above its length. A list
  // reserved at an exact count (a table's body) that then takes a few more
  // (the tables of later headers below it) so stays close to what it holds,
  // where doubling the count would leave about as much again unused; and every
  // list that grows ends at one of the same few sizes, which the pieces handed
  // back are given out again for.
  void push_back(TreeArena& arena, const T& value) {
    if (size_ == capacity_) move_to(arena, std::bit_ceil(std::size_t{capacity_} + 1));
    data_[size_++] = value;
  }
  // Hands the records back to `arena`; the list is empty after.
  void recycle(TreeArena& arena) {
    if (data_ != nullptr) arena.recycle(data_, sizeof(T) * capacity_);
    *this = ArenaList();
  }

 private:
  void move_to(TreeArena& arena, std::size_t capacity) {
    // A list that holds no storage yet has nothing to move or hand back.
    if (data_ == nullptr) {
      data_ = static_cast<T*>(arena.allocate(sizeof(T) * capacity, alignof(T)));
      capacity_ = static_cast<std::uint32_t>(capacity);
      return;
    }
    data_ = static_cast<T*>(arena.grow(data_, sizeof(T) * size_, sizeof(T) * capacity_, sizeof(T) * capacity, alignof(T)));
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace varno::document
