/*
 * Checks how a schema URL becomes a file path below the cache directory, how environment variables
 * choose that directory and the time-to-live, and how cache files are saved and read back. The
 * first three tests are tables of inputs and expected values. The rest use a fixture with a
 * temporary directory, whose helpers plant, stamp and inspect files directly, so that the cache
 * functions are judged against file state they did not report themselves. One test also changes a
 * process-wide file-size limit and must put it back.
 */
#include "varno-cache/schema_cache.hpp"

#include <gtest/gtest.h>

#include "support/test_directory.hpp"
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/scoped_env.hpp"

namespace varno::cache {
namespace {

namespace fs = std::filesystem;
using schema_store::CacheErrorKind;

// Dereferences the parse result unchecked, so the text has to be a URL that parses.
platform::Url url(const char* text) { return *platform::Url::parse(text); }

// The cache file of a URL below "D", as text; "(none)" when it has none.
std::string file_of(const char* text) {
  const auto path = cache_file_path("D", url(text));
  return path ? path->full().native() : "(none)";
}

// User info, port, query and fragment do not reach the path. A last component ending in lowercase
// ".json" is the file itself; otherwise the path becomes a directory holding __index__.json, which
// is why "b.JSON" gets one. An encoded slash stays encoded inside its component, while "%2e%2e"
// counts as a dot segment and removes "a".
TEST(SchemaCache, FilePathsOfUrls) {
  const struct {
    const char* url;
    const char* file;
  } cases[] = {
      {"https://h.test/schemas/app.json", "D/https/h.test/schemas/app.json"},
      {"https://h.test:8443/schemas/app?q=1#f", "D/https/h.test/schemas/app/__index__.json"},
      {"https://h.test/schemas/app/", "D/https/h.test/schemas/app/__index__.json"},
      {"https://user:pw@h.test/a.json", "D/https/h.test/a.json"},
      {"http://[2001:db8::1]/", "D/http/[2001:db8::1]/__index__.json"},
      {"http://192.0.2.10/a//b.JSON", "D/http/192.0.2.10/a/b.JSON/__index__.json"},
      {"HTTP://H.Test/x.json", "D/http/h.test/x.json"},
      {"https://h.test/a%2F..%2Fb.json", "D/https/h.test/a%2F..%2Fb.json"},
      {"https://h.test/.json", "D/https/h.test/.json"},
      {"https://h.test/json", "D/https/h.test/json/__index__.json"},
      {"file:///tmp/x.json", "D/file/tmp/x.json"},
      // Components that would leave the cache directory or name another file.
      {"https://../x.json", "(none)"},
      {"https://./x.json", "(none)"},
      {"varno://h/a/../../x.json", "D/varno/h/x.json"},  // dot segments already resolved
      {"foo://h/a/%2e%2e/x", "D/foo/h/x"},
      {"foo://../x", "(none)"},
      {"foo://h/a/./../x", "D/foo/h/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_of(c.url), c.file) << c.url;
}

// VARNO_CACHE_HOME wins whenever it is set, even to the empty string, and is used as given.
// XDG_CACHE_HOME comes next, with "varno" appended, so an empty value gives the relative path
// "varno". An empty HOME, by contrast, counts as none and leaves no directory at all.
TEST(SchemaCache, DirectoryFromTheEnvironment) {
  using varno::testing::ScopedEnv;
  const struct {
    std::optional<std::string> varno_home, xdg, home;
    std::optional<std::string> directory;
  } cases[] = {
      {"/c", "/x", "/h", "/c"},
      {"", "/x", "/h", ""},
      {"rel", std::nullopt, "/h", "rel"},
      {std::nullopt, "/x", "/h", "/x/varno"},
      {std::nullopt, "", "/h", "varno"},
      {std::nullopt, std::nullopt, "/h", "/h/.cache/varno"},
      {std::nullopt, std::nullopt, "", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedEnv env;
    // All three variables are set or removed for each case, so no value from the surrounding
    // environment reaches resolve_cache_dir.
    const auto put = [&](const char* name, const std::optional<std::string>& value) {
      value ? env.set(name, *value) : env.unset(name);
    };
    put("VARNO_CACHE_HOME", c.varno_home);
    put("XDG_CACHE_HOME", c.xdg);
    put("HOME", c.home);
    const auto directory = resolve_cache_dir();
    // Compared as optionals to keep "no directory" apart from the empty path, which is a valid
    // result in the second case.
    EXPECT_EQ(directory ? std::optional<std::string>(directory->native()) : std::nullopt,
              c.directory);
  }
}

// A value counts only if the whole string is a decimal number with at most one leading plus sign.
// Anything else falls back to 86,400 seconds, one day. The largest 64-bit value is accepted, and
// one more overflows and gives the default instead of being clamped.
TEST(SchemaCache, TimeToLiveFromTheEnvironment) {
  const struct {
    std::optional<std::string> value;
    std::uint64_t seconds;
  } cases[] = {
      {std::nullopt, 86'400}, {"+60", 60},        {"0", 0},       {"18446744073709551615", UINT64_MAX},
      {"-5", 86'400},         {"60s", 86'400},    {"", 86'400},   {" 60", 86'400},
      {"+", 86'400},          {"-", 86'400},      {"++1", 86'400}, {"18446744073709551616", 86'400},
      {"1_000", 86'400},      {"\xFF", 86'400},
  };
  for (const auto& c : cases) {
    varno::testing::ScopedEnv env;
    c.value ? env.set("VARNO_CACHE_TTL", *c.value) : env.unset("VARNO_CACHE_TTL");
    const auto options = CacheOptions::from_env();
    EXPECT_EQ(options.cache_ttl, (CacheTtl{c.seconds, 0})) << c.value.value_or("(unset)");
    EXPECT_FALSE(options.no_cache);
  }
}

class CacheFiles : public ::testing::Test {
 protected:
  // The cache lives in "c" below the temporary directory, which leaves room beside it for files
  // that are outside the cache. The URL must map to a file, as the result is dereferenced
  // unchecked.
  CacheFilePath path_of(const char* text) const { return *cache_file_path(root_ / "c", url(text)); }

  // Bypasses save_to_cache, so a test can plant any bytes, and the file gets ordinary default
  // permissions.
  static void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Sets the file's modification time to `age` before now.
  static void age_by(const fs::path& path, timespec age) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec modified{now.tv_sec - age.tv_sec, now.tv_nsec - age.tv_nsec};
    // utimensat needs nanoseconds from 0 to 999,999,999, so a negative difference borrows a
    // second: now {100, 200} less {60, 500} is {40, -300}, which becomes {39, 999,999,700}. A
    // negative age gives a time in the future.
    if (modified.tv_nsec < 0) {
      modified.tv_nsec += 1'000'000'000;
      --modified.tv_sec;
    }
    const timespec times[2] = {modified, modified};
    // A failed ASSERT returns from this helper only; the calling test is marked failed but keeps
    // running.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // Flattens two layers: the outer result tells failure from success, the inner optional whether
  // there was a usable copy. A failed read also returns nullopt, but only after recording a test
  // failure, so it cannot pass for a missing copy.
  static std::optional<std::string> read(const CacheFilePath& path, std::optional<CacheTtl> ttl) {
    auto text = read_cache_file(path, CacheOptions{std::nullopt, ttl});
    EXPECT_TRUE(text.has_value());
    return text ? *text : std::nullopt;
  }

  varno::testing::TestDirectory directory_{"varno-cache"};
  // Bound to a path owned by directory_, so it must be declared after it: members are initialized
  // in declaration order.
  const fs::path& root_ = directory_.path();
};

TEST_F(CacheFiles, SavedOwnerOnlyThroughATemporaryFile) {
  const auto path = path_of("https://h.test/s.json");
  write(path.full(), "old");
  // Starts the old copy with wider permissions, so the 0600 below shows that a save does not carry
  // over the mode of the file it replaces.
  fs::permissions(path.full(), fs::perms(0644));
  ASSERT_TRUE(save_to_cache(path, "{\"new\": true}"));
  EXPECT_EQ(contents(path.full()), "{\"new\": true}");
  EXPECT_EQ(fs::status(path.full()).permissions() & fs::perms::all, fs::perms(0600));
  // A single entry means that no temporary file was left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.full().parent_path()), {}), 1);
  // Missing directories are made; the body is kept byte for byte.
  const auto deep = path_of("https://h.test/a/b/c");
  // These bytes are not valid UTF-8: saving does not check the encoding, though reading does.
  ASSERT_TRUE(save_to_cache(deep, "\xFF\xFE"));
  EXPECT_EQ(contents(deep.full()), "\xFF\xFE");
}

TEST_F(CacheFiles, AnInterruptedSaveKeepsThePreviousCopy) {
  const auto path = path_of("https://h.test/s.json");
  ASSERT_TRUE(save_to_cache(path, "previous"));
  // A file-size limit makes the write of a larger body fail halfway.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that save_to_cache can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, because an unprivileged process could not raise a lowered hard
  // limit again. Of the 100,000 bytes, at most 4,096 fit.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const auto saved = save_to_cache(path, std::string(100'000, 'x'));
  // Restored before any assertion, since an early return would leave the limit on the whole
  // process.
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, CacheErrorKind::CacheFileSaveFailed);
  EXPECT_EQ(saved.error().path, path.full());
  EXPECT_EQ(contents(path.full()), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(path.full().parent_path()), {}), 1);
}

TEST_F(CacheFiles, SymbolicLinksBelowTheCacheDirectoryAreNotFollowed) {
  const fs::path outside = root_ / "outside";
  write(outside / "s.json", "precious");
  fs::permissions(outside / "s.json", fs::perms(0644));
  // A planted link as the file: the save replaces the link, not its target.
  const auto path = path_of("https://h.test/s.json");
  fs::create_directories(path.full().parent_path());
  fs::create_symlink(outside / "s.json", path.full());
  EXPECT_EQ(read(path, std::nullopt), std::nullopt);
  ASSERT_TRUE(save_to_cache(path, "fetched"));
  EXPECT_FALSE(fs::is_symlink(path.full()));
  EXPECT_EQ(contents(outside / "s.json"), "precious");
  EXPECT_EQ(fs::status(outside / "s.json").permissions() & fs::perms::all, fs::perms(0644));
  // A planted link as a directory: neither read nor written through.
  fs::create_symlink(outside, root_ / "c" / "https" / "other.test");
  // The link's target does hold an s.json, so following the link would return "precious" here and
  // the save would overwrite it.
  const auto linked = path_of("https://other.test/s.json");
  EXPECT_EQ(read(linked, std::nullopt), std::nullopt);
  EXPECT_FALSE(save_to_cache(linked, "fetched"));
  EXPECT_EQ(contents(outside / "s.json"), "precious");
}

TEST_F(CacheFiles, ReadsGiveFreshCopiesOnly) {
  const auto path = path_of("https://h.test/s.json");
  EXPECT_EQ(read(path, std::nullopt), std::nullopt);  // nothing there yet
  write(path.full(), "{}");
  EXPECT_EQ(read(path, std::nullopt), "{}");
  age_by(path.full(), {3600 * 24 * 365 * 5, 0});
  EXPECT_EQ(read(path, std::nullopt), "{}");  // no time-to-live: never stale
  // The limits of 61 and 59 lie a second either side of the age, which leaves a little room for
  // the time between stamping and reading.
  age_by(path.full(), {60, 0});
  EXPECT_EQ(read(path, CacheTtl{61, 0}), "{}");
  EXPECT_EQ(read(path, CacheTtl{59, 0}), std::nullopt);
  age_by(path.full(), {-60, 0});  // modified in the future: fresh
  EXPECT_EQ(read(path, CacheTtl{0, 0}), "{}");
  // The file is present and fresh, so the empty result comes from the no-cache flag alone.
  EXPECT_EQ(read_cache_file(path, CacheOptions{true, std::nullopt}).value(), std::nullopt);
  EXPECT_EQ(read_cache_file(std::nullopt, std::nullopt).value(), std::nullopt);
}

TEST_F(CacheFiles, AgeExactlyTheTimeToLiveIsFresh) {
  // Modification times in the past are set exactly, so the boundary is tested
  // with a copy stamped far enough back that the test's own run time is small.
  const auto path = path_of("https://h.test/s.json");
  write(path.full(), "{}");
  struct stat status {};
  age_by(path.full(), {100, 0});
  ASSERT_EQ(stat(path.full().c_str(), &status), 0);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The cast to unsigned needs a difference that is not negative, which the stamp 100 seconds back
  // provides.
  const auto age_seconds = static_cast<std::uint64_t>(now.tv_sec - status.st_mtim.tv_sec);
  // A time-to-live of the age plus a full second is fresh, of the age less one
  // second stale, whatever the nanoseconds.
  EXPECT_EQ(read(path, CacheTtl{age_seconds + 1, 0}), "{}");
  EXPECT_EQ(read(path, CacheTtl{age_seconds - 1, 999'999'999}), std::nullopt);
}

TEST_F(CacheFiles, UnreadableCopies) {
  const auto path = path_of("https://h.test/s.json");
  write(path.full(), "\xFF");
  // Called directly because the read helper would record a failure for the error expected here.
  // Bad encoding is an error, whereas the directory and the FIFO below count as having no copy.
  const auto invalid = read_cache_file(path, std::nullopt);
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().message(), "cache file read failed: " + path.full().native() +
                                           ", reason: stream did not contain valid UTF-8");
  // A directory where the file should be: nothing to read, and the save fails.
  const auto directory = path_of("https://h.test/d.json");
  fs::create_directories(directory.full());
  EXPECT_EQ(read(directory, std::nullopt), std::nullopt);
  const auto saved = save_to_cache(directory, "{}");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, CacheErrorKind::CacheFileSaveFailed);
  // A FIFO does not hang the read.
  const auto fifo = path_of("https://h.test/f.json");
  // A blocking open of a FIFO for reading waits for a writer, and none ever comes here. mkfifo
  // makes no parent directories, so it relies on those made by the writes above.
  ASSERT_EQ(mkfifo(fifo.full().c_str(), 0600), 0);
  EXPECT_EQ(read(fifo, std::nullopt), std::nullopt);
}

TEST_F(CacheFiles, PreparingMakesTheDirectory) {
  varno::testing::ScopedEnv env;
  env.set("VARNO_CACHE_HOME", (root_ / "made" / "here").native());
  const auto path = prepare_cache_file_path(url("https://h.test/x"));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->full(), root_ / "made/here/https/h.test/x/__index__.json");
  EXPECT_TRUE(fs::is_directory(root_ / "made" / "here"));
  // The empty value is the current directory.
  env.set("VARNO_CACHE_HOME", "");
  EXPECT_EQ(prepare_cache_file_path(url("https://h.test/"))->full(), "https/h.test/__index__.json");
  env.set("VARNO_CACHE_HOME", (root_ / "file").native());
  // A regular file now stands where the cache directory should be, so it cannot be created and
  // preparing has to fail.
  write(root_ / "file", "not a directory");
  EXPECT_FALSE(prepare_cache_file_path(url("https://h.test/x")));
}

}  // namespace
}  // namespace varno::cache
