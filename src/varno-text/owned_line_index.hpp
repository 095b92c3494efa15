#pragma once
// A line index that owns its text and line starts. Copies share one immutable
// heap block, released with the last holder.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varno-text/line_index.hpp"

namespace varno::text {

class OwnedLineIndex {
 public:
  OwnedLineIndex(std::string text, std::vector<std::uint32_t> line_starts);

  // An index over a copy of `text`. A large copy goes into a block of its own
  // backed by huge pages, which it fills without faulting in page after page.
  static OwnedLineIndex copy_of(std::string_view text, std::vector<std::uint32_t> line_starts);

  // The process-wide empty instance: empty text, one line starting at 0.
  static const OwnedLineIndex& empty();

  std::string_view text() const { return storage_->index.text(); }
  const LineIndex& index() const { return storage_->index; }

 private:
  // The owned text: a string, or a block of platform::allocate_large_block.
  struct TextBlock {
    explicit TextBlock(std::string owned_text) : text(std::move(owned_text)), view(text) {}
    explicit TextBlock(std::string_view copied);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    std::string text;
    void* block = nullptr;
    std::size_t block_bytes = 0;
    std::string_view view;
  };
  struct Storage {
    Storage(std::string owned_text, std::vector<std::uint32_t> line_starts)
        : owner(std::move(owned_text)), index(owner.view, std::move(line_starts)) {}
    Storage(std::string_view copied, std::vector<std::uint32_t> line_starts)
        : owner(copied), index(owner.view, std::move(line_starts)) {}
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const TextBlock owner;
    const LineIndex index;  // views the owner's text, which never moves
  };

  explicit OwnedLineIndex(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}

  std::shared_ptr<const Storage> storage_;
};

}  // namespace varno::text
