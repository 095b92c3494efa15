#include "varno-schema-store/source_schema.hpp"

#include <gtest/gtest.h>

#include "support/test_directory.hpp"
#include <unistd.h>

#include <fstream>

#include "config/config_text.hpp"
#include "platform/builtin_hosts.hpp"
#include "support/scoped_env.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-schema-store/schema_rules.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;

class SourceSchemas : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "p" / "deep");
    env_.set("VARNO_CACHE_HOME", (root_ / "cache").native());
    for (const char* name : {"a", "b", "sub", "comment"}) write(std::string(name) + ".json", R"({"type": "object"})");
  }

  void write(const std::string& name, std::string_view text) { std::ofstream(root_ / name) << text; }
  std::string file_uri(const std::string& name) const { return "file://" + (root_ / name).native(); }

  // A store configured by `config` as if read from root_/varno.toml.
  std::unique_ptr<SchemaStore> store(std::string_view config, std::optional<bool> strict = std::nullopt) {
    SchemaStoreOptions options;
    options.strict = strict;
    auto made = std::make_unique<SchemaStore>(std::move(options));
    auto parsed = config::parse_config_text("schema.catalog.paths = []\n" + std::string(config));
    EXPECT_TRUE(parsed.has_value());
    EXPECT_FALSE(made->load_config(*parsed, root_ / "varno.toml"));
    return made;
  }

  platform::Expected<std::optional<SourceSchema>, SchemaDirectiveFailure> lookup(SchemaStore& from,
                                                                               std::string_view text,
                                                                               const char* document = "p/doc.toml") {
    parsed_.push_back(std::make_unique<parser::Parsed>(parser::parse(text)));
    return resolve_source_schema_from_ast(from, ast::Root(*parsed_.back()), DocumentSource(root_ / document));
  }

  static std::string root_of(const std::optional<SourceSchema>& source) {
    if (!source || !source->root_schema) return "(none)";
    return source->root_schema->schema_uri->href();
  }

  varno::testing::ScopedEnv env_;
  varno::testing::TestDirectory directory_{"varno-source-schema"};
  const fs::path& root_ = directory_.path();
  std::vector<std::unique_ptr<parser::Parsed>> parsed_;
};

TEST_F(SourceSchemas, TheSchemaCommentNamesTheRoot) {
  auto plain = store("");
  auto found = lookup(*plain, "#:schema ../comment.json\n#:schema ../a.json\nx = 1\n");
  ASSERT_TRUE(found);
  EXPECT_EQ(root_of(*found), file_uri("comment.json"));
  // Sub-schemas of the entries matching the path stay beside it.
  auto configured = store(R"(
[[schemas]]
root = "tool"
path = "sub.json"
include = ["doc.toml"]
[[schemas]]
path = "a.json"
include = ["doc.toml"]
toml-version = "v1.1.0"
)");
  found = lookup(*configured, "#:schema ../comment.json\nx = 1\n");
  ASSERT_TRUE(found);
  EXPECT_EQ(root_of(*found), file_uri("comment.json"));
  ASSERT_EQ((*found)->sub_schemas.size(), 1u);
  EXPECT_EQ((*found)->sub_schemas[0].second.schema_uri.href(), file_uri("sub.json"));
  EXPECT_EQ((*found)->toml_version, text::TomlVersion::V1_1_0);
  // Without the comment the entries give the root.
  EXPECT_EQ(root_of(*lookup(*configured, "x = 1\n")), file_uri("a.json"));
}

TEST_F(SourceSchemas, ASchemaCommentThatFailsIsTheError) {
  auto plain = store("");
  const std::string text = "#:schema ../missing.json\nx = 1\n";
  auto failed = lookup(*plain, text);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().error.message(), "schema file not found: " + (root_ / "missing.json").native());
  EXPECT_EQ(text.substr(failed.error().span.start, failed.error().span.end - failed.error().span.start),
            "../missing.json");
  auto https = lookup(*plain, "#:schema https://schemas.test/s.json\n");
  ASSERT_FALSE(https);
  EXPECT_EQ(https.error().error.message(),
            "failed to fetch schema: https://schemas.test/s.json, reason: No HTTP client feature enabled");
}

