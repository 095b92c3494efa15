/*
 * Holds the `extensions` settings as plain data, with no logic beyond memberwise comparison.
 * `Extensions` sits at the root, and each level below it is an optional variant: extension, then
 * `lsp`, then a single feature, ending in small toggles. An empty optional means the key was not
 * given, and that state is kept apart from an explicit value at every level. Defaults are not
 * applied here; they are carried by the choice of toggle type, so code that consults a setting has
 * to resolve them. The types are defined from the leaves upward, because `std::optional` and
 * `std::variant` need complete types.
 */
#pragma once
// The `extensions` table: four built-in extensions, each switched as a whole or
// feature by feature. Every `...Features` type is an untagged union of
// `EnabledOnly` (the whole feature at once) and the feature tree of the same stem;
// the tree's parts are again optional. Read, kept and written back unchanged.

#include <optional>
#include <variant>

namespace varno::config {

// Switches a whole feature; `enabled` is always given.
struct EnabledOnly {
  // `EnabledOnly` is the first alternative of every variant below, so a default-constructed
  // variant holds it with `enabled` false. Emplacing a feature without a value therefore switches
  // it off, which is not the same as leaving its optional empty.
  bool enabled = false;
  // Comparing two variants also compares which alternative they hold, so `EnabledOnly{true}` never
  // equals a feature tree, even one with all of its parts on.
  bool operator==(const EnabledOnly&) const = default;
};

// A single part of a feature: on unless `enabled` is false.
struct ToggleFeatureDefaultTrue {
  // Empty and `true` both mean on, yet they compare unequal: the type records what was written,
  // not the effect. To get the effect, use `enabled.value_or(true)`.
  std::optional<bool> enabled;
  bool operator==(const ToggleFeatureDefaultTrue&) const = default;
};

// A single part of a feature: off unless `enabled` is true.
struct ToggleFeatureDefaultFalse {
  // Same layout as `ToggleFeatureDefaultTrue`, but a separate type, because the type is the only
  // place where the default is recorded. Here the effect is `enabled.value_or(false)`, so swapping
  // one type for the other in a tree changes what an unset part means.
  std::optional<bool> enabled;
  bool operator==(const ToggleFeatureDefaultFalse&) const = default;
};

// Cargo manifests.

struct CargoCodeActionFeatureTree {
  // There are two levels of absence: the outer optional is empty when the part is not mentioned,
  // and the inner `enabled` is empty when the part is an empty table. Both leave the part on, so a
  // consumer must check the outer optional before reading the inner one.
  std::optional<ToggleFeatureDefaultTrue> inherit_from_workspace;
  std::optional<ToggleFeatureDefaultTrue> inherit_dependency_from_workspace;
  std::optional<ToggleFeatureDefaultTrue> convert_dependency_to_table_format;
  std::optional<ToggleFeatureDefaultTrue> add_to_workspace_and_inherit_dependency;
  std::optional<ToggleFeatureDefaultTrue> update_dependency_to_latest_version;
  bool operator==(const CargoCodeActionFeatureTree&) const = default;
};
struct CargoCompletionFeatureTree {
  // Setting only `path` to `enabled` false gives a tree in which `dependency_version` and
  // `dependency_feature` stay empty, and so stay on.
  std::optional<ToggleFeatureDefaultTrue> dependency_version;
  std::optional<ToggleFeatureDefaultTrue> dependency_feature;
  std::optional<ToggleFeatureDefaultTrue> path;
  bool operator==(const CargoCompletionFeatureTree&) const = default;
};
struct CargoDocumentLinkFeatureTree {
  // Defaults are mixed in this tree. With nothing set, `crates_io` is on while `cargo_toml`,
  // `git`, `path` and `workspace` are off, so an empty tree is not equivalent to
  // `EnabledOnly{true}`, which speaks for the feature as a whole.
  std::optional<ToggleFeatureDefaultFalse> cargo_toml;  // deprecated
  std::optional<ToggleFeatureDefaultTrue> crates_io;
  std::optional<ToggleFeatureDefaultFalse> git;        // deprecated
  std::optional<ToggleFeatureDefaultFalse> path;       // deprecated
  std::optional<ToggleFeatureDefaultFalse> workspace;  // deprecated
  bool operator==(const CargoDocumentLinkFeatureTree&) const = default;
};
struct CargoGotoDeclarationFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency;
  // Still stored and compared although it is ignored: two trees that differ only here are unequal,
  // and dropping the member would lose the value when the configuration is written back.
  std::optional<ToggleFeatureDefaultTrue> member;  // deprecated, ignored
  std::optional<ToggleFeatureDefaultTrue> path;    // deprecated, ignored
  bool operator==(const CargoGotoDeclarationFeatureTree&) const = default;
};
struct CargoGotoDefinitionFeatureTree {
  // The same part names as in `CargoGotoDeclarationFeatureTree`, but here `member` and `path` are
  // live settings, so the two types are not interchangeable.
  std::optional<ToggleFeatureDefaultTrue> dependency;
  std::optional<ToggleFeatureDefaultTrue> member;
  std::optional<ToggleFeatureDefaultTrue> path;
  bool operator==(const CargoGotoDefinitionFeatureTree&) const = default;
};
struct CargoHoverFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency_detail;
  std::optional<ToggleFeatureDefaultTrue> default_features;
  std::optional<ToggleFeatureDefaultTrue> feature_dependencies;
  bool operator==(const CargoHoverFeatureTree&) const = default;
};
struct CargoInlayHintFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency_version;
  std::optional<ToggleFeatureDefaultTrue> default_features;
  std::optional<ToggleFeatureDefaultTrue> workspace_value;
  bool operator==(const CargoInlayHintFeatureTree&) const = default;
};
struct CargoReferencesFeatureTree {
  // Even with one part the tree stays distinct from `EnabledOnly`: the first nests its switch
  // under `dependency`, the second has `enabled` directly at the feature's level.
  std::optional<ToggleFeatureDefaultTrue> dependency;
  bool operator==(const CargoReferencesFeatureTree&) const = default;
};

