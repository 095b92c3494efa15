/*
 * Builds the JSON Schema of the configuration from the configuration's own descriptor tables, so
 * that types, bounds and required keys come from the structs the program reads and only the prose,
 * defaults and flags come from a table here. A writer walks the types recursively from `Config`,
 * turning each record, enumeration and union it meets into one named definition and everything
 * else into an inline schema. Each field is looked up in the prose table by record and key, and
 * the lookup notes which rows were used. When the walk ends, every row must have been used, so
 * table and structs cannot drift apart unnoticed in either direction. The `Config` definition is
 * then unfolded into the document root and the others go under `definitions`.
 */
#include "varno-schema-store/schema_texts/config_schema.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>

#include "config/config.hpp"
#include "config/config_descriptors.hpp"
#include "platform/builtin_hosts.hpp"

namespace varno::schema_store::texts {
namespace {

namespace cfg = config;
using platform::JsonArray;
using platform::JsonObject;
using platform::JsonValue;

// The values are separate bits, because `flags` is a plain byte tested with `&`; a new flag takes
// the next free power of two, 8.
enum KeyFlag : std::uint8_t {
  kNoFlag = 0,
  kGlobList = 1,     // a list of glob patterns: at least one, none empty
  kDeprecated = 2,   // accepted for compatibility only
  kOmitted = 4,      // read, but not offered by the schema
};

// What the schema says about one key of one record; its type, its place and
// whether it is required come from the descriptor tables.
struct KeyDoc {
  // Must equal `RecordTraits<R>::name` of the record exactly, as the lookup compares texts; a
  // renamed record needs all its rows renamed.
  std::string_view record;
  // The key as the descriptor field spells it, dashes and slashes included. The pair of record and
  // key should occur once, since the lookup stops at the first row that matches.
  std::string_view key;
  std::string_view description;
  // An empty text does not rule out a default in the schema: `define_record` may then take the one
  // the configuration readers use.
  std::string_view default_value = {};  // as JSON: true, 2, "warn"; empty for none
  std::uint8_t flags = kNoFlag;
};

// These are JSON texts that `default_value` parses, not finished values; `kWarn` therefore carries
// its own quotes, without which it would be taken for a malformed number.
constexpr std::string_view kOn = "true";
constexpr std::string_view kOff = "false";
constexpr std::string_view kWarn = "\"warn\"";
constexpr std::string_view kLegacyLink = "Deprecated: accepted for compatibility and to be removed.";
constexpr std::string_view kLegacyIgnored = "Deprecated: accepted for compatibility and ignored.";

// A field the walk reaches without a row here stops the build of the schema in `key_doc`, and a
// row that no reached field uses stops it in `configuration_schema`. Adding, renaming or removing
// a configuration key therefore means changing this table too. The order of the rows has no effect
// on the schema, whose properties are visited in descriptor order.
constexpr KeyDoc kKeyDocs[] = {
    // The root.
    {"Config", "toml-version",
     "The TOML version documents are read with, unless a comment directive or the document's "
     "schema names one.",
     "\"v1.0.0\""},
    {"Config", "files", "Which files the toolkit handles."},
    {"Config", "format", "Options of the formatter."},
    {"Config", "lint", "Options of the linter."},
    {"Config", "lsp", "Switches of the language-server features."},
    {"Config", "schema", "Options of schema validation."},
    {"Config", "schemas", "Schemas applied to the documents that their patterns match."},
    {"Config", "overrides",
     "Format and lint settings for the files that their patterns match; the first matching "
     "entry applies."},
    {"Config", "extensions", "Options of the extensions for particular kinds of TOML file."},
    // `files`
    {"FilesOptions", "include", "Glob patterns of the files to handle.", {}, kGlobList},
    {"FilesOptions", "exclude", "Glob patterns of files left out, although included.", {}, kGlobList},
    {"FilesOptions", "respect-ignore-files",
     "Whether `.ignore`, `.gitignore` and `.git/info/exclude` are honoured while looking for "
     "files."},
    // `format`
    {"FormatOptions", "rules", "The layout rules."},
    {"FormatRules", "array-bracket-space-width", "Spaces inside the brackets of a one-line array.", "0"},
    {"FormatRules", "array-comma-space-width", "Spaces after a comma in a one-line array.", "1"},
    {"FormatRules", "comment-style",
     "`normalize` rewrites comments in the common form; `preserve` keeps their text and only "
     "places them.",
     "\"normalize\""},
    {"FormatRules", "date-time-delimiter",
     "The character between the date and the time of a date-time: `T`, a space, or the one "
     "written.",
     "\"T\""},
    {"FormatRules", "group-blank-lines-limit",
     "The most blank lines kept between two groups of key-values.", "1"},
    {"FormatRules", "indent-style", "Indentation with spaces or with tabs.", "\"space\""},
    {"FormatRules", "indent-sub-tables", "Whether sub-tables are indented below their parent.", kOff},
    {"FormatRules", "indent-table-key-value-pairs",
     "Whether the key-values of a table are indented below its header.", kOff},
    {"FormatRules", "indent-width", "Spaces per level of indentation, with the `space` style.", "2"},
    {"FormatRules", "inline-table-brace-space-width",
     "Spaces inside the braces of a one-line inline table.", "1"},
    {"FormatRules", "inline-table-comma-space-width",
     "Spaces after a comma in a one-line inline table.", "1"},
    {"FormatRules", "key-value-equals-sign-alignment",
     "Whether the equals signs of consecutive key-values are aligned.", kOff},
    {"FormatRules", "key-quote-style",
     "The quotes of quoted keys; when absent, those of `string-quote-style`."},
    {"FormatRules", "string-quote-style", "The quotes of basic and literal strings.", "\"double\""},
    {"FormatRules", "trailing-comment-alignment",
     "Whether the comments that end consecutive lines are aligned.", kOff},
    {"FormatRules", "key-value-equals-sign-space-width", "Spaces on each side of an equals sign.", "1"},
    {"FormatRules", "line-ending",
     "The line ending written: `lf`, `crlf`, or `auto` for the one the source uses.", "\"auto\""},
    {"FormatRules", "line-width", "The width at which lines are broken; when absent, none."},
    {"FormatRules", "table-blank-lines", "Blank lines between two tables.", "1"},
    {"FormatRules", "trailing-comment-space-width", "Spaces before a comment that ends a line.", "2"},
    // `lint`
    {"LintOptions", "rules", "The levels of the lint rules."},
    {"LintRules", "key-empty", "A key that is the empty string.", kWarn},
    {"LintRules", "dotted-keys-out-of-order",
     "Dotted keys of one table written apart from each other.", kWarn},
    {"LintRules", "tables-out-of-order", "Tables written apart from their siblings.", kWarn},
    // `overrides`
    {"OverrideItem", "files", "The files the entry applies to."},
    {"OverrideItem", "format", "Format settings for these files."},
    {"OverrideItem", "lint", "Lint settings for these files."},
    {"OverrideFilesOptions", "include", "Glob patterns of the files the entry applies to.", {},
     kGlobList},
    {"OverrideFilesOptions", "exclude", "Glob patterns of files left out again.", {}, kGlobList},
    {"OverrideFormatOptions", "enabled", "`false` leaves these files unformatted.", kOn},
    {"OverrideFormatOptions", "rules",
     "Layout rules laid over the configured ones, key by key."},
    {"OverrideLintOptions", "enabled", "`false` leaves these files unlinted.", kOn},
    {"OverrideLintOptions", "rules", "Lint rule levels for these files."},
    // `schema`
    {"SchemaOverviewOptions", "enabled",
     "Whether the configured schemas and the catalogs are used; without them a document gets a "
     "schema only from its own `#:schema` comment.",
     kOn},
    {"SchemaOverviewOptions", "strict",
     "Whether a schema that leaves `additionalProperties` unsaid is read as if it said `false`.", kOn},
    {"SchemaOverviewOptions", "catalog", "The schema catalogs."},
    {"SchemaOverviewOptions", "format",
     "Schema-defined orderings, where no `schemas` entry or comment directive decides."},
    {"SchemaOverviewOptions", "lint", "Schema lint rules, where no `schemas` entry decides."},
    {"SchemaCatalog", "paths",
     "Catalog files or URLs, consulted in order after the `schemas` entries."},
    {"SchemaOverviewFormatOptions", "rules", "The schema-defined orderings."},
    {"SchemaOverviewLintOptions", "rules", "The schema lint rules."},
    {"SchemaOverviewLintRules", "deprecated", "The level of findings about deprecated values.", kWarn},
    {"SchemaFormatRules", "array-values-order",
     "Whether arrays are ordered as their schema's `x-varno-array-values-order` says."},
    {"SchemaFormatRules", "table-keys-order",
     "Whether table keys are ordered as their schema's `x-varno-table-keys-order` says."},
    {"SchemaArrayValuesOrderRule", "enabled", "`false` leaves array values in their order.", kOn},
    {"SchemaTableKeysOrderRule", "enabled", "`false` leaves table keys in their order.", kOn},
    // `schemas`
    {"RootSchema", "toml-version", "The TOML version of the documents this schema applies to."},
    {"RootSchema", "path",
     "The schema's file path or URL; a relative path is taken from the configuration file's "
     "directory."},
    {"RootSchema", "include", "Glob patterns of the documents the schema applies to.", {}, kGlobList},
    {"RootSchema", "exclude", "Glob patterns of documents left out again.", {}, kGlobList},
    {"RootSchema", "strict", "Strict validation for this schema; when absent, that of `schema`."},
    {"RootSchema", "format", "Format rules of this schema."},
    {"RootSchema", "lint", "Lint rules of this schema."},
    {"RootSchema", "overrides", "Settings for the values at given accessor paths."},
    {"SubSchema", "root",
     "The accessor path of the value the schema governs, such as `tool.varno` or `items[0].name`."},
    {"SubSchema", "path",
     "The schema's file path or URL; a relative path is taken from the configuration file's "
     "directory."},
    {"SubSchema", "include", "Glob patterns of the documents the schema applies to.", {}, kGlobList},
    {"SubSchema", "exclude", "Glob patterns of documents left out again.", {}, kGlobList},
    {"SubSchema", "strict", "Strict validation for this schema; when absent, that of `schema`."},
    {"SubSchema", "format", "Format rules of this schema."},
    {"SubSchema", "lint", "Lint rules of this schema."},
    {"SubSchema", "overrides", "Settings for the values at given accessor paths."},
    {"SchemaFormatOptions", "rules", "The orderings of this schema."},
    {"SchemaLintOptions", "rules", "The lint rules of this schema."},
    {"SchemaLintRules", "deprecated", "The level of findings about deprecated values.", kWarn},
    {"SchemaOverrideItem", "targets",
     "Accessor patterns of the values: the empty text is the root table, `[*]` any array item, "
     "`[1]` one position."},
    {"SchemaOverrideItem", "format", "Format rules for these values."},
    {"SchemaOverrideItem", "lint", "Lint rules for these values."},
    {"SchemaOverrideFormatOptions", "rules", "The orderings of these values."},
    {"SchemaOverrideFormatRules", "array-values-order",
     "The order imposed on these arrays, or the switch of the schema-defined one."},
    {"SchemaOverrideFormatRules", "table-keys-order",
     "The order imposed on the keys of these tables, or the switch of the schema-defined one."},
    {"SchemaOverrideLintOptions", "rules", "The lint rules of these values."},
    {"SchemaOverrideLintRules", "deprecated", "The level of findings about deprecated values.", kWarn},
    // `lsp`
    {"LspOptions", "code-action", "Code actions."},
    {"LspOptions", "completion", "Completion."},
    {"LspOptions", "diagnostic", "Diagnostics."},
    {"LspOptions", "document-link", "Document links."},
    {"LspOptions", "formatting", "Formatting."},
    {"LspOptions", "goto-declaration", "Going to a declaration."},
    {"LspOptions", "goto-definition", "Going to a definition."},
    {"LspOptions", "references", "Finding references."},
    {"LspOptions", "goto-type-definition", "Going to a type definition."},
    {"LspOptions", "hover", "Hover information."},
    {"LspOptions", "workspace-diagnostic", "Diagnostics of the whole workspace."},
    {"LspCodeAction", "enabled", "`false` switches the feature off.", kOn},
    {"LspCompletion", "enabled", "`false` switches the feature off.", kOn},
    {"LspDiagnostic", "enabled", "`false` switches the feature off.", kOn},
    {"LspDocumentLink", "enabled", "`false` switches the feature off.", kOn},
    {"LspFormatting", "enabled", "`false` switches the feature off.", kOn},
    {"LspGotoDefinition", "enabled", "`false` switches the feature off.", kOn},
    {"LspHover", "enabled", "`false` switches the feature off.", kOn},
    {"LspReferences", "enabled", "`false` switches the feature off.", kOn},
    {"LspWorkspaceDiagnostic", "enabled", "`false` switches the feature off.", kOn},
    // `extensions`
    {"EnabledOnly", "enabled", "Switches the whole feature on or off."},
    {"ToggleFeatureDefaultTrue", "enabled", "`false` switches this part off.", kOn},
    {"ToggleFeatureDefaultFalse", "enabled", "`true` switches this part on.", kOff},
    {"Extensions", "varno-toml/cargo", "Cargo manifests (`Cargo.toml`)."},
    {"Extensions", "varno-toml/pelu-sql", "", {}, kOmitted},
    {"Extensions", "varno-toml/pyproject", "Python project files (`pyproject.toml`)."},
    {"Extensions", "varno-toml/varno", "The toolkit's own configuration file."},
    {"CargoExtensionFeatureTree", "lsp", "Language-server features for Cargo manifests."},
    {"PyprojectExtensionFeatureTree", "lsp", "Language-server features for Python project files."},
    {"VarnoExtensionFeatureTree", "lsp", "Language-server features for configuration files."},
    {"CargoLspFeatureTree", "code-action", "Code actions."},
    {"CargoLspFeatureTree", "completion", "Completion."},
    {"CargoLspFeatureTree", "document-link", "Document links."},
    {"CargoLspFeatureTree", "goto-declaration", "Going to a declaration."},
    {"CargoLspFeatureTree", "goto-definition", "Going to a definition."},
    {"CargoLspFeatureTree", "hover", "Hover information."},
    {"CargoLspFeatureTree", "inlay-hint", "Inlay hints."},
    {"CargoLspFeatureTree", "references", "Finding references."},
    {"CargoCodeActionFeatureTree", "inherit-from-workspace",
     "Replace a value by inheriting it from the workspace."},
    {"CargoCodeActionFeatureTree", "inherit-dependency-from-workspace",
     "Inherit a dependency's settings from the workspace."},
    {"CargoCodeActionFeatureTree", "convert-dependency-to-table-format",
     "Rewrite an inline dependency as a table."},
    {"CargoCodeActionFeatureTree", "add-to-workspace-and-inherit-dependency",
     "Add a dependency to the workspace and inherit it."},
    {"CargoCodeActionFeatureTree", "update-dependency-to-latest-version",
     "Set a dependency to its latest published version."},
    {"CargoCompletionFeatureTree", "dependency-version", "Complete dependency versions."},
    {"CargoCompletionFeatureTree", "dependency-feature", "Complete dependency features."},
    {"CargoCompletionFeatureTree", "path", "Complete file-system paths."},
    {"CargoDocumentLinkFeatureTree", "cargo-toml", kLegacyLink, {}, kDeprecated},
    {"CargoDocumentLinkFeatureTree", "crates-io", "Link package references to the public crate registry."},
    {"CargoDocumentLinkFeatureTree", "git", kLegacyLink, {}, kDeprecated},
    {"CargoDocumentLinkFeatureTree", "path", kLegacyLink, {}, kDeprecated},
    {"CargoDocumentLinkFeatureTree", "workspace", kLegacyLink, {}, kDeprecated},
    {"CargoGotoDeclarationFeatureTree", "dependency", "Go to the declaration of a dependency."},
    {"CargoGotoDeclarationFeatureTree", "member", kLegacyIgnored, {}, kDeprecated},
    {"CargoGotoDeclarationFeatureTree", "path", kLegacyIgnored, {}, kDeprecated},
    {"CargoGotoDefinitionFeatureTree", "dependency", "Go to the target of a dependency."},
    {"CargoGotoDefinitionFeatureTree", "member", "Go to a workspace member."},
    {"CargoGotoDefinitionFeatureTree", "path", "Go to a file-system path."},
    {"CargoHoverFeatureTree", "dependency-detail", "Show a dependency's details."},
    {"CargoHoverFeatureTree", "default-features", "Show a dependency's default features."},
    {"CargoHoverFeatureTree", "feature-dependencies", "Show what a feature depends on."},
    {"CargoInlayHintFeatureTree", "dependency-version", "Hint dependency versions."},
    {"CargoInlayHintFeatureTree", "default-features", "Hint `default-features` values."},
    {"CargoInlayHintFeatureTree", "workspace-value", "Hint values inherited from the workspace."},
    {"CargoReferencesFeatureTree", "dependency", "List where a dependency is used."},
    {"PyprojectLspFeatureTree", "code-action", "Code actions."},
    {"PyprojectLspFeatureTree", "completion", "Completion."},
    {"PyprojectLspFeatureTree", "document-link", "Document links."},
    {"PyprojectLspFeatureTree", "goto-declaration", "Going to a declaration."},
    {"PyprojectLspFeatureTree", "goto-definition", "Going to a definition."},
    {"PyprojectLspFeatureTree", "hover", "Hover information."},
    {"PyprojectLspFeatureTree", "inlay-hint", "Inlay hints."},
    {"PyprojectLspFeatureTree", "references", "Finding references."},
    {"PyprojectCodeActionFeatureTree", "use-workspace-dependency",
     "Use a dependency declared in the workspace."},
    {"PyprojectCodeActionFeatureTree", "add-to-workspace-and-use-workspace-dependency",
     "Add a dependency to the workspace and use it from there."},
    {"PyprojectCodeActionFeatureTree", "update-dependency-to-latest-version",
     "Set a dependency to its latest published version."},
    {"PyprojectCompletionFeatureTree", "path", "Complete file-system paths."},
    {"PyprojectDocumentLinkFeatureTree", "pyproject-toml", kLegacyLink, {}, kDeprecated},
    {"PyprojectDocumentLinkFeatureTree", "pypi-org", "Link package references to the public Python package index."},
    {"PyprojectGotoDeclarationFeatureTree", "dependency", "Go to the declaration of a dependency."},
    {"PyprojectGotoDeclarationFeatureTree", "member", "Go to the declaration of a workspace member."},
    {"PyprojectGotoDeclarationFeatureTree", "path", kLegacyIgnored, {}, kDeprecated},
    {"PyprojectGotoDefinitionFeatureTree", "dependency", "Go to the target of a dependency."},
    {"PyprojectGotoDefinitionFeatureTree", "member", "Go to a workspace member."},
    {"PyprojectGotoDefinitionFeatureTree", "path", "Go to a file-system path."},
    {"PyprojectHoverFeatureTree", "dependency-detail", "Show a dependency's details."},
    {"PyprojectInlayHintFeatureTree", "dependency-version", "Hint resolved dependency versions."},
    {"PyprojectReferencesFeatureTree", "dependency", "List where a dependency is used."},
    {"VarnoLspFeatureTree", "completion", "Completion."},
    {"VarnoLspFeatureTree", "document-link", "Document links."},
    {"VarnoLspFeatureTree", "goto-definition", "Going to a definition."},
    {"VarnoLspFeatureTree", "hover", "Hover information."},
    {"VarnoCompletionFeatureTree", "path", "Complete file-system paths."},
    {"VarnoDocumentLinkFeatureTree", "path", kLegacyLink, {}, kDeprecated},
    {"VarnoGotoDefinitionFeatureTree", "path", "Go to a file-system path."},
};

// Enumeration texts the schema marks as deprecated.
struct DeprecatedText {
  // Compared with the text of `enum_name`, so it has to be spelled as there.
  std::string_view enumeration;
  std::string_view text;
};
// With this entry `v1.1.0-preview` leaves the plain `enum` list of `TomlVersion` and becomes a
// branch of its own marked `deprecated`, so it still validates.
constexpr DeprecatedText kDeprecatedTexts[] = {{"TomlVersion", "v1.1.0-preview"}};

// The text returned is both the key of the enumeration under `definitions` and what
// `kDeprecatedTexts` is matched against. An enumeration that a configuration member newly uses
// needs its own line here, with a name no record or union has.
template <class E>
constexpr std::string_view enum_name() {
  if constexpr (std::is_same_v<E, cfg::TomlVersion>) return "TomlVersion";
  if constexpr (std::is_same_v<E, cfg::SeverityLevel>) return "SeverityLevel";
  if constexpr (std::is_same_v<E, cfg::SchemaDeprecatedSeverity>) return "SchemaDeprecatedSeverity";
  if constexpr (std::is_same_v<E, cfg::LineEnding>) return "LineEnding";
  if constexpr (std::is_same_v<E, cfg::IndentStyle>) return "IndentStyle";
  if constexpr (std::is_same_v<E, cfg::CommentStyle>) return "CommentStyle";
  if constexpr (std::is_same_v<E, cfg::StringQuoteStyle>) return "StringQuoteStyle";
  if constexpr (std::is_same_v<E, cfg::DateTimeDelimiter>) return "DateTimeDelimiter";
  if constexpr (std::is_same_v<E, cfg::ArrayValuesOrder>) return "ArrayValuesOrder";
  if constexpr (std::is_same_v<E, cfg::TableKeysOrder>) return "TableKeysOrder";
}

// Used only for the compile-time check at the end of `schema_of`, which tells a union from a type
// the writer has no case for.
template <class T>
struct IsVariant : std::false_type {};
template <class... A>
struct IsVariant<std::variant<A...>> : std::true_type {};

// Declared without a body because it is named only inside `decltype`: deduction against the
// descriptor field yields the member's type, and no call ever runs.
template <class Record, class Member>
Member member_type(const cfg::Field<Record, Member>&);

// "array-bracket-space-width" reads "Array bracket space width".
std::string title_of(std::string_view key) {
  // For a key with a slash, `varno-toml/cargo` becomes "Varno toml cargo": both separators turn
  // into spaces and only the very first letter is raised.
  std::string title(key);
  for (auto& c : title) {
    if (c == '-' || c == '/') c = ' ';
  }
  // Plain ASCII arithmetic, independent of the locale; an empty key or one that starts with
  // anything but a lower-case letter keeps its start.
  if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
  return title;
}

// A default written in the table: a boolean, an unsigned integer or a text.
JsonValue default_value(std::string_view text) {
  // The order of the tests decides the JSON type: the two bare words are booleans, an opening
  // quote means a text, and whatever is left has to be a number. A quoted "true" would thus stay a
  // text.
  if (text == "true") return true;
  if (text == "false") return false;
  // Cuts the first and the last character without decoding escapes: the 8 characters of a quoted
  // `v1.0.0` give the 6 between the quotes. A default containing a backslash escape would keep it
  // literally.
  if (text.starts_with('"')) return std::string(text.substr(1, text.size() - 2));
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Both conditions are needed: `from_chars` reports no error for `2px`, it just stops after the
  // 2. A negative number fails too, as the target is unsigned, and so does one beyond 64 bits.
  if (error != std::errc() || end != text.data() + text.size()) {
    text_table_error("a default that is neither a boolean, a number nor a text: " + std::string(text));
  }
  return number;
}

// Holds the state of one walk. The `define_` methods return the name of a definition, which
// `schema_of` wraps in a reference, and they call `schema_of` in turn for the parts, so the
// recursion alternates between the two until it reaches plain types. One writer serves one
// document, because its definitions are moved out at the end.
class ConfigSchemaWriter {
 public:
  // The schema of a value of type T; records, enumerations and unions are
  // defined once and referred to.
  template <class T>
  JsonValue schema_of(std::uint8_t flags, cfg::FieldCheck check) {
    // An optional member has the schema of its content, with flags and check passed on; that the
    // key may be absent is expressed only by leaving it out of the `required` list of its record.
    // `null` is not admitted.
    if constexpr (cfg::kIsOptional<T>) {
      return schema_of<typename T::value_type>(flags, check);
    } else if constexpr (std::is_same_v<T, bool>) {
      return texts::object({{"type", "boolean"}});
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      // The bounds are those of the byte that stores the value, 0 to 255; a field checked as
      // `NonZero` starts at 1, so that the schema refuses the 0 as well.
      return texts::object(
          {{"type", "integer"}, {"minimum", check == cfg::FieldCheck::NonZero ? 1 : 0}, {"maximum", 255}});
    } else if constexpr (std::is_same_v<T, std::string>) {
      JsonValue text = texts::object({{"type", "string"}});
      // This is reached for the items of a glob list as well, because the vector case hands its
      // flags down.
      if (flags & kGlobList) text.as_object().insert("minLength", 1);
      return text;
    } else if constexpr (cfg::kIsVector<T>) {
      // The flags travel to the items but the check does not, as it belongs to the field itself. A
      // list of strings flagged `kGlobList` thus gets `minItems` 1 here and `minLength` 1 on each
      // item: both `[]` and `[""]` are refused.
      JsonValue list = texts::object(
          {{"type", "array"}, {"items", schema_of<typename T::value_type>(flags, cfg::FieldCheck::None)}});
      if (flags & kGlobList) list.as_object().insert("minItems", 1);
      return list;
    } else if constexpr (cfg::Enumeration<T>) {
      // The definition is made, or found already begun, before the reference to it is formed; the
      // same holds for records and unions below.
      return definition_ref(define_enumeration<T>());
    } else if constexpr (cfg::Record<T>) {
      return definition_ref(define_record<T>());
    } else {
      // The condition depends on T, so it is tested only when a type falls through every case
      // above. A new kind of member type then stops the compilation instead of producing a wrong
      // schema.
      static_assert(IsVariant<T>::value, "a configuration value type the schema cannot describe");
      return definition_ref(define_union<T>());
    }
  }

