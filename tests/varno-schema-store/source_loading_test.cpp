#include <gtest/gtest.h>

#include "support/test_directory.hpp"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "support/scoped_env.hpp"
#include "varno-schema-store/catalog_loader.hpp"
#include "varno-schema-store/web_source.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;
using platform::Url;
using ClientKind = HttpClientError::Kind;

// A client that answers as the test says and counts its requests.
class FakeClient : public HttpClient {
 public:
  using Answer = std::function<platform::Expected<std::string, HttpClientError>(std::string_view)>;
  explicit FakeClient(Answer answer) : answer_(std::move(answer)) {}
  std::string_view debug_name() const override { return "FakeClient"; }
  platform::Expected<std::string, HttpClientError> get(std::string_view url) override {
    ++calls;
    urls.emplace_back(url);
    return answer_(url);
  }
  int calls = 0;
  std::vector<std::string> urls;

 private:
  Answer answer_;
};

FakeClient::Answer body(std::string text) {
  return [text](std::string_view) { return platform::Expected<std::string, HttpClientError>(text); };
}
FakeClient::Answer failure(ClientKind kind, std::string text = "down") {
  return [=](std::string_view) -> platform::Expected<std::string, HttpClientError> {
    return platform::unexpected(HttpClientError{kind, text, 503});
  };
}

class SourceLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("VARNO_CACHE_HOME", (root_ / "cache").native()).unset("VARNO_SCHEMA_TRUSTED_HOSTS");
  }

  // Sources whose copies go stale after a minute.
  SchemaSources sources(FakeClient::Answer answer, bool offline = false) {
    client_ = std::make_shared<FakeClient>(std::move(answer));
    SchemaStoreOptions options;
    options.cache_options = cache::CacheOptions{std::nullopt, cache::CacheTtl{60, 0}};
    if (offline) options.offline = true;
    return SchemaSources::with_client(std::move(options), client_);
  }

  // Puts a copy of `url` in the cache, `age` seconds old.
  fs::path seed(const char* url, std::string_view text, long age = 0) {
    const auto path = cache::cache_file_path(root_ / "cache", *Url::parse(url))->full();
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (age > 0) {
      const timespec when{::time(nullptr) - age, 0};
      const timespec times[2] = {when, when};
      utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    return path;
  }
  static std::string contents(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }

  // What loading a schema URL gives: its "title", "none", or the error message.
  std::string load(const SchemaSources& from, const char* text) {
    const auto url = *Url::parse(text);
    if (auto refused = check_schema_url(from, url)) return refused->message();
    auto loaded = fetch_schema_source(from, url);
    if (!loaded) return loaded.error().message();
    if (!*loaded) return "none";
    return std::string(*(*loaded)->root->as_object().get("title").as_string());
  }

  varno::testing::ScopedEnv env_;
  varno::testing::TestDirectory directory_{"varno-sources"};
  const fs::path& root_ = directory_.path();
  std::shared_ptr<FakeClient> client_;
};

