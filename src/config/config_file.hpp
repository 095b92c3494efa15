#pragma once
// The search for configuration files and the loading of one file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "platform/expected.hpp"
#include "platform/file_system.hpp"

namespace varno::config {

// Where a configuration was found.
enum class ConfigLevel : std::uint8_t { Project, User, System, None };

// Why a configuration file could not be found or loaded; each kind carries the
// path or URI it is about.
struct ConfigFileError {
  enum class Kind : std::uint8_t {
    UnsupportedUri,  // "unsupported config uri: {}"
    UriParseFailed,  // "failed to parse config uri: {}"
    NotFound,        // "config file not found: {}"
    ReadFailed,      // "failed to read config file {}"
    ParseFailed,     // "failed to parse config file {}"
    Unsupported,     // "unsupported config file: {}"
  };
  Kind kind;
  std::string subject;  // the path or URI, as UTF-8 text
  // Why the file did not load, in the words of what failed: the system's error
  // text, or the reading failure with its line and column. Empty where the
  // kind's message says everything.
  std::string detail;

  bool operator==(const ConfigFileError&) const = default;
};

// The kind's message, then ": " and the detail when there is one.
std::string format_config_file_error(const ConfigFileError& error);

// What the walk over the project directories looked at before the search
// settled. A later search from the same start can settle on another file only
// when one of these paths changes its modification time, appears or
// disappears: a directory or its ".config" directory gains or loses a
// candidate, or a "pyproject.toml" that gave nothing gains its varno table.
// The start directory itself is not traced: the caller watches it.
struct ConfigSearchTrace {
  enum class Kind : std::uint8_t {
    Directory,        // the directory itself
    ConfigDirectory,  // its ".config", when it was a directory
    Pyproject,        // its "pyproject.toml", when it was passed over
  };
  struct Look {
    std::uint32_t directory_size;  // the directory's path: the first bytes of `start`
    Kind kind;
    std::optional<platform::FileTime> time;  // none for a directory that was absent
  };
  std::string start;        // the start directory, its components joined by "/"
  std::vector<Look> looks;  // in walk order; paths the system cannot take are left out
};

// The path a look examined.
std::string traced_path(const ConfigSearchTrace& trace, const ConfigSearchTrace::Look& look);

// Whether every traced path still has the modification time the search saw.
bool config_search_trace_holds(const ConfigSearchTrace& trace);

struct ConfigSearchResult {
  Config config;
  std::optional<std::filesystem::path> path;  // the file it came from
  ConfigLevel level = ConfigLevel::None;
  std::optional<platform::FileTime> modified;  // of that file, as it was read
  ConfigSearchTrace trace;
};

// The places searched after the project directories.
struct ConfigSearchPlaces {
  std::optional<std::filesystem::path> xdg_config_home;  // set and UTF-8; may be empty
  std::optional<std::filesystem::path> home;             // set and not empty
  std::filesystem::path system_dir = "/etc/varno";

  // `XDG_CONFIG_HOME` and `HOME` of the process, and the system directory.
  static ConfigSearchPlaces from_environment();
};

// The names tried in each project directory, in this order.
inline constexpr std::array<std::string_view, 4> kProjectCandidateNames = {
    ".varno.toml", "varno.toml", ".config/varno.toml", "pyproject.toml"};

struct ConfigCandidate {
  std::string_view path;  // valid until the walk moves on
  ConfigLevel level;
  // For a project candidate: the length of its directory's path (the first
  // bytes of the walk's start) and its place in kProjectCandidateNames.
  std::size_t directory_size = 0;
  std::size_t name_index = 0;
};

// The candidate files in the order they are tried: per directory from the start
// directory up to its root (a relative one ends with the empty path, the
// current directory) the project names; then the user files under
// $XDG_CONFIG_HOME and $HOME/.config; then the system file. The directories are
// prefixes of the start, and each candidate is written into one buffer over
// the part its directory shares with the one before, so a start of any depth
// costs time and memory linear in its length.
class ConfigCandidateWalk {
 public:
  ConfigCandidateWalk(const std::optional<std::filesystem::path>& start_dir,
                      const ConfigSearchPlaces& places);

  // The next candidate; none after the last.
  std::optional<ConfigCandidate> next();
  // The start directory, its components joined by "/".
  const std::string& start() const { return start_; }

 private:
  std::string start_;
  std::vector<std::size_t> directory_sizes_;  // in walk order
  std::size_t directory_ = 0;                 // the directory being tried
  std::size_t name_ = 0;                      // its next name
  std::string buffer_;                        // the current candidate
  std::vector<std::pair<std::string, ConfigLevel>> other_files_;  // user and system
  std::size_t other_ = 0;
};

// The first candidate that is a regular file (symbolic links followed) and
// loads. A candidate that exists but does not load ends the search with its
// error, except that a "pyproject.toml" that is not UTF-8 or does not parse as
// TOML, like one without a varno table, is passed over: it is another tool's
// file. Without any, the default `Config` at the level none.
platform::Expected<ConfigSearchResult, ConfigFileError> find_config(
    const std::optional<std::filesystem::path>& start_dir, const ConfigSearchPlaces& places);

// Loads one file chosen by its exact name: "varno.toml", ".varno.toml" and
// "config.toml" as configuration texts, "pyproject.toml" by its `tool.varno`
// table (nothing when it has none).
platform::Expected<std::optional<Config>, ConfigFileError> load_config_from_path(
    const std::filesystem::path& path);

// The directory a configuration file governs: its parent, or for a "varno.toml"
// inside a ".config" directory the directory holding ".config". None for a path
// without a parent.
std::optional<std::filesystem::path> config_base_dir(const std::filesystem::path& path);

}  // namespace varno::config
