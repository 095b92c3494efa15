#include "varno-formatter/format/comment.hpp"

#include "platform/unicode.hpp"
#include "varno-formatter/format/root.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::format {
namespace {

constexpr std::string_view kSchemaMarker = "#:schema ";
constexpr std::string_view kDocumentMarker = "#:varno ";
constexpr std::string_view kValueMarker = "# varno: ";

// Spaces and tabs only: trimming content that does not parse must not make it
// parse (a form feed or a no-break space at its end is not TOML white space),
// or the directive would mean something else once formatted again.
std::string_view trim_toml_white_space(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_ascii_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// A comment that is no directive: one space after the opening "#" (after "#!"
// or a run of "#"), with trailing white space removed.
void write_plain_comment(FormatContext& context, std::string_view text, bool collapse) {
  while (!text.empty() && is_ascii_white_space(text.back())) text.remove_suffix(1);
  std::size_t at = 1;  // past the "#"
  if (at < text.size() && text[at] == '!') {
    ++at;
  } else {
    while (at < text.size() && text[at] == '#') ++at;
  }
  // Most comments already have their one space after the marks, and no run
  // to collapse after it: written as they stand.
  const bool one_space = at < text.size() && text[at] == ' ' &&
                         !(collapse && at + 1 < text.size() && (text[at + 1] == ' ' || text[at + 1] == '\t'));
  if (one_space || at == text.size()) {
    context.write_str(text);
    return;
  }
  context.write_str(text.substr(0, at));
  context.write_str(" ");
  if (text[at] == ' ' || text[at] == '\t') {
    ++at;
    if (collapse) {
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
  }
  context.write_str(text.substr(at));
}

}  // namespace

void format_comment(FormatContext& context, const ast::Comment& comment, bool collapse) {
  const std::string_view text = comment.source_text();
  // Comments inside directive content are written as they stand: laying out
  // a directive nested in a directive again would recurse once per marker.
  if (context.settings().comment_style == config::CommentStyle::Preserve || context.directive_content()) {
    context.write_str(text);
    return;
  }
  if (text.starts_with(kSchemaMarker)) {
    context.write_str(kSchemaMarker);
    context.write_str(platform::trim_white_space(text.substr(kSchemaMarker.size())));
    return;
  }
  if (text.starts_with(kDocumentMarker)) {
    const std::string content = format_directive_content(context, text.substr(kDocumentMarker.size()));
    context.write_str(kDocumentMarker);
    context.write_str(content);
    return;
  }
  if (const auto directive = comment.varno_colon_directive()) {
    const std::string content = format_directive_content(context, directive->content);
    context.write_str(kValueMarker);
    context.write_str(content);
    return;
  }
  write_plain_comment(context, text, collapse);
}

void format_leading_comments(FormatContext& context, std::span<const ast::Comment> comments) {
  if (context.measure_mode()) return;
  bool first = true;
  for (const ast::Comment& comment : comments) {
    context.write_indent();
    format_comment(context, comment, first);
    context.write_line_ending();
    first = false;
  }
}


std::vector<ast::Comment> leading_comments_of(const ast::SyntaxView& node) {
  if (!starts_with_comment(node)) return {};
  return ast::leading_comments(node);
}

void format_dangling_comment_group(FormatContext& context, const ast::DanglingCommentGroup& group) {
  if (context.measure_mode()) return;
  bool first = true;
  for (const ast::Comment comment : group.comments()) {
    if (!first) context.write_line_ending();
    context.write_indent();
    format_comment(context, comment, first);
    first = false;
  }
}

void format_trailing_comment(FormatContext& context, const ast::Comment& comment) {
  if (context.measure_mode()) return;
  context.write_str(context.settings().trailing_comment_space);
  format_comment(context, comment, true);
}

std::string format_directive_content(FormatContext& context, std::string_view content) {
  const bool plain_state = !context.skip_next_indent() && !context.measure_mode();
  if (plain_state) {
    if (const std::string* known = context.known_directive_content(content)) return *known;
  }
  const parser::Parsed parsed = parser::parse(content, lexer::TextStart::Embedded);
  std::string laid_out;
  if (!parsed.errors.empty()) {
    laid_out = std::string(trim_toml_white_space(content));
  } else {
    const ast::Root root(parsed);
    laid_out = context.lay_out_apart(ApartMode::DirectiveContent, [&] { format_root(context, root); });
  }
  // Past the output limit the layout writes nothing, and what it gave is not kept.
  if (plain_state && !context.output_too_large()) context.remember_directive_content(content, laid_out);
  return laid_out;
}

}  // namespace varno::format
