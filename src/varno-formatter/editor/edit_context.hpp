#pragma once
// What every edit of one format run shares, and what each node's edit is
// given: where the node sits in the document tree, its path there, and which
// schema (if any) governs that spot.

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "config/schema_options.hpp"
#include "varno-accessor/accessor.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-formatter/editor/change.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::editor {

using accessor::Accessor;
using AccessorPath = std::vector<Accessor>;
using Changes = std::vector<Change>;

// Moves the changes of `from` to the end of `to`.
inline void append_changes(Changes& to, Changes from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The schema in force at one place of the document, and the roads that read
// schemas (schema_roads.hpp). No schema is in force anywhere until the schema
// model joins the editor, so the type is only declared.
struct CurrentSchema;
using SchemaHandle = std::shared_ptr<const CurrentSchema>;

struct EditContext {
  text::TomlVersion toml_version = text::kDefaultTomlVersion;
  // The configuration's `[schema]` options: the switches of schema-defined
  // ordering, for every schema alike. Null when the configuration has none.
  const config::SchemaOverviewOptions* schema_options = nullptr;
  // The tree built from the source before any edit, read and never changed.
  const document::DocumentTreeTable& document_tree;
  // The document's file path: a relative "#:schema" URL is taken from its
  // directory.
  std::optional<std::string_view> source_path;
};

// A value of the document tree at the place of a node: the root table, or a
// value inside it.
class TreeValue {
 public:
  explicit TreeValue(const document::DocumentTreeTable& root) : root_(&root) {}
  explicit TreeValue(const document::DocumentTreeValue& value) : value_(&value) {}

  // The value itself; null for the root table.
  const document::DocumentTreeValue* value() const { return value_; }
  // The table when the value is one, else null.
  const document::DocumentTreeTable* table() const {
    if (root_) return root_;
    return value_->is_table() ? &value_->as_table() : nullptr;
  }
  // The array when the value is one, else null.
  const document::DocumentTreeArray* array() const {
    return value_ && value_->is_array() ? &value_->as_array() : nullptr;
  }

 private:
  const document::DocumentTreeTable* root_ = nullptr;
  const document::DocumentTreeValue* value_ = nullptr;
};

// The place where an edit runs. Its path is shared down the walk: an edit
// extends it for the places below its node and restores it before returning,
// so a deep document never copies long paths.
struct EditPlace {
  TreeValue value;
  AccessorPath& path;
  const CurrentSchema* schema = nullptr;  // none when null
};

// Puts `path` back to its length at construction when it goes.
class PathRestore {
 public:
  explicit PathRestore(AccessorPath& path) : path_(path), size_(path.size()) {}
  PathRestore(const PathRestore&) = delete;
  PathRestore& operator=(const PathRestore&) = delete;
  ~PathRestore() { path_.erase(path_.begin() + static_cast<std::ptrdiff_t>(size_), path_.end()); }

 private:
  AccessorPath& path_;
  std::size_t size_;
};

}  // namespace varno::editor
