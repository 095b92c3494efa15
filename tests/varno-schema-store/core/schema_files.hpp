#pragma once
// Schema documents written to a fresh temporary directory for one test, and
// the shortest ways to read what a store makes of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "varno-schema-store/schema/shared_resolution.hpp"
#include "varno-schema-store/schema_store.hpp"

namespace varno::schema_store::testing {

class SchemaFiles {
 public:
  SchemaFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varno-schema-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    directory_ = pattern;
  }
  ~SchemaFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  SchemaFiles(const SchemaFiles&) = delete;
  SchemaFiles& operator=(const SchemaFiles&) = delete;

  // Writes `text` to `name` and gives its file URL.
  platform::Url write(const std::string& name, std::string_view text) const {
    const std::filesystem::path path = directory_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return url(name);
  }
  platform::Url url(const std::string& name) const { return *platform::Url::from_file_path((directory_ / name).string()); }
  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

// A short form of the schema for comparisons: the kind, combinator members in
// brackets, table properties in braces, and a title or description as
// ":title" / "'description".
std::string describe(const schema::ValueSchema& schema);
std::string describe(const schema::ReferableValueSchema& entry);

// The outcome of a resolution as text: the schema's description, "none", or
// "error: " and the message.
std::string outcome(const schema::ResolveResult& result);

// The root of the document at `uri`, as a current schema.
std::optional<schema::CurrentSchema> root_of(SchemaStore& store, const platform::Url& uri);

// The property `key` of the root table of the document at `uri`, resolved.
schema::ResolveResult property_of(SchemaStore& store, const platform::Url& uri, std::string_view key);

// The property `key` of the table the current schema holds, resolved at it.
schema::ResolveResult property_at(SchemaStore& store, const schema::CurrentSchema& current, std::string_view key);

}  // namespace varno::schema_store::testing
