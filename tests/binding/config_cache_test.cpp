#include "binding/config_cache.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace varno::binding {
namespace {

TEST(ConfigCache, EmptiedWholeWhenFull) {
  ConfigCache cache;
  for (int i = 0; i < 256; ++i) cache.insert("key" + std::to_string(i), {"text", {}, {}, {}});
  EXPECT_EQ(cache.size(), 256u);
  ASSERT_TRUE(cache.find("key0"));

  // The 257th key empties the map first.
  cache.insert("key256", {"new", {}, {}, {}});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_FALSE(cache.find("key0"));
  EXPECT_EQ(cache.find("key256")->text, "new");

  // Re-inserting a key already stored also empties a full map.
  for (int i = 0; i < 255; ++i) cache.insert("more" + std::to_string(i), {"text", {}, {}, {}});
  ASSERT_EQ(cache.size(), 256u);
  cache.insert("key256", {"again", {}, {}, {}});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find("key256")->text, "again");
}

TEST(ConfigCache, SharedBetweenThreads) {
  ConfigCache cache;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string key = std::to_string((t * 2000 + i) % 300);
        cache.insert(key, {key, {}, {}, {}});
        if (auto entry = cache.find(key)) {
          EXPECT_EQ(entry->text, key);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(cache.size(), 256u);
}

TEST(FileModifiedTime, FollowsTheFile) {
  const auto directory = std::filesystem::temp_directory_path() / "varno-file-time-test";
  std::filesystem::create_directories(directory);
  const std::string file = (directory / "a.toml").string();
  std::ofstream(file) << "a = 1\n";

  struct timespec times[2] = {{1'000'000, 5}, {1'000'000, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(file_modified_time(file), (FileTime{1'000'000, 5}));
  times[1] = {1'000'001, 0};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(file_modified_time(file), (FileTime{1'000'001, 0}));

  EXPECT_EQ(file_modified_time((directory / "missing.toml").string()), std::nullopt);
  EXPECT_EQ(file_modified_time(std::string(file) + std::string("\0x", 2)), std::nullopt);
  EXPECT_EQ(file_modified_time_if_any(std::nullopt), std::nullopt);
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace varno::binding
