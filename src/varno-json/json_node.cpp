#include "varno-json/json_node.hpp"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <utility>

#include "platform/huge_pages.hpp"

namespace varno::json {

namespace detail {

std::size_t hash_key(std::string_view key) { return std::hash<std::string_view>{}(key); }

std::size_t find_member(const RawMember* members, std::size_t count, const std::uint64_t* slots,
                        std::uint32_t slot_count, std::string_view key) {
  if (slots == nullptr) {
    for (std::size_t i = 0; i < count; ++i) {
      const RawNode& candidate = members[i].key;
      if (candidate.count == key.size() && std::memcmp(candidate.text, key.data(), key.size()) == 0) return i;
    }
    return count;
  }
  return find_member(members, count, slots, slot_count, key, hash_key(key));
}

std::size_t find_member(const RawMember* members, std::size_t count, const std::uint64_t* slots,
                        std::uint32_t slot_count, std::string_view key, std::size_t hash) {
  if (slots == nullptr) return find_member(members, count, nullptr, 0, key);
  const std::size_t mask = slot_count - 1;
  const std::uint64_t tag = static_cast<std::uint64_t>(hash) & 0xFFFFFFFF00000000ULL;
  for (std::size_t slot = first_slot(hash, mask);; slot = (slot + 1) & mask) {
    const std::uint64_t entry = slots[slot];
    if (entry == 0) return count;
    if ((entry & 0xFFFFFFFF00000000ULL) != tag) continue;
    const std::size_t position = static_cast<std::uint32_t>(entry) - 1;
    const RawNode& candidate = members[position].key;
    if (candidate.count == key.size() && std::memcmp(candidate.text, key.data(), key.size()) == 0) {
      return position;
    }
  }
}

}  // namespace detail

namespace {
constexpr std::size_t kMinBlockSize = 1024;
constexpr std::size_t kMaxBlockSize = std::size_t{64} << 20;
}  // namespace

// One block of a released tree, kept for the next tree that wants a first
// block of about that size. Texts of the same size are parsed again and
// again (each lint opens its own store, which reads the schema files it
// names anew); a fresh block would be mapped anew each time and fault in
// page by page, which costs as much as a fifth of the parse. Only blocks up
// to 8 MiB are kept, so at most that much stays allocated while no tree
// needs it.
class SpareBlock {
 public:
  static constexpr std::size_t kMaxKept = std::size_t{8} << 20;

  static SpareBlock& instance() {
    static auto* spare = new SpareBlock;  // never destroyed: trees may die at exit
    return *spare;
  }

  // A kept block of at least `wanted` bytes and at most four times that,
  // or null.
  char* take(std::size_t wanted, std::size_t& size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (data_ == nullptr || size_ < wanted || size_ / 4 > wanted) return nullptr;
    size = size_;
    return std::exchange(data_, nullptr);
  }

  // Keeps `data` when nothing is kept yet and it is small enough; else frees it.
  void give(char* data, std::size_t size) {
    if (size <= kMaxKept) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (data_ == nullptr) {
        data_ = data;
        size_ = size;
        return;
      }
    }
    platform::free_large_block(data, size);
  }

 private:
  std::mutex mutex_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

JsonTree::JsonTree(std::size_t first_block_size)
    : next_block_size_(std::clamp(first_block_size, kMinBlockSize, kMaxBlockSize)) {}

JsonTree::~JsonTree() {
  // The newest block, normally the largest (sizes double), may serve again.
  for (std::size_t i = 0; i + 1 < blocks_.size(); ++i) platform::free_large_block(blocks_[i].data, blocks_[i].size);
  if (!blocks_.empty()) SpareBlock::instance().give(blocks_.back().data, blocks_.back().size);
}

void* JsonTree::allocate_in_new_block(std::size_t size, std::size_t alignment) {
  std::size_t block_size = std::max(next_block_size_, size + alignment);
  char* data = blocks_.empty() ? SpareBlock::instance().take(block_size, block_size) : nullptr;
  if (data == nullptr) data = static_cast<char*>(platform::allocate_large_block(block_size));
  blocks_.push_back(Block{data, block_size});
  next_ = data;
  left_ = block_size;
  next_block_size_ = std::min(next_block_size_ * 2, kMaxBlockSize);
  return allocate(size, alignment);
}

}  // namespace varno::json
