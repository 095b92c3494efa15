// Generated documents and the project's corpus under every order setting: a
// directive on the document head, on every header and on every key-value that
// holds an array or inline table, asking for each order in turn (or switching
// ordering off), the configuration's switch, and schemas that ask for orders
// everywhere. The edited and formatted text
// keeps the data up to the reordering and every comment, and formats to itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ordering_check.hpp"
#include "support/test_files.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::editor {
namespace {

namespace fs = std::filesystem;

// Small valid documents: dotted keys under a few names, scalars of every kind
// in shuffled arrays, inline tables, tables, sub-tables written before their
// parents, arrays of tables, and comments above, beside and below items.
class DocumentGenerator {
 public:
  explicit DocumentGenerator(std::uint32_t seed) : random_(seed) {}

  std::string document() {
    std::string text;
    body(text, "");
    const int headers = pick(0, 4);
    for (int h = 0; h < headers; ++h) {
      std::string name = "t";
      name += std::to_string(h);
      if (chance(3)) text += "\n# above [" + name + "]\n";
      if (chance(3)) {
        text += "[[" + name + "]]\n";
        body(text, name + "0");
        text += "[" + name + ".sub]\nz = 1\ny = 2\n";
        text += "[[" + name + "]]\n";
        body(text, name + "1");
      } else {
        if (chance(2)) text += "[" + name + ".inner]\nb = 1\na = 2\n";
        text += "[" + name + "]" + (chance(3) ? " # beside the header" : "") + "\n";
        body(text, name);
      }
    }
    return text;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int in) { return pick(1, in) == 1; }

  // A value of `kind` whose sort key is `n` (distinct n give distinct keys,
  // but for booleans).
  static std::string scalar(int kind, int n) {
    switch (kind) {
      case 0: return std::to_string(n - 5);
      case 1: return n % 2 ? std::string("0x") + std::to_string(10 + n) : std::to_string(16 + n);
      case 2: return std::string("\"v1.") + std::to_string(n) + "\"";
      case 3: return std::string("'") + static_cast<char>('a' + n % 26) + "'";
      case 4: return n % 2 ? "true" : "false";
      case 5: return std::string("1979-05-") + std::to_string(10 + n % 18) + "T07:32:00Z";
      default: return std::to_string(n) + ".5";
    }
  }

  // Arrays of one kind (sometimes mixed); booleans repeat their keys, so
  // equal values with different comments must keep their order.
  std::string array() {
    const int kind = pick(0, 6);
    const int count = pick(0, 5);
    const bool multi_line = chance(2);
    std::vector<int> keys(18);
    for (int n = 0; n < 18; ++n) keys[static_cast<std::size_t>(n)] = n;
    std::shuffle(keys.begin(), keys.end(), random_);
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
      if (multi_line) text += chance(4) ? "\n  # above the value\n  " : "\n  ";
      const int n = keys[static_cast<std::size_t>(i)];
      text += scalar(chance(8) ? pick(0, 6) : kind, n);
      const bool last = i + 1 == count;
      if (multi_line && chance(4)) {
        text += " # beside\n  ,";  // the comment before its comma
      } else if (!last && chance(6)) {
        text += multi_line && chance(2) ? " # beside, no comma" : " ";  // a missing comma
      } else if (!last || chance(3)) {
        text += ",";
      }
      if (multi_line && chance(4)) text += " # after the comma";
    }
    if (multi_line) text += "\n";
    return text + "]";
  }

