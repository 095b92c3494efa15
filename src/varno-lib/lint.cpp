#include "varno-lib/lint.hpp"

#include <algorithm>

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-lib/setup.hpp"
#include "varno-linter/lint/root.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-validator/comment_directive/document.hpp"
#include "varno-validator/validate/document.hpp"

namespace varno::lib {

config::LintRules lint_rules_in_force(const config::Config& config,
                                      const config::OverrideItem* chosen_override) {
  config::LintRules rules;
  if (config.lint && config.lint->rules) rules = *config.lint->rules;
  if (chosen_override && chosen_override->lint && chosen_override->lint->rules) {
    const config::LintRules& over = *chosen_override->lint->rules;
    if (over.key_empty) rules.key_empty = over.key_empty;
    if (over.dotted_keys_out_of_order) rules.dotted_keys_out_of_order = over.dotted_keys_out_of_order;
    if (over.tables_out_of_order) rules.tables_out_of_order = over.tables_out_of_order;
  }
  return rules;
}

namespace {

// The validation findings join the run's, "key-empty" ones at the level the
// lint rules give them: dropped when off, raised to errors when error.
void append_validation_findings(std::vector<document::Diagnostic> found,
                                std::optional<config::SeverityLevel> key_empty,
                                std::vector<document::Diagnostic>& diagnostics) {
  for (document::Diagnostic& finding : found) {
    if (finding.code == "key-empty" && key_empty) {
      if (*key_empty == config::SeverityLevel::Off) continue;
      if (*key_empty == config::SeverityLevel::Error) {
        finding.level = document::DiagnosticLevel::Error;
        finding.source_file.reset();
      }
    }
    diagnostics.push_back(std::move(finding));
  }
}

}  // namespace

platform::Expected<void, EntryError> lint_document_findings(config::ConfigSource config_source,
                                                            std::string source, std::string file_path,
                                                            LintFindings& findings) {
  OperationSetup setup;
  if (auto ready = set_up_operation(std::move(config_source), file_path, setup); !ready) {
    return platform::unexpected(std::move(ready).error());
  }
  const config::OverrideItem* chosen = setup.chosen_override;
  if (chosen && chosen->lint && chosen->lint->enabled == false) {
    return {};
  }
  // Read by the linter (dotted-keys and tables order) and by the key-empty
  // rewrite of the validation findings, which join below.
  const config::LintRules rules = lint_rules_in_force(*setup.config, chosen);

  // Lint reads of the parser's marks only the escaped strings, for the text
  // pool.
  parser::Parsed parsed = parser::parse(source, lexer::TextStart::File, parser::NotedMarks::EscapedStrings);
  if (parsed.tape.size() == 0 || parsed.tape.kind(0) != lexer::SyntaxKind::ROOT) {
    platform::internal_failure("a TOML parse always produces a root node");
  }
  std::vector<document::Diagnostic>& diagnostics = findings.diagnostics;
  for (const lexer::ParseError& error : parsed.errors) push_diagnostic(error, diagnostics);

  // The document's schema, from its "#:schema" comment or its path; the
  // validator below takes it.
  DocumentSchemaLookup schema = look_up_document_schema(setup, ast::Root(parsed), file_path, true);
  if (schema.resolution_warning) diagnostics.push_back(std::move(*schema.resolution_warning));

  // The head directives: their findings follow; switching linting off counts
  // only while nothing at all has been found.
  directive::DocumentDirectives head = directive::load_document_directives(ast::Root(parsed));
  diagnostics.insert(diagnostics.end(), std::make_move_iterator(head.diagnostics.begin()),
                     std::make_move_iterator(head.diagnostics.end()));
  if (head.content && head.content->lint_disabled() && diagnostics.empty()) return {};

  TomlVersionSources version_sources;
  if (head.content) version_sources.head_directive = head.content->toml_version;
  add_schema_versions(schema.source_schema, version_sources);
  const text::TomlVersion version = toml_version_in_force(version_sources, *setup.config);

  // The linter's root task, under the version and the lint rules in force: its
  // findings follow the parse errors and the head-directive findings. Its
  // context, with the lists the linter reuses (the thread's, emptied when it
  // goes), is gone before the tree is built.
  findings.rule_findings_at = diagnostics.size();
  {
    linter::LintContext lint_context{version, rules, source, diagnostics};
    lint_context.warnings = &findings.rule_findings;
    linter::lint_root(ast::Root(parsed), lint_context);
  }

  const bool has_error =
      std::any_of(diagnostics.begin(), diagnostics.end(),
                  [](const auto& d) { return d.level == document::DiagnosticLevel::Error; }) ||
      std::any_of(findings.rule_findings.begin(), findings.rule_findings.end(),
                  [](const linter::LintWarning& w) { return w.level == config::SeverityLevel::Error; });
  if (!has_error) {
    // The tree's values are read only by the schema and by value directives;
    // without either, it keeps only what the check of empty keys reads.
    const document_tree::TreeUse use = schema.source_schema || ast::may_hold_varno_colon_directive(source)
                                           ? document_tree::TreeUse::Values
                                           : document_tree::TreeUse::ErrorsAndEmptyKeys;
    const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, parsed.marks.escaped, version);
    document_tree::DocumentTree tree = document_tree::into_document_tree(ast::Root(parsed), version, pool, use);
    document::document_tree_errors_to_diagnostics(std::move(tree.errors), diagnostics);

    // The tree against the document's schema, under the run's schema context.
    // The schema and the configured sub-schemas come only from the document's
    // source schema; without one, validation finds only what directive
    // comments and empty keys give, so a tree with neither needs no walk, no
    // schema context and no store, which is then not made.
    if (schema.source_schema || tree.holds_directives_or_empty_keys) {
      schema_store::SchemaContext schema_context =
          build_schema_context(schema.source_schema, setup.schema_store(), version, head.content,
                               configured_deprecation_level(*setup.config));
      if (auto found = validate::validate_document_tree(*tree.root, schema_context)) {
        append_validation_findings(std::move(*found), rules.key_empty, diagnostics);
      }
    }
  }
  if (findings.empty()) return {};
  // Lines and columns need only the line starts and the text: the tape goes
  // here, before the findings are positioned.
  findings.line_starts = parsed.tape.line_index().line_starts();
  { const parser::Parsed released = std::move(parsed); }
  findings.source = std::move(source);
  return {};
}

platform::Expected<std::vector<PositionedDiagnostic>, EntryError> lint_document(
    config::ConfigSource config_source, std::string source, std::string file_path) {
  LintFindings findings;
  auto found = lint_document_findings(std::move(config_source), std::move(source), std::move(file_path), findings);
  if (!found) return platform::unexpected(std::move(found).error());
  if (findings.empty()) return std::vector<PositionedDiagnostic>();
  std::vector<document::Diagnostic> rule_diagnostics;
  for (const linter::LintWarning& warning : findings.rule_findings) push_lint_warning(warning, rule_diagnostics);
  findings.diagnostics.insert(findings.diagnostics.begin() + static_cast<std::ptrdiff_t>(findings.rule_findings_at),
                              std::make_move_iterator(rule_diagnostics.begin()),
                              std::make_move_iterator(rule_diagnostics.end()));
  const text::LineIndex line_index(findings.source, std::move(findings.line_starts));
  return diagnostics_to_positions(std::move(findings.diagnostics), line_index);
}

}  // namespace varno::lib
