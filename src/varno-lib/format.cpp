#include "varno-lib/format.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-comment-directive/content_table.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-formatter/editor/change.hpp"
#include "varno-formatter/editor/edit/may_edit.hpp"
#include "varno-formatter/editor/edit/root.hpp"
#include "varno-formatter/format/format.hpp"
#include "varno-lib/setup.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema_context.hpp"
#include "varno-validator/validate/validation_run.hpp"
#include "varno-validator/comment_directive/document.hpp"

namespace varno::lib {
namespace {

// Where the only change moves the root's headers, the layout can follow it on
// the source's own tree: the edited text would hold the same header nodes in
// the new order, each after the blank line the reorder writes in front of an
// item that opens with a character other than white space, and would parse
// into the same tree in that order. The headers' tape indices in the new
// order; empty when the change is any other. Headers indented by how they
// nest take their depth from the order of the text, so they go the edited
// text's way.
std::vector<std::uint32_t> reordered_headers(const parser::Parsed& parsed, const config::FormatRules& rules,
                                             const std::vector<editor::Change>& changes) {
  if (changes.size() != 1 || rules.indent_sub_tables.value_or(false)) return {};
  const auto* reorder = std::get_if<editor::Reorder>(&changes.front());
  if (!reorder || reorder->items.empty()) return {};
  const parser::SyntaxTape& tape = parsed.tape;
  std::vector<std::uint32_t> headers;
  for (const std::uint32_t child : ast::Root(parsed).children()) {
    const lexer::SyntaxKind kind = tape.kind(child);
    if (kind == lexer::SyntaxKind::TABLE || kind == lexer::SyntaxKind::ARRAY_OF_TABLE) headers.push_back(child);
  }
  if (headers.size() != reorder->items.size()) return {};
  const std::string_view source = tape.source();
  std::vector<bool> taken(headers.size(), false);
  std::vector<std::uint32_t> order;
  order.reserve(headers.size());
  for (const editor::ReorderItem& item : reorder->items) {
    // The headers stand in the tape in the order of their spans.
    const auto found = std::lower_bound(headers.begin(), headers.end(), item.span.start,
                                        [&](std::uint32_t header, std::uint32_t start) {
                                          return tape.span(header).start < start;
                                        });
    if (found == headers.end() || tape.span(*found) != item.span || tape.kind(*found) != item.kind) return {};
    const auto place = static_cast<std::size_t>(found - headers.begin());
    if (taken[place] || item.span.empty() || item.span.end > source.size()) return {};
    const char first = source[item.span.start];
    if (first != '[' && first != '#') return {};
    taken[place] = true;
    order.push_back(*found);
  }
  return order;
}

}  // namespace

platform::Expected<FormatOutput, EntryError> format_document(config::ConfigSource config_source,
                                                            std::string source,
                                                            std::string file_path,
                                                            std::size_t output_limit) {
  OperationSetup setup;
  if (auto ready = set_up_operation(std::move(config_source), file_path, setup); !ready) {
    return platform::unexpected(std::move(ready).error());
  }
  const config::OverrideItem* chosen = setup.chosen_override;
  if (chosen && chosen->format && chosen->format->enabled == false) {
    return FormatOutput{std::move(source), {}};
  }

  // The configured `format.rules` with the chosen entry's rules laid over them
  // field by field; the format context is made from them at the layout, once
  // the version in force and the line ending are known.
  const std::optional<config::FormatRules> configured_rules =
      setup.config->format ? setup.config->format->rules : std::nullopt;
  const std::optional<config::FormatRules> override_rules =
      chosen && chosen->format ? chosen->format->rules : std::nullopt;
  const config::FormatRules rules = format::merge_format_rules(configured_rules, override_rules);

  parser::Parsed parsed = parser::parse(source);
  if (parsed.tape.size() == 0 || parsed.tape.kind(0) != lexer::SyntaxKind::ROOT) {
    platform::internal_failure("a TOML parse always produces a root node");
  }

  // The document's schema; a lookup that fails is dropped.
  const DocumentSchemaLookup schema = look_up_document_schema(setup, ast::Root(parsed), file_path, false);

  // The head directives, their findings dropped: switching formatting off gives
  // the source back as it is, before the parse errors below are looked at.
  const directive::DocumentDirectives head = directive::load_document_directives(ast::Root(parsed));
  if (head.content && head.content->format_disabled()) return FormatOutput{std::move(source), {}};

  TomlVersionSources version_sources;
  if (head.content) version_sources.head_directive = head.content->toml_version;
  add_schema_versions(schema.source_schema, version_sources);
  const text::TomlVersion version = toml_version_in_force(version_sources, *setup.config);

  if (!parsed.errors.empty()) {
    std::vector<document::Diagnostic> diagnostics;
    for (const lexer::ParseError& error : parsed.errors) push_diagnostic(error, diagnostics);
    return FormatOutput{std::nullopt,
                        diagnostics_to_positions(std::move(diagnostics), parsed.tape.line_index())};
  }

  // The chosen tree is laid out under `version` with the source's line ending;
  // a non-empty result ends with one line ending.
  const bool has_crlf = parsed.has_crlf;
  const auto lay_out = [&](const parser::Parsed& tree_source, std::span<const std::uint32_t> header_order = {})
      -> platform::Expected<FormatOutput, EntryError> {
    std::optional<std::string> formatted =
        format::format_document(ast::Root(tree_source), rules, version, has_crlf, output_limit, header_order);
    if (!formatted) {
      return platform::unexpected(
          EntryError{EntryError::Kind::OutputTooLarge, output_too_large_message(output_limit)});
    }
    return FormatOutput{std::move(formatted), {}};
  };

  // Without a schema the editor changes a document only through its comments
  // and its dotted keys; where a look over the tape finds nothing it could
  // change, the document tree and the editor are not built, and where it
  // finds that only the headers may move, the editor orders them without the
  // edits of the key-values below.
  const editor::EditReach reach = schema.source_schema ? editor::EditReach::Anything
                                                       : editor::edit_reach_without_schema(parsed, version);
  // The noted KEYS nodes serve that look alone: they go before the tree and
  // the editor's lists are built.
  std::vector<parser::TapeMarks::Keys>().swap(parsed.marks.keys);
  if (reach == editor::EditReach::Nothing) return lay_out(parsed);

  // The schema-driven editor runs on a document tree free of errors. Its
  // changes are applied to the source, and the edited text is laid out when it
  // parses without errors; in every other case the source's own tree is. The
  // document tree and the schemas of the run live only while the editor runs,
  // so that neither the applying of its changes nor the layout below holds them.
  std::vector<editor::Change> changes = [&]() -> std::vector<editor::Change> {
    // Documents repeat the same few comment directives over their headers:
    // each list of directive texts is read into a table once while the
    // editor runs.
    const comment_directive::DirectiveTableScope directive_tables;
    // Where no schema is in force and either only the headers may move or no
    // comment can name a values order, the editor reads of the tree only
    // which keys hold tables, inline tables, arrays and arrays of tables,
    // which the paths and nodes of a document free of errors show: the tree
    // is built for its errors and keys, looked at, and let go before the
    // edit, so that the edit's lists never stand beside it.
    const bool headers_only = reach == editor::EditReach::HeadersOnly;
    const bool values_unread =
        headers_only || (!schema.source_schema && editor::values_unread_without_schema(source));
    std::optional<ast::DecodedTextPool> pool = ast::DecodedTextPool::build(parsed.tape, parsed.marks.escaped, version);
    const document_tree::TreeUse use =
        values_unread ? document_tree::TreeUse::ErrorsAndKeys : document_tree::TreeUse::Values;
    std::optional<document_tree::DocumentTree> tree =
        document_tree::into_document_tree(ast::Root(parsed), version, *pool, use);
    if (!tree->errors.empty()) return {};
    if (values_unread) {
      tree.reset();
      pool.reset();
    }
    const config::SchemaOverviewOptions* schema_options = setup.config->schema ? &*setup.config->schema : nullptr;
    // The schemas of the run: the document's, by its "#:schema" comment or its
    // path, and the store that resolves their references. Combinators choose
    // their members by validation under the same context.
    schema_store::SchemaContext schema_context = build_schema_context(
        schema.source_schema, setup.schema_store(), version, head.content, configured_deprecation_level(*setup.config));
    const std::optional<schema::CurrentSchema> root_schema =
        schema_context.root_schema ? schema::current_schema_of_document(*schema_context.root_schema) : std::nullopt;
    std::optional<validate::ValidationRun> validation;
    if (tree) validation.emplace(schema_context, *tree->root);
    editor::EditContext context{version, schema_options, tree ? tree->root.get() : nullptr,
                                file_path.empty() ? std::nullopt : std::optional<std::string_view>(file_path)};
    context.schema_context = &schema_context;
    context.validation = validation ? &*validation : nullptr;
    context.headers_only = headers_only;
    return editor::edit_root(ast::Root(parsed), context, root_schema ? &*root_schema : nullptr);
  }();
  if (changes.empty()) return lay_out(parsed);
  if (const std::vector<std::uint32_t> header_order = reordered_headers(parsed, rules, changes); !header_order.empty()) {
    changes = {};
    return lay_out(parsed, header_order);
  }
  const std::optional<std::string> edited = editor::apply_changes(source, std::move(changes));
  if (!edited) return lay_out(parsed);
  // The source's tape is let go before the edited text is parsed, so that a
  // call never holds the two at once; where the edited text does not parse
  // without errors, which is rare, the source is parsed again.
  { const parser::Parsed dropped = std::move(parsed); }
  const parser::Parsed reparsed = parser::parse(*edited);
  if (!reparsed.errors.empty()) return lay_out(parser::parse(source));
  return lay_out(reparsed);
}

std::string output_too_large_message(std::size_t output_limit) {
  return fmt::format("the formatted text is too large: it passes {} bytes", output_limit);
}

}  // namespace varno::lib
