/*
 * Finds the configuration that applies to a directory and loads single configuration files. The
 * search builds an ordered candidate list, project directories first, then user files, then the
 * system file, and hands each regular file to the loader until one yields a configuration. The
 * loader checks the file, reads it as UTF-8 text and picks a parser by the exact file name.
 * Failures travel as an error kind with the path, and become text only when formatted.
 */
#include "config/config_file.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "config/config_text.hpp"
#include "config/document_reader.hpp"
#include "config/path_text.hpp"
#include "config/utf8_text.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

// Indexed by the numeric value of `ConfigFileError::Kind`, so the order must follow the
// enumerators: `NotFound` is 2 and selects "config file not found: {}".
constexpr std::array<std::string_view, 6> kFileErrorTemplates = {
    "unsupported config uri: {}", "failed to parse config uri: {}", "config file not found: {}",
    "failed to read config file {}", "failed to parse config file {}", "unsupported config file: {}",
};

ConfigFileError file_error(ConfigFileError::Kind kind, const fs::path& path) {
  return {kind, lossy_utf8(path.native())};
}

// A path with a NUL byte names no file: the system calls would act on the part
// before it.
bool is_regular_file(const fs::path& path) {
  if (path.native().find('\0') != std::string::npos) return false;
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// Gives nothing if the file cannot be opened, fails while being read or is not valid UTF-8;
// callers cannot tell these apart. An empty file gives an empty string.
std::optional<std::string> read_text_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad() || !is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<fs::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return fs::path(value);
}

}  // namespace

std::string format_config_file_error(const ConfigFileError& error) {
  return fmt::format(fmt::runtime(kFileErrorTemplates[static_cast<std::size_t>(error.kind)]),
                     error.subject);
}

ConfigSearchPlaces ConfigSearchPlaces::from_environment() {
  ConfigSearchPlaces places;
  // A value that is not UTF-8 counts as unset. An empty one is kept, whereas an empty `HOME` is
  // dropped.
  if (auto xdg = environment_path("XDG_CONFIG_HOME"); xdg && is_valid_utf8(xdg->native())) {
    places.xdg_config_home = std::move(xdg);
  }
  if (auto home = environment_path("HOME"); home && !home->empty()) places.home = std::move(home);
  return places;
}

std::vector<ConfigCandidate> config_candidates(const std::optional<fs::path>& start_dir,
                                               const ConfigSearchPlaces& places) {
  std::vector<ConfigCandidate> candidates;
  // Without a start directory there are no project candidates. From "/a/b" the walk covers "/a/b",
  // "/a" and "/", giving 3 times 4 candidates, with the nearest directory first.
  for (auto directory = start_dir; directory; directory = parent_path(*directory)) {
    for (const auto* name : {".varno.toml", "varno.toml", ".config/varno.toml", "pyproject.toml"}) {
      candidates.push_back({*directory / name, ConfigLevel::Project});
    }
  }
  if (places.xdg_config_home) {
    candidates.push_back({*places.xdg_config_home / "varno" / "config.toml", ConfigLevel::User});
  }
  if (places.home) {
    candidates.push_back({*places.home / ".config" / "varno" / "config.toml", ConfigLevel::User});
  }
  candidates.push_back({places.system_dir / "config.toml", ConfigLevel::System});
  return candidates;
}

platform::Expected<ConfigSearchResult, ConfigFileError> find_config(
    const std::optional<fs::path>& start_dir, const ConfigSearchPlaces& places) {
  for (auto& candidate : config_candidates(start_dir, places)) {
    if (!is_regular_file(candidate.path)) continue;
    auto loaded = load_config_from_path(candidate.path);
    if (!loaded) {
      // A project file that does not load is passed over, while a failing user or system file ends
      // the search with its error.
      if (candidate.level == ConfigLevel::Project) continue;
      return platform::unexpected(std::move(loaded).error());
    }
    // Loaded without error but holds no configuration, as a "pyproject.toml" can, so the search
    // goes on.
    if (!*loaded) continue;
    return ConfigSearchResult{std::move(**loaded), std::move(candidate.path), candidate.level};
  }
  return ConfigSearchResult{Config{}, std::nullopt, ConfigLevel::None};
}

platform::Expected<std::optional<Config>, ConfigFileError> load_config_from_path(
    const fs::path& path) {
  using Kind = ConfigFileError::Kind;
  if (!is_regular_file(path)) return platform::unexpected(file_error(Kind::NotFound, path));
  const auto text = read_text_file(path);
  if (!text) return platform::unexpected(file_error(Kind::ReadFailed, path));

  // The name is checked after reading, so an unreadable file with an unsupported name reports
  // `ReadFailed`.
  const auto name = file_name(path);
  if (name && is_valid_utf8(*name)) {
    if (*name == "varno.toml" || *name == ".varno.toml" || *name == "config.toml") {
      auto config = parse_config_text(*text);
      if (!config) return platform::unexpected(file_error(Kind::ParseFailed, path));
      return std::optional<Config>(std::move(*config));
    }
    if (*name == "pyproject.toml") {
      auto config = load_pyproject_config(*text);
      if (!config) return platform::unexpected(file_error(Kind::ParseFailed, path));
      // May be an empty optional, which is success without a configuration and not an error.
      return std::move(*config);
    }
  }
  return platform::unexpected(file_error(Kind::Unsupported, path));
}

std::optional<fs::path> config_base_dir(const fs::path& path) {
  auto parent = parent_path(path);
  // "/p/.config/varno.toml" governs "/p", but "/p/.config/config.toml" governs "/p/.config", since
  // only the name "varno.toml" gets this treatment.
  if (parent && file_name(path) == "varno.toml" && file_name(*parent) == ".config") {
    return parent_path(*parent);
  }
  return parent;
}

}  // namespace varno::config
