#include "varno-schema-store/schema/current_schema.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mix_hash.hpp"

namespace varno::schema {

namespace {

bool holds_uri(const ScopeUris& list, const UrlPtr& uri) {
  const std::string& href = uri->href();
  for (const UrlPtr& entry : list) {
    if (entry == uri || entry->href() == href) return true;
  }
  return false;
}

}  // namespace

ScopeUris::List::List(std::vector<UrlPtr> list) : uris(std::move(list)), fold(0) {
  for (const UrlPtr& uri : uris) fold = platform::fold_hash(fold, reinterpret_cast<std::uintptr_t>(uri.get()));
}

ScopeUris prepend_scope_uri(const ScopeUris& list, const UrlPtr& uri) {
  if (holds_uri(list, uri)) return list;
  std::vector<UrlPtr> result;
  result.reserve(list.size() + 1);
  result.push_back(uri);
  result.insert(result.end(), list.begin(), list.end());
  return ScopeUris(std::move(result));
}

ScopeUris prepend_schema_scope_uris(const DocumentSchema& document, const ScopeUris& list) {
  // The base goes in front of the schema's URI, each unless already there;
  // built in one list rather than two.
  const UrlPtr& own = document.schema_uri;
  const UrlPtr& base = document.base_uri();
  const bool add_own = !holds_uri(list, own);
  const bool add_base = !(holds_uri(list, base) || (add_own && (base == own || base->href() == own->href())));
  if (!add_own && !add_base) return list;
  std::vector<UrlPtr> result;
  result.reserve(list.size() + add_own + add_base);
  if (add_base) result.push_back(base);
  if (add_own) result.push_back(own);
  result.insert(result.end(), list.begin(), list.end());
  return ScopeUris(std::move(result));
}

std::optional<CurrentSchema> current_schema_of_document(const DocumentSchema& document) {
  if (!document.value_schema) return std::nullopt;
  return CurrentSchema{document.definitions,
                       document.document_uri,
                       document.base_uri(),
                       share_url(document.document->uri),
                       prepend_schema_scope_uris(document, {}),
                       document.value_schema,
                       document.document->line_index,
                       document.node,
                       document.strict};
}

namespace {

// The last answer of `resource_document_for_uri` on this thread. A walk asks
// again and again for the same base URI, and the registry lookup, the URI
// copies and the allocations cost more than the walk around them. The answer
// holds while the registry keeps its version and the document is alive; the
// memo keeps the document only weakly, so it outlives no run's schemas.
//
// The shared URI record the answer was last asked for is kept as well
// (weakly, with its address), so that a walk asking with that same record
// again, as it does for every entry of one schema, skips comparing the text.
// Owning the same control block and pointing at the same address can only be
// the same record: the weak reference keeps the control block, so no other
// record takes it while the memo holds it.
struct ResourceDocumentMemo {
  std::uint64_t registry_version = 0;
  std::string key;
  bool found = false;
  std::weak_ptr<const LoadedSchemaDocument> document;
  UrlPtr document_uri;
  std::weak_ptr<const platform::Url> asked_owner;
  const platform::Url* asked = nullptr;
};

bool same_record(const std::weak_ptr<const platform::Url>& kept, const platform::Url* kept_address,
                 const UrlPtr& uri) {
  return kept_address == uri.get() && !kept.owner_before(uri) && !uri.owner_before(kept);
}

thread_local ResourceDocumentMemo resource_document_memo;

std::string_view without_fragment_text(const std::string& href) {
  return std::string_view(href).substr(0, href.find('#'));
}

// As `resource_document_for_uri`; `shared`, when given, is the shared record
// of `uri`.
ResourceDocument resource_document_for(const SchemaSource& store, const platform::Url& uri, const UrlPtr* shared) {
  // Read before the lookup, so that a change made during it renews the
  // version that the answer is kept under.
  const std::uint64_t version = store.resource_registry_version();
  ResourceDocumentMemo& memo = resource_document_memo;
  const bool same = shared != nullptr && same_record(memo.asked_owner, memo.asked, *shared);
  if (memo.registry_version == version && (same || memo.key == without_fragment_text(uri.href()))) {
    if (!memo.found) return {memo.document_uri, text::OwnedLineIndex::empty()};
    if (const LoadedSchemaDocumentPtr document = memo.document.lock()) {
      if (shared != nullptr && !same) {
        memo.asked_owner = *shared;
        memo.asked = shared->get();
      }
      return {memo.document_uri, document->line_index};
    }
  }
  const platform::Url key = uri.without_fragment();
  ResourceDocumentMemo fresh{version, key.href(), false, {}, nullptr, {}, nullptr};
  ResourceDocument answer{nullptr, text::OwnedLineIndex::empty()};
  if (const std::optional<SchemaResourceEntry> entry = store.find_resource_entry(key)) {
    if (const LoadedSchemaDocumentPtr document = entry->document.lock()) {
      fresh.found = true;
      fresh.document = document;
      answer = {share_url(document->uri), document->line_index};
    }
  }
  if (!fresh.found) answer.document_uri = share_url(key);
  fresh.document_uri = answer.document_uri;
  if (shared != nullptr) {
    fresh.asked_owner = *shared;
    fresh.asked = shared->get();
  }
  memo = std::move(fresh);
  return answer;
}

}  // namespace

ResourceDocument resource_document_for_uri(const SchemaSource& store, const platform::Url& uri) {
  return resource_document_for(store, uri, nullptr);
}

StoreResult<std::optional<CurrentSchema>> resolve_reference(const ReferableValueSchema& entry, const SchemaPlace& place,
                                                            SchemaSource& store) {
  const ResolvedSchema* resolved = entry.as_resolved();
  if (resolved == nullptr) return std::optional<CurrentSchema>();
  // Filled where it is returned from, so that it is moved only once.
  std::optional<CurrentSchema> answer(std::in_place);
  CurrentSchema& current = *answer;
  current.value_schema = resolved->value_schema;
  current.node = resolved->node;
  current.strict = place.strict;
  if (resolved->schema_uri) {
    auto document = store.get_schema_document(*resolved->schema_uri);
    if (!document) return platform::unexpected(std::move(document.error()));
    if (const DocumentSchemaPtr& found = *document) {
      current.definitions = found->definitions;
      current.schema_uri = found->document_uri;
      current.base_uri = found->base_uri();
      current.document_uri = share_url(found->document->uri);
      current.line_index = found->document->line_index;
      current.scope_uris = prepend_schema_scope_uris(*found, place.scope_uris);
      return answer;
    }
    current.schema_uri = resolved->schema_uri;
  }
  ResourceDocument holder = resource_document_for(store, *place.base_uri, &place.base_uri);
  current.definitions = place.definitions;
  current.base_uri = place.base_uri;
  if (!current.schema_uri) current.schema_uri = holder.document_uri;
  current.document_uri = std::move(holder.document_uri);
  current.line_index = std::move(holder.line_index);
  current.scope_uris = prepend_scope_uri(place.scope_uris, place.base_uri);
  return answer;
}

}  // namespace varno::schema
