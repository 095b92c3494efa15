// The places and candidate files of the configuration search.

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "config/config_file.hpp"
#include "config/path_text.hpp"
#include "platform/unicode.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 6> kFileErrorTemplates = {
    "unsupported config uri: {}",    "failed to parse config uri: {}",
    "config file not found: {}",     "failed to read config file {}",
    "failed to parse config file {}", "unsupported config file: {}",
};

constexpr std::array<std::string_view, 4> kProjectCandidates = {
    ".varno.toml", "varno.toml", ".config/varno.toml", "pyproject.toml"};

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
  if (auto xdg = environment_path("XDG_CONFIG_HOME"); xdg && platform::is_valid_utf8(xdg->native())) {
    places.xdg_config_home = std::move(xdg);
  }
  if (auto home = environment_path("HOME"); home && !home->empty()) places.home = std::move(home);
  return places;
}

std::vector<ConfigCandidate> config_candidates(const std::optional<fs::path>& start_dir,
                                               const ConfigSearchPlaces& places) {
  std::vector<ConfigCandidate> candidates;
  for (auto directory = start_dir; directory; directory = parent_path(*directory)) {
    for (const auto name : kProjectCandidates) {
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

std::optional<fs::path> config_base_dir(const fs::path& path) {
  auto parent = parent_path(path);
  if (parent && file_name(path) == "varno.toml" && file_name(*parent) == ".config") {
    return parent_path(*parent);
  }
  return parent;
}

}  // namespace varno::config