  std::string inline_table() {
    std::vector<std::string> keys = {"x", "y", "z", "w"};
    std::shuffle(keys.begin(), keys.end(), random_);
    const int count = pick(0, 4);
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ", ";
      text += (chance(4) ? "d." : "") + keys[static_cast<std::size_t>(i)] + " = " + scalar(pick(0, 4), pick(0, 17));
    }
    return text + "}";
  }

  // Key-values in groups; `scope` keeps the keys of arrays of tables apart.
  void body(std::string& text, const std::string& scope) {
    std::vector<std::string> names = {"a", "b", "c", "dd", "e", "f2", "f10"};
    std::shuffle(names.begin(), names.end(), random_);
    const int count = pick(0, 6);
    std::set<std::string> dotted;
    for (int i = 0; i < count; ++i) {
      std::string key = names[static_cast<std::size_t>(i)];
      if (chance(3)) {
        // A dotted key under a shared first key: "g.<name>".
        key = "g." + key;
      }
      if (chance(4)) text += "# above " + key + "\n";
      std::string value;
      switch (pick(0, 3)) {
        case 0: value = scalar(pick(0, 6), pick(0, 17)); break;
        case 1: value = array(); break;
        case 2: value = inline_table(); break;
        default: value = "\"" + scope + "\""; break;
      }
      text += key + " = " + value + (chance(4) ? " # beside " + key : "") + "\n";
      if (chance(5)) text += "\n# a dangling comment\n\n";
    }
  }

  std::mt19937 random_;
};

// `own_schema`, when given, is one more schema URL to check the text under.
void check_all_settings(const std::string& text, text::TomlVersion version, const std::string& label,
                        const std::string& own_schema = "") {
  const std::string version_config =
      version == text::TomlVersion::V1_1_0 ? "toml-version = \"v1.1.0\"\n" : std::string();
  const auto check = [&](const std::string& name, const std::string& source, const std::string& config) {
    const testing::OrderingCheck checked = testing::check_ordering(source, version_config + config, version);
    for (const std::string& problem : checked.problems) {
      ADD_FAILURE() << label << " (" << name << "):\n" << source << "\n--\n" << problem;
    }
  };
  for (const testing::OrderSetting& setting : testing::order_settings()) {
    check(setting.name, testing::with_directives(text, setting.directive), setting.config);
  }
  // Schemas that order every table and array below the root: descending, and
  // by key groups with combinator members chosen by validation. The comment
  // stands apart, so the document's first comments stay where they are.
  const fs::path schemas = test_support::test_data_directory() / "editor" / "schemas";
  for (const char* schema : {"every_order.json", "key_groups.json"}) {
    check(schema, "#:schema " + (schemas / schema).string() + "\n\n" + text, "");
  }
  if (!own_schema.empty()) check(own_schema, "#:schema " + own_schema + "\n\n" + text, "");
}

TEST(OrderingProperties, GeneratedDocuments) {
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    DocumentGenerator generator(seed);
    const std::string text = generator.document();
    ASSERT_TRUE(parser::parse(text).errors.empty()) << text;
    check_all_settings(text, text::TomlVersion::V1_0_0, std::string("seed ") + std::to_string(seed));
  }
}

TEST(OrderingProperties, Corpus) {
  const fs::path data = test_support::test_data_directory();
  ASSERT_FALSE(data.empty());
  int files = 0;
  // The manifests of the built-in schemas' tests also under their own schema.
  for (const char* directory : {"format/corpus", "toml/valid", "editor", "schemas"}) {
    for (const auto& file : fs::recursive_directory_iterator(data / directory)) {
      const std::string name = file.path().filename().string();
      if (file.path().extension() != ".toml" || name.ends_with(".config.toml")) continue;
      ++files;
      const bool v1_1 =
          file.path().string().find("v1.1.0") != std::string::npos || name.find("v11") != std::string::npos;
      const std::string path = file.path().string();
      std::string own_schema;
      for (const char* kind : {"cargo", "pyproject"}) {
        if (path.find(std::string("/schemas/") + kind + "/") != std::string::npos) {
          own_schema = std::string("varno://www.schemastore.org/") + kind + ".json";
        }
      }
      check_all_settings(test_support::read_file(file.path()), v1_1 ? text::TomlVersion::V1_1_0 : text::TomlVersion::V1_0_0,
                         path, own_schema);
    }
  }
  EXPECT_GE(files, 30);
}

}  // namespace
}  // namespace varno::editor
