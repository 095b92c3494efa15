#pragma once
// A parsed text kept together with its source, and lookups of entries by kind
// in tape order, for the tests of the syntax views.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tape_check.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::ast::testing {

struct ParsedText {
  std::unique_ptr<std::string> text;
  parser::Parsed parsed;

  const parser::SyntaxTape& tape() const { return parsed.tape; }

  // The index of the nth (from 0) entry of `kind`, nodes or tokens as asked.
  std::uint32_t find(lexer::SyntaxKind kind, std::uint32_t nth = 0, bool token = false) const {
    for (std::uint32_t i = 0; i < tape().size(); ++i) {
      const parser::TapeEntry& entry = tape().entry(i);
      if (entry.kind == kind && entry.is_token() == token && nth-- == 0) return i;
    }
    ADD_FAILURE() << "no such entry: " << kind;
    return 0;
  }
  std::uint32_t find_token(lexer::SyntaxKind kind, std::uint32_t nth = 0) const { return find(kind, nth, true); }

  std::string_view text_of(std::uint32_t index) const { return tape().source_text(index); }
};

inline ParsedText parse_text(std::string_view source) {
  auto text = std::make_unique<std::string>(source);
  parser::Parsed parsed = parser::parse(*text);
  const auto problems = parser::testing::check_tape(parsed, *text);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return ParsedText{std::move(text), std::move(parsed)};
}

}  // namespace varno::ast::testing