  // Empties the writer, so it is called once and after the walk; the set of documented keys is
  // left untouched.
  JsonObject take_definitions() { return std::move(definitions_); }
  const std::set<std::string>& documented() const { return documented_; }

 private:
  template <class R>
  std::string define_record() {
    // Records, enumerations and unions share one set of names, so a name must be unique across all
    // three; a second type of the same name would silently be given the first one's definition.
    const std::string name(cfg::RecordTraits<R>::name);
    // The name is entered before the fields are visited, so a record that is met again, even from
    // within its own fields, yields just its name and the recursion ends. The definition may not
    // be stored yet at that moment, but it is by the time the walk is over.
    if (!started_.insert(name).second) return name;
    JsonObject properties;
    JsonArray required;
    cfg::for_each_field<R>([&](const auto& field, std::size_t) {
      using Member = decltype(member_type(field));
      // Looked up before the test for omission on purpose: the lookup marks the row as used, and
      // without that the row of an omitted key would fail the final check in
      // `configuration_schema`.
      const KeyDoc& doc = key_doc(name, field.key);
      // The type of an omitted key is not visited either, so a record reachable only through it
      // gets no definition and may have no rows in `kKeyDocs`. As records close with
      // `additionalProperties` false, the schema refuses the key although it is read.
      if (doc.flags & kOmitted) return true;
      std::vector<std::pair<std::string, JsonValue>> property = {
          {"title", title_of(field.key)}, {"description", std::string(doc.description)}};
      JsonValue type = schema_of<Member>(doc.flags, field.check);
      // In draft-07 the keywords beside a `$ref` are ignored, so a bare reference would lose the
      // title, description and default of this key. Wrapped in a one-element `allOf`, the
      // reference applies together with them.
      if (type.as_object().find("$ref") != nullptr) {
        property.emplace_back("allOf", JsonArray{std::move(type)});
      } else {
        // An inline type is merged member by member into the property, so `type`, `minimum` or
        // `items` stand next to the title.
        for (const auto& member : type.as_object()) property.emplace_back(member.key, member.value);
      }
      // The default in the table takes precedence over the one from the readers. The second branch
      // is compiled only for the two member types that `reading_default` below can turn into JSON;
      // for any other type an empty table entry means no default.
      if (!doc.default_value.empty()) {
        property.emplace_back("default", default_value(doc.default_value));
      } else if constexpr (std::is_same_v<Member, bool> ||
                           std::is_same_v<Member, std::optional<cfg::TextList>>) {
        // What the readers put in place of an absent key.
        if (field.reading_default != nullptr) {
          // The field's `reading_default` is a function called here, while the outer one is the
          // converter of this class; sharing what the readers use keeps the two from diverging.
          property.emplace_back("default", reading_default(field.reading_default()));
        }
      }
      if (doc.flags & kDeprecated) property.emplace_back("deprecated", true);
      properties.insert(std::string(field.key), texts::object(std::move(property)));
      // Whether a key is required comes from the descriptor alone; a default in the table does not
      // change it.
      if (cfg::is_required(field)) required.emplace_back(std::string(field.key));
      return true;
    });
    std::vector<std::pair<std::string, JsonValue>> record = {{"type", "object"},
                                                             {"properties", std::move(properties)}};
    // The `required` member is left out altogether for a record without required keys.
    if (!required.empty()) record.emplace_back("required", std::move(required));
    // Closes the record, so a misspelt key is reported instead of passing silently.
    record.emplace_back("additionalProperties", false);
    // Stored only when complete, after the definitions that its fields gave rise to; `Config`,
    // where the walk starts, is therefore the last one stored.
    definitions_.insert(name, texts::object(std::move(record)));
    return name;
  }

