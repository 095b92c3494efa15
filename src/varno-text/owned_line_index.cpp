#include "varno-text/owned_line_index.hpp"

namespace varno::text {

OwnedLineIndex::OwnedLineIndex(std::string text, std::vector<std::uint32_t> line_starts)
    : storage_(std::make_shared<const Storage>(std::move(text), std::move(line_starts))) {}

const OwnedLineIndex& OwnedLineIndex::empty() {
  // Leaked on purpose: it must outlive every thread that may still hold a copy.
  static const auto* const instance = new OwnedLineIndex(std::string(), {0});
  return *instance;
}

}  // namespace varno::text
