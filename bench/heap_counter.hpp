#pragma once
// Counts the bytes held through operator new, so that a benchmark can report
// the heap one call holds at its peak whatever the allocator keeps cached.
// Include it in one translation unit of a benchmark program: it replaces the
// global operator new and delete of that program.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace varno::bench {

inline std::atomic<std::int64_t> heap_held{0};
inline std::atomic<std::int64_t> heap_peak{0};

inline void* counted_allocation(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const std::int64_t held = heap_held += static_cast<std::int64_t>(malloc_usable_size(block));
  std::int64_t peak = heap_peak.load(std::memory_order_relaxed);
  while (held > peak && !heap_peak.compare_exchange_weak(peak, held)) {
  }
  return block;
}

inline void counted_release(void* block) {
  if (block == nullptr) return;
  heap_held -= static_cast<std::int64_t>(malloc_usable_size(block));
  std::free(block);
}

// The peak of the heap held while `call` runs, above what was held before it.
template <class Call>
std::int64_t peak_heap_of(Call&& call) {
  const std::int64_t before = heap_held.load();
  heap_peak = before;
  call();
  return heap_peak.load() - before;
}

}  // namespace varno::bench

void* operator new(std::size_t size) { return varno::bench::counted_allocation(size); }
void* operator new[](std::size_t size) { return varno::bench::counted_allocation(size); }
void operator delete(void* block) noexcept { varno::bench::counted_release(block); }
void operator delete[](void* block) noexcept { varno::bench::counted_release(block); }
void operator delete(void* block, std::size_t) noexcept { varno::bench::counted_release(block); }
void operator delete[](void* block, std::size_t) noexcept { varno::bench::counted_release(block); }
