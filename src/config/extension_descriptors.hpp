/*
 * Ties the keys of the configuration to the members of its records at compile time, through
 * specialisations of RecordTraits and UnionTraits. Generic code such as the JSON and TOML writers
 * walks the `fields` tuple of a record and reaches each member through its pointer, so a member
 * without an entry here is left out of what they write. The order in a tuple is the order of the
 * written keys. Unions give a name and no fields, because the writers visit the alternative that
 * is held. A new record or union needs its specialisation here before generic code can handle it.
 */
#pragma once
// The record and union tables of `lsp` and `extensions`. Included by
// config_descriptors.hpp.

#include <string_view>
#include <tuple>

#include "config/extensions.hpp"
#include "config/lsp_options.hpp"
#include "config/record_descriptor.hpp"

namespace varno::config {

// The many records whose one field is `enabled`.
template <class R>
struct EnabledRecordTraits {
  // A record takes its field list by deriving its traits from this and then adds only its name.
  // This works for a type with a member called `enabled`. A record that gains a second key has to
  // drop this base and list both fields itself, or the new one would be missing from the output.
  static constexpr auto fields = std::make_tuple(field("enabled", &R::enabled));
};

// `lsp`

template <>
struct RecordTraits<LspOptions> {
  using R = LspOptions;
  // The name repeats the type's identifier as text. Nothing checks that the two agree, so a
  // renamed type needs both changed.
  static constexpr std::string_view name = "LspOptions";
  // Keys are spelled with hyphens and members with underscores; the pairing is made by hand in
  // each entry. The order is not alphabetical: `references` stands between two of the goto keys,
  // and moving it would move it in the written configuration too.
  static constexpr auto fields = std::make_tuple(
      field("code-action", &R::code_action), field("completion", &R::completion),
      field("diagnostic", &R::diagnostic), field("document-link", &R::document_link),
      field("formatting", &R::formatting), field("goto-declaration", &R::goto_declaration),
      field("goto-definition", &R::goto_definition), field("references", &R::references),
      field("goto-type-definition", &R::goto_type_definition), field("hover", &R::hover),
      field("workspace-diagnostic", &R::workspace_diagnostic));
};

// The specialisations that follow look alike but cannot be merged, since each type has to answer
// with its own name.
template <>
struct RecordTraits<LspCodeAction> : EnabledRecordTraits<LspCodeAction> {
  static constexpr std::string_view name = "LspCodeAction";
};
template <>
struct RecordTraits<LspCompletion> : EnabledRecordTraits<LspCompletion> {
  static constexpr std::string_view name = "LspCompletion";
};
template <>
struct RecordTraits<LspDiagnostic> : EnabledRecordTraits<LspDiagnostic> {
  static constexpr std::string_view name = "LspDiagnostic";
};
template <>
struct RecordTraits<LspDocumentLink> : EnabledRecordTraits<LspDocumentLink> {
  static constexpr std::string_view name = "LspDocumentLink";
};
template <>
struct RecordTraits<LspFormatting> : EnabledRecordTraits<LspFormatting> {
  static constexpr std::string_view name = "LspFormatting";
};
template <>
struct RecordTraits<LspGotoDefinition> : EnabledRecordTraits<LspGotoDefinition> {
  static constexpr std::string_view name = "LspGotoDefinition";
};
template <>
struct RecordTraits<LspHover> : EnabledRecordTraits<LspHover> {
  static constexpr std::string_view name = "LspHover";
};
template <>
struct RecordTraits<LspReferences> : EnabledRecordTraits<LspReferences> {
  static constexpr std::string_view name = "LspReferences";
};
template <>
struct RecordTraits<LspWorkspaceDiagnostic> : EnabledRecordTraits<LspWorkspaceDiagnostic> {
  static constexpr std::string_view name = "LspWorkspaceDiagnostic";
};

// The switch records.

template <>
struct RecordTraits<EnabledOnly> : EnabledRecordTraits<EnabledOnly> {
  static constexpr std::string_view name = "EnabledOnly";
};
template <>
struct RecordTraits<ToggleFeatureDefaultTrue> : EnabledRecordTraits<ToggleFeatureDefaultTrue> {
  // This table and the next have the same field and hold no default value. What a switch is when
  // its key is absent has to come from the record type, not from here.
  static constexpr std::string_view name = "ToggleFeatureDefaultTrue";
};
template <>
struct RecordTraits<ToggleFeatureDefaultFalse> : EnabledRecordTraits<ToggleFeatureDefaultFalse> {
  static constexpr std::string_view name = "ToggleFeatureDefaultFalse";
};

// `extensions`

template <>
struct RecordTraits<Extensions> {
  static constexpr std::string_view name = "Extensions";
  // Each key is one whole text, slash included, and not a path through nested tables. A bare TOML
  // key cannot contain a slash, so in a file these keys have to be quoted, as in
  // "varno-toml/cargo".
  static constexpr auto fields = std::make_tuple(
      field("varno-toml/cargo", &Extensions::cargo),
      field("varno-toml/pelu-sql", &Extensions::pelu_sql),
      field("varno-toml/pyproject", &Extensions::pyproject),
      field("varno-toml/varno", &Extensions::varno));
};

// Cargo manifests.

template <>
struct UnionTraits<CargoExtensionFeatures> {
  // A name is enough for a union. When it holds a record, the writers go on to the RecordTraits of
  // that record, so each record alternative needs a table of its own.
  static constexpr std::string_view name = "CargoExtensionFeatures";
};
template <>
struct RecordTraits<CargoExtensionFeatureTree> {
  static constexpr std::string_view name = "CargoExtensionFeatureTree";
  // A single field still has to be wrapped in a tuple, so that generic code can walk it like the
  // longer lists.
  static constexpr auto fields = std::make_tuple(field("lsp", &CargoExtensionFeatureTree::lsp));
};
template <>
struct UnionTraits<CargoLspFeatures> {
  static constexpr std::string_view name = "CargoLspFeatures";
};
template <>
struct RecordTraits<CargoLspFeatureTree> {
  using R = CargoLspFeatureTree;
  static constexpr std::string_view name = "CargoLspFeatureTree";
  // The keys are not those of LspOptions: `inlay-hint` is added, while `diagnostic`, `formatting`,
  // `goto-type-definition` and `workspace-diagnostic` have no entry. A key added to one of the two
  // tables does not appear in the other.
  static constexpr auto fields = std::make_tuple(
      field("code-action", &R::code_action), field("completion", &R::completion),
      field("document-link", &R::document_link), field("goto-declaration", &R::goto_declaration),
      field("goto-definition", &R::goto_definition), field("hover", &R::hover),
      field("inlay-hint", &R::inlay_hint), field("references", &R::references));
};

template <>
struct UnionTraits<CargoCodeActionFeatures> {
  static constexpr std::string_view name = "CargoCodeActionFeatures";
};
template <>
struct RecordTraits<CargoCodeActionFeatureTree> {
  using R = CargoCodeActionFeatureTree;
  static constexpr std::string_view name = "CargoCodeActionFeatureTree";
  // Several of these keys differ by a word or two, such as `inherit-from-workspace` and
  // `inherit-dependency-from-workspace`. If two members have the same type, swapping their
  // pointers still compiles and crosses the two settings, so compare key and member in each entry.
  static constexpr auto fields = std::make_tuple(
      field("inherit-from-workspace", &R::inherit_from_workspace),
      field("inherit-dependency-from-workspace", &R::inherit_dependency_from_workspace),
      field("convert-dependency-to-table-format", &R::convert_dependency_to_table_format),
      field("add-to-workspace-and-inherit-dependency", &R::add_to_workspace_and_inherit_dependency),
      field("update-dependency-to-latest-version", &R::update_dependency_to_latest_version));
};

template <>
struct UnionTraits<CargoCompletionFeatures> {
  static constexpr std::string_view name = "CargoCompletionFeatures";
};
template <>
struct RecordTraits<CargoCompletionFeatureTree> {
  using R = CargoCompletionFeatureTree;
  static constexpr std::string_view name = "CargoCompletionFeatureTree";
  // `dependency-version` comes before `dependency-feature`, so a written table is not sorted by
  // key.
  static constexpr auto fields =
      std::make_tuple(field("dependency-version", &R::dependency_version),
                      field("dependency-feature", &R::dependency_feature), field("path", &R::path));
};

template <>
struct UnionTraits<CargoDocumentLinkFeatures> {
  static constexpr std::string_view name = "CargoDocumentLinkFeatures";
};
template <>
struct RecordTraits<CargoDocumentLinkFeatureTree> {
  using R = CargoDocumentLinkFeatureTree;
  static constexpr std::string_view name = "CargoDocumentLinkFeatureTree";
  // `cargo-toml` and `crates-io` have a hyphen where the file and the site have a dot. In a bare
  // TOML key a dot would split the name into two nested keys.
  static constexpr auto fields =
      std::make_tuple(field("cargo-toml", &R::cargo_toml), field("crates-io", &R::crates_io),
                      field("git", &R::git), field("path", &R::path),
                      field("workspace", &R::workspace));
};

template <>
struct UnionTraits<CargoGotoDeclarationFeatures> {
  static constexpr std::string_view name = "CargoGotoDeclarationFeatures";
};
template <>
struct RecordTraits<CargoGotoDeclarationFeatureTree> {
  using R = CargoGotoDeclarationFeatureTree;
  static constexpr std::string_view name = "CargoGotoDeclarationFeatureTree";
  // The same three keys as for goto-definition below, but in a separate record, so the two can be
  // set apart from each other. A key meant for both has to be added to both tables.
  static constexpr auto fields = std::make_tuple(
      field("dependency", &R::dependency), field("member", &R::member), field("path", &R::path));
};

template <>
struct UnionTraits<CargoGotoDefinitionFeatures> {
  static constexpr std::string_view name = "CargoGotoDefinitionFeatures";
};
template <>
struct RecordTraits<CargoGotoDefinitionFeatureTree> {
  using R = CargoGotoDefinitionFeatureTree;
  static constexpr std::string_view name = "CargoGotoDefinitionFeatureTree";
  static constexpr auto fields = std::make_tuple(
      field("dependency", &R::dependency), field("member", &R::member), field("path", &R::path));
};

template <>
struct UnionTraits<CargoHoverFeatures> {
  static constexpr std::string_view name = "CargoHoverFeatures";
};
template <>
struct RecordTraits<CargoHoverFeatureTree> {
  using R = CargoHoverFeatureTree;
  static constexpr std::string_view name = "CargoHoverFeatureTree";
  // `default-features` is also a key of the inlay hints. Keys have to be unique only within one
  // record, and the two entries lead to different members.
  static constexpr auto fields =
      std::make_tuple(field("dependency-detail", &R::dependency_detail),
                      field("default-features", &R::default_features),
                      field("feature-dependencies", &R::feature_dependencies));
};

template <>
struct UnionTraits<CargoInlayHintFeatures> {
  static constexpr std::string_view name = "CargoInlayHintFeatures";
};
template <>
struct RecordTraits<CargoInlayHintFeatureTree> {
  using R = CargoInlayHintFeatureTree;
  static constexpr std::string_view name = "CargoInlayHintFeatureTree";
  // The order here is again by hand: `dependency-version` is written first and `workspace-value`
  // last.
  static constexpr auto fields =
      std::make_tuple(field("dependency-version", &R::dependency_version),
                      field("default-features", &R::default_features),
                      field("workspace-value", &R::workspace_value));
};

template <>
struct UnionTraits<CargoReferencesFeatures> {
  static constexpr std::string_view name = "CargoReferencesFeatures";
};
template <>
struct RecordTraits<CargoReferencesFeatureTree> {
  static constexpr std::string_view name = "CargoReferencesFeatureTree";
  // With one use of the type there is no alias R; the longer tables declare it to keep their
  // member pointers short.
  static constexpr auto fields =
      std::make_tuple(field("dependency", &CargoReferencesFeatureTree::dependency));
};

// Python project files.

template <>
struct UnionTraits<PyprojectExtensionFeatures> {
  static constexpr std::string_view name = "PyprojectExtensionFeatures";
};
template <>
struct RecordTraits<PyprojectExtensionFeatureTree> {
  static constexpr std::string_view name = "PyprojectExtensionFeatureTree";
  // From here the Python tables repeat the layering of the Cargo ones: an outer record with the
  // single key `lsp`, then a record with one key for each feature, then the switches of that
  // feature.
  static constexpr auto fields = std::make_tuple(field("lsp", &PyprojectExtensionFeatureTree::lsp));
};
template <>
struct UnionTraits<PyprojectLspFeatures> {
  static constexpr std::string_view name = "PyprojectLspFeatures";
};
template <>
struct RecordTraits<PyprojectLspFeatureTree> {
  using R = PyprojectLspFeatureTree;
  static constexpr std::string_view name = "PyprojectLspFeatureTree";
  // The same eight keys in the same order as in CargoLspFeatureTree. Nothing ties the two lists
  // together, so a feature added for one kind of manifest stays absent from the other until it is
  // listed there as well.
  static constexpr auto fields = std::make_tuple(
      field("code-action", &R::code_action), field("completion", &R::completion),
      field("document-link", &R::document_link), field("goto-declaration", &R::goto_declaration),
      field("goto-definition", &R::goto_definition), field("hover", &R::hover),
      field("inlay-hint", &R::inlay_hint), field("references", &R::references));
};

template <>
struct UnionTraits<PyprojectCodeActionFeatures> {
  static constexpr std::string_view name = "PyprojectCodeActionFeatures";
};
template <>
struct RecordTraits<PyprojectCodeActionFeatureTree> {
  using R = PyprojectCodeActionFeatureTree;
  static constexpr std::string_view name = "PyprojectCodeActionFeatureTree";
  // `update-dependency-to-latest-version` is also a key of the Cargo code actions. The two belong
  // to different records, so setting one leaves the other as it was.
  static constexpr auto fields = std::make_tuple(
      field("use-workspace-dependency", &R::use_workspace_dependency),
      field("add-to-workspace-and-use-workspace-dependency",
            &R::add_to_workspace_and_use_workspace_dependency),
      field("update-dependency-to-latest-version", &R::update_dependency_to_latest_version));
};

template <>
struct UnionTraits<PyprojectCompletionFeatures> {
  static constexpr std::string_view name = "PyprojectCompletionFeatures";
};
template <>
struct RecordTraits<PyprojectCompletionFeatureTree> {
  static constexpr std::string_view name = "PyprojectCompletionFeatureTree";
  // Only `path` is listed; the two dependency keys of the Cargo completion have no counterpart in
  // this record.
  static constexpr auto fields = std::make_tuple(field("path", &PyprojectCompletionFeatureTree::path));
};

template <>
struct UnionTraits<PyprojectDocumentLinkFeatures> {
  static constexpr std::string_view name = "PyprojectDocumentLinkFeatures";
};
template <>
struct RecordTraits<PyprojectDocumentLinkFeatureTree> {
  using R = PyprojectDocumentLinkFeatureTree;
  static constexpr std::string_view name = "PyprojectDocumentLinkFeatureTree";
  // As with the Cargo links, hyphens take the place of the dots in the names of the file and the
  // site.
  static constexpr auto fields = std::make_tuple(field("pyproject-toml", &R::pyproject_toml),
                                                 field("pypi-org", &R::pypi_org));
};

template <>
struct UnionTraits<PyprojectGotoDeclarationFeatures> {
  static constexpr std::string_view name = "PyprojectGotoDeclarationFeatures";
};
template <>
struct RecordTraits<PyprojectGotoDeclarationFeatureTree> {
  using R = PyprojectGotoDeclarationFeatureTree;
  static constexpr std::string_view name = "PyprojectGotoDeclarationFeatureTree";
  // Declaration and definition are again two records with equal keys, to be kept in step by hand.
  static constexpr auto fields = std::make_tuple(
      field("dependency", &R::dependency), field("member", &R::member), field("path", &R::path));
};

template <>
struct UnionTraits<PyprojectGotoDefinitionFeatures> {
  static constexpr std::string_view name = "PyprojectGotoDefinitionFeatures";
};
template <>
struct RecordTraits<PyprojectGotoDefinitionFeatureTree> {
  using R = PyprojectGotoDefinitionFeatureTree;
  static constexpr std::string_view name = "PyprojectGotoDefinitionFeatureTree";
  static constexpr auto fields = std::make_tuple(
      field("dependency", &R::dependency), field("member", &R::member), field("path", &R::path));
};

template <>
struct UnionTraits<PyprojectHoverFeatures> {
  static constexpr std::string_view name = "PyprojectHoverFeatures";
};
template <>
struct RecordTraits<PyprojectHoverFeatureTree> {
  static constexpr std::string_view name = "PyprojectHoverFeatureTree";
  // One key where the Cargo hover has three, so a configuration cannot be carried over from one to
  // the other key by key.
  static constexpr auto fields =
      std::make_tuple(field("dependency-detail", &PyprojectHoverFeatureTree::dependency_detail));
};

template <>
struct UnionTraits<PyprojectInlayHintFeatures> {
  static constexpr std::string_view name = "PyprojectInlayHintFeatures";
};
template <>
struct RecordTraits<PyprojectInlayHintFeatureTree> {
  static constexpr std::string_view name = "PyprojectInlayHintFeatureTree";
  // Of the three Cargo inlay hint keys, only this one is present.
  static constexpr auto fields =
      std::make_tuple(field("dependency-version", &PyprojectInlayHintFeatureTree::dependency_version));
};

template <>
struct UnionTraits<PyprojectReferencesFeatures> {
  static constexpr std::string_view name = "PyprojectReferencesFeatures";
};
template <>
struct RecordTraits<PyprojectReferencesFeatureTree> {
  static constexpr std::string_view name = "PyprojectReferencesFeatureTree";
  static constexpr auto fields =
      std::make_tuple(field("dependency", &PyprojectReferencesFeatureTree::dependency));
};

// The configuration file.

template <>
struct UnionTraits<VarnoExtensionFeatures> {
  static constexpr std::string_view name = "VarnoExtensionFeatures";
};
template <>
struct RecordTraits<VarnoExtensionFeatureTree> {
  static constexpr std::string_view name = "VarnoExtensionFeatureTree";
  // These tables describe the options for varno's own configuration file, found under the key
  // "varno-toml/varno" of Extensions.
  static constexpr auto fields = std::make_tuple(field("lsp", &VarnoExtensionFeatureTree::lsp));
};
template <>
struct UnionTraits<VarnoLspFeatures> {
  static constexpr std::string_view name = "VarnoLspFeatures";
};
template <>
struct RecordTraits<VarnoLspFeatureTree> {
  using R = VarnoLspFeatureTree;
  static constexpr std::string_view name = "VarnoLspFeatureTree";
  // Only four features are listed. `code-action`, `goto-declaration`, `inlay-hint` and
  // `references`, known from the manifests above, are not keys of this record.
  static constexpr auto fields = std::make_tuple(
      field("completion", &R::completion), field("document-link", &R::document_link),
      field("goto-definition", &R::goto_definition), field("hover", &R::hover));
};

template <>
struct UnionTraits<VarnoCompletionFeatures> {
  static constexpr std::string_view name = "VarnoCompletionFeatures";
};
template <>
struct RecordTraits<VarnoCompletionFeatureTree> {
  static constexpr std::string_view name = "VarnoCompletionFeatureTree";
  // Completion, document links and goto-definition each have a record with the one key `path`.
  // They are separate types, so each can gain keys without changing the others.
  static constexpr auto fields = std::make_tuple(field("path", &VarnoCompletionFeatureTree::path));
};

template <>
struct UnionTraits<VarnoDocumentLinkFeatures> {
  static constexpr std::string_view name = "VarnoDocumentLinkFeatures";
};
template <>
struct RecordTraits<VarnoDocumentLinkFeatureTree> {
  static constexpr std::string_view name = "VarnoDocumentLinkFeatureTree";
  static constexpr auto fields = std::make_tuple(field("path", &VarnoDocumentLinkFeatureTree::path));
};

template <>
struct UnionTraits<VarnoGotoDefinitionFeatures> {
  static constexpr std::string_view name = "VarnoGotoDefinitionFeatures";
};
template <>
struct RecordTraits<VarnoGotoDefinitionFeatureTree> {
  static constexpr std::string_view name = "VarnoGotoDefinitionFeatureTree";
  static constexpr auto fields = std::make_tuple(field("path", &VarnoGotoDefinitionFeatureTree::path));
};

template <>
struct UnionTraits<VarnoHoverFeatures> {
  static constexpr std::string_view name = "VarnoHoverFeatures";
};
template <>
struct RecordTraits<VarnoHoverFeatureTree> {
  static constexpr std::string_view name = "VarnoHoverFeatureTree";
  // A record with no keys. The empty tuple has to be present all the same, because generic code
  // asks every record for `fields`. A value of this type is written as an empty object or an empty
  // table, which still shows that the record form was held.
  static constexpr auto fields = std::tuple<>{};
};

// The `pelu-sql` extension.

template <>
struct UnionTraits<PeluSqlExtensionFeatures> {
  static constexpr std::string_view name = "PeluSqlExtensionFeatures";
};
template <>
struct RecordTraits<PeluSqlExtensionFeatureTree> {
  static constexpr std::string_view name = "PeluSqlExtensionFeatureTree";
  // The same outer step as for the other extensions: `lsp` is the only key at this level.
  static constexpr auto fields = std::make_tuple(field("lsp", &PeluSqlExtensionFeatureTree::lsp));
};
template <>
struct UnionTraits<PeluSqlLspFeatures> {
  static constexpr std::string_view name = "PeluSqlLspFeatures";
};
template <>
struct RecordTraits<PeluSqlLspFeatureTree> {
  using R = PeluSqlLspFeatureTree;
  static constexpr std::string_view name = "PeluSqlLspFeatureTree";
  // Four keys as in VarnoLspFeatureTree, but not the same four: `goto-declaration` and
  // `references` stand in place of `document-link` and `hover`.
  static constexpr auto fields = std::make_tuple(
      field("completion", &R::completion), field("goto-declaration", &R::goto_declaration),
      field("goto-definition", &R::goto_definition), field("references", &R::references));
};

}  // namespace varno::config