  template <class E>
  std::string define_enumeration() {
    const std::string name(enum_name<E>());
    if (!started_.insert(name).second) return name;
    JsonArray current;
    JsonArray branches;
    for (const auto text : cfg::enum_names<E>()) {
      // Both the enumeration and the text have to match, so the same text in another enumeration
      // stays current.
      bool deprecated = false;
      for (const auto& entry : kDeprecatedTexts) deprecated = deprecated || (entry.enumeration == name && entry.text == text);
      if (deprecated) {
        // Each deprecated text needs its own branch, because a `deprecated` mark inside the common
        // `enum` would apply to all its texts.
        branches.push_back(texts::object({{"type", "string"}, {"const", std::string(text)}, {"deprecated", true}}));
      } else {
        current.emplace_back(std::string(text));
      }
    }
    JsonValue plain = texts::object({{"type", "string"}, {"enum", std::move(current)}});
    // Without deprecated texts the plain `enum` is the whole definition. For `TomlVersion` the
    // result is a `oneOf` whose first branch is the `enum` of the current versions and whose
    // second is the constant `v1.1.0-preview`. Each text goes into exactly one branch, which
    // `oneOf` depends on, as it refuses a value that matches two.
    if (branches.empty()) {
      definitions_.insert(name, std::move(plain));
    } else {
      branches.insert(branches.begin(), std::move(plain));
      definitions_.insert(name, texts::object({{"oneOf", std::move(branches)}}));
    }
    return name;
  }

