/*
 * Keeps a text and its line starts together in immutable storage behind a shared pointer; copied
 * text goes into a string or, from a size limit up, into a large block of its own.
 */
#include "varno-text/owned_line_index.hpp"

#include <cstring>

#include "platform/huge_pages.hpp"

namespace varno::text {

OwnedLineIndex::TextBlock::TextBlock(std::string_view copied) {
  if (copied.size() < platform::kLargeBlockBytes) {
    text.assign(copied);
    // Refers to this object's own string, so it stays valid only while the object is neither moved
    // nor destroyed.
    view = text;
    return;
  }
  block_bytes = copied.size();
  block = platform::allocate_large_block(block_bytes);
  std::memcpy(block, copied.data(), copied.size());
  view = std::string_view(static_cast<const char*>(block), copied.size());
}

OwnedLineIndex::TextBlock::~TextBlock() { platform::free_large_block(block, block_bytes); }

OwnedLineIndex::OwnedLineIndex(std::string text, std::vector<std::uint32_t> line_starts)
    : storage_(std::make_shared<const Storage>(std::move(text), std::move(line_starts))) {}

OwnedLineIndex OwnedLineIndex::copy_of(std::string_view text, std::vector<std::uint32_t> line_starts) {
  return OwnedLineIndex(std::make_shared<const Storage>(text, std::move(line_starts)));
}

// Even an empty text has one line, hence the single start 0, which a line index requires.
const OwnedLineIndex& OwnedLineIndex::empty() {
  // Leaked on purpose: it must outlive every thread that may still hold a copy.
  static const auto* const instance = new OwnedLineIndex(std::string(), {0});
  return *instance;
}

}  // namespace varno::text
