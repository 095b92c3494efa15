#include "platform/huge_pages.hpp"

#include <cstdint>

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

}  // namespace varno::platform
