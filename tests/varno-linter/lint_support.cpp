/*
 * Runs the linter on a source text and turns its findings into short strings, code, level and
 * covered text, that tests can compare whole.
 */
#include "lint_support.hpp"

#include <fmt/format.h>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint/root.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::linter::testing {

std::vector<document::Diagnostic> lint(std::string_view source, text::TomlVersion version,
                                       std::optional<config::LintRules> rules) {
  const parser::Parsed parsed = parser::parse(source);
  std::vector<document::Diagnostic> diagnostics;
  // The version reaches only the linter, as parsing takes none; findings come back through
  // `diagnostics`, which the context is given.
  LintContext context{version, rules, source, diagnostics};
  lint_root(ast::Root(parsed), context);
  return diagnostics;
}

std::string describe(std::string_view source, const document::Diagnostic& diagnostic) {
  const auto [start, end] = diagnostic.range;
  std::string covered;
  if (start == end) {
    // The rest of the line before the point, then the mark.
    const std::size_t line_start = source.rfind('\n', start == 0 ? 0 : start - 1);
    // The search starts one before the point, so a point on a line feed still gets its own line.
    // In "a = 1\nb = " a point at 10 finds the feed at 5 and gives `b = ^`.
    const std::size_t from = line_start == std::string_view::npos || start == 0 ? 0 : line_start + 1;
    covered = std::string(source.substr(from, start - from)) + "^";
  } else {
    covered = std::string(source.substr(start, end - start));
  }
  return fmt::format("{} {} `{}`", diagnostic.code, document::diagnostic_level_text(diagnostic.level), covered);
}

// Keeps the order of the findings, so expected lists check order too.
std::vector<std::string> describe_all(std::string_view source, const std::vector<document::Diagnostic>& diagnostics) {
  std::vector<std::string> described;
  for (const auto& diagnostic : diagnostics) described.push_back(describe(source, diagnostic));
  return described;
}

}  // namespace varno::linter::testing
