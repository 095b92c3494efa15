#include "binding/config_cache.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace varno::binding {
namespace {

// An entry whose configuration is told apart by its `toml-version`, counted
// as `bytes` against the byte bound.
ConfigCacheEntry entry(config::TomlVersion version, std::size_t bytes = 0) {
  config::Config config;
  config.toml_version = version;
  return ConfigCacheEntry{std::make_shared<const config::Config>(config), {}, {}, {}, {}, bytes};
}

std::optional<config::TomlVersion> version_under(const ConfigCache& cache, const std::string& key) {
  const auto found = cache.find(key);
  if (!found) return std::nullopt;
  return found->config->toml_version;
}

constexpr auto kOld = config::TomlVersion::V1_0_0;
constexpr auto kNew = config::TomlVersion::V1_1_0;

TEST(ConfigCache, EmptiedWholeWhenFull) {
  ConfigCache cache;
  for (int i = 0; i < 256; ++i) cache.insert("key" + std::to_string(i), entry(kOld));
  EXPECT_EQ(cache.size(), 256u);
  ASSERT_TRUE(cache.find("key0"));

  // The 257th key empties the map first.
  cache.insert("key256", entry(kNew));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_FALSE(cache.find("key0"));
  EXPECT_EQ(version_under(cache, "key256"), kNew);

  // Re-inserting a key already stored also empties a full map.
  for (int i = 0; i < 255; ++i) cache.insert("more" + std::to_string(i), entry(kNew));
  ASSERT_EQ(cache.size(), 256u);
  cache.insert("key256", entry(kOld));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(version_under(cache, "key256"), kOld);
}

TEST(ConfigCache, BoundedByBytes) {
  ConfigCache cache;
  const std::size_t quarter = ConfigCache::kByteBound / 4;
  for (const char* key : {"a", "b", "c"}) cache.insert(key, entry(kOld, quarter));
  EXPECT_EQ(cache.bytes(), 3 * (quarter + 1));
  // Replacing an entry counts only the new one.
  cache.insert("c", entry(kNew, quarter));
  EXPECT_EQ(cache.bytes(), 3 * (quarter + 1));
  EXPECT_EQ(version_under(cache, "c"), kNew);

  // One that would pass the bound empties the map first.
  cache.insert("d", entry(kOld, 2 * quarter));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.bytes(), 2 * quarter + 1);
  EXPECT_FALSE(cache.find("a"));

  // One larger than the bound is kept, alone.
  cache.insert("huge", entry(kNew, 2 * ConfigCache::kByteBound));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(version_under(cache, "huge"), kNew);
  cache.insert("small", entry(kOld, 1));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.bytes(), std::string("small").size() + 1);
}

TEST(ConfigCache, SharedBetweenThreads) {
  ConfigCache cache;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 2000; ++i) {
        const int number = (t * 2000 + i) % 300;
        const std::string key = std::to_string(number);
        const auto version = number % 2 == 0 ? kOld : kNew;
        cache.insert(key, entry(version, 1 << 20));
        if (const auto found = cache.find(key)) {
          EXPECT_EQ(found->config->toml_version, version);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(cache.size(), 256u);
  EXPECT_LE(cache.bytes(), ConfigCache::kByteBound);
}

}  // namespace
}  // namespace varno::binding
