#include "varno-lib/format.hpp"

#include "platform/internal_error.hpp"
#include "varno-lib/setup.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::lib {

platform::Expected<FormatOutput, EntryError> format_document(config::ConfigSource config_source,
                                                            std::string source,
                                                            std::string file_path) {
  OperationSetup setup;
  if (auto ready = set_up_operation(std::move(config_source), file_path, setup); !ready) {
    return platform::unexpected(std::move(ready).error());
  }
  const config::OverrideItem* chosen = setup.chosen_override;
  if (chosen && chosen->format && chosen->format->enabled == false) {
    return FormatOutput{std::move(source), {}};
  }

  // The formatter's rule merge joins here: the configured `format.rules` with
  // the chosen entry's rules laid over them field by field, and the format
  // context made from them.

  const parser::Parsed parsed = parser::parse(source);
  if (parsed.tape.size() == 0 || parsed.tape.kind(0) != lexer::SyntaxKind::ROOT) {
    platform::internal_failure("a TOML parse always produces a root node");
  }

  // The document's schema joins here (a lookup that fails is dropped), then the
  // head directives: their findings are dropped, and one that switches
  // formatting off gives the source back unchanged before the parse errors
  // below are looked at.

  [[maybe_unused]] const text::TomlVersion version =
      toml_version_in_force(TomlVersionSources{}, setup.config);

  if (!parsed.errors.empty()) {
    std::vector<document::Diagnostic> diagnostics;
    for (const lexer::ParseError& error : parsed.errors) push_diagnostic(error, diagnostics);
    return FormatOutput{std::nullopt,
                        diagnostics_to_positions(std::move(diagnostics), parsed.tape.line_index())};
  }

  // The edit joins here, once the document tree and the schema-driven editor
  // exist: with a tree free of errors, the root edit's changes are applied with
  // editor::apply_changes, and the edited text is laid out when it parses
  // without errors; otherwise the tree of the source is laid out.
  //
  // The layout joins here: the formatter lays the chosen tree out under
  // `version` with the source's line ending, and a non-empty result gets one
  // line ending appended.
  platform::internal_failure("the layout of the formatter is not part of this build yet");
}

}  // namespace varno::lib