using CargoCodeActionFeatures = std::variant<EnabledOnly, CargoCodeActionFeatureTree>;
using CargoCompletionFeatures = std::variant<EnabledOnly, CargoCompletionFeatureTree>;
using CargoDocumentLinkFeatures = std::variant<EnabledOnly, CargoDocumentLinkFeatureTree>;
using CargoGotoDeclarationFeatures = std::variant<EnabledOnly, CargoGotoDeclarationFeatureTree>;
using CargoGotoDefinitionFeatures = std::variant<EnabledOnly, CargoGotoDefinitionFeatureTree>;
using CargoHoverFeatures = std::variant<EnabledOnly, CargoHoverFeatureTree>;
using CargoInlayHintFeatures = std::variant<EnabledOnly, CargoInlayHintFeatureTree>;
using CargoReferencesFeatures = std::variant<EnabledOnly, CargoReferencesFeatureTree>;

// Each member has three states: empty, a single switch for the feature, or a tree of parts. No
// feature tree has a member called `enabled`, so the two alternatives share no key and can be told
// apart without a tag.
struct CargoLspFeatureTree {
  std::optional<CargoCodeActionFeatures> code_action;
  std::optional<CargoCompletionFeatures> completion;
  std::optional<CargoDocumentLinkFeatures> document_link;
  std::optional<CargoGotoDeclarationFeatures> goto_declaration;
  std::optional<CargoGotoDefinitionFeatures> goto_definition;
  std::optional<CargoHoverFeatures> hover;
  std::optional<CargoInlayHintFeatures> inlay_hint;
  std::optional<CargoReferencesFeatures> references;
  bool operator==(const CargoLspFeatureTree&) const = default;
};
using CargoLspFeatures = std::variant<EnabledOnly, CargoLspFeatureTree>;

struct CargoExtensionFeatureTree {
  // A variant holds one alternative at a time, so assigning `EnabledOnly{false}` here discards
  // every per-feature setting stored beneath it. To turn off completion of paths alone, the values
  // run `lsp` tree, `completion` tree, `path`, `enabled` false.
  std::optional<CargoLspFeatures> lsp;
  bool operator==(const CargoExtensionFeatureTree&) const = default;
};
using CargoExtensionFeatures = std::variant<EnabledOnly, CargoExtensionFeatureTree>;

