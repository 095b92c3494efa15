/*
 * Follows a reference entry to the schema it stands for, carrying its sibling keywords and
 * annotations along. A loop in run takes one link per turn: recursive and dynamic references look
 * through the scope documents, then come the definitions and anchor tables, then a pointer into
 * the same document, then another document. A result that does not depend on the scopes may be
 * written into the caller's entry, so a later resolution finds it done. The chain is shared by
 * nested runs and bounds both the links followed and the nesting; a cycle ends with no schema and
 * no error.
 */
#include "varno-schema-store/schema/reference_resolution.hpp"

#include "varno-schema-store/schema/reference_target.hpp"
#include "varno-schema-store/schema/resolution_chain.hpp"

namespace varno::schema {

using schema_store::SchemaStoreError;
using schema_store::SchemaStoreErrorKind;

namespace {

using NoSchema = std::optional<CurrentSchema>;

// True for "#node"; false for "#" and for pointers such as "#/a", which are handled elsewhere.
bool is_anchor_reference(std::string_view text) {
  return text.size() > 1 && text.front() == '#' && text.find('/') == std::string_view::npos;
}

// Gives a copy of the entry, so callers can join siblings into it without changing the shared
// table.
std::optional<ReferableValueSchema> lookup_definition(const SchemaTablePtr& table, const std::string& key) {
  if (!table) return std::nullopt;
  const auto found = table->find(key);
  if (found == table->end()) return std::nullopt;
  return found->second;
}

bool has_recursive_anchor(const DocumentSchema& document) { return document.dynamic_anchors->contains("#"); }

// A null node means the reader found no sibling that constrains values. Otherwise one type for
// which they matter is enough.
bool reference_siblings_are_semantic(const SchemaNodePtr& node) {
  if (!node) return false;
  for (std::size_t type = 0; type < kJsonSchemaTypeCount; ++type) {
    if (node->has_semantic_reference_siblings(static_cast<JsonSchemaType>(type), true)) return true;
  }
  return false;
}

// A copy of `schema` with the reference's annotations written over its own.
ValueSchemaPtr with_annotations(const ValueSchemaPtr& schema, const ReferenceAnnotations& annotations) {
  if (annotations.empty()) return schema;
  // The schema may be shared with other entries, so the annotations go into a copy. Without
  // annotations the same pointer comes back and nothing is copied.
  auto copy = std::make_shared<ValueSchema>(*schema);
  if (annotations.title) set_value_schema_title(*copy, *annotations.title);
  if (annotations.description) set_value_schema_description(*copy, *annotations.description);
  if (annotations.default_value) set_value_schema_default(*copy, annotations.default_value);
  if (annotations.examples) set_value_schema_examples(*copy, annotations.examples);
  if (annotations.deprecation.is_deprecated()) set_value_schema_deprecation(*copy, annotations.deprecation);
  return copy;
}

// The outer reference's annotations replace those the inner one keeps.
std::shared_ptr<const ReferenceAnnotations> merged_annotations(const ReferenceSchema& inner,
                                                               const ReferenceAnnotations& outer) {
  if (outer.empty()) return inner.annotations;
  // Merged field by field: an outer title replaces the inner one, while an inner description stays
  // if the outer reference has none.
  ReferenceAnnotations merged = inner.annotation_values();
  if (outer.title) merged.title = outer.title;
  if (outer.description) merged.description = outer.description;
  if (outer.default_value) merged.default_value = outer.default_value;
  if (outer.examples) merged.examples = outer.examples;
  if (outer.deprecation.is_deprecated()) merged.deprecation = outer.deprecation;
  return std::make_shared<const ReferenceAnnotations>(std::move(merged));
}

// Joins the reference's sibling node and annotations into a target taken
// from a table.
void carry_onto_table_target(ReferableValueSchema& target, const ReferenceSchema& reference) {
  if (ResolvedSchema* resolved = target.as_resolved()) {
    resolved->node = merge_schema_nodes(reference.sibling_node, resolved->node);
    resolved->value_schema = with_annotations(resolved->value_schema, reference.annotation_values());
  } else {
    // The target is itself a reference, so the siblings are added to that one and take effect once
    // it is followed. With a chain of two, the last target thus receives the siblings of both.
    ReferenceSchema inner = *target.as_reference();
    inner.sibling_node = merge_schema_nodes(reference.sibling_node, inner.sibling_node);
    inner.annotations = merged_annotations(inner, reference.annotation_values());
    target = ReferableValueSchema(std::move(inner));
  }
}

// The all-of of a reference whose siblings constrain values: an Always entry
// carrying the sibling node, then the target.
ValueSchemaPtr sibling_all_of(const ReferenceSchema& reference, const CurrentSchema& target, const UrlPtr& base) {
  // Needs a sibling node that is not null; callers make sure by asking
  // reference_siblings_are_semantic first. The annotations sit on the all-of itself, not on its
  // members.
  const ReferenceAnnotations& annotations = reference.annotation_values();
  const text::Span span = reference.sibling_node->span();
  auto schema = std::make_shared<ValueSchema>(ValueSchema::Kind::AllOf);
  AllOfSchema& all_of = *schema->as_mutable<AllOfSchema>();
  all_of.title = annotations.title;
  all_of.description = annotations.description;
  all_of.default_value = annotations.default_value;
  all_of.examples = annotations.examples;
  all_of.deprecation = annotations.deprecation;
  all_of.range = span;
  all_of.joins_reference_siblings = true;
  all_of.synthesized = true;
  std::vector<ReferableValueSchema> members;
  // Two members with different URIs: the siblings belong to the document of the reference, the
  // target to its own.
  members.push_back(ResolvedSchema{base, std::make_shared<const ValueSchema>(AlwaysSchema{std::nullopt, std::nullopt, span}),
                                   reference.sibling_node});
  members.push_back(ResolvedSchema{target.schema_uri, target.value_schema, target.node});
  all_of.schemas = make_member_list(std::move(members));
  return schema;
}

// The siblings written into a current schema found by pointer.
void carry_onto_current(CurrentSchema& current, const ReferenceSchema& reference) {
  current.value_schema = with_annotations(current.value_schema, reference.annotation_values());
  if (current.node) current.node = merge_schema_nodes(reference.sibling_node, current.node);
}

// Identifies a link by base, keyword and text, so "#/a" met under two base URIs is two links and
// not a cycle.
std::string chain_key(const SchemaPlace& place, const ReferenceSchema& reference) {
  return place.base_uri->href() + "\n" + std::string(reference_kind_keyword(reference.kind)) + "\n" + reference.reference;
}

// The root of the document that "$recursiveRef": "#" names: the outermost
// scope document with a recursive anchor, when the base's document has one.
StoreResult<DocumentSchemaPtr> recursive_target(const SchemaPlace& place, SchemaSource& store) {
  // Without a recursive anchor in the base's own document, that document is the target and the
  // scopes are not looked at. A scope document that is missing is passed over, but an error while
  // getting one ends the search.
  auto document = store.get_schema_document(*place.base_uri);
  if (!document || !*document) return document;
  DocumentSchemaPtr target = *document;
  if (has_recursive_anchor(*target)) {
    // New scopes are put in front, so walking backwards starts at the outermost one, and the first
    // match wins.
    for (auto it = place.scope_uris.rbegin(); it != place.scope_uris.rend(); ++it) {
      auto scope_document = store.get_schema_document(**it);
      if (!scope_document) return scope_document;
      if (*scope_document && has_recursive_anchor(**scope_document)) {
        target = *scope_document;
        break;
      }
    }
  }
  return target;
}

// The entry comes with the document that declares it, because the definitions and base URI for the
// next step must be taken from there.
struct DynamicTarget {
  ReferableValueSchema entry;
  DocumentSchemaPtr document;
};

// The outermost scope document's entry for a "$dynamicRef" anchor, when the
// document the reference names declares it.
StoreResult<std::optional<DynamicTarget>> dynamic_target(const std::string& text, const SchemaPlace& place,
                                                         SchemaSource& store) {
  // Works out the anchor key and the document that must declare it. "#node" gives the key "#node"
  // in the base document; "list.json#node" gives the same key in list.json. A pointer or a text
  // without a fragment leaves the key empty, and the reference is then followed like a plain one.
  std::string key;
  platform::Url document_uri = *place.base_uri;
  if (is_anchor_reference(text)) {
    key = text;
  } else if (text.empty() || text.front() != '#') {
    auto url = place.base_uri->resolve(text);
    if (!url) url = platform::Url::parse(text);
    if (url && url->fragment() && !url->fragment()->empty() && url->fragment()->find('/') == std::string_view::npos) {
      key = "#" + std::string(*url->fragment());
      document_uri = url->without_fragment();
    }
  }
  if (key.empty()) return std::optional<DynamicTarget>();
  auto document = store.get_schema_document(document_uri);
  if (!document) return platform::unexpected(std::move(document.error()));
  if (!*document || !(*document)->dynamic_anchors->contains(key)) return std::optional<DynamicTarget>();
  // The named document's own URI joins the scopes, so its entry can be found when no outer scope
  // declares the anchor.
  const ScopeUris scopes = prepend_scope_uri(place.scope_uris, (*document)->schema_uri);
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    auto scope_document = store.get_schema_document(**it);
    if (!scope_document) return platform::unexpected(std::move(scope_document.error()));
    if (!*scope_document) continue;
    if (std::optional<ReferableValueSchema> entry = lookup_definition((*scope_document)->dynamic_anchors, key)) {
      return std::optional(DynamicTarget{std::move(*entry), *scope_document});
    }
  }
  return std::optional<DynamicTarget>();
}

StoreError reference_error(SchemaStoreErrorKind kind, const std::string& text, const platform::Url& base) {
  return SchemaStoreError::with_reference(kind, text, base);
}

// What a reference to another document finds: its root, an anchor of it, or
// a target by pointer.
StoreResult<std::optional<CurrentSchema>> other_document_target(const ReferenceSchema& reference,
                                                                const SchemaPlace& place, SchemaSource& store,
                                                                ResolutionChain& chain) {
  // The text is resolved against the base first and parsed by itself if that fails. A document the
  // store does not have gives no schema, while a place missing inside a document that was found is
  // an error.
  const std::string& text = reference.reference;
  auto url = place.base_uri->resolve(text);
  if (!url) url = platform::Url::parse(text);
  if (!url) return platform::unexpected(reference_error(SchemaStoreErrorKind::UnsupportedReference, text, *place.base_uri));
  const std::optional<std::string> fragment =
      url->fragment() ? std::optional(std::string(*url->fragment())) : std::nullopt;
  const platform::Url document_uri = url->without_fragment();
  auto document = store.get_schema_document(document_uri);
  if (!document) return platform::unexpected(std::move(document.error()));
  if (!*document) return NoSchema();
  const DocumentSchema& found = **document;
  // "list.json" has no fragment and means the root. "list.json#" has an empty one and goes on to
  // the pointer case with the pointer "#".
  if (!fragment) {
    if (!found.value_schema) {
      return platform::unexpected(reference_error(SchemaStoreErrorKind::InvalidJsonSchemaReference, text, *place.base_uri));
    }
    return std::optional(
        current_schema_of_resource(found, found.value_schema, found.node, found.definitions, place.scope_uris, place.strict));
  }
  if (!fragment->empty() && fragment->find('/') == std::string::npos) {
    std::optional<ReferableValueSchema> anchor = lookup_definition(found.anchors, "#" + *fragment);
    if (!anchor) {
      return platform::unexpected(reference_error(SchemaStoreErrorKind::InvalidJsonSchemaReference, text, *place.base_uri));
    }
    // The anchor's entry is resolved in the place of its own document, so its references read that
    // document's definitions and base. It is a local copy, so the nested run leaves the anchor
    // table unchanged.
    const SchemaPlace anchor_place{found.definitions, found.base_uri(), prepend_scope_uri(place.scope_uris, found.base_uri()),
                                   place.strict};
    return resolve_nested(*anchor, anchor_place, store, chain);
  }
  const std::string pointer = "#" + *fragment;
  auto target = resolve_reference_target(
      PointerTarget{&document_uri, pointer, found.dialect, place.definitions, &place.scope_uris, place.strict}, store, chain);
  if (!target) return target;
  if (!*target) return platform::unexpected(reference_error(SchemaStoreErrorKind::InvalidJsonPointer, pointer, document_uri));
  return target;
}

// One resolution. Chains of references are followed by turns of the loop, so
// that a long chain costs no stack; only anchors of other documents and
// pointer targets that are references nest (bounded by the chain).
StoreResult<std::optional<CurrentSchema>> run(ReferableValueSchema& given, SchemaPlace place, SchemaSource& store,
                                              ResolutionChain& chain) {
  // Points at the caller's entry until a step gives a result that must not be kept there; from
  // then on it points at the copy in separate, and the caller's entry remains as it was.
  ReferableValueSchema* target = &given;
  std::optional<ReferableValueSchema> separate;  // a copy the work goes on with
  while (true) {
    if (target->is_resolved()) return resolve_reference(*target, place, store);
    // A copy, since the entry it comes from may be overwritten later in this turn.
    const ReferenceSchema reference = *target->as_reference();
    // A link seen before means a cycle. If "#/a" refers to "#/b" and that back to "#/a", the third
    // turn fails to insert its key and ends with no schema. The size limit also stops long chains
    // without a repeat.
    if (chain.followed.size() >= kMaxResolutionLinks || !chain.followed.insert(chain_key(place, reference)).second) {
      return NoSchema();
    }
    const std::string& text = reference.reference;

    if (reference.kind == ReferenceKind::RecursiveRef && text == "#") {
      auto document = recursive_target(place, store);
      if (!document) return platform::unexpected(std::move(document.error()));
      if (*document && (*document)->value_schema) {
        const DocumentSchema& root = **document;
        // The scopes are passed empty and set on the next line, from the place the reference was
        // met in plus the root's base URI.
        CurrentSchema current = current_schema_of_resource(root, root.value_schema, root.node, root.definitions, {},
                                                           place.strict);
        current.scope_uris = prepend_scope_uri(place.scope_uris, root.base_uri());
        if (!reference_siblings_are_semantic(reference.sibling_node)) return std::optional(std::move(current));
        // The all-of is resolved as a temporary, so the caller's entry stays a reference: the same
        // "$recursiveRef" may lead elsewhere under other scopes.
        return resolve_reference(resolved_value_schema(sibling_all_of(reference, current, place.base_uri)), place, store);
      }
    } else if (reference.kind == ReferenceKind::DynamicRef) {
      auto found = dynamic_target(text, place, store);
      if (!found) return platform::unexpected(std::move(found.error()));
      // The work moves to a copy and to the place of the declaring document, while the scopes stay
      // as they are. If no dynamic target is found, the steps below treat the text like that of a
      // plain reference.
      if (*found) {
        carry_onto_table_target((*found)->entry, reference);
        separate = std::move((*found)->entry);
        target = &*separate;
        place = SchemaPlace{(*found)->document->definitions, (*found)->document->base_uri(), place.scope_uris, place.strict};
        continue;
      }
    }

    std::optional<ReferableValueSchema> from_table = lookup_definition(place.definitions, text);
    // The definitions table of the place comes first; the anchors of the base document are asked
    // just when it lacks the text and the text has the form of an anchor.
    if (!from_table && is_anchor_reference(text)) {
      auto document = store.get_schema_document(*place.base_uri);
      if (!document) return platform::unexpected(std::move(document.error()));
      if (*document) from_table = lookup_definition((*document)->anchors, text);
    }
    if (from_table) {
      carry_onto_table_target(*from_table, reference);
      // A plain "$ref" may replace the entry it was read from. The other kinds depend on the
      // scopes, so their result goes into the separate copy. The next turn then either finishes a
      // resolved entry or follows the reference found in the table.
      if (reference.kind == ReferenceKind::Ref) {
        *target = std::move(*from_table);
      } else {
        separate = std::move(*from_table);
        target = &*separate;
      }
      continue;
    }

    StoreResult<std::optional<CurrentSchema>> found = NoSchema();
    // A pointer into the same document ends the run here. Siblings are joined into the schema
    // returned, and the entry stays a reference, so it is looked up again next time.
    if (!text.empty() && text.front() == '#') {
      found = resolve_reference_target(PointerTarget{&*place.base_uri, text, schema_resource_dialect(store, *place.base_uri),
                                                     place.definitions, &place.scope_uris, place.strict},
                                       store, chain);
      if (found && *found) carry_onto_current(**found, reference);
      return found;
    }
    found = other_document_target(reference, place, store, chain);
    if (!found || !*found) return found;

    // The other document's schema, with the reference's siblings carried on.
    CurrentSchema& current = **found;
    ReferableValueSchema outcome = ResolvedSchema{nullptr, nullptr, nullptr};
    if (reference_siblings_are_semantic(reference.sibling_node)) {
      outcome = ResolvedSchema{current.schema_uri, sibling_all_of(reference, current, place.base_uri), current.node};
    } else {
      outcome = ResolvedSchema{current.schema_uri, with_annotations(current.value_schema, reference.annotation_values()),
                               merge_schema_nodes(reference.sibling_node, current.node)};
    }
    // The entry takes along the schema URI but not the base URI, so it is written back just when
    // the two are equal. A target whose base differs would lose it, and its inner references would
    // be read against the wrong one.
    const bool cached = reference.kind == ReferenceKind::Ref && current.schema_uri->href() == current.base_uri->href();
    if (cached) {
      *target = std::move(outcome);
    } else {
      separate = std::move(outcome);
      target = &*separate;
    }
    // The next turn finds a resolved target and finishes it in this place, with the definitions
    // and base of the document it came from.
    place = SchemaPlace{current.definitions, current.base_uri, place.scope_uris, place.strict};
  }
}

}  // namespace

