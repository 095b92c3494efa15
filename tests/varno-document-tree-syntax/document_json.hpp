#pragma once
// A plain document printed as JSON with typed scalars, for golden tests:
// {"type": "integer", "value": "1"}. Tables keep their entry order; the types
// are "string", "integer", "float", "bool", "datetime", "datetime-local",
// "date-local" and "time-local".

#include <string>

#include "varno-document/document_value.hpp"

namespace varno::document_tree::testing {

std::string document_json(const document::DocumentTable& table);

}  // namespace varno::document_tree::testing
