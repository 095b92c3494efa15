#pragma once
// What the schema model asks of the schema store: source texts, document
// schemas, the resource registry, the documents under construction in the
// current call, and the log of resolutions stored into shared slots. The
// store implements it; the model depends on nothing else of the store.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-json/json_node.hpp"
#include "varno-schema-store/store_error.hpp"
#include "varno-text/owned_line_index.hpp"

namespace varno::schema {

struct DocumentSchema;
using DocumentSchemaPtr = std::shared_ptr<const DocumentSchema>;
struct SchemaResourceEntry;
struct SchemaPlace;
class ReferableValueSchema;
class WriteBackLog;

// A parsed source text: the root and the line index of the text.
struct LoadedSource {
  json::JsonValueNode root;
  text::OwnedLineIndex line_index;
};

using StoreError = schema_store::SchemaStoreError;
template <class T>
using StoreResult = platform::Expected<T, StoreError>;

class SchemaSource {
 public:
  virtual ~SchemaSource() = default;

  // The parsed text the URI names (its fragment aside); none when the store
  // has no source for it. Registers nothing.
  virtual StoreResult<std::optional<LoadedSource>> load_source(const platform::Url& uri) = 0;

  // The document schema of the resource the URI names, loading it when
  // needed; null when the store has no document under that URI.
  virtual StoreResult<DocumentSchemaPtr> get_schema_document(const platform::Url& uri) = 0;

  // A copy of the resource registry's entry for the URI (fragment removed).
  virtual std::optional<SchemaResourceEntry> find_resource_entry(const platform::Url& uri) const = 0;
  // A number that changes whenever the resource registry does; no two
  // registries, nor two states of one, share a number in the process, so an
  // answer remembered under it holds while it is unchanged.
  virtual std::uint64_t resource_registry_version() const = 0;

  // A document schema whose root reference is being resolved, answered to
  // `get_schema_document` of its URI from the same call until withdrawn.
  virtual void publish_under_construction(const platform::Url& uri, DocumentSchemaPtr document) = 0;
  virtual void withdraw_under_construction(const platform::Url& uri) = 0;

  virtual WriteBackLog& write_back_log() = 0;

  // Whether `resolved`, found for a slot of a schema at `place`, may stay in
  // that slot for the life of the process rather than being logged and put
  // back when the store is released. Only slots of documents that are never
  // released, resolved to schemas of such documents, qualify: the answer is
  // then the same for every store, and a cycle it closes frees nothing that
  // would otherwise be freed.
  virtual bool keeps_resolution(const SchemaPlace& place, const ReferableValueSchema& resolved) const {
    (void)place;
    (void)resolved;
    return false;
  }
};

}  // namespace varno::schema
