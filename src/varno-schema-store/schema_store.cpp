/*
 * Answers requests for schema documents from an in-memory registry and loads a document again when
 * its source's stamp has changed. get_schema_document opens a call scope for the thread,
 * find_or_load picks the place the answer comes from, and apply_fragment moves the root to the
 * part a fragment names. Loading can call back into the store, so the mutexes guard single table
 * accesses and are not held across a load, while the scope records the loads under way and so ends
 * cycles. Documents with the scheme `varno` are left to one shared store.
 */
#include "varno-schema-store/schema_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_set>

#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema/json_pointer.hpp"
#include "varno-schema-store/schema/reference_resolution.hpp"
#include "varno-schema-store/schema/reference_target.hpp"

namespace varno::schema_store {

using schema::DocumentSchema;
using schema::DocumentSchemaPtr;
using schema::StoreResult;

namespace detail {

// One outermost `get_schema_document` call of a thread on a store, shared by
// the calls made inside it: the documents being loaded (a load that leads
// back to itself stops there) and the document schemas under construction.
struct StoreCallScope {
  const SchemaStore* store;
  // The scope that was innermost when this one opened; it may belong to another store, as when a
  // store passes a request to the built-in one.
  StoreCallScope* outer;
  // Document URIs as text. Its size is also the nesting depth checked against kMaxNestedLoads.
  std::unordered_set<std::string> loading;
  std::unordered_map<std::string, DocumentSchemaPtr> under_construction;
};

}  // namespace detail

namespace {

// Loads nested in one another within one call (documents whose roots refer
// to the next): each holds a document's build and its root resolution, some
// 14 KB, on the stack. Real schemas nest a few; a deeper chain finds no
// document past the limit.
constexpr std::size_t kMaxNestedLoads = 16;

// Points at a scope on the stack of the thread's running get_schema_document call; being per
// thread, scopes need no lock.
thread_local detail::StoreCallScope* t_innermost_scope = nullptr;

detail::StoreCallScope* scope_of(const SchemaStore* store) {
  for (detail::StoreCallScope* scope = t_innermost_scope; scope != nullptr; scope = scope->outer) {
    if (scope->store == store) return scope;
  }
  return nullptr;
}

// Membership of one document URI in the loads under way.
class LoadingGuard {
 public:
  // The key must not be in the set yet, which both callers check; otherwise the inner guard would
  // remove the outer one's mark.
  LoadingGuard(detail::StoreCallScope& scope, std::string key) : scope_(scope), key_(std::move(key)) {
    scope_.loading.insert(key_);
  }
  ~LoadingGuard() { scope_.loading.erase(key_); }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  detail::StoreCallScope& scope_;
  std::string key_;
};

// A stored error is handed back like a fresh one, so a source that failed is not read again until
// its stamp changes.
StoreResult<DocumentSchemaPtr> entry_result(const SchemaDocumentEntry& entry) {
  if (const auto* document = std::get_if<DocumentSchemaPtr>(&entry.result)) return *document;
  return platform::unexpected(std::get<SchemaStoreError>(entry.result));
}

// A document schema like `document` with another root.
DocumentSchemaPtr rooted_at(const DocumentSchema& document, schema::ValueSchemaPtr value_schema,
                            schema::SchemaNodePtr node) {
  // Copied because registered documents are shared and must not change; definitions, anchors and
  // base URI stay the document's.
  auto copy = std::make_shared<DocumentSchema>(document);
  copy->value_schema = std::move(value_schema);
  copy->node = std::move(node);
  return copy;
}

}  // namespace

SchemaStore::SchemaStore(SchemaSources sources) : sources_(std::move(sources)) {}

SchemaStore::SchemaStore(SchemaStoreOptions options) : SchemaStore(SchemaSources::create(std::move(options))) {}

SchemaStore::~SchemaStore() { write_back_log_.undo_all(); }

SchemaStore& SchemaStore::built_in_documents() {
  // Never destroyed: threads of the host may still use it when the process ends.
  static SchemaStore* const store = new SchemaStore(SchemaStoreOptions{});
  return *store;
}

// Entries are added to those of earlier calls, while the directory replaces the earlier one, even
// with none. When a catalog fails, the entries gathered before it are still added and the error is
// returned.
std::optional<SchemaStoreError> SchemaStore::load_config(const config::Config& config,
                                                         const std::optional<std::filesystem::path>& config_path) {
  ConfiguredSchemas configured = load_configured_schemas(sources_, config, config_path);
  {
    std::unique_lock lock(config_dir_mutex_);
    config_dir_ = std::move(configured.config_dir);
  }
  {
    std::unique_lock lock(schemas_mutex_);
    schemas_.insert(schemas_.end(), std::make_move_iterator(configured.entries.begin()),
                    std::make_move_iterator(configured.entries.end()));
  }
  return std::move(configured.error);
}

std::optional<std::filesystem::path> SchemaStore::config_dir() const {
  std::shared_lock lock(config_dir_mutex_);
  return config_dir_;
}

std::optional<SchemaDocumentEntry> SchemaStore::find_document_entry(const platform::Url& document_uri) const {
  std::shared_lock lock(documents_mutex_);
  const auto found = documents_.find(document_uri.href());
  if (found == documents_.end()) return std::nullopt;
  // A copy, so that it stays valid when another thread replaces or erases the entry once the lock
  // is gone.
  return found->second;
}

std::optional<schema::SchemaResourceEntry> SchemaStore::find_resource_entry(const platform::Url& uri) const {
  std::optional<platform::Url> stripped;
  const platform::Url& key = uri.fragment() ? stripped.emplace(uri.without_fragment()) : uri;
  std::shared_lock lock(resources_mutex_);
  const auto found = resources_.find(key.href());
  if (found == resources_.end()) return std::nullopt;
  return found->second;
}

std::optional<schema::SchemaResourceEntry> SchemaStore::resource_held_elsewhere(const platform::Url& document_uri) const {
  std::shared_lock lock(resources_mutex_);
  const auto found = resources_.find(document_uri.href());
  if (found == resources_.end() || found->second.document_uri.href() == document_uri.href()) return std::nullopt;
  return found->second;
}

std::uint64_t SchemaStore::resource_registry_version() const { return resources_version_.load(); }

// One counter serves the stores of the whole process, so two changes never get the same number,
// even in different stores.
std::uint64_t SchemaStore::next_registry_version() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void SchemaStore::remove_resource_entry(const std::string& key) {
  std::unique_lock lock(resources_mutex_);
  resources_.erase(key);
  resources_version_ = next_registry_version();
}

void SchemaStore::insert_schema_document(const platform::Url& uri, std::optional<SourceStamp> stamp,
                                         std::variant<DocumentSchemaPtr, SchemaStoreError> result) {
  // Only the built-in store collects definition tables. Holding them keeps their addresses from
  // being used again, which is_built_in_definitions relies on when it compares plain pointers.
  if (const auto* document = std::get_if<DocumentSchemaPtr>(&result);
      this == &built_in_documents() && document != nullptr && *document && (*document)->definitions) {
    std::unique_lock lock(kept_definitions_mutex_);
    const schema::SchemaTablePtr& definitions = (*document)->definitions;
    if (std::find(kept_definitions_.begin(), kept_definitions_.end(), definitions) == kept_definitions_.end()) {
      kept_definitions_.push_back(definitions);
    }
  }
  SchemaDocumentEntry entry{stamp, std::move(result)};
  std::optional<SchemaDocumentEntry> replaced;  // released after the lock
  std::unique_lock lock(documents_mutex_);
  if (auto found = documents_.find(uri.href()); found != documents_.end()) {
    replaced = std::move(found->second);
    found->second = std::move(entry);
  } else {
    documents_.emplace(uri.href(), std::move(entry));
  }
}

// True only for a resolved schema that was looked up from a built-in definitions table and whose
// URI, if it has one, is of the scheme `varno`; a reference that leads out of the built-in
// documents gives false.
bool SchemaStore::keeps_resolution(const schema::SchemaPlace& place, const schema::ReferableValueSchema& resolved) const {
  const schema::ResolvedSchema* schema = resolved.as_resolved();
  if (schema == nullptr || !place.definitions) return false;
  if (schema->schema_uri && schema->schema_uri->scheme() != "varno") return false;
  const SchemaStore& built_in = built_in_documents();
  std::shared_lock lock(built_in.kept_definitions_mutex_);
  return std::find(built_in.kept_definitions_.begin(), built_in.kept_definitions_.end(), place.definitions) !=
         built_in.kept_definitions_.end();
}

std::optional<std::uint64_t> SchemaStore::empty_registry_version() const {
  std::shared_lock lock(resources_mutex_);
  if (!resources_.empty()) return std::nullopt;
  return resources_version_.load();
}

bool SchemaStore::is_built_in_definitions(const schema::SchemaTable* definitions) {
  if (definitions == nullptr) return false;
  const SchemaStore& built_in = built_in_documents();
  std::shared_lock lock(built_in.kept_definitions_mutex_);
  return std::any_of(built_in.kept_definitions_.begin(), built_in.kept_definitions_.end(),
                     [&](const schema::SchemaTablePtr& kept) { return kept.get() == definitions; });
}

// Makes a document visible to later calls in this thread's scope only, where find_or_load returns
// it without a stamp check. Withdraw it when the build ends, or those calls go on getting this
// object; outside a scope it does nothing.
void SchemaStore::publish_under_construction(const platform::Url& uri, DocumentSchemaPtr document) {
  if (CallScope* scope = scope_of(this)) scope->under_construction.insert_or_assign(uri.href(), std::move(document));
}

void SchemaStore::withdraw_under_construction(const platform::Url& uri) {
  if (CallScope* scope = scope_of(this)) scope->under_construction.erase(uri.href());
}

// Sources of other schemes have no stamp. Two missing stamps compare equal in find_or_load, so a
// document stored without one is kept while its source still has none, whereas a file that
// disappears no longer matches and is loaded again.
std::optional<SourceStamp> SchemaStore::compute_source_stamp(const platform::Url& uri) const {
  if (uri.scheme() == "http" || uri.scheme() == "https") return remote_source_stamp(uri);
  if (uri.scheme() != "file") return std::nullopt;
  const std::optional<std::string> path = uri.to_file_path();
  if (!path) return std::nullopt;
  return file_stamp(*path);
}

std::optional<SourceStamp> file_stamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || status.st_mtim.tv_sec < 0) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const auto seconds = static_cast<std::uint64_t>(status.st_mtim.tv_sec);
  const auto nanoseconds = static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
  // Checked by division so that the product cannot overflow: 2 s and 5 ns give 2000000005, and
  // seconds beyond 18446744073 are held at the maximum.
  const std::uint64_t modified =
      seconds > (kMax - nanoseconds) / 1'000'000'000ULL ? kMax : seconds * 1'000'000'000ULL + nanoseconds;
  return SourceStamp{modified, static_cast<std::uint64_t>(status.st_size)};
}

