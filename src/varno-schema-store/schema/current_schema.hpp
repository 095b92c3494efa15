#pragma once
// The schema that applies where a walk of a document stands, together with
// what its meaning depends on: the definitions and URIs of its document, the resources entered
// on the way (innermost first) and the strict setting carried from the entry
// that chose the schema. Every field is owned or shared, so a current schema
// outlives whatever made it.

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "varno-schema-store/schema/document_schema.hpp"

namespace varno::schema {

// The URIs of the resources entered on the way to a schema, innermost first.
// A list never changes once made and is shared by its copies: the current
// schemas and places of a walk copy their list at every step, and most steps
// keep it as it is. Putting a URI in front makes a new list. A list folds
// the addresses of its URIs once when it is made, for lookups keyed by the
// list's identity, which would otherwise fold them at every lookup.
class ScopeUris {
 public:
  using const_iterator = const UrlPtr*;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ScopeUris() = default;
  ScopeUris(std::initializer_list<UrlPtr> uris) : ScopeUris(std::vector<UrlPtr>(uris)) {}
  explicit ScopeUris(std::vector<UrlPtr> uris)
      : list_(uris.empty() ? nullptr : std::make_shared<const List>(std::move(uris))) {}

  const_iterator begin() const { return list_ ? list_->uris.data() : nullptr; }
  const_iterator end() const { return list_ ? list_->uris.data() + list_->uris.size() : nullptr; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  std::size_t size() const { return list_ ? list_->uris.size() : 0; }
  bool empty() const { return size() == 0; }
  const UrlPtr& operator[](std::size_t index) const { return list_->uris[index]; }
  // The addresses of the URIs, in order, folded into one word (0 when
  // empty): equal lists of the same records fold alike.
  std::uint64_t address_fold() const { return list_ ? list_->fold : 0; }

  // Whether both are copies of one list (then they are equal).
  bool shares_list_with(const ScopeUris& other) const { return list_ == other.list_; }

 private:
  struct List {
    explicit List(std::vector<UrlPtr> list);
    std::vector<UrlPtr> uris;
    std::uint64_t fold;
  };
  std::shared_ptr<const List> list_;  // null when empty
};

struct CurrentSchema {
  SchemaTablePtr definitions;
  UrlPtr schema_uri;    // the document in force, as the configuration names it
  UrlPtr base_uri;      // what the schema's references resolve against
  UrlPtr document_uri;  // the loaded document that holds the schema
  ScopeUris scope_uris;
  ValueSchemaPtr value_schema;
  text::OwnedLineIndex line_index = text::OwnedLineIndex::empty();
  SchemaNodePtr node;
  std::optional<bool> strict;
};

// What a resolution needs of the place a subschema stands in.
struct SchemaPlace {
  SchemaTablePtr definitions;
  UrlPtr base_uri;
  ScopeUris scope_uris;
  std::optional<bool> strict;

  static SchemaPlace of(const CurrentSchema& schema) {
    return {schema.definitions, schema.base_uri, schema.scope_uris, schema.strict};
  }
};

// `uri` in front of the list, unless the list holds it already. Every use of
// the list looks for the outermost entry that has something (a dynamic or
// recursive anchor), and what an entry has depends on its URI alone, so an
// inner copy of a URI further out could never be the one found. Leaving it
// out keeps the list as long as the distinct resources entered: a recursive
// reference by pointer, whose target URI ("s.json#") and base ("s.json")
// alternate level by level, no longer makes the list, and the copy of it
// made at every level, grow with the document's depth.
ScopeUris prepend_scope_uri(const ScopeUris& list, const UrlPtr& uri);
// The document schema's own URI, then its base, in front of the list.
ScopeUris prepend_schema_scope_uris(const DocumentSchema& document, const ScopeUris& list);

// The current schema of the document schema's root; none without a root
// value schema.
std::optional<CurrentSchema> current_schema_of_document(const DocumentSchema& document);

// The current schema of a resolved entry at `place`; none for a reference.
StoreResult<std::optional<CurrentSchema>> resolve_reference(const ReferableValueSchema& entry, const SchemaPlace& place,
                                                            SchemaSource& store);

// The document that registered the resource of `uri` and its line index;
// else the URI without its fragment and the empty line index.
struct ResourceDocument {
  UrlPtr document_uri;
  text::OwnedLineIndex line_index;
};
ResourceDocument resource_document_for_uri(const SchemaSource& store, const platform::Url& uri);

}  // namespace varno::schema
