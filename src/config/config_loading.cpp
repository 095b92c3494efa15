// Loading configuration files, and the search that walks the candidates.

#include "config/config_file.hpp"
#include "config/config_text.hpp"
#include "config/path_text.hpp"
#include "platform/file_text.hpp"
#include "platform/unicode.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

ConfigFileError file_error(ConfigFileError::Kind kind, const fs::path& path) {
  return {kind, platform::lossy_utf8(path.native())};
}

}  // namespace

platform::Expected<ConfigSearchResult, ConfigFileError> find_config(
    const std::optional<fs::path>& start_dir, const ConfigSearchPlaces& places) {
  for (auto& candidate : config_candidates(start_dir, places)) {
    if (!platform::names_regular_file(candidate.path)) continue;
    auto loaded = load_config_from_path(candidate.path);
    if (!loaded) {
      if (candidate.level == ConfigLevel::Project) continue;
      return platform::unexpected(std::move(loaded).error());
    }
    if (!*loaded) continue;
    return ConfigSearchResult{std::move(**loaded), std::move(candidate.path), candidate.level};
  }
  return ConfigSearchResult{Config{}, std::nullopt, ConfigLevel::None};
}

platform::Expected<std::optional<Config>, ConfigFileError> load_config_from_path(
    const fs::path& path) {
  using Kind = ConfigFileError::Kind;
  if (!platform::names_regular_file(path)) return platform::unexpected(file_error(Kind::NotFound, path));
  const auto text = platform::read_text_file(path);
  if (!text) return platform::unexpected(file_error(Kind::ReadFailed, path));

  const auto name = file_name(path);
  if (name && platform::is_valid_utf8(*name)) {
    if (*name == "varno.toml" || *name == ".varno.toml" || *name == "config.toml") {
      auto config = parse_config_text(*text);
      if (!config) return platform::unexpected(file_error(Kind::ParseFailed, path));
      return std::optional<Config>(std::move(*config));
    }
    if (*name == "pyproject.toml") {
      auto config = load_pyproject_config(*text);
      if (!config) return platform::unexpected(file_error(Kind::ParseFailed, path));
      return std::move(*config);
    }
  }
  return platform::unexpected(file_error(Kind::Unsupported, path));
}

}  // namespace varno::config