StoreResult<DocumentSchemaPtr> SchemaStore::get_schema_document(const platform::Url& uri) {
  CallScope* scope = scope_of(this);
  std::optional<CallScope> own_scope;
  // Declared after own_scope and so destroyed before it: the thread's pointer is put back while
  // the scope it named still exists.
  struct Activation {
    CallScope* previous;
    bool active;
    ~Activation() {
      if (active) t_innermost_scope = previous;
    }
  } activation{t_innermost_scope, false};
  // A call made inside another on the same store joins its scope, which is how it sees the loads
  // and unfinished documents of the outer call.
  if (scope == nullptr) {
    own_scope.emplace(CallScope{this, t_innermost_scope, {}, {}});
    scope = &*own_scope;
    t_innermost_scope = scope;
    activation.active = true;
  }
  const std::optional<std::string> fragment =
      uri.fragment() ? std::optional(std::string(*uri.fragment())) : std::nullopt;
  // A URI without a fragment names its document as it is: it is not copied.
  std::optional<platform::Url> stripped;
  const platform::Url& document_uri = fragment ? stripped.emplace(uri.without_fragment()) : uri;
  auto document = find_or_load(document_uri, *scope);
  if (!document || !*document || !fragment) return document;
  return apply_fragment(*document, document_uri, *fragment);
}

