// The places and candidate files of the configuration search, and the trace it
// leaves.

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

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

std::optional<fs::path> environment_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return fs::path(value);
}

// `name` joined to the directory that `path` holds, as path joining does it:
// nothing between them for the empty path or a directory ending in "/".
void append_name(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

}  // namespace

std::string format_config_file_error(const ConfigFileError& error) {
  std::string message = fmt::format(
      fmt::runtime(kFileErrorTemplates[static_cast<std::size_t>(error.kind)]), error.subject);
  if (!error.detail.empty()) {
    message += ": ";
    message += error.detail;
  }
  return message;
}

ConfigSearchPlaces ConfigSearchPlaces::from_environment() {
  ConfigSearchPlaces places;
  if (auto xdg = environment_path("XDG_CONFIG_HOME"); xdg && platform::is_valid_utf8(xdg->native())) {
    places.xdg_config_home = std::move(xdg);
  }
  if (auto home = environment_path("HOME"); home && !home->empty()) places.home = std::move(home);
  return places;
}

ConfigCandidateWalk::ConfigCandidateWalk(const std::optional<fs::path>& start_dir,
                                         const ConfigSearchPlaces& places) {
  if (start_dir) {
    // The directories of the walk are the start's first N components joined,
    // for N from all of them down to one (the parent rule of path_text).
    const auto components = path_components(start_dir->native());
    for (std::size_t index = 0; index < components.size(); ++index) {
      if (index > 0 && !(index == 1 && components[0] == "/")) start_ += '/';
      start_ += components[index];
      directory_sizes_.push_back(start_.size());
    }
    std::reverse(directory_sizes_.begin(), directory_sizes_.end());
    // A relative start ends with the empty path, the current directory.
    if (components.empty() || components[0] != "/") directory_sizes_.push_back(0);
    buffer_ = start_;
  }
  if (places.xdg_config_home) {
    other_files_.emplace_back((*places.xdg_config_home / "varno" / "config.toml").native(),
                              ConfigLevel::User);
  }
  if (places.home) {
    other_files_.emplace_back((*places.home / ".config" / "varno" / "config.toml").native(),
                              ConfigLevel::User);
  }
  other_files_.emplace_back((places.system_dir / "config.toml").native(), ConfigLevel::System);
}

std::optional<ConfigCandidate> ConfigCandidateWalk::next() {
  if (directory_ < directory_sizes_.size()) {
    const std::size_t size = directory_sizes_[directory_];
    const std::size_t name = name_;
    // The sizes only shrink, so the buffer still begins with this directory.
    buffer_.resize(size);
    append_name(buffer_, kProjectCandidateNames[name]);
    if (++name_ == kProjectCandidateNames.size()) {
      name_ = 0;
      ++directory_;
    }
    return ConfigCandidate{buffer_, ConfigLevel::Project, size, name};
  }
  if (other_ < other_files_.size()) {
    const auto& [path, level] = other_files_[other_++];
    return ConfigCandidate{path, level};
  }
  return std::nullopt;
}

std::string traced_path(const ConfigSearchTrace& trace, const ConfigSearchTrace::Look& look) {
  std::string path = trace.start.substr(0, look.directory_size);
  switch (look.kind) {
    case ConfigSearchTrace::Kind::Directory:
      if (path.empty()) path.push_back('.');
      break;
    case ConfigSearchTrace::Kind::ConfigDirectory:
      append_name(path, ".config");
      break;
    case ConfigSearchTrace::Kind::Pyproject:
      append_name(path, "pyproject.toml");
      break;
  }
  return path;
}

bool config_search_trace_holds(const ConfigSearchTrace& trace) {
  return std::all_of(trace.looks.begin(), trace.looks.end(), [&](const auto& look) {
    const std::string path = traced_path(trace, look);
    const auto time = look.kind == ConfigSearchTrace::Kind::ConfigDirectory
                          ? platform::directory_modified_time(path)
                          : platform::file_modified_time(path);
    return time == look.time;
  });
}

std::optional<fs::path> config_base_dir(const fs::path& path) {
  auto parent = parent_path(path);
  if (parent && file_name(path) == "varno.toml" && file_name(*parent) == ".config") {
    return parent_path(*parent);
  }
  return parent;
}

}  // namespace varno::config