  template <class U>
  std::string define_union() {
    const std::string name(cfg::UnionTraits<U>::name);
    if (!started_.insert(name).second) return name;
    JsonArray alternatives;
    // The null pointer carries nothing but a type: it lets the compiler deduce the variant's
    // alternatives, and it is never dereferenced.
    add_alternatives(alternatives, static_cast<const U*>(nullptr));
    // With `anyOf` a value that fits several alternatives is still valid, so the alternatives of a
    // union may overlap.
    definitions_.insert(name, texts::object({{"anyOf", std::move(alternatives)}}));
    return name;
  }

  // The fold over the comma operator runs from left to right, so the schema lists the alternatives
  // in the order of the variant. They are visited without flags or check, which means that a
  // `kGlobList` on a union member has no effect inside it.
  template <class... A>
  void add_alternatives(JsonArray& alternatives, const std::variant<A...>*) {
    (alternatives.push_back(schema_of<A>(kNoFlag, cfg::FieldCheck::None)), ...);
  }

  // Takes the two types that `define_record` lets through, a boolean or an optional list of texts.
  // The list is dereferenced unchecked, so a field's function for the reading default must return
  // an engaged optional; an empty list in it gives `[]`.
  template <class Value>
  static JsonValue reading_default(const Value& value) {
    if constexpr (std::is_same_v<Value, bool>) {
      return value;
    } else {
      JsonArray items;
      for (const auto& text : *value) items.emplace_back(text);
      return items;
    }
  }