StoreResult<DocumentSchemaPtr> SchemaStore::find_or_load(const platform::Url& document_uri, CallScope& scope) {
  // Built-in texts never change, so their documents are shared by every store.
  if (SchemaStore& built_in = built_in_documents(); this != &built_in && document_uri.scheme() == "varno") {
    return built_in.get_schema_document(document_uri);
  }
  // Comes before the registry, so that a document asking for itself during its build gets the
  // unfinished schema and not an older one or a second load.
  if (const auto building = scope.under_construction.find(document_uri.href()); building != scope.under_construction.end()) {
    return building->second;
  }
  const std::optional<SchemaDocumentEntry> known = find_document_entry(document_uri);
  if (const std::optional<schema::SchemaResourceEntry> entry = resource_held_elsewhere(document_uri)) {
    if (!entry->document.expired()) return resource_of_other_document(document_uri, *entry, known, scope);
    // The owner is gone, so its claim is dropped and the URI is then treated as a document of its
    // own.
    remove_resource_entry(document_uri.href());
  }
  if (known && known->source_stamp == compute_source_stamp(document_uri)) return entry_result(*known);
  return load_into_registry(document_uri, scope);
}

StoreResult<DocumentSchemaPtr> SchemaStore::load_into_registry(const platform::Url& document_uri, CallScope& scope) {
  if (scope.loading.contains(document_uri.href()) || scope.loading.size() >= kMaxNestedLoads) {
    // A load that leads back to itself (or nests too deep) takes what the
    // registry holds, without checking its stamp.
    const std::optional<SchemaDocumentEntry> stored = find_document_entry(document_uri);
    return stored ? entry_result(*stored) : DocumentSchemaPtr();
  }
  const LoadingGuard guard(scope, document_uri.href());
  auto loaded = load_schema_document(document_uri);
  if (loaded) {
    if (*loaded) insert_schema_document(document_uri, compute_source_stamp(document_uri), *loaded);
    return loaded;
  }
  // A failed load takes the document's resources, and the document schemas
  // built under them, out of the registries; a reload that fails keeps its
  // error under the source's new stamp.
  const std::optional<SchemaDocumentEntry> before = find_document_entry(document_uri);
  // An entry that already holds an error does not count as a document: after another failure it is
  // erased and the next request loads anew.
  const bool had_document = before && std::holds_alternative<DocumentSchemaPtr>(before->result);
  std::vector<std::string> keys;
  {
    // Keys are gathered under this lock and used under the next, so the two are not held together.
    std::unique_lock lock(resources_mutex_);
    resources_version_ = next_registry_version();
    for (auto it = resources_.begin(); it != resources_.end();) {
      if (it->second.document_uri.href() == document_uri.href()) {
        keys.push_back(it->first);
        it = resources_.erase(it);
      } else {
        ++it;
      }
    }
  }
  const std::optional<SourceStamp> stamp = compute_source_stamp(document_uri);
  std::vector<SchemaDocumentEntry> released;
  {
    std::unique_lock lock(documents_mutex_);
    for (const std::string& key : keys) {
      if (auto found = documents_.find(key); found != documents_.end()) {
        released.push_back(std::move(found->second));
        documents_.erase(found);
      }
    }
    // Follows the eviction, whose keys may include this document's URI: put in earlier, the error
    // would be erased at once. Without a stamp, as for a file that is gone, no error is kept.
    if (had_document && stamp) {
      documents_.insert_or_assign(document_uri.href(), SchemaDocumentEntry{stamp, loaded.error()});
    } else if (auto found = documents_.find(document_uri.href()); found != documents_.end()) {
      released.push_back(std::move(found->second));
      documents_.erase(found);
    }
  }
  return loaded;
}

