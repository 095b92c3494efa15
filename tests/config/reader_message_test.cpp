// The configuration readers over document values and JSON values: the exact
// message of every reading template, side by side for the two fronts.

#include <gtest/gtest.h>

#include "config/document_reader.hpp"
#include "config/json_reader.hpp"
#include "config/reading_defaults.hpp"
#include "test_values.hpp"

namespace varno::config {
namespace {

using testing::arr;
using testing::date;
using testing::null;
using testing::tbl;
using testing::V;

// An expectation: the message of the failure, or kReads for a successful read.
constexpr const char* kReads = "";

// One row of the table: a single value, written once and given to both readers, with the outcome
// expected from each. The two columns differ where the fronts see different things. A date, for
// instance, is a type of its own in a document but arrives from JSON as the string "1979-05-27",
// so the same fault is worded in two ways.
struct Case {
  const char* name;
  // Rendered twice by the test, through json() and document(). A value that contains a null can be
  // rendered for JSON alone.
  V config;
  // Not to be confused with kReads: an empty text says the document reader must succeed, while a
  // null pointer says it is not run at all.
  const char* document;  // nullptr: the case has no TOML form (a null)
  // Must be set in each row, because the JSON reader is run for all of them.
  const char* json;
};

// Folds a read into one text so that success and failure can be compared in the same way. This
// works as long as the readers never report an empty message, since the empty text stands for
// success.
std::string outcome(const platform::Expected<Config, std::string>& read) {
  return read ? std::string(kReads) : read.error();
}

// Places the entries at format.rules, where the number and enumeration fields of the formatter
// live. Messages name the value and the expected type but not the path, so the wrapping does not
// show in them. The numbers are u8: 300 and -1 are refused as values, 2.0 as a type even though it
// is integral. Zero is accepted for indent-width but refused for line-width, which must be at
// least 1.
V rules(V rule_entries) { return tbl({{"format", tbl({{"rules", rule_entries}})}}); }
// Sets one enumeration field, used to try the forms an enumeration may take. Besides a plain text
// there is a table with a single key, the variant name, whose value must be null. Thus {"error":
// null} reads from JSON, {"warn": true} fails on the value, and a table with no key or two keys
// fails before any name is looked at.
V lint_rule(V level) { return tbl({{"lint", tbl({{"rules", tbl({{"key-empty", level}})}})}}); }
// Takes any value, not just a table, so that the record itself can be given a date or an array. In
// array form the positions are include, exclude and respect-ignore-files. An empty array is
// reported as length 1, not 0: include at position 0 falls back to its reading default, and
// exclude at position 1 is the first that has none.
V files(V value) { return tbl({{"files", value}}); }
// Wraps one entry in a list of overrides. Here files is required, and so is include within it: an
// empty entry lacks "files", and files with just an exclude list lacks "include". A null does not
// count as a missing field, and is refused with the name of the expected struct.
V override_entry(V entry) { return tbl({{"overrides", arr({entry})}}); }
// Fills the language-server table, whose features are small records of their own. An array with
// one empty table fails at length 1 because ten of the eleven positions are still open. The
// message for goto-type-definition names LspGotoDefinition, since that feature is read with the
// same record.
V lsp(V entries) { return tbl({{"lsp", entries}}); }
// Fills the schema table. Its lint rule "deprecated" knows "warn" and "error" but not "off",
// unlike the rule set by lint_rule. Surplus array elements part the two fronts here: a catalog of
// two elements reads from a document, which ignores the second, and fails from JSON with length 2.
V schema(V entries) { return tbl({{"schema", entries}}); }

// Grouped by kind of fault. A new row needs both outcomes, with nullptr for the document when the
// value holds a null. Unions hide the cause: when no alternative fits, the message names the union
// alone, so "x" for a switch deep inside the cargo extension yields just CargoExtensionFeatures.
// An unknown key directly under extensions still lists the known names, because that level is a
// record. Large floats are printed differently: 1e21 appears in full from a document and as 1e21
// from JSON, while 1e10 looks the same from both.
const Case kCases[] = {
    // Scalars.
    {"u8 too large", rules(tbl({{"indent-width", 300}})),
     "invalid value: integer `300`, expected u8", "invalid value: integer `300`, expected u8"},
    {"u8 negative", rules(tbl({{"indent-width", -1}})), "invalid value: integer `-1`, expected u8",
     "invalid value: integer `-1`, expected u8"},
    {"u8 given a text", rules(tbl({{"indent-width", "2"}})),
     "invalid type: string \"2\", expected u8", "invalid type: string \"2\", expected u8"},
    {"u8 given an integral float", rules(tbl({{"indent-width", 2.0}})),
     "invalid type: floating point `2.0`, expected u8",
     "invalid type: floating point `2.0`, expected u8"},
    {"u8 given a large float", rules(tbl({{"indent-width", 1e10}})),
     "invalid type: floating point `10000000000.0`, expected u8",
     "invalid type: floating point `10000000000.0`, expected u8"},
    {"u8 given 1e21", rules(tbl({{"indent-width", 1e21}})),
     "invalid type: floating point `1000000000000000000000.0`, expected u8",
     "invalid type: floating point `1e21`, expected u8"},
    {"u8 given a date", rules(tbl({{"indent-width", date}})),
     "invalid type: newtype struct, expected u8",
     "invalid type: string \"1979-05-27\", expected u8"},
    {"zero is a width", rules(tbl({{"indent-width", 0}, {"table-blank-lines", 0}})), kReads, kReads},
    {"nonzero u8 given 0", rules(tbl({{"line-width", 0}})),
     "invalid value: integer `0`, expected a nonzero u8",
     "invalid value: integer `0`, expected a nonzero u8"},
    {"nonzero u8 given 256", rules(tbl({{"group-blank-lines-limit", 256}})),
     "invalid value: integer `256`, expected a nonzero u8",
     "invalid value: integer `256`, expected a nonzero u8"},
    {"boolean given an integer", rules(tbl({{"indent-sub-tables", 1}})),
     "invalid type: integer `1`, expected Boolean", "invalid type: integer `1`, expected a boolean"},
    {"boolean given a date", files(tbl({{"respect-ignore-files", date}})),
     "invalid type: local date, expected Boolean",
     "invalid type: string \"1979-05-27\", expected a boolean"},
    {"boolean given null", files(tbl({{"respect-ignore-files", null}})), nullptr,
     "invalid type: null, expected a boolean"},
    // Lists.
    {"list given a text", files(tbl({{"include", "a"}})),
     "invalid type: string \"a\", expected Array", "invalid type: string \"a\", expected a sequence"},
    {"list element not a text", files(tbl({{"include", arr({5})}})),
     "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string"},
    {"list element null", files(tbl({{"exclude", arr({null})}})), nullptr,
     "invalid type: null, expected a string"},
    {"schemas given a date", tbl({{"schemas", date}}), "invalid type: local date, expected Array",
     "invalid type: string \"1979-05-27\", expected a sequence"},
    {"overrides given a table", tbl({{"overrides", tbl({})}}), "invalid type: map, expected Array",
     "invalid type: map, expected a sequence"},
    // Enumerations.
    {"unknown variant", rules(tbl({{"line-ending", "CRLF"}})),
     "unknown variant `CRLF`, expected one of `auto`, `lf`, `crlf`",
     "unknown variant `CRLF`, expected one of `auto`, `lf`, `crlf`"},
    {"two names", rules(tbl({{"indent-style", "tabs"}})),
     "unknown variant `tabs`, expected `space` or `tab`",
     "unknown variant `tabs`, expected `space` or `tab`"},
    {"delimiter is case-sensitive", rules(tbl({{"date-time-delimiter", "t"}})),
     "unknown variant `t`, expected one of `T`, `space`, `preserve`",
     "unknown variant `t`, expected one of `T`, `space`, `preserve`"},
    {"version texts", tbl({{"toml-version", "1.0.0"}}),
     "unknown variant `1.0.0`, expected one of `v1.0.0`, `v1.1.0-preview`, `v1.1.0`",
     "unknown variant `1.0.0`, expected one of `v1.0.0`, `v1.1.0-preview`, `v1.1.0`"},
    {"variant table with a value", lint_rule(tbl({{"warn", true}})),
     "invalid type: boolean `true`, expected unit", "invalid type: boolean `true`, expected unit"},
    {"variant table of an unknown name", lint_rule(tbl({{"never", true}})),
     "unknown variant `never`, expected one of `off`, `warn`, `error`",
     "unknown variant `never`, expected one of `off`, `warn`, `error`"},
    {"variant table with null", lint_rule(tbl({{"error", null}})), nullptr, kReads},
    {"empty variant table", lint_rule(tbl({})),
     "invalid value: map, expected map with a single key",
     "invalid value: map, expected map with a single key"},
    {"variant table of two", lint_rule(tbl({{"warn", null}, {"off", null}})), nullptr,
     "invalid value: map, expected map with a single key"},
    {"variant given an integer", lint_rule(1), "invalid type: integer `1`, expected string or map",
     "invalid type: integer `1`, expected string or map"},
    {"variant given a date", lint_rule(date), "invalid type: local date, expected string or map",
     "unknown variant `1979-05-27`, expected one of `off`, `warn`, `error`"},
    {"version given a float", tbl({{"toml-version", 1.0}}),
     "invalid type: floating point `1.0`, expected string or map",
     "invalid type: floating point `1.0`, expected string or map"},
    {"version table with a table", tbl({{"toml-version", tbl({{"v1.0.0", tbl({})}})}}),
     "invalid type: map, expected unit", "invalid type: map, expected unit"},
    {"deprecated under schema", schema(tbl({{"lint", tbl({{"rules", tbl({{"deprecated", "off"}})}})}})),
     "unknown variant `off`, expected `warn` or `error`",
     "unknown variant `off`, expected `warn` or `error`"},
    // Records.
    {"unknown root key", tbl({{"toml_version", "v1.0.0"}}),
     "unknown field `toml_version`, expected one of `toml-version`, `files`, `format`, `lint`, "
     "`lsp`, `schema`, `schemas`, `overrides`, `extensions`",
     "unknown field `toml_version`, expected one of `toml-version`, `files`, `format`, `lint`, "
     "`lsp`, `schema`, `schemas`, `overrides`, `extensions`"},
    {"unknown key of a one-key record", tbl({{"format", tbl({{"rule", tbl({})}})}}),
     "unknown field `rule`, expected `rules`", "unknown field `rule`, expected `rules`"},
    {"rule one level too high", tbl({{"format", tbl({{"line-width", 100}})}}),
     "unknown field `line-width`, expected `rules`",
     "unknown field `line-width`, expected `rules`"},
    {"underscore key", rules(tbl({{"line_width", 100}})),
     "unknown field `line_width`, expected one of `array-bracket-space-width`, "
     "`array-comma-space-width`, `comment-style`, `date-time-delimiter`, "
     "`group-blank-lines-limit`, `indent-style`, `indent-sub-tables`, "
     "`indent-table-key-value-pairs`, `indent-width`, `inline-table-brace-space-width`, "
     "`inline-table-comma-space-width`, `key-value-equals-sign-alignment`, `key-quote-style`, "
     "`string-quote-style`, `trailing-comment-alignment`, `key-value-equals-sign-space-width`, "
     "`line-ending`, `line-width`, `table-blank-lines`, `trailing-comment-space-width`",
     "unknown field `line_width`, expected one of `array-bracket-space-width`, "
     "`array-comma-space-width`, `comment-style`, `date-time-delimiter`, "
     "`group-blank-lines-limit`, `indent-style`, `indent-sub-tables`, "
     "`indent-table-key-value-pairs`, `indent-width`, `inline-table-brace-space-width`, "
     "`inline-table-comma-space-width`, `key-value-equals-sign-alignment`, `key-quote-style`, "
     "`string-quote-style`, `trailing-comment-alignment`, `key-value-equals-sign-space-width`, "
     "`line-ending`, `line-width`, `table-blank-lines`, `trailing-comment-space-width`"},
    {"unknown key before a wrong value", rules(tbl({{"x", 1}, {"indent-width", 300}})),
     "unknown field `x`, expected one of `array-bracket-space-width`, `array-comma-space-width`, "
     "`comment-style`, `date-time-delimiter`, `group-blank-lines-limit`, `indent-style`, "
     "`indent-sub-tables`, `indent-table-key-value-pairs`, `indent-width`, "
     "`inline-table-brace-space-width`, `inline-table-comma-space-width`, "
     "`key-value-equals-sign-alignment`, `key-quote-style`, `string-quote-style`, "
     "`trailing-comment-alignment`, `key-value-equals-sign-space-width`, `line-ending`, "
     "`line-width`, `table-blank-lines`, `trailing-comment-space-width`",
     "unknown field `x`, expected one of `array-bracket-space-width`, `array-comma-space-width`, "
     "`comment-style`, `date-time-delimiter`, `group-blank-lines-limit`, `indent-style`, "
     "`indent-sub-tables`, `indent-table-key-value-pairs`, `indent-width`, "
     "`inline-table-brace-space-width`, `inline-table-comma-space-width`, "
     "`key-value-equals-sign-alignment`, `key-quote-style`, `string-quote-style`, "
     "`trailing-comment-alignment`, `key-value-equals-sign-space-width`, `line-ending`, "
     "`line-width`, `table-blank-lines`, `trailing-comment-space-width`"},
    {"two-key list", override_entry(tbl({{"files", tbl({{"includes", arr({})}})}})),
     "unknown field `includes`, expected `include` or `exclude`",
     "unknown field `includes`, expected `include` or `exclude`"},
    {"missing required record", override_entry(tbl({})), "missing field `files`",
     "missing field `files`"},
    {"missing required list", override_entry(tbl({{"files", tbl({{"exclude", arr({})}})}})),
     "missing field `include`", "missing field `include`"},
    {"required record null", override_entry(tbl({{"files", null}})), nullptr,
     "invalid type: null, expected struct OverrideFilesOptions"},
    {"list element record null", tbl({{"overrides", arr({null})}}), nullptr,
     "invalid type: null, expected struct OverrideItem"},
    {"override format key", override_entry(tbl({{"files", tbl({{"include", arr({})}})},
                                                {"format", tbl({{"enable", false}})}})),
     "unknown field `enable`, expected `enabled` or `rules`",
     "unknown field `enable`, expected `enabled` or `rules`"},
    {"record given a date", files(date), "invalid type: newtype struct, expected struct FilesOptions",
     "invalid type: string \"1979-05-27\", expected struct FilesOptions"},
    {"record given a boolean", rules(true), "invalid type: boolean `true`, expected struct FormatRules",
     "invalid type: boolean `true`, expected struct FormatRules"},
    {"record given a text", schema(tbl({{"catalog", "x"}})),
     "invalid type: string \"x\", expected struct SchemaCatalog",
     "invalid type: string \"x\", expected struct SchemaCatalog"},
    {"record given an integer", schema(5),
     "invalid type: integer `5`, expected struct SchemaOverviewOptions",
     "invalid type: integer `5`, expected struct SchemaOverviewOptions"},
    // Positional forms.
    {"positional files", files(arr({arr({"a"}), arr({"b"}), false})), kReads, kReads},
    {"positional files with a surplus element", files(arr({arr({"a"}), arr({"b"}), false, 1})),
     kReads, "invalid length 4, expected fewer elements in array"},
    {"positional files empty", files(arr({})),
     "invalid length 1, expected struct FilesOptions with 3 elements",
     "invalid length 1, expected struct FilesOptions with 3 elements"},
    {"positional files, exclude null", files(arr({arr({"a"}), null})), nullptr, kReads},
    {"positional rules empty", rules(arr({})),
     "invalid length 0, expected struct FormatRules with 20 elements",
     "invalid length 0, expected struct FormatRules with 20 elements"},
    {"positional override entry empty", tbl({{"overrides", arr({arr({})})}}),
     "invalid length 0, expected struct OverrideItem with 3 elements",
     "invalid length 0, expected struct OverrideItem with 3 elements"},
    {"positional override files of one list", override_entry(tbl({{"files", arr({arr({"a"})})}})),
     "invalid length 1, expected struct OverrideFilesOptions with 2 elements",
     "invalid length 1, expected struct OverrideFilesOptions with 2 elements"},
    {"positional schema format rules of one",
     schema(tbl({{"format", tbl({{"rules", arr({tbl({{"enabled", true}})})}})}})),
     "invalid length 1, expected struct SchemaFormatRules with 2 elements",
     "invalid length 1, expected struct SchemaFormatRules with 2 elements"},
    {"positional schema format rules of three",
     schema(tbl({{"format", tbl({{"rules", arr({tbl({}), tbl({}), 3})}})}})), kReads,
     "invalid length 3, expected fewer elements in array"},
    {"positional catalog of two", schema(tbl({{"catalog", arr({arr({}), arr({})})}})), kReads,
     "invalid length 2, expected fewer elements in array"},
    {"rule switch not a boolean",
     schema(tbl({{"format", tbl({{"rules", tbl({{"table-keys-order", tbl({{"enabled", "x"}})}})}})}})),
     "invalid type: string \"x\", expected Boolean",
     "invalid type: string \"x\", expected a boolean"},
    // The language-server table.
    {"lsp key", lsp(tbl({{"inlay-hint", tbl({})}})),
     "unknown field `inlay-hint`, expected one of `code-action`, `completion`, `diagnostic`, "
     "`document-link`, `formatting`, `goto-declaration`, `goto-definition`, `references`, "
     "`goto-type-definition`, `hover`, `workspace-diagnostic`",
     "unknown field `inlay-hint`, expected one of `code-action`, `completion`, `diagnostic`, "
     "`document-link`, `formatting`, `goto-declaration`, `goto-definition`, `references`, "
     "`goto-type-definition`, `hover`, `workspace-diagnostic`"},
    {"lsp given a text", lsp("on"), "invalid type: string \"on\", expected struct LspOptions",
     "invalid type: string \"on\", expected struct LspOptions"},
    {"lsp too short", lsp(arr({tbl({})})),
     "invalid length 1, expected struct LspOptions with 11 elements",
     "invalid length 1, expected struct LspOptions with 11 elements"},
    {"feature record key", lsp(tbl({{"hover", tbl({{"enable", true}})}})),
     "unknown field `enable`, expected `enabled`", "unknown field `enable`, expected `enabled`"},
    {"feature record empty array", lsp(tbl({{"hover", arr({})}})),
     "invalid length 0, expected struct LspHover with 1 element",
     "invalid length 0, expected struct LspHover with 1 element"},
    {"feature record boolean", lsp(tbl({{"hover", true}})),
     "invalid type: boolean `true`, expected struct LspHover",
     "invalid type: boolean `true`, expected struct LspHover"},
    {"go-to features share a record", lsp(tbl({{"goto-type-definition", date}})),
     "invalid type: newtype struct, expected struct LspGotoDefinition",
     "invalid type: string \"1979-05-27\", expected struct LspGotoDefinition"},
    {"feature switch", lsp(tbl({{"completion", tbl({{"enabled", date}})}})),
     "invalid type: local date, expected Boolean",
     "invalid type: string \"1979-05-27\", expected a boolean"},
    {"feature array with more", lsp(tbl({{"hover", arr({true, 1})}})), kReads,
     "invalid length 2, expected fewer elements in array"},
    // Unions.
    {"unknown key in a schemas entry",
     tbl({{"schemas", arr({tbl({{"path", "a"}, {"include", arr({})}, {"x", 1}})})}}),
     "data did not match any variant of untagged enum SchemaItem",
     "data did not match any variant of untagged enum SchemaItem"},
    {"schemas entry without include", tbl({{"schemas", arr({tbl({{"path", "a"}})})}}),
     "data did not match any variant of untagged enum SchemaItem",
     "data did not match any variant of untagged enum SchemaItem"},
    {"schemas entry null", tbl({{"schemas", arr({null})}}), nullptr,
     "data did not match any variant of untagged enum SchemaItem"},
    {"unknown extension",
     tbl({{"extensions", tbl({{"varno-toml/poetry", tbl({})}})}}),
     "unknown field `varno-toml/poetry`, expected one of `varno-toml/cargo`, "
     "`varno-toml/pelu-sql`, `varno-toml/pyproject`, `varno-toml/varno`",
     "unknown field `varno-toml/poetry`, expected one of `varno-toml/cargo`, "
     "`varno-toml/pelu-sql`, `varno-toml/pyproject`, `varno-toml/varno`"},
    {"extensions given an integer", tbl({{"extensions", 1}}),
     "invalid type: integer `1`, expected struct Extensions",
     "invalid type: integer `1`, expected struct Extensions"},
    {"extensions too short", tbl({{"extensions", arr({tbl({})})}}),
     "invalid length 1, expected struct Extensions with 4 elements",
     "invalid length 1, expected struct Extensions with 4 elements"},
    {"cargo switch and tree",
     tbl({{"extensions", tbl({{"varno-toml/cargo", tbl({{"enabled", false}, {"lsp", tbl({})}})}})}}),
     "data did not match any variant of untagged enum CargoExtensionFeatures",
     "data did not match any variant of untagged enum CargoExtensionFeatures"},
    {"deep fault names the extension",
     tbl({{"extensions",
           tbl({{"varno-toml/cargo",
                 tbl({{"lsp", tbl({{"completion", tbl({{"path", tbl({{"enabled", "x"}})}})}})}})}})}}),
     "data did not match any variant of untagged enum CargoExtensionFeatures",
     "data did not match any variant of untagged enum CargoExtensionFeatures"},
    {"pelu-sql hover", tbl({{"extensions", tbl({{"varno-toml/pelu-sql", tbl({{"lsp", tbl({{"hover", tbl({})}})}})}})}}),
     "data did not match any variant of untagged enum PeluSqlExtensionFeatures",
     "data did not match any variant of untagged enum PeluSqlExtensionFeatures"},
    {"pyproject bare boolean", tbl({{"extensions", tbl({{"varno-toml/pyproject", true}})}}),
     "data did not match any variant of untagged enum PyprojectExtensionFeatures",
     "data did not match any variant of untagged enum PyprojectExtensionFeatures"},
    {"varno hover with a key",
     tbl({{"extensions", tbl({{"varno-toml/varno",
                               tbl({{"lsp", tbl({{"hover", tbl({{"path", tbl({{"enabled", true}})}})}})}})}})}}),
     "data did not match any variant of untagged enum VarnoExtensionFeatures",
     "data did not match any variant of untagged enum VarnoExtensionFeatures"},
    {"extension switch null", tbl({{"extensions", tbl({{"varno-toml/varno", tbl({{"enabled", null}})}})}}),
     nullptr, "data did not match any variant of untagged enum VarnoExtensionFeatures"},
    {"extension null is absent", tbl({{"extensions", tbl({{"varno-toml/varno", null}})}}), nullptr,
     kReads},
    {"null positions of the language-server trees",
     tbl({{"lsp", tbl({{"hover", null}, {"completion", tbl({{"enabled", null}})}})},
          {"extensions",
           tbl({{"varno-toml/cargo", tbl({{"lsp", null}})},
                {"varno-toml/pelu-sql", tbl({{"lsp", tbl({{"references", tbl({{"enabled", null}})}})}})}})}}),
     nullptr, kReads},
    {"lsp null", tbl({{"lsp", null}}), nullptr, kReads},
};

// Runs each row through the JSON reader and then, where a TOML form exists, through the document
// reader. The checks do not stop the loop, so one run reports all the rows that fail, each with
// its name and the front concerned.
TEST(ReaderMessages, DocumentAndJsonFronts) {
  for (const auto& c : kCases) {
    const auto from_json = config_from_json(c.config.json());
    EXPECT_EQ(outcome(from_json), c.json) << c.name << " (JSON)";
    // Has to come before document() is called, since a null has no document value, and before the
    // comparison below, which needs a real text.
    if (c.document == nullptr) continue;
    const auto from_document = read_config_value(c.config.document());
    EXPECT_EQ(outcome(from_document), c.document) << c.name << " (document)";
    // Both results must hold a value before they are compared. Some rows read from one front
    // alone, such as the hover array [true, 1], which a document accepts and JSON refuses for its
    // surplus element.
    if (from_document && from_json) {
      // An expected outcome of kReads says that a read succeeded but not what it gave; this makes
      // sure that the two fronts arrive at the same configuration.
      EXPECT_EQ(*from_document, *from_json) << c.name;
    }
  }
}

// A TOML document is a table at its root, but a JSON text may be anything. These checks cover null
// and arrays as the whole configuration, which the rows above leave out.
TEST(ReaderMessages, JsonRootForms) {
  EXPECT_EQ(outcome(config_from_json(null.json())), "invalid type: null, expected struct Config");
  // The nine elements are the root fields in their declared order, from toml-version to
  // extensions. None of them has a default to fall back on in array form, so the first position is
  // already missing and the length is 0.
  EXPECT_EQ(outcome(config_from_json(arr({}).json())),
            "invalid length 0, expected struct Config with 9 elements");
  // Nine of the ten nulls fill the fields; the tenth is surplus, and the message gives the full
  // length of the array.
  EXPECT_EQ(outcome(config_from_json(arr({null, null, null, null, null, null, null, null, null, null})
                                         .json())),
            "invalid length 10, expected fewer elements in array");
  const auto nine_nulls =
      config_from_json(arr({null, null, null, null, null, null, null, null, null}).json());
  // Stops the test here on a failure, because the next line reads the value.
  ASSERT_TRUE(nine_nulls.has_value());
  // A null takes up its position and leaves the field absent, so nine of them equal an empty
  // table.
  EXPECT_EQ(*nine_nulls, Config{});
  EXPECT_EQ(*config_from_json(tbl({}).json()), Config{});
}

// Reading defaults belong to a record that is present: an empty files table gets them, while a
// configuration without files keeps the record absent.
TEST(ReaderMessages, ReadingDefaults) {
  // Reads one value through both fronts, checks that they agree and returns the document's result.
  // The stopping checks of the test library cannot be used in a function that returns a value, so
  // a failure is recorded and an empty Config returned instead.
  const auto read_both = [](const V& config) {
    auto from_document = read_config_value(config.document());
    auto from_json = config_from_json(config.json());
    EXPECT_TRUE(from_document.has_value() && from_json.has_value());
    if (from_document && from_json) {
      EXPECT_EQ(*from_document, *from_json);
    }
    return from_document ? *from_document : Config{};
  };
  // exclude has no reading default and stays absent, while the other two fields are filled in.
  EXPECT_EQ(read_both(files(tbl({}))).files,
            (FilesOptions{.include = TextList{"**/*.toml"}, .respect_ignore_files = true}));
  // The array may end early because the third field has a default. The empty exclude list was
  // written out, so it is kept as a present, empty list and not taken for an absent one.
  EXPECT_EQ(read_both(files(arr({arr({"a"}), arr({})}))).files,
            (FilesOptions{.include = TextList{"a"}, .exclude = TextList{}}));
  // Gives the paths of the catalog after a read by both fronts. They are returned by value, which
  // matters because the Config they come from is a temporary. The records are accessed unchecked,
  // so the value passed in must be readable.
  const auto catalog = [&](V value) { return read_both(schema(tbl({{"catalog", value}}))).schema->catalog->paths; };
  EXPECT_EQ(catalog(tbl({})), default_catalog_paths());
  // Unlike the empty arrays of most records here, this one is not too short: the record's single
  // field, paths, has a default, so no position is left open.
  EXPECT_EQ(catalog(arr({})), default_catalog_paths());
  // An explicit empty list is a choice and must not be replaced by the default paths.
  EXPECT_EQ(catalog(tbl({{"paths", arr({})}})), TextList{});

  // Only a JSON null leaves a defaulted list absent.
  const auto include_null = config_from_json(files(tbl({{"include", null}})).json());
  EXPECT_EQ(include_null->files, FilesOptions{});
  const auto paths_null = config_from_json(schema(tbl({{"catalog", tbl({{"paths", null}})}})).json());
  // The catalog record itself is present, with its paths absent. This differs from the empty table
  // above, which gets the default paths.
  EXPECT_EQ(paths_null->schema->catalog, SchemaCatalog{});
}

// The table of cases shows that this form is accepted; here the variant it selects is checked as
// well.
TEST(ReaderMessages, VariantTableWithNullReadsFromJson) {
  const auto read = config_from_json(rules(tbl({{"indent-style", tbl({{"tab", null}})}})).json());
  ASSERT_TRUE(read.has_value());
  // The key alone decides: {"tab": null} means the same as the text "tab".
  EXPECT_EQ(read->format->rules->indent_style, IndentStyle::Tab);
  // The name is known, so the reader goes on to the value and refuses the 1, because a variant
  // carries no data.
  EXPECT_EQ(outcome(config_from_json(rules(tbl({{"indent-style", tbl({{"tab", 1}})}})).json())),
            "invalid type: integer `1`, expected unit");
}

TEST(ReaderMessages, DeserializeTomlVersion) {
  // A null pointer stands for the plain text form, in which nothing accompanies the variant name.
  EXPECT_EQ(*deserialize_toml_version("v1.1.0-preview", nullptr), TomlVersion::V1_1_0_Preview);
  // Kept in a named variable because the calls below take its address.
  const auto content = V(1).document();
  // The name is judged before the content: both are wrong here, and the message is about "v2".
  EXPECT_EQ(deserialize_toml_version("v2", &content).error(),
            "unknown variant `v2`, expected one of `v1.0.0`, `v1.1.0-preview`, `v1.1.0`");
  // With a valid name the content is looked at next, and the integer is refused.
  EXPECT_EQ(deserialize_toml_version("v1.0.0", &content).error(),
            "invalid type: integer `1`, expected unit");
}

}  // namespace
}  // namespace varno::config
