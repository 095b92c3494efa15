#pragma once
// What every edit of one format run shares, and what each node's edit is
// given: where the node sits in the document tree, its path there, and which
// schema (if any) governs that spot.

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/schema_options.hpp"
#include "platform/regex.hpp"
#include "varno-accessor/accessor.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-formatter/editor/change.hpp"
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema/in_progress_set.hpp"
#include "varno-schema-store/schema_context.hpp"
#include "varno-text/toml_version.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::editor {

using accessor::Accessor;
using AccessorPath = std::vector<Accessor>;
using Changes = std::vector<Change>;
using schema::CurrentSchema;

// Moves the changes of `from` to the end of `to`.
inline void append_changes(Changes& to, Changes from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// A value of the document tree at the place of a node: the root table, or a
// value inside it; or, where the run holds no tree, no value at all, and the
// keys order takes the shape of each place from the paths of the headers and
// key-values below it.
class TreeValue {
 public:
  explicit TreeValue(const document::DocumentTreeTable& root) : root_(&root) {}
  explicit TreeValue(const document::DocumentTreeValue& value) : value_(&value) {}
  // The root of `tree`, or no value where it is null.
  static TreeValue root_of(const document::DocumentTreeTable* tree) { return tree ? TreeValue(*tree) : TreeValue(); }

  // No tree stands behind this place.
  bool unheld() const { return !root_ && !value_; }

  // The value itself; null for the root table.
  const document::DocumentTreeValue* value() const { return value_; }
  // The table when the value is one, else null.
  const document::DocumentTreeTable* table() const {
    if (root_) return root_;
    return value_ && value_->is_table() ? &value_->as_table() : nullptr;
  }
  // The array when the value is one, else null.
  const document::DocumentTreeArray* array() const {
    return value_ && value_->is_array() ? &value_->as_array() : nullptr;
  }
  // Tells one place of the tree from every other.
  const void* identity() const { return root_ ? static_cast<const void*>(root_) : value_; }

 private:
  TreeValue() = default;

  const document::DocumentTreeTable* root_ = nullptr;
  const document::DocumentTreeValue* value_ = nullptr;
};

// What the schema walks of one run keep: the member each combinator chose for
// each place (the edits of a table's key-values all start from the table's
// place, and would validate it again each time), the combinators a walk is
// going through at a place, and the compiled key patterns of the schemas.
struct SchemaWalkState {
  // What a combinator gives way to at a place.
  struct MemberChoice {
    schema::ValueSchemaPtr combinator;    // held, so that its address names it for the run
    bool resolved = true;                 // false: its members could not be resolved
    std::optional<CurrentSchema> member;  // none: no member validates
  };
  // A place is a value of the tree and the length of its path (a walk that
  // finds no value under a key goes on with the table's).
  struct PlaceKey {
    const void* combinator;
    const void* value;
    std::size_t depth;
    friend bool operator==(const PlaceKey&, const PlaceKey&) = default;
  };
  struct PlaceKeyHash {
    std::size_t operator()(const PlaceKey& key) const {
      const std::size_t hash = std::hash<const void*>{}(key.combinator) * 31 + std::hash<const void*>{}(key.value);
      return hash * 31 + key.depth;
    }
  };

  std::unordered_map<PlaceKey, MemberChoice, PlaceKeyHash> member_choices;
  std::shared_ptr<schema::InProgressSet> in_progress = schema::InProgressSet::create();
  platform::RegexCache patterns;
};

struct EditContext {
  text::TomlVersion toml_version = text::kDefaultTomlVersion;
  // The configuration's `[schema]` options: the switches of schema-defined
  // ordering, for every schema alike. Null when the configuration has none.
  const config::SchemaOverviewOptions* schema_options = nullptr;
  // The tree built from the source before any edit, read and never changed.
  // Null where no schema is in force and either only the headers may move or
  // no comment can name a values order (values_unread_without_schema): the
  // tree was built for its errors alone and let go before the edit, since a
  // document free of errors shows in its paths which keys hold tables and
  // which arrays of tables, and in its nodes which values are inline tables
  // and arrays.
  const document::DocumentTreeTable* document_tree;
  // The document's file path: a relative "#:schema" URL is taken from its
  // directory.
  std::optional<std::string_view> source_path;
  // The run's schemas: the store, the document's root schema, and the store's
  // choice of sub-schemas, per-schema rules and overrides for the document.
  // Null when the run has none; then no schema is in force anywhere.
  schema_store::SchemaContext* schema_context = nullptr;
  // The validation run that tells whether a value is valid against a schema:
  // combinators pick their first valid member with it, and member orders of
  // arrays sort values into blocks with it. Null: no value is valid.
  validate::ValidationRun* validation = nullptr;
  mutable SchemaWalkState walks{};
  // Only the headers may move (edit_reach_without_schema said so): the edits
  // of the key-values, in the root's body and under the headers, are passed
  // over, since they could change nothing.
  bool headers_only = false;

  // The store's choice of schemas for the document, or null.
  const schema_store::SourceSchema* source_schema() const {
    return schema_context ? schema_context->source_schema : nullptr;
  }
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
