#include "varno-document/tree_arena.hpp"

#include <cstdlib>

namespace varno::document {
namespace {

// Blocks double from 16 KiB up to this; a record larger than a block gets a
// block of its own.
constexpr std::size_t kLargestBlockBytes = std::size_t{1} << 20;

}  // namespace

TreeArena::~TreeArena() {
  for (auto at = releases_.rbegin(); at != releases_.rend(); ++at) at->release(at->object);
  for (void* block : blocks_) std::free(block);
}

void* TreeArena::allocate_in_new_block(std::size_t bytes, std::size_t alignment) {
  const std::size_t needed = bytes + alignment;
  const std::size_t size = needed > next_block_bytes_ ? needed : next_block_bytes_;
  blocks_.reserve(blocks_.size() + 1);  // so that the push below cannot throw after the malloc
  void* block = std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  blocks_.push_back(block);
  if (next_block_bytes_ < kLargestBlockBytes) next_block_bytes_ *= 2;
  cursor_ = static_cast<char*>(block);
  limit_ = cursor_ + size;
  return allocate(bytes, alignment);
}

}  // namespace varno::document