TEST_F(SourceLoading, SchemasFromTheCacheAndTheClient) {
  const char* url = "https://schemas.test/s.json";
  // A fresh copy: no request.
  seed(url, R"({"title": "fresh"})");
  auto fresh = sources(body(R"({"title": "fetched"})"));
  EXPECT_EQ(load(fresh, url), "fresh");
  EXPECT_EQ(client_->calls, 0);
  // A stale copy: fetched and saved.
  const auto path = seed(url, R"({"title": "stale"})", 120);
  auto fetching = sources(body(R"({"title": "fetched"})"));
  EXPECT_EQ(load(fetching, "https://schemas.test/s.json#/definitions/a"), "fetched");
  EXPECT_EQ(client_->urls, (std::vector<std::string>{"https://schemas.test/s.json#/definitions/a"}));
  EXPECT_EQ(contents(path), R"({"title": "fetched"})");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(SourceLoading, FailedRequestsFallBackOnOldCopiesByKind) {
  const char* url = "https://schemas.test/s.json";
  seed(url, R"({"title": "stale"})", 120);
  const struct {
    ClientKind kind;
    std::string outcome;
  } cases[] = {
      {ClientKind::RequestFailed, "stale"},
      {ClientKind::UnexpectedStatus, "stale"},
      {ClientKind::BodyReadFailed, "stale"},
      {ClientKind::AuthenticationFailed,
       "failed to fetch schema: https://schemas.test/s.json, reason: GitHub authentication failed: down"},
      {ClientKind::AccessDenied, "failed to fetch schema: https://schemas.test/s.json, reason: down"},
      {ClientKind::DestinationHostNotTrusted,
       "schema host is not trusted: https://schemas.test/s.json; it resolves to a non-public address, add "
       "the host to VARNO_SCHEMA_TRUSTED_HOSTS"},
  };
  for (const auto& c : cases) EXPECT_EQ(load(sources(failure(c.kind)), url), c.outcome);
  // This build's client, with and without a copy.
  EXPECT_EQ(load(SchemaSources::create({}), url), "stale");
  EXPECT_EQ(load(SchemaSources::create({}), "https://schemas.test/other.json"),
            "failed to fetch schema: https://schemas.test/other.json, reason: No HTTP client feature enabled");
}

TEST_F(SourceLoading, BodiesThatDoNotParseAreNeverCached) {
  const char* url = "https://schemas.test/s.json";
  const auto path = seed(url, R"({"title": "stale"})", 120);
  EXPECT_EQ(load(sources(body("\xFF{}")), url),
            "failed to parse schema: https://schemas.test/s.json, reason: stream did not contain valid UTF-8");
  EXPECT_EQ(load(sources(body("{")), url).rfind("failed to parse schema: https://schemas.test/s.json, reason: ", 0),
            0u);
  EXPECT_EQ(contents(path), R"({"title": "stale"})");
}

TEST_F(SourceLoading, OfflineStoresReadOnlyTheCache) {
  EXPECT_EQ(load(sources(body("{}"), true), "https://schemas.test/none.json"), "none");
  seed("https://schemas.test/s.json", R"({"title": "old"})", 3600);
  EXPECT_EQ(load(sources(body("{}"), true), "https://schemas.test/s.json"), "old");
  EXPECT_EQ(client_->calls, 0);
}

TEST_F(SourceLoading, RefusedUrlsAreNeverLookedUp) {
  seed("http://10.0.0.7/s.json", R"({"title": "fresh"})");
  auto refused = sources(body("{}"));
  EXPECT_EQ(load(refused, "http://10.0.0.7/s.json"),
            "schema host is not trusted: http://10.0.0.7/s.json; it resolves to a non-public address, add the "
            "host to VARNO_SCHEMA_TRUSTED_HOSTS");
  EXPECT_EQ(load(refused, "https://user:secret@schemas.test/s.json"),
            "failed to fetch schema: https://user:***@schemas.test/s.json, reason: schema access denied: URL "
            "credentials are not allowed");
  EXPECT_EQ(client_->calls, 0);
  env_.set("VARNO_SCHEMA_TRUSTED_HOSTS", "10.0.0.7");
  EXPECT_EQ(load(sources(body("{}")), "http://10.0.0.7/s.json"), "fresh");
}

// What loading a catalog path gives: its entry names, "none", or the error.
std::string catalog(const SchemaSources& from, std::string_view path,
                    const std::optional<fs::path>& directory = std::nullopt) {
  auto loaded = load_catalog(from, path, directory);
  if (!loaded) return loaded.error().message();
  if (!*loaded) return "none";
  std::string names;
  for (const auto& entry : (*loaded)->schemas) names += (names.empty() ? "" : ",") + entry.name;
  return names;
}

TEST_F(SourceLoading, CatalogsByScheme) {
  const auto none = SchemaSources::create({});
  {
    varno::testing::ScopedEnv no_cache;
    no_cache.unset("VARNO_CACHE_HOME").unset("XDG_CACHE_HOME").unset("HOME");
    EXPECT_EQ(catalog(none, "varno://www.schemastore.org/api/json/catalog.json"), "Cargo Manifest,PyProject,Varno");
  }
  EXPECT_EQ(catalog(none, "varno://www.schemastore.org/cargo.json")
                .rfind("invalid json format: varno://www.schemastore.org/cargo.json, reason: missing field "
                       "`schemas` at line ",
                       0),
            0u);
  EXPECT_EQ(catalog(none, "varno://www.schemastore.org/none.json"),
            "invalid catalog file uri: varno://www.schemastore.org/none.json");
  EXPECT_EQ(catalog(none, "catalog.json"), "failed to convert to catalog uri: catalog.json");
  EXPECT_EQ(catalog(none, "ftp://h.test/catalog.json"),
            "unsupported uri scheme: ftp, uri: ftp://h.test/catalog.json");
  fs::create_directories(root_ / "conf" / "dir.json");
  std::ofstream(root_ / "conf" / "catalog.json")
      << R"({"schemas": [{"name": "Local", "description": "d", "url": "https://e.test/s.json"}]})";
  EXPECT_EQ(catalog(none, "catalog.json", root_ / "conf"), "Local");
  EXPECT_EQ(catalog(none, (root_ / "conf" / "catalog.json").native(), root_ / "elsewhere"), "Local");
  EXPECT_EQ(catalog(none, "dir.json", root_ / "conf"),
            "catalog file not found: " + (root_ / "conf" / "dir.json").native());
  std::ofstream(root_ / "conf" / "bad.json", std::ios::binary) << "\xFF";
  EXPECT_EQ(catalog(none, "bad.json", root_ / "conf"),
            "failed to read catalog: " + (root_ / "conf" / "bad.json").native());
}

TEST_F(SourceLoading, WebCatalogs) {
  const char* url = "https://catalog.test/api/json/catalog.json";
  const std::string good = R"({"schemas": [{"name": "Cached", "description": "d", "url": "https://e.test/s.json"}]})";
  EXPECT_EQ(catalog(SchemaSources::create({}), url),
            "failed to fetch catalog: https://catalog.test/api/json/catalog.json, reason: No HTTP client feature "
            "enabled");
  const auto path = seed(url, good);
  EXPECT_EQ(catalog(sources(body("{}")), url), "Cached");
  EXPECT_EQ(client_->calls, 0);
  seed(url, good, 120);
  EXPECT_EQ(catalog(sources(failure(ClientKind::AuthenticationFailed)), url), "Cached");
  EXPECT_EQ(catalog(sources(failure(ClientKind::AccessDenied, "no")), url),
            "failed to fetch catalog: https://catalog.test/api/json/catalog.json, reason: no");
  // A fetched body that is no catalog fails, and the good copy stays.
  EXPECT_EQ(catalog(sources(body("<html>")), url),
            "invalid json format: https://catalog.test/api/json/catalog.json, reason: expected value at line 1 "
            "column 1");
  EXPECT_EQ(contents(path), good);
  // A copy that is no catalog is passed over by both readers.
  seed(url, "[]");
  EXPECT_EQ(catalog(sources(failure(ClientKind::RequestFailed)), url),
            "failed to fetch catalog: https://catalog.test/api/json/catalog.json, reason: down");
  EXPECT_EQ(catalog(sources(body("{}"), true), "https://catalog.test/other.json"), "none");
  seed("http://192.168.0.9/catalog.json", good);
  EXPECT_EQ(catalog(sources(body(good)), "http://192.168.0.9/catalog.json"),
            "failed to fetch catalog: http://192.168.0.9/catalog.json, reason: destination host is not trusted");
}

}  // namespace
}  // namespace varno::schema_store