// Serves a URI that another document registered. Freshness is judged by the holder's source, since
// the resource has none of its own; a stale holder is reloaded, then the resource is built from it
// as a document schema.
StoreResult<DocumentSchemaPtr> SchemaStore::resource_of_other_document(const platform::Url& document_uri,
                                                                       const schema::SchemaResourceEntry& entry,
                                                                       const std::optional<SchemaDocumentEntry>& known,
                                                                       CallScope& scope) {
  const platform::Url& holder = entry.document_uri;
  if (known && known->source_stamp == compute_source_stamp(holder)) return entry_result(*known);
  if (scope.loading.contains(document_uri.href()) || scope.loading.size() >= kMaxNestedLoads) {
    const std::optional<SchemaDocumentEntry> stored = find_document_entry(document_uri);
    return stored ? entry_result(*stored) : DocumentSchemaPtr();
  }
  const LoadingGuard guard(scope, document_uri.href());
  // Read before the load, so if the source changes meanwhile the stored stamp is outdated and the
  // next request loads again.
  const std::optional<SourceStamp> holder_stamp = compute_source_stamp(holder);
  const std::optional<SchemaDocumentEntry> holder_entry = find_document_entry(holder);
  if (!holder_entry || holder_entry->source_stamp != holder_stamp) {
    auto loaded = load_schema_document(holder);
    if (!loaded) return loaded;
    if (*loaded) insert_schema_document(holder, holder_stamp, *loaded);
  }
  // Looked up again because a reload registers the holder's resources anew and may leave this URI
  // out. The locked pointer keeps the document alive during the build.
  const std::optional<schema::SchemaResourceEntry> current = find_resource_entry(document_uri);
  const schema::LoadedSchemaDocumentPtr loaded_document = current ? current->document.lock() : nullptr;
  if (!loaded_document) return DocumentSchemaPtr();
  DocumentSchemaPtr built = schema::build_document_schema(loaded_document, current->resource_uri, *this, std::nullopt);
  if (!built) return built;
  if (built->root_reference_error) return platform::unexpected(*built->root_reference_error);
  if (auto members = resolve_root_member_references(*built); !members) return platform::unexpected(members.error());
  // Stored under the resource's URI but with the holder's stamp, the one compared at the top.
  insert_schema_document(document_uri, compute_source_stamp(holder), built);
  return built;
}

