// Linked into the test programs that run the library operations with schemas
// switched on: it gives each process a cache directory of its own (never the
// user's) that holds an empty copy of the public catalog's web address, which
// the default catalog paths name and this build cannot fetch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class OfflineSchemaCache : public ::testing::Environment {
 public:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / ("varno-test-cache-" + std::to_string(::getpid()));
    const fs::path catalog = directory_ / "https" / "www.schemastore.org" / "api" / "json" / "catalog.json";
    fs::create_directories(catalog.parent_path());
    std::ofstream(catalog) << "{\"schemas\": []}\n";
    ::setenv("VARNO_CACHE_HOME", directory_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(directory_, error);
  }

 private:
  fs::path directory_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new OfflineSchemaCache);

}  // namespace
