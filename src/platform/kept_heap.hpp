#pragma once
// Heap blocks of kKeptHeapMinBytes to kKeptHeapBytes that a thread's buffers
// gave back, kept for the thread's next buffers. A call on a small document then takes its
// token window, tape and first tree block without asking the allocator: each
// such request of a kilobyte or more would first merge every small chunk freed
// since the last one, and each free of it hand the top of the heap back.

#include <cstddef>

namespace varno::platform {

// Smaller requests are quick for the allocator itself.
inline constexpr std::size_t kKeptHeapMinBytes = std::size_t{1} << 10;
inline constexpr std::size_t kKeptHeapBytes = std::size_t{64} << 10;

// The smallest kept block of at least `bytes`, or null; answers its size in
// `bytes`. The block came from std::malloc.
void* take_kept_heap_block(std::size_t& bytes) noexcept;

// Keeps `data`, a block of `bytes` from std::malloc, for a later take when
// there is room (a larger block replaces the smallest kept one); frees it
// otherwise.
void give_kept_heap_block(void* data, std::size_t bytes) noexcept;

}  // namespace varno::platform
