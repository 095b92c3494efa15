#include "varno-json/json_node.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>

#include "platform/huge_pages.hpp"

namespace varno::json {

namespace detail {

std::size_t hash_key(std::string_view key) { return std::hash<std::string_view>{}(key); }

std::size_t find_member(const RawMember* members, std::size_t count, const std::uint32_t* slots,
                        std::uint32_t slot_count, std::string_view key) {
  if (slots == nullptr) {
    for (std::size_t i = 0; i < count; ++i) {
      const RawNode& candidate = members[i].key;
      if (candidate.count == key.size() && std::memcmp(candidate.text, key.data(), key.size()) == 0) return i;
    }
    return count;
  }
  const std::size_t mask = slot_count - 1;
  for (std::size_t slot = hash_key(key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots[slot];
    if (entry == 0) return count;
    const RawNode& candidate = members[entry - 1].key;
    if (candidate.count == key.size() && std::memcmp(candidate.text, key.data(), key.size()) == 0) {
      return entry - 1;
    }
  }
}

}  // namespace detail

namespace {
constexpr std::size_t kMinBlockSize = 1024;
constexpr std::size_t kMaxBlockSize = std::size_t{64} << 20;
}  // namespace

JsonTree::JsonTree(std::size_t first_block_size)
    : next_block_size_(std::clamp(first_block_size, kMinBlockSize, kMaxBlockSize)) {}

JsonTree::~JsonTree() {
  for (const Block& block : blocks_) std::free(block.data);
}

void* JsonTree::allocate(std::size_t size, std::size_t alignment) {
  auto padding = [&] { return (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment; };
  if (next_ == nullptr || left_ < size + padding()) {
    const std::size_t block_size = std::max(next_block_size_, size + alignment);
    char* data = static_cast<char*>(std::malloc(block_size));
    if (data == nullptr) throw std::bad_alloc();
    platform::advise_huge_pages(data, block_size);
    blocks_.push_back(Block{data, block_size});
    next_ = data;
    left_ = block_size;
    next_block_size_ = std::min(next_block_size_ * 2, kMaxBlockSize);
  }
  const std::size_t skip = padding();
  void* result = next_ + skip;
  next_ += skip + size;
  left_ -= skip + size;
  return result;
}

const char* JsonTree::copy_text(std::string_view text) {
  if (text.empty()) return "";
  char* copy = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return copy;
}

}  // namespace varno::json
