#include "varno-schema-store/schema/reference_target.hpp"

#include <limits>
#include <map>
#include <mutex>

#include "platform/percent_encoding.hpp"
#include "platform/unicode.hpp"
#include "varno-schema-store/schema/json_pointer.hpp"
#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/reference_resolution.hpp"
#include "varno-schema-store/schema/resolution_chain.hpp"

namespace varno::schema {

struct PointerTargetSchema {
  ValueSchemaPtr value_schema;
  SchemaNodePtr node;
};

class PointerTargetSchemas {
 public:
  // The schema read at `node` in `dialect`: the one kept, else `read()`'s,
  // which is kept unless another thread kept one first.
  template <class Read>
  PointerTargetSchema get(json::JsonNodeRef node, OptionalDialect dialect, Read read) {
    const Key key{node.raw(), dialect ? static_cast<int>(*dialect) : -1};
    {
      std::lock_guard lock(mutex_);
      if (auto found = entries_.find(key); found != entries_.end()) return found->second;
    }
    // Read with no lock held, so that threads reading other targets do not
    // wait; two threads reading one target keep the first one's records.
    PointerTargetSchema fresh = read();
    if (!fresh.value_schema) return fresh;
    std::lock_guard lock(mutex_);
    return entries_.try_emplace(key, std::move(fresh)).first->second;
  }

