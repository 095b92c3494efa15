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
#include "support/temporary_directory.hpp"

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
  EXPECT_EQ(*resolved->config, *config::parse_config_text("[schema]\nenabled = false\n"));
  EXPECT_EQ(resolved->path, std::nullopt);
  EXPECT_EQ(cache.size(), 0u);
  // Read once: every call shares it.
  EXPECT_EQ(resolve_binding_config("b.toml", with_config(false), cache)->config, resolved->config);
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
    ASSERT_TRUE(resolved->config->schema);
    EXPECT_EQ(resolved->config->schema->enabled, false);
  }
  // The other members of the caller's `schema` table stay.
  auto strict = resolve_binding_config("a.toml", cases[1], cache);
  EXPECT_EQ(strict->config->schema->strict, true);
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

// A hit hands out what the miss read, whatever its size: nothing is parsed
// again. The entry is counted against the byte bound by its text's size.
TEST(ConfigResolution, HitsShareWhatWasRead) {
  std::string many = "[format.rules]\nindent-width = 4\n";
  for (int index = 0; index < 2000; ++index) {
    many += "[[overrides]]\nfiles.include = [\"d" + std::to_string(index) + "/*.toml\"]\n";
  }
  ConfigCache cache;
  const Options cases[] = {
      with_config(many),
      with_config(ConfigFile{many, "/c/varno.toml"}),
      Options{false, object({{"lint", JsonValue(nullptr)}})},
  };
  for (const Options& options : cases) {
    auto first = resolve_binding_config("a.toml", options, cache);
    ASSERT_TRUE(first) << first.error().message;
    auto second = resolve_binding_config("b.toml", options, cache);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(first->config, second->config);
  }
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_GT(cache.bytes(), 2 * many.size());
  EXPECT_LT(cache.bytes(), ConfigCache::kByteBound);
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

// The indent width of the configuration resolved for `document` by a file
// search; 0 without one, -1 for a failure.
int indent_width(const std::string& document, ConfigCache& cache) {
  auto resolved = resolve_binding_config(document, std::nullopt, cache);
  if (!resolved) return -1;
  const auto& format = resolved->config->format;
  return format && format->rules && format->rules->indent_width ? *format->rules->indent_width : 0;
}

class FileSearchEntries : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root_ / "p/q/r"); }

  void write(const char* relative, std::string_view text) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }

  // Puts an old time on everything in the tree, then resolves, so that the
  // cached entry holds times that any later change differs from (file times
  // are too coarse to tell two changes close together apart).
  int settled_indent_width(const std::string& document, ConfigCache& cache) {
    set_time(root_, 1'000'000);
    for (const auto& item : std::filesystem::recursive_directory_iterator(root_)) {
      set_time(item.path(), 1'000'000);
    }
    return indent_width(document, cache);
  }

  test_support::TemporaryDirectory directory_{"varno-resolution"};
  const std::filesystem::path& root_ = directory_.path();
};

// The found file is re-read once its time changes, and not before.
TEST_F(FileSearchEntries, FoundFileReReadWhenItsTimeChanges) {
  const std::string document = (root_ / "p/a.toml").string();
  ConfigCache cache;
  EXPECT_EQ(settled_indent_width(document, cache), 0);
  // Creating the file changes the directory's time.
  write("p/.varno.toml", "[format.rules]\nindent-width = 4\n");
  EXPECT_EQ(indent_width(document, cache), 4);
  EXPECT_EQ(settled_indent_width(document, cache), 4);

  std::ofstream(root_ / "p/.varno.toml") << "[format.rules]\nindent-width = 8\n";
  set_time(root_ / "p/.varno.toml", 1'000'000);  // same time: the cached entry still holds
  EXPECT_EQ(indent_width(document, cache), 4);
  set_time(root_ / "p/.varno.toml", 1'000'001);
  EXPECT_EQ(indent_width(document, cache), 8);
}

// A directory between the document's and the found file's that gains or loses
// a configuration file makes the entry stale; so does a ".config" directory
// there, or a "pyproject.toml" there that gains its varno table.
TEST_F(FileSearchEntries, NearerFilesSeenInEveryDirectoryBetween) {
  const std::string document = (root_ / "p/q/r/a.toml").string();
  write("p/varno.toml", "[format.rules]\nindent-width = 2\n");
  ConfigCache cache;
  ASSERT_EQ(settled_indent_width(document, cache), 2);

  write("p/q/varno.toml", "[format.rules]\nindent-width = 3\n");
  EXPECT_EQ(indent_width(document, cache), 3);
  ASSERT_EQ(settled_indent_width(document, cache), 3);
  std::filesystem::remove(root_ / "p/q/varno.toml");
  EXPECT_EQ(indent_width(document, cache), 2);

  write("p/q/.config/keep", "");
  ASSERT_EQ(settled_indent_width(document, cache), 2);
  write("p/q/.config/varno.toml", "[format.rules]\nindent-width = 5\n");
  EXPECT_EQ(indent_width(document, cache), 5);
  std::filesystem::remove_all(root_ / "p/q/.config");

  write("p/q/pyproject.toml", "[project]\nname = \"x\"\n");
  ASSERT_EQ(settled_indent_width(document, cache), 2);
  // Written in place: only the file's own time changes.
  write("p/q/pyproject.toml", "[tool.varno.format.rules]\nindent-width = 6\n");
  set_time(root_ / "p/q", 1'000'000);
  EXPECT_EQ(indent_width(document, cache), 6);
}

// Without a file found, every directory up to the root is watched.
TEST_F(FileSearchEntries, DefaultsGoStaleWhenAnyParentGainsAFile) {
  const std::string document = (root_ / "p/q/r/a.toml").string();
  ConfigCache cache;
  ASSERT_EQ(settled_indent_width(document, cache), 0);
  write("p/.varno.toml", "[format.rules]\nindent-width = 7\n");
  EXPECT_EQ(indent_width(document, cache), 7);
}


}  // namespace
}  // namespace varno::binding
