#pragma once
// The one schema store of the process through which the built-in schemas of
// comment directives are loaded: made on first use, shared by every directive
// read on every thread, and never destroyed (a thread may still read through
// it while the process exits). Only built-in `varno` texts are asked of it, so
// it never reaches its cache or the network; each schema is read once and
// then served from its registry, which the store guards itself.

#include "platform/url.hpp"
#include "varno-schema-store/schema/document_schema.hpp"
#include "varno-schema-store/schema_store.hpp"

namespace varno::directive_store {

// Made with the environment's cache options and strictness off, so that a
// directive schema's object without `additionalProperties` takes keys it does
// not list.
schema_store::SchemaStore& directive_schema_store();

// The document schema of a built-in directive schema; a URI the store cannot
// load or does not know is an internal failure, as no input can name one.
schema::DocumentSchemaPtr get_directive_schema(schema_store::SchemaStore& store, const platform::Url& uri);

}  // namespace varno::directive_store