 private:
  using Key = std::pair<const void*, int>;
  std::mutex mutex_;
  std::map<Key, PointerTargetSchema> entries_;
};

std::shared_ptr<PointerTargetSchemas> make_pointer_target_schemas() { return std::make_shared<PointerTargetSchemas>(); }

using json::JsonNodeRef;
using json::JsonObjectRef;
using schema_store::SchemaStoreError;
using schema_store::SchemaStoreErrorKind;

namespace {

StoreError invalid_pointer(std::string_view pointer, const platform::Url& base) {
  return SchemaStoreError::with_reference(SchemaStoreErrorKind::InvalidJsonPointer, std::string(pointer), base);
}

std::optional<platform::Url> id_of(JsonObjectRef object, const platform::Url& base) {
  const std::optional<std::string> id = keyword::text(object, "$id");
  return id ? parse_resource_uri(&base, *id) : std::nullopt;
}

// Array steps of a pointer in a reference are 32-bit indexes.
std::optional<std::size_t> pointer_index(std::string_view token) {
  const std::optional<std::size_t> index = json_pointer_index(token);
  if (!index || *index > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return index;
}

struct TargetSource {
  LoadedSource source;
  LoadedSchemaDocumentPtr document;  // the registered document it is part of; null when read through the loader
};

// The parsed text of the base: the registered document itself when the store
// holds it (the resource's node within it), else read through the loader.
StoreResult<std::optional<TargetSource>> source_of(const platform::Url& base, SchemaSource& store) {
  if (const std::optional<SchemaResourceEntry> entry = store.find_resource_entry(base)) {
    if (LoadedSchemaDocumentPtr document = entry->document.lock()) {
      if (const SchemaResource* resource = document->find_resource(entry->resource_uri)) {
        const JsonNodeRef node = find_json_pointer_target(document->root.ref(), resource->location);
        if (!node) return std::optional<TargetSource>();
        LoadedSource source{document->root.share(node), document->line_index};
        return std::optional(TargetSource{std::move(source), std::move(document)});
      }
    }
  }
  auto loaded = store.load_source(base);
  if (!loaded) return platform::unexpected(std::move(loaded.error()));
  if (!*loaded) return std::optional<TargetSource>();
  return std::optional(TargetSource{std::move(**loaded), nullptr});
}

struct PointerWalk {
  bool complete = false;
  std::vector<std::string> segments;                       // as split, still escaped
  std::vector<std::pair<platform::Url, std::size_t>> ids;  // resources met, with the segments consumed
};

// Walks the pointer from `root`, noting each "$id" met on the way. Empty
// segments add no step, so the usual "#/a/b" form walks and re-bases.
PointerWalk walk_pointer(JsonNodeRef root, std::string_view pointer, const platform::Url& base) {
  PointerWalk walk;
  std::optional<platform::Url> current_base;
  if (const JsonObjectRef object = root.as_object()) current_base = id_of(object, base);
  if (!current_base) current_base = base;
  if (pointer == "#") {
    walk.complete = true;
    return walk;
  }
  const std::string decoded = platform::lossy_utf8(platform::percent_decode(pointer.substr(1)));
  std::size_t start = 0;
  while (start <= decoded.size()) {
    std::size_t slash = decoded.find('/', start);
    if (slash == std::string::npos) slash = decoded.size();
    if (slash > start) walk.segments.push_back(decoded.substr(start, slash - start));
    start = slash + 1;
  }
  JsonNodeRef node = root;
  for (std::size_t i = 0; i < walk.segments.size(); ++i) {
    const std::string token = unescape_json_pointer_token(walk.segments[i]);
    if (const JsonObjectRef object = node.as_object()) {
      node = object.get(token);
    } else if (const json::JsonArrayRef array = node.as_array()) {
      const std::optional<std::size_t> index = pointer_index(token);
      node = index && *index < array.size() ? array[*index] : JsonNodeRef();
    } else {
      node = JsonNodeRef();
    }
    if (!node) return walk;
    if (const JsonObjectRef object = node.as_object()) {
      if (std::optional<platform::Url> id = id_of(object, *current_base)) {
        current_base = id;
        walk.ids.emplace_back(std::move(*id), i + 1);
      }
    }
  }
  walk.complete = true;
  return walk;
}

std::string remaining_pointer(const PointerWalk& walk, std::size_t consumed) {
  if (consumed >= walk.segments.size()) return "#";
  std::string pointer = "#";
  for (std::size_t i = consumed; i < walk.segments.size(); ++i) pointer += "/" + walk.segments[i];
  return pointer;
}

// The node of the target: a constant, the keywords of an object, or none.
SchemaNodePtr target_node(JsonNodeRef node, const json::JsonValueNode& root, OptionalDialect dialect) {
  if (!node) return nullptr;
  if (const std::optional<bool> constant = node.as_bool()) {
    return std::make_shared<const SchemaNode>(SchemaNode::constant(*constant, node.span()));
  }
  if (const JsonObjectRef object = node.as_object()) {
    return std::make_shared<const SchemaNode>(SchemaNode::keywords(read_schema_node(json::ObjectNode(root.tree(), object), dialect)));
  }
  return nullptr;
}

// The kept records as one use of the target sees them: the value schema, the
// records of each JSON type a target without "type" splits into, and the node
// are copies, so each use has its own, as when each use read the target
// anew; the subschema slots, member lists and property maps in them are
// shared, so what one use resolves stays resolved for the next. The copies
// keep the identities that the validator's and the editor's recursion guards
// and memos know a schema by as they were; only reading and resolving the
// target again is saved.
PointerTargetSchema for_one_use(const PointerTargetSchema& kept) {
  auto copy = std::make_shared<ValueSchema>(*kept.value_schema);
  if (const AnyOfSchema* per_type = kept.value_schema->as_any_of()) {
    std::vector<ReferableValueSchema> members = per_type->schemas->snapshot();
    for (ReferableValueSchema& member : members) {
      if (const ResolvedSchema* resolved = member.as_resolved(); resolved && resolved->value_schema) {
        member = ResolvedSchema{resolved->schema_uri, std::make_shared<ValueSchema>(*resolved->value_schema),
                                resolved->node};
      }
    }
    copy->as_mutable<AnyOfSchema>()->schemas = make_member_list(std::move(members));
  }
  return {std::move(copy), kept.node ? std::make_shared<const SchemaNode>(*kept.node) : nullptr};
}

}  // namespace

OptionalDialect schema_resource_dialect(const SchemaSource& store, const platform::Url& uri) {
  const std::optional<SchemaResourceEntry> entry = store.find_resource_entry(uri.without_fragment());
  if (!entry) return std::nullopt;
  const LoadedSchemaDocumentPtr document = entry->document.lock();
  if (!document) return std::nullopt;
  const SchemaResource* resource = document->find_resource(entry->resource_uri);
  return resource ? resource->dialect : std::nullopt;
}

namespace {

ValueSchemaPtr read_schema_at_node(const json::JsonValueNode& root, JsonNodeRef node,
                                   const StringFormats& string_formats, OptionalDialect dialect) {
  if (!node) return nullptr;
  if (const std::optional<bool> constant = node.as_bool()) {
    return *constant ? std::make_shared<const ValueSchema>(AlwaysSchema{std::nullopt, std::nullopt, node.span()})
                     : std::make_shared<const ValueSchema>(NeverSchema{node.span()});
  }
  const JsonObjectRef object = node.as_object();
  if (!object) return nullptr;
  const SchemaNode keywords = SchemaNode::keywords(read_schema_node(json::ObjectNode(root.tree(), object), dialect));
  const SchemaReadContext context{&string_formats, dialect, nullptr, nullptr, nullptr};
  return value_schema_from_node(keywords, context);
}

}  // namespace

ValueSchemaPtr read_schema_at_json_pointer(const json::JsonValueNode& root, std::string_view pointer,
                                           const StringFormats& string_formats, OptionalDialect dialect) {
  return read_schema_at_node(root, resolve_json_pointer(root.ref(), pointer), string_formats, dialect);
}

StoreResult<std::optional<CurrentSchema>> resolve_reference_target(const PointerTarget& first, SchemaSource& store,
                                                                   ResolutionChain& chain) {
  platform::Url base = *first.base;
  std::string pointer(first.pointer);
  OptionalDialect known = first.dialect;
  SchemaTablePtr definitions = first.definitions;
  ScopeUris scope_uris = *first.scope_uris;
  for (std::size_t pass = 0;; ++pass) {
    if (pass > kMaxResolutionLinks) return std::optional<CurrentSchema>();
    auto loaded = source_of(base, store);
    if (!loaded) return platform::unexpected(std::move(loaded.error()));
    if (!*loaded) return std::optional<CurrentSchema>();
    const json::JsonValueNode& root = (*loaded)->source.root;
    OptionalDialect dialect = known;
    if (!dialect) dialect = schema_resource_dialect(store, base);
    if (!dialect) {
      if (const JsonObjectRef object = root->as_object()) {
        if (const std::optional<std::string> text = keyword::text(object, "$schema")) {
          if (auto uri = platform::Url::parse(*text)) dialect = json_schema_dialect_of_uri(*uri);
        }
      }
    }

    const PointerWalk walk = walk_pointer(root.ref(), pointer, base);
    if (walk.complete && !walk.ids.empty() && walk.ids.back().first.href() != base.href()) {
      for (const auto& [uri, consumed] : walk.ids) scope_uris = prepend_scope_uri(scope_uris, share_url(uri));
      const platform::Url& resource = walk.ids.back().first;
      const std::string rest = remaining_pointer(walk, walk.ids.back().second);
      auto document = store.get_schema_document(resource);
      if (!document) return platform::unexpected(std::move(document.error()));
      if (!*document) return platform::unexpected(invalid_pointer(pointer, base));
      const DocumentSchema& found = **document;
      if (rest == "#") {
        if (!found.value_schema) return platform::unexpected(invalid_pointer(pointer, base));
        return std::optional(current_schema_of_resource(found, found.value_schema, found.node, found.definitions,
                                                        scope_uris, first.strict));
      }
      base = resource;
      pointer = rest;
      known = found.dialect;
      definitions = found.definitions;
      continue;
    }

    // Read in place. A target that is a reference object is followed, not
    // read as keywords (which would accept everything).
    const JsonNodeRef node = resolve_json_pointer(root.ref(), pointer);
    const JsonObjectRef target_object = node ? node.as_object() : JsonObjectRef();
    if (target_object) {
      const SchemaReadContext context{nullptr, dialect, nullptr, nullptr, nullptr};
      if (std::optional<ReferenceSchema> reference =
              read_reference_object(json::ObjectNode(root.tree(), target_object), context)) {
        ReferableValueSchema referable(std::move(*reference));
        const SchemaPlace place{definitions, share_url(base), prepend_scope_uri(scope_uris, share_url(base)), first.strict};
        return resolve_nested(referable, place, store, chain);
      }
    }
    const auto read = [&] {
      return PointerTargetSchema{read_schema_at_node(root, node, std::nullopt, dialect), target_node(node, root, dialect)};
    };
    PointerTargetSchemas* kept = (*loaded)->document ? (*loaded)->document->pointer_targets.get() : nullptr;
    const PointerTargetSchema target = kept && node ? for_one_use(kept->get(node, dialect, read)) : read();
    if (!target.value_schema) return platform::unexpected(invalid_pointer(pointer, base));
    const ValueSchemaPtr& value_schema = target.value_schema;
    const ResourceDocument holder = resource_document_for_uri(store, base);

    auto document = store.get_schema_document(base);
    if (!document) return platform::unexpected(std::move(document.error()));
    platform::Url target_uri = base;
    if (*document) {
      target_uri = *(*document)->base_uri();
    } else if (const JsonObjectRef object = root->as_object()) {
      if (std::optional<platform::Url> id = id_of(object, base)) target_uri = std::move(*id);
    }
    const UrlPtr resource_uri = share_url(target_uri.without_fragment());
    target_uri.set_fragment(std::string_view(pointer).substr(1));
    const UrlPtr shared_target = share_url(std::move(target_uri));
    CurrentSchema current;
    current.definitions = definitions;
    current.schema_uri = shared_target;
    current.base_uri = resource_uri;
    current.document_uri = holder.document_uri;
    current.scope_uris = prepend_scope_uri(scope_uris, shared_target);
    current.value_schema = value_schema;
    current.line_index = holder.line_index;
    current.node = target.node;
    current.strict = first.strict;
    return std::optional(std::move(current));
  }
}

}  // namespace varno::schema
