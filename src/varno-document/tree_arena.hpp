#pragma once
// The storage of one document tree. Its tables, arrays, entry lists and
// directive lists are carved out of a few large blocks and go all at once with
// the arena: building allocates by moving a cursor, and releasing walks no
// tree (a tree nests thousands of levels deep and holds a node per value).
// Everything placed here is trivially destructible, except the directive
// texts, whose destructors the arena runs itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace varno::document {

class TreeArena {
 public:
  TreeArena() = default;
  TreeArena(const TreeArena&) = delete;
  TreeArena& operator=(const TreeArena&) = delete;
  ~TreeArena();

  // Room for `bytes` aligned to `alignment` (at most that of max_align_t).
  void* allocate(std::size_t bytes, std::size_t alignment) {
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

 private:
  void* allocate_in_new_block(std::size_t bytes, std::size_t alignment);

  struct Release {
    void (*release)(void*);
    void* object;
  };

  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  std::vector<void*> blocks_;
  std::size_t next_block_bytes_ = std::size_t{16} << 10;  // doubles up to a ceiling
  std::vector<Release> releases_;
};

// A list of trivially copyable records held in an arena. Growing takes a new
// stretch of the arena (twice as long) and leaves the old one unused, so lists
// that know their length are reserved once. Moving one leaves the source
// empty: two lists never share their records.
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
  void push_back(TreeArena& arena, const T& value) {
    if (size_ == capacity_) move_to(arena, capacity_ < 4 ? 4 : std::size_t{capacity_} * 2);
    data_[size_++] = value;
  }

 private:
  void move_to(TreeArena& arena, std::size_t capacity) {
    T* moved = arena.allocate_array<T>(capacity);
    if (size_ != 0) std::memcpy(static_cast<void*>(moved), data_, sizeof(T) * size_);
    data_ = moved;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace varno::document