TEST_F(SourceSchemas, EntriesInOrder) {
  // The first matching root entry whose document loads wins; failing ones are passed over.
  auto entries = store(R"(
[[schemas]]
path = "missing.json"
include = ["*.toml"]
[[schemas]]
path = "a.json"
include = ["*.toml"]
[[schemas]]
path = "b.json"
include = ["*.toml"]
[[schemas]]
path = "b.json"
include = ["other.toml"]
exclude = ["p/**"]
)");
  EXPECT_EQ(root_of(*lookup(*entries, "x = 1\n")), file_uri("a.json"));
  EXPECT_EQ(root_of(*lookup(*entries, "x = 1\n", "p/deep/doc.toml")), file_uri("a.json"));  // "*" spans "/"
  auto excluded = store("[[schemas]]\npath = \"a.json\"\ninclude = [\"doc.toml\"]\nexclude = [\"p/**\"]\n");
  EXPECT_FALSE(*lookup(*excluded, "x = 1\n"));
  // A document outside the configuration's directory matches by its absolute path.
  auto absolute = store("[[schemas]]\npath = \"a.json\"\ninclude = [\"/elsewhere/*.toml\"]\n");
  EXPECT_FALSE(*lookup(*absolute, "x = 1\n"));
  auto found = match_source_schema(*absolute, "/elsewhere/doc.toml");
  EXPECT_EQ(root_of(found), file_uri("a.json"));
}

TEST_F(SourceSchemas, StrictnessOfSubSchemas) {
  auto loose_root = store(R"(
[[schemas]]
root = "unset"
path = "sub.json"
include = ["doc.toml"]
[[schemas]]
root = "strict"
path = "sub.json"
include = ["doc.toml"]
strict = true
[[schemas]]
path = "a.json"
include = ["doc.toml"]
strict = false
)");
  auto found = lookup(*loose_root, "x = 1\n");
  ASSERT_TRUE(found && *found);
  const auto& subs = (*found)->sub_schemas;
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_FALSE(subs[0].second.strict);
  EXPECT_TRUE(subs[1].second.strict);
  EXPECT_EQ((*found)->root_schema->strict, false);
  // The registry's document keeps its own setting.
  auto again = loose_root->get_schema_document(*platform::Url::parse(file_uri("a.json")));
  EXPECT_EQ((*again)->strict, std::nullopt);
  // With no root schema, the store's option decides.
  auto subs_only = store("[[schemas]]\nroot = \"t\"\npath = \"sub.json\"\ninclude = [\"doc.toml\"]\n", false);
  EXPECT_FALSE((*lookup(*subs_only, "x = 1\n"))->sub_schemas[0].second.strict);
}

