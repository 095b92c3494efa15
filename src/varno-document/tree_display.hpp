#pragma once
// How messages show document tree values: "1", "'text'", "[1, 2]",
// "{ a = 1 }", "null" for a value that could not be made.

#include <string>
#include <string_view>

#include "varno-document/document_tree.hpp"

namespace varno::document {

// Booleans and integers as written in decimal; floats in their shortest
// positional form without an exponent (1.0 shows as "1"; "NaN", "inf",
// "-inf"); strings by `format_string_value`; date-times in their display form;
// arrays as "[{}]" and tables as "{ {} }" with the entries "{} = {}" (keys as
// they are), both joined by ", " and leaving out Incomplete values; Incomplete
// as "null". Deep values are walked without recursion.
std::string format_document_value(const DocumentTreeValue& value);

// A string in the quoting of its kind: a basic string escaped in double
// quotes, a literal string in single quotes, the multi-line forms between three
// quotes with a line feed after the opening ones.
std::string format_string_value(std::string_view text, StringKind kind);

}  // namespace varno::document
