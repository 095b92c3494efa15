// The "hostname" format: the label checks of every label, then the public
// suffix of the name.

#include <algorithm>
#include <string_view>

#include "platform/unicode.hpp"
#include "public-suffix/find_public_suffix.hpp"
#include "public-suffix/hostname_label.hpp"
#include "varno-validator/validate/format/string_format.hpp"

namespace varno::validate::format {
namespace {

constexpr std::size_t kMaxNameCharacters = 253;
// 128 labels and more are too many.
constexpr std::size_t kMaxDots = 126;

bool label_is_valid(std::string_view label, bool is_last) {
  return public_suffix::check_hostname_label(label, is_last) == public_suffix::HostnameLabelError::Valid;
}

bool labels_are_valid(std::string_view name) {
  // A name without dots is judged as a last label alone; the limits on total length and dots below
  // are not applied to it.
  if (name.find('.') == std::string_view::npos) return label_is_valid(name, true);
  if (platform::count_code_points(name) > kMaxNameCharacters) return false;
  // 126 dots separate 127 labels, the most that pass.
  if (static_cast<std::size_t>(std::count(name.begin(), name.end(), '.')) > kMaxDots) return false;
  while (true) {
    const auto dot = name.find('.');
    // What remains after the last dot is the final label, which is checked with `is_last` set.
    if (dot == std::string_view::npos) return label_is_valid(name, true);
    if (!label_is_valid(name.substr(0, dot), false)) return false;
    name.remove_prefix(dot + 1);
  }
}

}  // namespace

bool check_hostname_format(std::string_view text) {
  // A lone "." is refused here because removing its dot would leave an empty name.
  if (text.empty() || text == ".") return false;
  const bool trailing_dot = text.back() == '.';
  // One dot at most is removed, so "a.." becomes "a." and its empty last label still goes through
  // the label check.
  const std::string_view name = trailing_dot ? text.substr(0, text.size() - 1) : text;
  if (!labels_are_valid(name)) return false;
  const std::size_t suffix = public_suffix::find_public_suffix(name).length;
  // Without a trailing dot, a suffix of length 0 fails and one as long as the whole name passes.
  return trailing_dot ? suffix < text.size() : suffix >= 1 && suffix <= text.size();
}

}  // namespace varno::validate::format