TEST_F(SourceSchemas, RulesOfSubSchemasBeforeTheRootAreDropped) {
  const std::string sub_first = R"(
[[schemas]]
root = "t"
path = "sub.json"
include = ["doc.toml"]
lint.rules.deprecated = "error"
[[schemas]]
path = "a.json"
include = ["doc.toml"]
)";
  auto before = store(sub_first);
  auto found = lookup(*before, "x = 1\n");
  EXPECT_FALSE((*found)->lint_rules.contains(file_uri("sub.json")));
  EXPECT_EQ((*found)->sub_schemas.size(), 1u);
  auto after = store(R"(
[[schemas]]
path = "a.json"
include = ["doc.toml"]
format.rules.table-keys-order.enabled = false
[[schemas]]
root = "t"
path = "sub.json"
include = ["doc.toml"]
lint.rules.deprecated = "error"
format.rules = {}
)");
  found = lookup(*after, "x = 1\n");
  ASSERT_TRUE((*found)->lint_rules.contains(file_uri("sub.json")));
  EXPECT_EQ((*found)->lint_rules.at(file_uri("sub.json")).deprecated, config::SeverityLevel::Error);
  // Lookups from a schema in force: its own rules, else the root's (not for overrides).
  schema::CurrentSchema in_sub;
  in_sub.schema_uri = schema::share_url(*platform::Url::parse(file_uri("sub.json") + "#/definitions/x"));
  schema::CurrentSchema elsewhere;
  elsewhere.schema_uri = schema::share_url(*platform::Url::parse(file_uri("b.json")));
  const SourceSchema* source = &**found;
  ASSERT_NE(find_schema_format_rules(source, &in_sub), nullptr);
  EXPECT_FALSE(find_schema_format_rules(source, &in_sub)->table_keys_order);  // its own, empty
  EXPECT_EQ(find_schema_format_rules(source, &elsewhere)->table_keys_order->enabled, false);
  EXPECT_EQ(find_schema_format_rules(source, nullptr), nullptr);
  EXPECT_NE(find_schema_lint_overrides(source, in_sub), nullptr);
  EXPECT_EQ(find_schema_lint_overrides(source, elsewhere), nullptr);
}

TEST_F(SourceSchemas, SourcesByUri) {
  auto plain = store("[[schemas]]\npath = \"a.json\"\ninclude = [\"doc.toml\"]\n");
  EXPECT_FALSE(*resolve_source_schema_from_path(*plain, *platform::Url::parse("untitled:Untitled-1")));
  EXPECT_EQ(resolve_source_schema_from_path(*plain, *platform::Url::parse("https://h.test/doc.toml")).error().message(),
            "unsupported source uri: https://h.test/doc.toml");
  auto by_file = resolve_source_schema_from_path(*plain, *platform::Url::parse(file_uri("p/doc.toml")));
  EXPECT_EQ(root_of(*by_file), file_uri("a.json"));
  const auto parsed = parser::parse("x = 1\n");
  auto none = resolve_source_schema_from_ast(*plain, ast::Root(parsed), DocumentSource(*platform::Url::parse("https://h.test/doc.toml")));
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

}  // namespace
}  // namespace varno::schema_store

namespace varno::schema_store {
namespace {

// A built-in text is parsed and built once per process, whatever store asks.
TEST(BuiltInDocuments, SharedByEveryStore) {
  const auto cargo = *platform::Url::parse("varno://www.schemastore.org/cargo.json");
  SchemaStore first;
  const auto one = first.get_schema_document(cargo);
  ASSERT_TRUE(one && *one);
  SchemaStore second;
  const auto other = second.get_schema_document(cargo);
  EXPECT_EQ(one->get(), other->get());
  // A fragment still selects a part of it.
  const auto part = second.get_schema_document(*platform::Url::parse("varno://www.schemastore.org/cargo.json#/properties/package"));
  ASSERT_TRUE(part && *part);
  EXPECT_NE(part->get(), one->get());
}

TEST(BuiltInDocuments, EveryBuiltInSchemaBuilds) {
  SchemaStore store;
  std::vector<std::string> uris = {"varno://www.schemastore.org/cargo.json", "varno://www.schemastore.org/pyproject.json",
                                   "varno://www.schemastore.org/varno.json"};
  for (const char* kind : {"document", "group-boundary", "key", "key-table", "key-array-of-table", "root-table",
                           "parent-table", "table", "array-of-table", "array", "key-array", "boolean", "key-boolean",
                           "string", "key-string", "float", "key-float", "integer", "key-integer"}) {
    uris.push_back("varno://" + std::string(platform::kDirectiveSchemaHost) + "/varno-" + kind + "-directive.json");
  }
  for (const auto& uri : uris) {
    const auto document = store.get_schema_document(*platform::Url::parse(uri));
    ASSERT_TRUE(document) << uri << ": " << document.error().message();
    ASSERT_TRUE(*document) << uri;
    EXPECT_TRUE((*document)->value_schema) << uri;
  }
}

}  // namespace
}  // namespace varno::schema_store
