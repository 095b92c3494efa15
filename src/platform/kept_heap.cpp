#include "platform/kept_heap.hpp"

#include <cstdlib>

namespace varno::platform {
namespace {

// Four blocks: the buffers of one call that live at once. At most 256 KiB a
// thread, freed when the thread ends.
constexpr std::size_t kKeptCount = 4;

struct Block {
  void* data = nullptr;
  std::size_t bytes = 0;
};

class KeptHeap {
 public:
  KeptHeap() = default;
  KeptHeap(const KeptHeap&) = delete;
  KeptHeap& operator=(const KeptHeap&) = delete;
  ~KeptHeap() {
    gone = true;
    for (std::size_t at = 0; at < count_; at++) std::free(blocks_[at].data);
  }

  void* take(std::size_t& bytes) {
    std::size_t best = kKeptCount;
    for (std::size_t at = 0; at < count_; at++) {
      if (blocks_[at].bytes >= bytes && (best == kKeptCount || blocks_[at].bytes < blocks_[best].bytes)) best = at;
    }
    if (best == kKeptCount) return nullptr;
    const Block taken = blocks_[best];
    blocks_[best] = blocks_[--count_];
    bytes = taken.bytes;
    return taken.data;
  }

  void give(void* data, std::size_t bytes) {
    if (count_ < kKeptCount) {
      blocks_[count_++] = {data, bytes};
      return;
    }
    std::size_t smallest = 0;
    for (std::size_t at = 1; at < kKeptCount; at++) {
      if (blocks_[at].bytes < blocks_[smallest].bytes) smallest = at;
    }
    if (blocks_[smallest].bytes < bytes) {
      std::free(blocks_[smallest].data);
      blocks_[smallest] = {data, bytes};
    } else {
      std::free(data);
    }
  }

  // Set once the thread's blocks are freed, for buffers given back later
  // during the thread's end.
  static thread_local bool gone;

 private:
  Block blocks_[kKeptCount];
  std::size_t count_ = 0;
};

thread_local bool KeptHeap::gone = false;

KeptHeap& of_thread() {
  thread_local KeptHeap kept;
  return kept;
}

}  // namespace

void* take_kept_heap_block(std::size_t& bytes) noexcept {
  if (bytes < kKeptHeapMinBytes || bytes > kKeptHeapBytes || KeptHeap::gone) return nullptr;
  return of_thread().take(bytes);
}

void give_kept_heap_block(void* data, std::size_t bytes) noexcept {
  if (data == nullptr) return;
  if (bytes < kKeptHeapMinBytes || bytes > kKeptHeapBytes || KeptHeap::gone) {
    std::free(data);
    return;
  }
  of_thread().give(data, bytes);
}

}  // namespace varno::platform
