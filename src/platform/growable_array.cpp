#include "platform/growable_array.hpp"

#include "platform/kept_heap.hpp"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace varno::platform {
namespace {

// From this size on, storage is a mapping of its own.
constexpr std::size_t kMappedBytes = std::size_t{1} << 20;
// From this size on, huge pages are asked for; below it one would be mostly
// empty.
constexpr std::size_t kHugePageBytes = std::size_t{8} << 20;

std::size_t page_rounded(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  return (bytes + kPage - 1) & ~(kPage - 1);
}

// A mapping filled front to back faults in one 4 KiB page at a time; huge
// pages cut that up to 512 times. The advice covers the whole mapping, so that
// it stays one region that mremap can grow (a region split by advice cannot).
// Only a hint: without huge pages nothing changes.
void advise_huge_pages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes >= kHugePageBytes) (void)madvise(data, bytes, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// Each thread keeps the last mapping it gave back, up to this size, for its
// next large array: a call after a call then finds its pages already faulted
// in, instead of faulting in fresh ones and handing them back each time.
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;

struct KeptMapping {
  void* data = nullptr;
  std::size_t bytes = 0;

  ~KeptMapping() {
    if (data != nullptr) munmap(data, bytes);
  }
};

thread_local KeptMapping kept;

void* grow_mapping(void* data, std::size_t bytes, std::size_t new_bytes) {
  void* moved = mremap(data, bytes, new_bytes, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) throw std::bad_alloc();
  if (new_bytes > bytes) advise_huge_pages(moved, new_bytes);
  return moved;
}

// A mapping of at least `bytes`; answers its size in `bytes`.
void* map(std::size_t& bytes) {
  if (kept.data != nullptr) {
    void* data = std::exchange(kept.data, nullptr);
    const std::size_t had = std::exchange(kept.bytes, 0);
    if (had >= bytes) {
      bytes = had;
      return data;
    }
    return grow_mapping(data, had, bytes);
  }
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  advise_huge_pages(data, bytes);
  return data;
}

void unmap(void* data, std::size_t bytes) {
  if (bytes <= kKeptBytes && bytes > kept.bytes) {
    if (kept.data != nullptr) munmap(kept.data, kept.bytes);
    kept.data = data;
    kept.bytes = bytes;
  } else {
    munmap(data, bytes);
  }
}

}  // namespace

void GrowableStorage::resize(std::size_t new_bytes) {
  const bool mapped = bytes >= kMappedBytes;
  const bool to_map = new_bytes >= kMappedBytes;
  if (new_bytes == 0) {
    release();
    return;
  }
  if (to_map) new_bytes = page_rounded(new_bytes);
  if (new_bytes == bytes) return;
  void* moved = nullptr;
  if (mapped && to_map) {
    moved = grow_mapping(data, bytes, new_bytes);
  } else if (!mapped && !to_map) {
    if (data == nullptr) {
      std::size_t kept_bytes = new_bytes;
      if (void* kept = take_kept_heap_block(kept_bytes)) {
        data = kept;
        bytes = kept_bytes;
        return;
      }
    }
    moved = std::realloc(data, new_bytes);
    if (moved == nullptr) throw std::bad_alloc();
  } else {
    // Between the heap and a mapping: the contents move once.
    moved = to_map ? map(new_bytes) : std::malloc(new_bytes);
    if (moved == nullptr) throw std::bad_alloc();
    if (data != nullptr) std::memcpy(moved, data, bytes < new_bytes ? bytes : new_bytes);
    release();
  }
  data = moved;
  bytes = new_bytes;
}

void GrowableStorage::release() noexcept {
  if (data == nullptr) return;
  if (bytes >= kMappedBytes) {
    unmap(data, bytes);
  } else {
    give_kept_heap_block(data, bytes);
  }
  data = nullptr;
  bytes = 0;
}

}  // namespace varno::platform
