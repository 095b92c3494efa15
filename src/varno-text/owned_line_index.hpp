#pragma once
// A line index that owns its text and line starts. Copies share one immutable
// heap block, released with the last holder.

#include <memory>
#include <string>
#include <vector>

#include "varno-text/line_index.hpp"

namespace varno::text {

class OwnedLineIndex {
 public:
  OwnedLineIndex(std::string text, std::vector<std::uint32_t> line_starts);

  // The process-wide empty instance: empty text, one line starting at 0.
  static const OwnedLineIndex& empty();

  std::string_view text() const { return storage_->text; }
  const LineIndex& index() const { return storage_->index; }

 private:
  struct Storage {
    Storage(std::string owned_text, std::vector<std::uint32_t> line_starts)
        : text(std::move(owned_text)), index(text, std::move(line_starts)) {}
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const std::string text;
    const LineIndex index;  // views `text`, so the block never moves
  };

  std::shared_ptr<const Storage> storage_;
};

}  // namespace varno::text