// Python project files.

struct PyprojectCodeActionFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> use_workspace_dependency;
  std::optional<ToggleFeatureDefaultTrue> add_to_workspace_and_use_workspace_dependency;
  std::optional<ToggleFeatureDefaultTrue> update_dependency_to_latest_version;
  bool operator==(const PyprojectCodeActionFeatureTree&) const = default;
};
struct PyprojectCompletionFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> path;
  bool operator==(const PyprojectCompletionFeatureTree&) const = default;
};
struct PyprojectDocumentLinkFeatureTree {
  // Off when unset, while `pypi_org` below is on when unset, so an empty tree leaves only the
  // latter active.
  std::optional<ToggleFeatureDefaultFalse> pyproject_toml;  // deprecated
  std::optional<ToggleFeatureDefaultTrue> pypi_org;
  bool operator==(const PyprojectDocumentLinkFeatureTree&) const = default;
};
struct PyprojectGotoDeclarationFeatureTree {
  // Unlike the Cargo tree of the same feature, `member` is not marked as ignored here; only `path`
  // is.
  std::optional<ToggleFeatureDefaultTrue> dependency;
  std::optional<ToggleFeatureDefaultTrue> member;
  std::optional<ToggleFeatureDefaultTrue> path;  // deprecated, ignored
  bool operator==(const PyprojectGotoDeclarationFeatureTree&) const = default;
};
struct PyprojectGotoDefinitionFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency;
  std::optional<ToggleFeatureDefaultTrue> member;
  std::optional<ToggleFeatureDefaultTrue> path;
  bool operator==(const PyprojectGotoDefinitionFeatureTree&) const = default;
};
struct PyprojectHoverFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency_detail;
  bool operator==(const PyprojectHoverFeatureTree&) const = default;
};
struct PyprojectInlayHintFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency_version;
  bool operator==(const PyprojectInlayHintFeatureTree&) const = default;
};
struct PyprojectReferencesFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> dependency;
  bool operator==(const PyprojectReferencesFeatureTree&) const = default;
};

using PyprojectCodeActionFeatures = std::variant<EnabledOnly, PyprojectCodeActionFeatureTree>;
using PyprojectCompletionFeatures = std::variant<EnabledOnly, PyprojectCompletionFeatureTree>;
using PyprojectDocumentLinkFeatures = std::variant<EnabledOnly, PyprojectDocumentLinkFeatureTree>;
using PyprojectGotoDeclarationFeatures =
    std::variant<EnabledOnly, PyprojectGotoDeclarationFeatureTree>;
using PyprojectGotoDefinitionFeatures =
    std::variant<EnabledOnly, PyprojectGotoDefinitionFeatureTree>;
using PyprojectHoverFeatures = std::variant<EnabledOnly, PyprojectHoverFeatureTree>;
using PyprojectInlayHintFeatures = std::variant<EnabledOnly, PyprojectInlayHintFeatureTree>;
using PyprojectReferencesFeatures = std::variant<EnabledOnly, PyprojectReferencesFeatureTree>;

// Has the same member names as `CargoLspFeatureTree`, but the features behind them have their own
// trees with different parts, so a value cannot be copied from one to the other.
struct PyprojectLspFeatureTree {
  std::optional<PyprojectCodeActionFeatures> code_action;
  std::optional<PyprojectCompletionFeatures> completion;
  std::optional<PyprojectDocumentLinkFeatures> document_link;
  std::optional<PyprojectGotoDeclarationFeatures> goto_declaration;
  std::optional<PyprojectGotoDefinitionFeatures> goto_definition;
  std::optional<PyprojectHoverFeatures> hover;
  std::optional<PyprojectInlayHintFeatures> inlay_hint;
  std::optional<PyprojectReferencesFeatures> references;
  bool operator==(const PyprojectLspFeatureTree&) const = default;
};
using PyprojectLspFeatures = std::variant<EnabledOnly, PyprojectLspFeatureTree>;

struct PyprojectExtensionFeatureTree {
  // When this is empty, nothing was said about the language server; that differs from an engaged
  // tree whose members are all empty, although neither switches anything explicitly.
  std::optional<PyprojectLspFeatures> lsp;
  bool operator==(const PyprojectExtensionFeatureTree&) const = default;
};
using PyprojectExtensionFeatures = std::variant<EnabledOnly, PyprojectExtensionFeatureTree>;

