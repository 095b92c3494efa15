/*
 * Fills in a document schema record whose root object is a reference. attach_root_reference splits
 * by kind: a Ref is followed at once through the store, and the record takes over the target's
 * fields or the error met on the way; other kinds are wrapped in an all-of and left for later uses
 * to resolve. Both paths consume the reference and write into the caller's record.
 */
#include "varno-schema-store/schema/root_reference.hpp"

#include "varno-schema-store/schema/reference_resolution.hpp"

namespace varno::schema {

namespace {

void resolve_root_ref(DocumentSchema& record, ReferenceSchema reference, SchemaSource& store) {
  // Withdraws the published copy however the resolution ends.
  struct Publication {
    SchemaSource& store;
    const platform::Url& uri;
    ~Publication() { store.withdraw_under_construction(uri); }
  };
  // The store gets a copy, so what is written to the record below does not reach it: a reference
  // leading back here sees the record as it was before resolution.
  store.publish_under_construction(*record.schema_uri, std::make_shared<const DocumentSchema>(record));
  const Publication publication{store, *record.schema_uri};
  ReferableValueSchema root(std::move(reference));
  const SchemaPlace place{record.definitions, record.schema_uri, {}, record.strict};
  auto resolved = resolve_referable_at(root, place, store);
  if (!resolved) {
    record.root_reference_error = std::move(resolved.error());
    return;
  }
  // A reference that leads to no schema is no error; the record keeps the fields it came with.
  if (!*resolved) return;
  const CurrentSchema& current = **resolved;
  record.root_base_uri = current.base_uri;
  record.definitions = current.definitions;
  record.node = current.node;
  record.value_schema = current.value_schema;
}

}  // namespace

void attach_root_reference(DocumentSchema& record, ReferenceSchema reference, const SchemaReadContext& context,
                           SchemaSource& store) {
  if (reference.kind == ReferenceKind::Ref) {
    resolve_root_ref(record, std::move(reference), store);
    return;
  }
  // Resolved at each use against its scope: held in an all-of, without the
  // sibling node, which the all-of carries itself.
  SchemaNodePtr sibling_node = std::move(reference.sibling_node);
  ReferableValueSchema kept(std::move(reference));
  SchemaReadContext without_anchors = context;
  without_anchors.anchors = nullptr;
  without_anchors.dynamic_anchors = nullptr;
  // A node that builds to a Table takes the reference into that table's all-of. Otherwise control
  // falls through with `kept` still unmoved, and the all-of below takes it.
  if (record.node) {
    if (ValueSchemaPtr table = build_kind_schema(*record.node, JsonSchemaType::Object, without_anchors);
        table && table->kind() == ValueSchema::Kind::Table) {
      record.value_schema = value_schema_with_all_of(table, {std::move(kept)});
      return;
    }
  }
  auto schema = std::make_shared<ValueSchema>(ValueSchema::Kind::AllOf);
  AllOfSchema& all_of = *schema->as_mutable<AllOfSchema>();
  std::vector<ReferableValueSchema> members;
  if (sibling_node) {
    members.push_back(ResolvedSchema{
        record.base_uri(),
        std::make_shared<const ValueSchema>(AlwaysSchema{std::nullopt, std::nullopt, sibling_node->span()}), sibling_node});
    all_of.joins_reference_siblings = true;
  }
  members.push_back(std::move(kept));
  all_of.schemas = make_member_list(std::move(members));
  all_of.synthesized = true;
  record.value_schema = std::move(schema);
  record.node = nullptr;
}

}  // namespace varno::schema
