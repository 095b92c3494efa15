// Loading configuration files, and the search that walks the candidates.

#include <climits>

#include "config/config_file.hpp"
#include "config/config_text.hpp"
#include "config/path_text.hpp"
#include "platform/unicode.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;
using Kind = ConfigFileError::Kind;

ConfigFileError file_error(Kind kind, std::string_view path, std::string detail = {}) {
  return {kind, platform::lossy_utf8(path), std::move(detail)};
}

// How the search treats a "pyproject.toml" that is not UTF-8 or not TOML.
enum class ForeignPyproject : bool { Fails, GivesNothing };

// The configuration in the content of the file at `path`, chosen by the file's
// name: "varno.toml", ".varno.toml" and "config.toml" are configuration texts,
// "pyproject.toml" holds one in its `tool.varno` table (nothing without one).
platform::Expected<std::optional<Config>, ConfigFileError> read_config_content(
    std::string_view path, const platform::FileContent& content, ForeignPyproject foreign) {
  const auto name = file_name(fs::path(path));
  const bool pyproject = name == "pyproject.toml";
  const bool lenient = pyproject && foreign == ForeignPyproject::GivesNothing;
  if (content.status == platform::FileContent::Status::Unreadable) {
    return platform::unexpected(
        file_error(Kind::ReadFailed, path, platform::system_error_text(content.error)));
  }
  if (const auto invalid = platform::first_invalid_utf8(content.text)) {
    if (lenient) return std::optional<Config>();
    return platform::unexpected(file_error(
        Kind::ReadFailed, path, "invalid UTF-8 at " + position_text(content.text, *invalid)));
  }
  const auto parse_failure = [&](const ConfigTextError& error) {
    return platform::unexpected(
        file_error(Kind::ParseFailed, path, format_config_text_error_in(error, content.text)));
  };
  if (name && platform::is_valid_utf8(*name)) {
    if (*name == "varno.toml" || *name == ".varno.toml" || *name == "config.toml") {
      auto config = parse_config_text(content.text);
      if (!config) return parse_failure(config.error());
      return std::optional<Config>(std::move(*config));
    }
    if (pyproject) {
      auto config = load_pyproject_config(content.text);
      if (!config) {
        const bool not_toml = !std::holds_alternative<ConfigTextError::Message>(config.error().detail);
        if (lenient && not_toml) return std::optional<Config>();
        return parse_failure(config.error());
      }
      return std::move(*config);
    }
  }
  return platform::unexpected(file_error(Kind::Unsupported, path));
}

// Adds what the search sees of a project directory before it opens the
// candidate: the directory itself before its first one (unless it is the
// start), its ".config" directory before the candidate inside it.
void trace_directory(const ConfigCandidate& candidate, ConfigSearchTrace& trace) {
  if (candidate.directory_size >= PATH_MAX) return;
  const auto size = static_cast<std::uint32_t>(candidate.directory_size);
  if (candidate.name_index == 0 && candidate.directory_size != trace.start.size()) {
    ConfigSearchTrace::Look look{size, ConfigSearchTrace::Kind::Directory, std::nullopt};
    look.time = platform::file_modified_time(traced_path(trace, look));
    trace.looks.push_back(look);
  }
  if (kProjectCandidateNames[candidate.name_index] == ".config/varno.toml") {
    ConfigSearchTrace::Look look{size, ConfigSearchTrace::Kind::ConfigDirectory, std::nullopt};
    look.time = platform::directory_modified_time(traced_path(trace, look));
    if (look.time) trace.looks.push_back(look);
  }
}

}  // namespace

platform::Expected<ConfigSearchResult, ConfigFileError> find_config(
    const std::optional<fs::path>& start_dir, const ConfigSearchPlaces& places) {
  ConfigCandidateWalk walk(start_dir, places);
  ConfigSearchTrace trace{walk.start(), {}};
  while (const auto candidate = walk.next()) {
    const bool project = candidate->level == ConfigLevel::Project;
    if (project) trace_directory(*candidate, trace);
    const auto content = platform::read_regular_file(candidate->path);
    if (content.status == platform::FileContent::Status::Absent) continue;
    auto loaded = read_config_content(candidate->path, content, ForeignPyproject::GivesNothing);
    if (!loaded) return platform::unexpected(std::move(loaded).error());
    if (*loaded) {
      return ConfigSearchResult{std::move(**loaded), fs::path(candidate->path), candidate->level,
                                content.modified, std::move(trace)};
    }
    // Only a "pyproject.toml" gives nothing.
    if (project && candidate->directory_size < PATH_MAX) {
      trace.looks.push_back({static_cast<std::uint32_t>(candidate->directory_size),
                             ConfigSearchTrace::Kind::Pyproject, content.modified});
    }
  }
  return ConfigSearchResult{Config{}, std::nullopt, ConfigLevel::None, std::nullopt,
                            std::move(trace)};
}

platform::Expected<std::optional<Config>, ConfigFileError> load_config_from_path(
    const fs::path& path) {
  const auto content = platform::read_regular_file(path.native());
  if (content.status == platform::FileContent::Status::Absent) {
    return platform::unexpected(file_error(Kind::NotFound, path.native()));
  }
  return read_config_content(path.native(), content, ForeignPyproject::Fails);
}

}  // namespace varno::config