// The system's own configuration file.

struct VarnoCompletionFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> path;
  bool operator==(const VarnoCompletionFeatureTree&) const = default;
};
struct VarnoDocumentLinkFeatureTree {
  // The only part of this tree is off when unset, so giving an empty tree for `document_link`
  // turns no part on.
  std::optional<ToggleFeatureDefaultFalse> path;  // deprecated
  bool operator==(const VarnoDocumentLinkFeatureTree&) const = default;
};
struct VarnoGotoDefinitionFeatureTree {
  std::optional<ToggleFeatureDefaultTrue> path;
  bool operator==(const VarnoGotoDefinitionFeatureTree&) const = default;
};
// A record with no fields, so it accepts nothing but an empty table or array.
struct VarnoHoverFeatureTree {
  // With no members to compare, any two values are equal. The type still matters inside its
  // variant: an engaged empty tree stays distinct from both an absent `hover` and an
  // `EnabledOnly`.
  bool operator==(const VarnoHoverFeatureTree&) const = default;
};

using VarnoCompletionFeatures = std::variant<EnabledOnly, VarnoCompletionFeatureTree>;
using VarnoDocumentLinkFeatures = std::variant<EnabledOnly, VarnoDocumentLinkFeatureTree>;
using VarnoGotoDefinitionFeatures = std::variant<EnabledOnly, VarnoGotoDefinitionFeatureTree>;
using VarnoHoverFeatures = std::variant<EnabledOnly, VarnoHoverFeatureTree>;

// Covers fewer features than the Cargo and Python trees: there is no member for code actions, go
// to declaration, inlay hints or references.
struct VarnoLspFeatureTree {
  std::optional<VarnoCompletionFeatures> completion;
  std::optional<VarnoDocumentLinkFeatures> document_link;
  std::optional<VarnoGotoDefinitionFeatures> goto_definition;
  std::optional<VarnoHoverFeatures> hover;
  bool operator==(const VarnoLspFeatureTree&) const = default;
};
using VarnoLspFeatures = std::variant<EnabledOnly, VarnoLspFeatureTree>;

struct VarnoExtensionFeatureTree {
  std::optional<VarnoLspFeatures> lsp;
  bool operator==(const VarnoExtensionFeatureTree&) const = default;
};
using VarnoExtensionFeatures = std::variant<EnabledOnly, VarnoExtensionFeatureTree>;

// The `pelu-sql` extension: its language-server tree holds toggles directly.

struct PeluSqlLspFeatureTree {
  // No variant stands between the tree and the toggle, so a feature here cannot be split into
  // parts. Its `enabled` may also be left out, which means on, whereas `EnabledOnly` always
  // carries a value.
  std::optional<ToggleFeatureDefaultTrue> completion;
  std::optional<ToggleFeatureDefaultTrue> goto_declaration;
  std::optional<ToggleFeatureDefaultTrue> goto_definition;
  std::optional<ToggleFeatureDefaultTrue> references;
  bool operator==(const PeluSqlLspFeatureTree&) const = default;
};
using PeluSqlLspFeatures = std::variant<EnabledOnly, PeluSqlLspFeatureTree>;

struct PeluSqlExtensionFeatureTree {
  // The choice between one switch and a tree still exists at this level, as in the other
  // extensions; only the features below it are simplified.
  std::optional<PeluSqlLspFeatures> lsp;
  bool operator==(const PeluSqlExtensionFeatureTree&) const = default;
};
using PeluSqlExtensionFeatures = std::variant<EnabledOnly, PeluSqlExtensionFeatureTree>;

struct Extensions {
  // A default-constructed `Extensions` has every member empty, so it compares unequal to one that
  // spells out the defaults.
  std::optional<CargoExtensionFeatures> cargo;
  std::optional<PeluSqlExtensionFeatures> pelu_sql;
  std::optional<PyprojectExtensionFeatures> pyproject;
  std::optional<VarnoExtensionFeatures> varno;
  bool operator==(const Extensions&) const = default;
};

}  // namespace varno::config
