#pragma once
// A growable array of trivially copyable records for the large arrays that a
// parse fills from front to back (the syntax tape). A std::vector doubles by
// copying: while it grows it holds the old and the new storage at once, up to
// three times what it needs, and its final size is a guess or a copy. Here
// storage of a megabyte or more is a mapping of its own that grows in place
// (mremap moves pages, it copies nothing), with huge pages advised over it, so
// that the array costs what it holds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

namespace varno::platform {

// The storage of a GrowableArray: `bytes` of it at `data`. Growing keeps the
// contents; a failure to get memory throws std::bad_alloc.
struct GrowableStorage {
  void* data = nullptr;
  std::size_t bytes = 0;

  void resize(std::size_t new_bytes);
  void release() noexcept;
};

template <class T>
  requires std::is_trivially_copyable_v<T>
class GrowableArray {
 public:
  GrowableArray() = default;
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  GrowableArray(GrowableArray&& other) noexcept
      : storage_(std::exchange(other.storage_, {})),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowableArray& operator=(GrowableArray&& other) noexcept {
    if (this != &other) {
      storage_.release();
      storage_ = std::exchange(other.storage_, {});
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~GrowableArray() { storage_.release(); }

  T* data() { return static_cast<T*>(storage_.data); }
  const T* data() const { return static_cast<const T*>(storage_.data); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t index) { return data()[index]; }
  const T& operator[](std::size_t index) const { return data()[index]; }
  T& back() { return data()[size_ - 1]; }
  std::span<const T> span() const { return {data(), size_}; }

  void reserve(std::size_t count) {
    if (count > capacity_) resize_storage(count);
  }
  [[gnu::always_inline]] void push_back(const T& value) {
    if (size_ == capacity_) [[unlikely]] grow();
    data()[size_++] = value;
  }
  // For a writer that fills the room through data() itself: the first
  // `count` records of the capacity become the contents.
  void take_written(std::size_t count) { size_ = count; }
  // Gives back the capacity beyond the size.
  void shrink_to_fit() { resize_storage(size_); }

 private:
  [[gnu::noinline]] void grow() { resize_storage(capacity_ < 64 ? 64 : capacity_ * 2); }
  void resize_storage(std::size_t count) {
    storage_.resize(count * sizeof(T));
    capacity_ = storage_.bytes / sizeof(T);  // a mapping may hold more than asked
  }

  GrowableStorage storage_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // storage_.bytes / sizeof(T), kept at hand
};

}  // namespace varno::platform
