#pragma once
// The text of a key or string value in the document tree: a pointer and a
// 32-bit length, packed into 12 bytes where a std::string_view takes 16. A tree
// holds one per key and string, and with it a key or a string value fits a
// 32-byte record, so every value of a document takes 40 bytes instead of 48.
// Texts come from a source whose offsets are 32-bit (the tape's), so their
// lengths always fit.
//
// It reads as a std::string_view: it converts to one, compares with one and
// offers the members readers use; anything else takes `view()`.

#include <compare>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string_view>

#include <fmt/format.h>

#include "platform/internal_error.hpp"

namespace varno::document {

class [[gnu::packed]] TreeText {
 public:
  TreeText() = default;
  TreeText(std::string_view text) : data_(text.data()), size_(static_cast<std::uint32_t>(text.size())) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) [[unlikely]] too_long();
  }
  TreeText(const char* text) : TreeText(std::string_view(text)) {}

  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  char operator[](std::size_t position) const { return data_[position]; }
  char front() const { return data_[0]; }
  char back() const { return data_[size_ - 1]; }
  std::string_view substr(std::size_t position, std::size_t count = std::string_view::npos) const {
    return view().substr(position, count);
  }
  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }
  std::size_t find(std::string_view part, std::size_t position = 0) const { return view().find(part, position); }
  std::size_t find(char c, std::size_t position = 0) const { return view().find(c, position); }
  int compare(std::string_view other) const { return view().compare(other); }

  friend bool operator==(const TreeText& a, std::string_view b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const TreeText& a, std::string_view b) { return a.view() <=> b; }
  friend std::ostream& operator<<(std::ostream& out, const TreeText& text) { return out << text.view(); }

 private:
  [[noreturn]] static void too_long() { platform::internal_failure("document tree text longer than 4 GiB"); }

  const char* data_ = nullptr;
  std::uint32_t size_ = 0;
};
static_assert(sizeof(TreeText) == 12);

}  // namespace varno::document

template <>
struct fmt::formatter<varno::document::TreeText> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(const varno::document::TreeText& text, FormatContext& context) const {
    return fmt::formatter<std::string_view>::format(text.view(), context);
  }
};