// Runs another resolution on the same chain, so links followed outside count against the nested
// run and a cycle through both is noticed. At the depth limit it gives no schema. The depth is
// lowered again afterwards, so it measures nesting and not the number of runs.
StoreResult<std::optional<CurrentSchema>> resolve_nested(ReferableValueSchema& referable, const SchemaPlace& place,
                                                         SchemaSource& store, ResolutionChain& chain) {
  if (chain.depth >= kMaxNestedRuns) return NoSchema();
  ++chain.depth;
  auto result = run(referable, place, store, chain);
  --chain.depth;
  return result;
}

// Either side may be null, and the other is then given back as it is, null included. With both
// present a value has to meet the two together, and the joined node takes the span of the first.
SchemaNodePtr merge_schema_nodes(const SchemaNodePtr& first, const SchemaNodePtr& second) {
  if (!first) return second;
  if (!second) return first;
  return std::make_shared<const SchemaNode>(SchemaNode::every({*first, *second}, first->span()));
}

// The caller passes schema, node and definitions, which may belong to a part of the document; the
// URIs, the line index and the added scopes come from the document itself.
CurrentSchema current_schema_of_resource(const DocumentSchema& document, ValueSchemaPtr value_schema,
                                         SchemaNodePtr node, SchemaTablePtr definitions, const ScopeUris& scope_uris,
                                         std::optional<bool> strict) {
  return CurrentSchema{std::move(definitions),
                       document.document_uri,
                       document.base_uri(),
                       share_url(document.document->uri),
                       prepend_schema_scope_uris(document, scope_uris),
                       std::move(value_schema),
                       document.document->line_index,
                       std::move(node),
                       strict};
}

// Starts a new chain, so the limits and the cycle check cover one resolution and carry nothing
// over to the next. The entry may be overwritten with its target.
ResolveResult resolve_referable_schema(ReferableValueSchema& referable, const SchemaPlace& place, SchemaSource& store) {
  ResolutionChain chain;
  return run(referable, place, store, chain);
}

// Adds the base URI of the place to the scopes first, so that recursive and dynamic references can
// find anchors in the document the entry stands in. The caller's place is left unchanged.
ResolveResult resolve_referable_at(ReferableValueSchema& referable, const SchemaPlace& place, SchemaSource& store) {
  SchemaPlace scoped = place;
  scoped.scope_uris = prepend_scope_uri(place.scope_uris, place.base_uri);
  return resolve_referable_schema(referable, scoped, store);
}

}  // namespace varno::schema
