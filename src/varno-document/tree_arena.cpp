#include "varno-document/tree_arena.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/kept_heap.hpp"

namespace varno::document {
namespace {

// Blocks double from 16 KiB up to this; a record larger than a block gets a
// block of its own.
constexpr std::size_t kLargestBlockBytes = std::size_t{1} << 20;

// Blocks of the largest size that the trees of this thread gave up, kept for
// the next trees. The allocator hands blocks that big back to the system, so
// that each fresh one costs a page fault per page; a kept one is in memory
// already. A thread keeps at most kKeptBlocks (8 MiB), enough for the trees
// of documents of a megabyte or two, and frees them when it ends. A tree
// released on another thread than the one that built it gives its blocks to
// the releasing thread.
constexpr std::size_t kKeptBlocks = 8;

class KeptBlocks {
 public:
  KeptBlocks() { blocks_.reserve(kKeptBlocks); }
  KeptBlocks(const KeptBlocks&) = delete;
  KeptBlocks& operator=(const KeptBlocks&) = delete;
  ~KeptBlocks() {
    gone_ = true;
    for (void* block : blocks_) std::free(block);
  }

  // A kept block, or null.
  static void* take() {
    if (gone_) return nullptr;
    KeptBlocks& kept = of_thread();
    if (kept.blocks_.empty()) return nullptr;
    void* block = kept.blocks_.back();
    kept.blocks_.pop_back();
    return block;
  }

  // Keeps `block` when there is room, else frees it.
  static void give(void* block) noexcept {
    if (!gone_) {
      try {
        KeptBlocks& kept = of_thread();
        // The reserve above makes room for all of them: no push reallocates.
        if (kept.blocks_.size() < kKeptBlocks && kept.blocks_.capacity() >= kKeptBlocks) {
          kept.blocks_.push_back(block);
          return;
        }
      } catch (...) {
        // No room to keep it: freed below.
      }
    }
    std::free(block);
  }

 private:
  static KeptBlocks& of_thread() {
    thread_local KeptBlocks kept;
    return kept;
  }

  std::vector<void*> blocks_;
  // Set once the thread's blocks are freed, for arenas released later during
  // the thread's end.
  static thread_local bool gone_;
};

thread_local bool KeptBlocks::gone_ = false;

}  // namespace

TreeArena::~TreeArena() {
  for (auto at = releases_.rbegin(); at != releases_.rend(); ++at) at->release(at->object);
  for (const Block& block : blocks_) {
    if (block.bytes == kLargestBlockBytes) {
      KeptBlocks::give(block.data);
    } else {
      platform::give_kept_heap_block(block.data, block.bytes);
    }
  }
  for (auto& [data, piece] : large_) piece.release();
}

void* TreeArena::grow(void* data, std::size_t used_bytes, std::size_t had_bytes, std::size_t new_bytes,
                      std::size_t alignment) {
  if (data != nullptr && had_bytes >= kLargePieceBytes && new_bytes >= kLargePieceBytes) {
    const auto found = large_.find(data);
    if (found != large_.end()) {
      // Taken out and put back under its new start; the count stays, so
      // putting it back allocates nothing.
      auto node = large_.extract(found);
      try {
        node.mapped().resize(new_bytes);
      } catch (...) {
        large_.insert(std::move(node));
        throw;
      }
      node.key() = node.mapped().data;
      return large_.insert(std::move(node)).position->second.data;
    }
  }
  void* moved = allocate(new_bytes, alignment);
  if (used_bytes != 0) std::memcpy(moved, data, used_bytes);
  recycle(data, had_bytes);
  return moved;
}

void TreeArena::recycle(void* data, std::size_t bytes) {
  if (data != nullptr && bytes >= kLargePieceBytes) {
    const auto found = large_.find(data);
    if (found != large_.end()) {
      found->second.release();
      large_.erase(found);
      return;
    }
  }
  // A piece must hold the link to the next; it keeps its own alignment.
  if (data == nullptr || bytes < sizeof(void*)) return;
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const auto holds = [&](const Block& block) {
    return at >= reinterpret_cast<std::uintptr_t>(block.data) &&
           at + bytes <= reinterpret_cast<std::uintptr_t>(block.data) + block.bytes;
  };
  // The block of the last piece handed back first: pieces given out again
  // come back to where they were, so a tree that hands back one table after
  // another meets the same old block each time. Else the newest block first:
  // most pieces handed back were carved out of it lately.
  if (last_recycled_block_ >= blocks_.size() || !holds(blocks_[last_recycled_block_])) {
    const auto found = std::find_if(blocks_.rbegin(), blocks_.rend(), holds);
    if (found == blocks_.rend()) return;
    last_recycled_block_ = static_cast<std::size_t>(blocks_.rend() - found) - 1;
  }
  if (is_small_piece(bytes)) {
    std::memcpy(data, &small_[bytes / 8], sizeof(void*));
    small_[bytes / 8] = data;
    return;
  }
  auto size = std::find_if(recycled_.begin(), recycled_.end(), [&](const Recycled& r) { return r.bytes == bytes; });
  if (size == recycled_.end()) {
    recycled_.push_back({bytes, nullptr});
    size = recycled_.end() - 1;
    recycled_classes_ |= size_class_bit(bytes);
  }
  std::memcpy(data, &size->first, sizeof(void*));
  size->first = data;
}

void* TreeArena::take_recycled_slow(std::size_t bytes, std::size_t alignment) {
  for (Recycled& size : recycled_) {
    if (size.bytes != bytes) continue;
    // Each size is listed once: with no piece of it left, none is found further on.
    if (size.first == nullptr) return nullptr;
    void* piece = size.first;
    if (reinterpret_cast<std::uintptr_t>(piece) % alignment != 0) return nullptr;
    std::memcpy(&size.first, piece, sizeof(void*));
    return piece;
  }
  return nullptr;
}

void* TreeArena::allocate_large(std::size_t bytes) {
  // Aside from the blocks, which go on as they were. The storage is aligned as
  // malloc aligns, or to a page.
  large_.reserve(large_.size() + 1);  // so that the insertion below cannot throw after the allocation
  platform::GrowableStorage piece;
  piece.resize(bytes);
  large_.emplace(piece.data, piece);
  return piece.data;
}

void* TreeArena::allocate_in_new_block(std::size_t bytes, std::size_t alignment) {
  const std::size_t needed = bytes + alignment;
  std::size_t size = needed > next_block_bytes_ ? needed : next_block_bytes_;
  blocks_.reserve(blocks_.size() + 1);  // so that the push below cannot throw after the malloc
  std::size_t kept_bytes = size;
  void* block = size == kLargestBlockBytes ? KeptBlocks::take() : platform::take_kept_heap_block(kept_bytes);
  if (block == nullptr) {
    block = std::malloc(size);
  } else if (size != kLargestBlockBytes) {
    size = kept_bytes;
  }
  if (block == nullptr) throw std::bad_alloc();
  blocks_.push_back({block, size});
  if (next_block_bytes_ < kLargestBlockBytes) next_block_bytes_ *= 2;
  cursor_ = static_cast<char*>(block);
  limit_ = cursor_ + size;
  return allocate(bytes, alignment);
}

}  // namespace varno::document
