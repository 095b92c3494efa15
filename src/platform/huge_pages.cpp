#include "platform/huge_pages.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace varno::platform {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Smaller arrays fault in quickly, and a huge page would mostly hold the
// allocator's other blocks.
constexpr std::size_t kMinimumBytes = 4 * kHugePage;

}  // namespace

void advise_huge_pages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (data == nullptr || bytes < kMinimumBytes) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (first >= last) return;
  // A refusal (no huge pages configured, an old kernel) leaves the array as it is.
  (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void* allocate_large_block(std::size_t& bytes) {
  if (bytes < kLargeBlockBytes) {
    void* data = std::malloc(bytes == 0 ? 1 : bytes);
    if (data == nullptr) throw std::bad_alloc();
    return data;
  }
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  // One huge page more than needed, so that an aligned range lies inside;
  // the ends beyond it go back at once.
  const std::size_t mapped = rounded + kHugePage;
  void* data = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > begin) munmap(data, aligned - begin);
  const std::uintptr_t tail = aligned + rounded;
  if (begin + mapped > tail) munmap(reinterpret_cast<void*>(tail), begin + mapped - tail);
#ifdef MADV_HUGEPAGE
  (void)madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
#endif
  bytes = rounded;
  return reinterpret_cast<void*>(aligned);
}

void free_large_block(void* data, std::size_t bytes) noexcept {
  if (data == nullptr) return;
  if (bytes < kLargeBlockBytes) {
    std::free(data);
  } else {
    munmap(data, bytes);
  }
}

}  // namespace varno::platform
