#pragma once
// Test support: every step of the syntax views over every node of a parsed
// text, for the corpus test and the fuzz target.

#include <string>
#include <string_view>
#include <vector>

namespace varno::ast::testing {

// Runs every view step over every node of the parse of `text`. The problems
// found, one line each: pair steps that miss or repeat an item of a group.
// Internal failures propagate as exceptions.
std::vector<std::string> walk_views(std::string_view text);

}  // namespace varno::ast::testing
