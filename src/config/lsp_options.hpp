#pragma once
// The `lsp` table: switches of the general language-server features. The system
// offers no language-server operation; these settings are read, kept and written
// back unchanged.

#include <optional>

namespace varno::config {

// Each feature is on unless its `enabled` is false.
struct LspCodeAction {
  std::optional<bool> enabled;
  bool operator==(const LspCodeAction&) const = default;
};
struct LspCompletion {
  std::optional<bool> enabled;
  bool operator==(const LspCompletion&) const = default;
};
struct LspDiagnostic {
  std::optional<bool> enabled;
  bool operator==(const LspDiagnostic&) const = default;
};
struct LspDocumentLink {
  std::optional<bool> enabled;
  bool operator==(const LspDocumentLink&) const = default;
};
struct LspFormatting {
  std::optional<bool> enabled;
  bool operator==(const LspFormatting&) const = default;
};
// Shared by the three go-to features, so their messages all name it.
struct LspGotoDefinition {
  std::optional<bool> enabled;
  bool operator==(const LspGotoDefinition&) const = default;
};
struct LspHover {
  std::optional<bool> enabled;
  bool operator==(const LspHover&) const = default;
};
struct LspReferences {
  std::optional<bool> enabled;
  bool operator==(const LspReferences&) const = default;
};
struct LspWorkspaceDiagnostic {
  std::optional<bool> enabled;
  bool operator==(const LspWorkspaceDiagnostic&) const = default;
};

struct LspOptions {
  std::optional<LspCodeAction> code_action;
  std::optional<LspCompletion> completion;
  std::optional<LspDiagnostic> diagnostic;
  std::optional<LspDocumentLink> document_link;
  std::optional<LspFormatting> formatting;
  std::optional<LspGotoDefinition> goto_declaration;
  std::optional<LspGotoDefinition> goto_definition;
  std::optional<LspReferences> references;
  std::optional<LspGotoDefinition> goto_type_definition;
  std::optional<LspHover> hover;
  std::optional<LspWorkspaceDiagnostic> workspace_diagnostic;
  bool operator==(const LspOptions&) const = default;
};

}  // namespace varno::config
