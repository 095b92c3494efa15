#include "platform/kept_heap.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace varno::platform {
namespace {

// Each case runs on a thread of its own, whose kept blocks start empty.
template <class Case>
void on_fresh_thread(Case run) {
  std::thread(run).join();
}

void* block_of(std::size_t bytes) { return std::malloc(bytes); }

TEST(KeptHeap, GivesBackTheSmallestKeptBlockThatFits) {
  on_fresh_thread([] {
    void* small = block_of(2048);
    void* large = block_of(8192);
    give_kept_heap_block(large, 8192);
    give_kept_heap_block(small, 2048);
    std::size_t bytes = 1500;
    EXPECT_EQ(take_kept_heap_block(bytes), small);
    EXPECT_EQ(bytes, 2048u);
    bytes = 3000;
    EXPECT_EQ(take_kept_heap_block(bytes), large);
    EXPECT_EQ(bytes, 8192u);
    bytes = 1500;
    EXPECT_EQ(take_kept_heap_block(bytes), nullptr);
    EXPECT_EQ(bytes, 1500u);
    std::free(small);
    std::free(large);
  });
}

TEST(KeptHeap, KeepsNeitherTinyNorLargeBlocks) {
  on_fresh_thread([] {
    give_kept_heap_block(block_of(kKeptHeapMinBytes - 1), kKeptHeapMinBytes - 1);
    give_kept_heap_block(block_of(kKeptHeapBytes + 1), kKeptHeapBytes + 1);
    std::size_t bytes = 1;
    EXPECT_EQ(take_kept_heap_block(bytes), nullptr);
    bytes = kKeptHeapMinBytes - 1;
    EXPECT_EQ(take_kept_heap_block(bytes), nullptr);
    bytes = kKeptHeapBytes;
    EXPECT_EQ(take_kept_heap_block(bytes), nullptr);
  });
}

TEST(KeptHeap, AFullThreadKeepsItsLargestBlocks) {
  on_fresh_thread([] {
    for (std::size_t kilobytes = 2; kilobytes <= 5; kilobytes++) {
      give_kept_heap_block(block_of(kilobytes << 10), kilobytes << 10);
    }
    // Larger than the smallest kept (2 KiB), which is freed for it.
    void* larger = block_of(16 << 10);
    give_kept_heap_block(larger, 16 << 10);
    // Smaller than every kept one: freed at once.
    give_kept_heap_block(block_of(1 << 10), 1 << 10);
    std::size_t bytes = kKeptHeapMinBytes;
    void* first = take_kept_heap_block(bytes);
    EXPECT_EQ(bytes, std::size_t{3} << 10);
    bytes = std::size_t{6} << 10;
    EXPECT_EQ(take_kept_heap_block(bytes), larger);
    std::free(first);
    std::free(larger);
  });
}

}  // namespace
}  // namespace varno::platform