  // A linear scan is enough, since the table is small and each field is looked up once per schema.
  // Besides finding the row it records its use, on which the final check rests. The reference
  // returned points into the constant table and stays valid.
  const KeyDoc& key_doc(std::string_view record, std::string_view key) {
    for (const auto& doc : kKeyDocs) {
      if (doc.record == record && doc.key == key) {
        documented_.insert(std::string(record) + "." + std::string(key));
        return doc;
      }
    }
    // No return follows, so this relies on `text_table_error` not coming back.
    text_table_error("no description of the configuration key " + std::string(record) + "." +
                     std::string(key));
  }

  // Holds finished definitions only, by name.
  JsonObject definitions_;
  // Names of definitions begun, whether finished or not; it is kept apart from `definitions_` so
  // that a type still in progress is recognised.
  std::set<std::string> started_;
  // The rows used, written as record, dot and key, such as `Config.files`; `configuration_schema`
  // has to form the same text to find them.
  std::set<std::string> documented_;
};

}  // namespace

// Runs the walk, checks the table against it, and only then assembles the document. The order
// matters: the check would reject every row if it came before the walk.
SchemaText configuration_schema() {
  ConfigSchemaWriter writer;
  // The returned reference to `Config` is dropped; the call is made for the definitions and the
  // used rows it leaves in the writer.
  writer.schema_of<cfg::Config>(kNoFlag, cfg::FieldCheck::None);
  for (const auto& doc : kKeyDocs) {
    // The counterpart of the check in `key_doc`: this one catches rows whose key or record was
    // renamed or removed, or is no longer reached from `Config`.
    if (!writer.documented().contains(std::string(doc.record) + "." + std::string(doc.key))) {
      text_table_error("the configuration key " + std::string(doc.record) + "." + std::string(doc.key) +
                       " is in no record");
    }
  }
  JsonObject definitions = writer.take_definitions();
  // The lookup is not tested, since the walk began at this record and has stored it; the literal
  // must stay equal to the record's name in its traits. This is a copy, used to fill the root
  // below.
  const JsonValue config = *definitions.find("Config");
  // The root is the `Config` record itself; the other records are definitions.
  std::vector<std::pair<std::string, JsonValue>> document = {
      {"$schema", std::string(kDraft07)},
      {"$id", "varno://" + std::string(platform::kCatalogMainHost) + "/varno.json"},
      {"title", "Varno"},
      {"description", "Configuration of the varno TOML formatter and linter."},
  };
  // Adds the record's `type`, `properties`, `additionalProperties` and, if present, `required` to
  // the root. A record definition has no title or description of its own, so nothing collides with
  // the members set above.
  for (const auto& member : config.as_object()) document.emplace_back(member.key, member.value);
  JsonObject others;
  for (const auto& member : definitions) {
    // `Config` would only repeat the root. This leaves a reference to it without a target, so no
    // configuration record may have a member of type `Config`.
    if (member.key != "Config") others.insert(member.key, member.value);
  }
  document.emplace_back("definitions", std::move(others));
  return {"varno.schema.json", texts::object(std::move(document))};
}

}  // namespace varno::schema_store::texts
