#pragma once
// The library format operation: one TOML document in, its formatted text out,
// or the parse errors when it does not parse.

#include <optional>
#include <string>
#include <vector>

#include "config/library_config.hpp"
#include "platform/expected.hpp"
#include "varno-lib/entry_error.hpp"
#include "varno-lib/positioned_diagnostic.hpp"

namespace varno::lib {

// On success the formatted text with an empty diagnostic list; on a parse
// failure no text, only the diagnostics.
struct FormatOutput {
  std::optional<std::string> formatted;
  std::vector<PositionedDiagnostic> diagnostics;
};

// An override entry or head directive that switches formatting off gives the
// source back unchanged, even when it does not parse.
platform::Expected<FormatOutput, EntryError> format_document(config::ConfigSource config_source,
                                                            std::string source,
                                                            std::string file_path);

}  // namespace varno::lib