// A fragment is a JSON pointer when it is empty or starts with `/`, else an anchor name:
// `/definitions/a` is walked from the resource's node, `a` is looked up in the anchor tables as
// `#a`. The document passed in is not changed; the result is a copy.
StoreResult<DocumentSchemaPtr> SchemaStore::apply_fragment(const DocumentSchemaPtr& document,
                                                           const platform::Url& document_uri,
                                                           const std::string& fragment) {
  const std::string pointer = "#" + fragment;
  const schema::CurrentSchema root{document->definitions, document->document_uri, document->base_uri(),
                                   schema::share_url(document->document->uri),
                                   schema::prepend_schema_scope_uris(*document, {}), document->value_schema,
                                   document->document->line_index, document->node, document->strict};
  const schema::SchemaPlace place = schema::SchemaPlace::of(root);
  auto rooted_at_resolution = [&](schema::ReferableValueSchema entry) -> StoreResult<DocumentSchemaPtr> {
    auto resolved = schema::resolve_referable_at(entry, place, *this);
    if (!resolved) return platform::unexpected(std::move(resolved.error()));
    if (!*resolved) {
      return platform::unexpected(SchemaStoreError::with_reference(SchemaStoreErrorKind::InvalidJsonSchemaReference,
                                                                   pointer, document_uri));
    }
    // The resolved schema may lie in another document, so its definitions and base URI come along
    // with it, or references inside it would be resolved against the wrong place.
    auto copy = std::make_shared<DocumentSchema>(*document);
    copy->value_schema = (*resolved)->value_schema;
    copy->node = (*resolved)->node;
    copy->definitions = (*resolved)->definitions;
    copy->root_base_uri = (*resolved)->base_uri;
    return DocumentSchemaPtr(std::move(copy));
  };
  if (pointer == "#" || pointer.rfind("#/", 0) == 0) {
    // The registered document was found fresh just now: its parse is the
    // source's.
    const schema::SchemaResource* resource = document->document->find_resource(*document->schema_uri);
    // A pointer counts from the resource, not the file, as the schema may be one embedded in a
    // larger document. For such a resource at `/definitions/a`, `#/type` means
    // `/definitions/a/type`.
    const json::JsonNodeRef resource_node =
        resource ? schema::find_json_pointer_target(document->document->root.ref(), resource->location)
                 : document->document->root.ref();
    const json::JsonValueNode source = document->document->root.share(resource_node);
    const json::JsonNodeRef target = schema::resolve_json_pointer(resource_node, pointer);
    if (const json::JsonObjectRef object = target ? target.as_object() : json::JsonObjectRef()) {
      const schema::SchemaReadContext context{&document->string_formats, document->dialect, nullptr, nullptr, nullptr};
      if (auto reference = schema::read_reference_object(json::ObjectNode(source.tree(), object), context)) {
        return rooted_at_resolution(schema::ReferableValueSchema(std::move(*reference)));
      }
    }
    schema::ValueSchemaPtr value_schema =
        schema::read_schema_at_json_pointer(source, pointer, document->string_formats, document->dialect);
    if (!value_schema) {
      return platform::unexpected(
          SchemaStoreError::with_reference(SchemaStoreErrorKind::InvalidJsonPointer, pointer, document_uri));
    }
    schema::SchemaNodePtr node;
    // `target` is used from here without a test, so the check above must come first. A boolean
    // schema has no keywords, and its node is made from the constant.
    if (const std::optional<bool> constant = target.as_bool()) {
      node = std::make_shared<const schema::SchemaNode>(schema::SchemaNode::constant(*constant, target.span()));
    } else {
      node = std::make_shared<const schema::SchemaNode>(schema::SchemaNode::keywords(
          schema::read_schema_node(json::ObjectNode(source.tree(), target.as_object()), document->dialect)));
    }
    return rooted_at(*document, std::move(value_schema), std::move(node));
  }
  // Plain anchors come first, so they win over a dynamic anchor of the same name.
  for (const schema::SchemaTablePtr& table : {document->anchors, document->dynamic_anchors}) {
    if (const auto found = table->find(pointer); found != table->end()) return rooted_at_resolution(found->second);
  }
  return platform::unexpected(
      SchemaStoreError::with_reference(SchemaStoreErrorKind::InvalidJsonSchemaReference, pointer, document_uri));
}

}  // namespace varno::schema_store
