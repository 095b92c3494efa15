/*
 * Derives one text from a document's path and tests it against the glob patterns of an `overrides`
 * entry. The text depends on the source and configuration paths but not on the entry, so the two
 * steps are separate functions.
 */
#include "config/override_match.hpp"

#include <string>
#include <system_error>

#include "config/config_file.hpp"
#include "config/path_text.hpp"
#include "platform/unicode.hpp"
#include "platform/glob.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

// The absolute path with symbolic links resolved, when the file exists.
fs::path canonical_or_given(const fs::path& path) {
  // The system call would take the path as ending at the NUL and could resolve a different file.
  if (path.native().find('\0') != std::string::npos) return path;
  std::error_code error;
  auto canonical = fs::canonical(path, error);
  return error ? path : canonical;
}

// An empty list matches nothing, so an entry with an empty `include` applies to no document.
bool any_pattern_matches(const TextList& patterns, std::string_view text) {
  for (const auto& pattern : patterns) {
    if (platform::path_glob_matches(pattern, text)) return true;
  }
  return false;
}

}  // namespace

std::string override_match_text(const fs::path& source_path,
                                const std::optional<fs::path>& config_path) {
  const auto source = canonical_or_given(source_path);
  std::string text = source.native();
  if (config_path) {
    // Both paths are resolved the same way, since a symbolic link in just one of them could hide
    // the common prefix.
    if (const auto base = config_base_dir(canonical_or_given(*config_path))) {
      if (auto relative = strip_path_prefix(source.native(), base->native())) {
        text = std::move(*relative);
      }
    }
  }
  return platform::lossy_utf8(text);
}

bool override_matches_text(std::string_view text, const OverrideItem& entry) {
  if (!any_pattern_matches(entry.files.include, text)) return false;
  return !entry.files.exclude || !any_pattern_matches(*entry.files.exclude, text);
}

}  // namespace varno::config
