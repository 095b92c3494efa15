#pragma once
// Large arrays that are filled once from front to back (the syntax tape, the
// JSON nodes) fault in one 4 KiB page at a time, and beyond a few megabytes the
// faults cost as much as filling them. Asking the kernel for huge pages over such
// an array cuts that by up to 512 times. Only a hint: where the kernel has no huge
// pages to give, nothing changes.

#include <cstddef>

namespace varno::platform {

// Advises huge pages over the whole 2 MiB pages inside [data, data + bytes);
// regions under a few huge pages are left alone.
void advise_huge_pages(void* data, std::size_t bytes);

// From this size on, `allocate_large_block` maps a block of its own.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

// Storage of at least `bytes` for a block that is filled and freed whole.
// From `kLargeBlockBytes` on it is a mapping of its own, aligned to 2 MiB and
// rounded up to a multiple of that, with huge pages advised over it: memory
// from the heap would start inside a huge page, and the heap hands freed
// ranges back and takes fresh ones that carry no advice. Answers the size it
// holds in `bytes`; throws std::bad_alloc when there is no memory.
void* allocate_large_block(std::size_t& bytes);
// Frees a block of `allocate_large_block`, given the size it answered.
void free_large_block(void* data, std::size_t bytes) noexcept;

}  // namespace varno::platform
