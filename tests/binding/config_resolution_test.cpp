#include "binding/config_resolution.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "binding/text_hash.hpp"
#include "config/config_text.hpp"

namespace varno::binding {
namespace {

using platform::JsonObject;
using platform::JsonValue;
using ::testing::HasSubstr;

JsonValue object(std::initializer_list<std::pair<const char*, JsonValue>> members) {
  JsonObject result;
  for (const auto& [key, value] : members) result.insert(key, value);
  return JsonValue(std::move(result));
}

Options with_config(ConfigOption config) { return Options{std::move(config), std::nullopt}; }

TEST(ConfigResolution, DocumentDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"Cargo.toml", "."}, {"", "."},         {"/", "."},
      {"/a.toml", "/"},    {"/p/a.toml", "/p"}, {"p/q/a.toml", "p/q"}, {"p/q/", "p"},
  };
  for (const auto& [path, directory] : cases) EXPECT_EQ(document_directory(path), directory) << path;
}

TEST(ConfigResolution, CacheKeys) {
  EXPECT_EQ(config_cache_key("p/a.toml", std::nullopt), "dir:p\x1fnull");
  EXPECT_EQ(config_cache_key("Cargo.toml", Options{}), "dir:.\x1fnull");
  EXPECT_EQ(config_cache_key("a.toml", Options{false, object({})}), "defaults\x1f{}");
  EXPECT_EQ(config_cache_key("a.toml", with_config(std::string("x = 1"))),
            "text:" + std::to_string(text_hash("x = 1")) + "\x1fnull");
  EXPECT_EQ(config_cache_key("a.toml", Options{ConfigFile{"x = 1", "/c/varno.toml"},
                                               object({{"lint", JsonValue(nullptr)}})}),
            "file:/c/varno.toml:" + std::to_string(text_hash("x = 1")) + "\x1f{\"lint\":null}");
  EXPECT_EQ(config_cache_key("a.toml", with_config(true)), std::nullopt);
}

TEST(ConfigResolution, DefaultsShortcutSkipsTheCache) {
  ConfigCache cache;
  auto resolved = resolve_binding_config("a.toml", with_config(false), cache);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, (ResolvedConfig{"[schema]\nenabled = false\n", std::nullopt}));
  EXPECT_EQ(cache.size(), 0u);
}

TEST(ConfigResolution, SchemaSwitchedOffWhateverTheCallerGave) {
  ConfigCache cache;
  const JsonValue enable = object({{"schema", object({{"enabled", JsonValue(true)}})}});
  const Options cases[] = {
      Options{false, enable},
      Options{std::string("[schema]\nenabled = true\nstrict = true\n"), std::nullopt},
      Options{ConfigFile{"[schema]\nenabled = true\n", "/c/varno.toml"}, enable},
      Options{false, object({})},
  };
  for (const Options& options : cases) {
    auto resolved = resolve_binding_config("a.toml", options, cache);
    ASSERT_TRUE(resolved) << resolved.error().message;
    auto read_back = config::parse_config_text(resolved->text);
    ASSERT_TRUE(read_back) << resolved->text;
    ASSERT_TRUE(read_back->schema) << resolved->text;
    EXPECT_EQ(read_back->schema->enabled, false) << resolved->text;
  }
  // The other members of the caller's `schema` table stay.
  auto strict = resolve_binding_config("a.toml", cases[1], cache);
  EXPECT_EQ(config::parse_config_text(strict->text)->schema->strict, true);
  EXPECT_EQ(cache.size(), 4u);
}

TEST(ConfigResolution, PathsOfTheSources) {
  ConfigCache cache;
  auto text = resolve_binding_config("a.toml", with_config(std::string("")), cache);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->path, "varno.toml");
  auto file = resolve_binding_config("a.toml", with_config(ConfigFile{"", "/nowhere/varno.toml"}), cache);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, "/nowhere/varno.toml");
  EXPECT_EQ(cache.size(), 2u);
}

TEST(ConfigResolution, Failures) {
  ConfigCache cache;
  const std::pair<Options, const char*> cases[] = {
      {with_config(true),
       "`config: true` is not meaningful: pass a config string or object, or `false` to use the "
       "defaults"},
      {Options{false, JsonValue(5)},
       "invalid varnot config: invalid type: integer `5`, expected struct Config"},
  };
  for (const auto& [options, message] : cases) {
    auto resolved = resolve_binding_config("a.toml", options, cache);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error(), (BindingError{"GenericFailure", message}));
  }
  auto broken = resolve_binding_config("a.toml", with_config(std::string("a = ")), cache);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().status, "GenericFailure");
  EXPECT_EQ(cache.size(), 0u);  // failures store nothing
}

void set_time(const std::filesystem::path& path, long seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A configuration found from the document's directory is re-read once the file
// or the directory changes; a file created in a parent directory goes
// unnoticed while the entry holds.
TEST(ConfigResolution, FileSearchEntriesGoStale) {
  const auto root = std::filesystem::temp_directory_path() /
                    ("varno-resolution-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "project" / "sub");
  const auto project = root / "project";
  const auto config = project / ".varno.toml";
  const std::string document = (project / "a.toml").string();
  ConfigCache cache;

  auto none = resolve_binding_config(document, std::nullopt, cache);
  ASSERT_TRUE(none) << none.error().message;
  EXPECT_EQ(none->path, std::nullopt);

  // Creating the file changes the directory's time.
  std::ofstream(config) << "[format.rules]\nindent-width = 4\n";
  set_time(config, 1'000'000);
  set_time(project, 1'000'000);
  auto first = resolve_binding_config(document, std::nullopt, cache);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_THAT(first->text, HasSubstr("indent-width = 4"));
  EXPECT_EQ(first->path, config.string());

  std::ofstream(config) << "[format.rules]\nindent-width = 8\n";
  set_time(config, 1'000'000);  // same time: the cached entry still holds
  EXPECT_THAT(resolve_binding_config(document, std::nullopt, cache)->text, HasSubstr("indent-width = 4"));
  set_time(config, 1'000'001);
  EXPECT_THAT(resolve_binding_config(document, std::nullopt, cache)->text, HasSubstr("indent-width = 8"));

  // A document in "sub", below a directory without a configuration: a file
  // created in that parent later changes nothing of "sub".
  const auto parent = root / "bare";
  std::filesystem::create_directories(parent / "sub");
  const std::string nested = (parent / "sub" / "a.toml").string();
  EXPECT_EQ(resolve_binding_config(nested, std::nullopt, cache)->path, std::nullopt);
  std::ofstream(parent / ".varno.toml") << "[format.rules]\nindent-width = 2\n";
  EXPECT_EQ(resolve_binding_config(nested, std::nullopt, cache)->path, std::nullopt);
  ConfigCache fresh;
  EXPECT_EQ(resolve_binding_config(nested, std::nullopt, fresh)->path, (parent / ".varno.toml").string());
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace varno::binding
