#pragma once
// The search for configuration files and the loading of one file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config.hpp"
#include "platform/expected.hpp"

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

  bool operator==(const ConfigFileError&) const = default;
};

std::string format_config_file_error(const ConfigFileError& error);

struct ConfigSearchResult {
  Config config;
  std::optional<std::filesystem::path> path;  // the file it came from
  ConfigLevel level = ConfigLevel::None;
};

// The places searched after the project directories.
struct ConfigSearchPlaces {
  std::optional<std::filesystem::path> xdg_config_home;  // set and UTF-8; may be empty
  std::optional<std::filesystem::path> home;             // set and not empty
  std::filesystem::path system_dir = "/etc/varno";

  // `XDG_CONFIG_HOME` and `HOME` of the process, and the system directory.
  static ConfigSearchPlaces from_environment();
};

struct ConfigCandidate {
  std::filesystem::path path;
  ConfigLevel level;
};

// The candidate files in the order they are tried: per directory from
// `start_dir` up to its root (a relative one ends with the empty path, the
// current directory) ".varno.toml", "varno.toml", ".config/varno.toml" and
// "pyproject.toml"; then the user files under $XDG_CONFIG_HOME and $HOME/.config;
// then the system file.
std::vector<ConfigCandidate> config_candidates(const std::optional<std::filesystem::path>& start_dir,
                                               const ConfigSearchPlaces& places);

// The first candidate that is a regular file (symbolic links followed) and loads.
// Project files that do not load are passed over; a user or system file that
// does not load ends the search with its error. Without any, the default
// `Config` at the level none.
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
