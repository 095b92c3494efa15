#include "varno-validator/comment_directive/content.hpp"

#include <string>
#include <utility>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/directive_contents_memo.hpp"
#include "varno-comment-directive-store/directive_schema_store.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document/tree_merge.hpp"
#include "varno-document/tree_to_document.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-validator/validate/document.hpp"

namespace varno::directive {
namespace {

// Directive contents are TOML of this version, whatever the document's is.
constexpr text::TomlVersion kContentVersion = text::TomlVersion::V1_0_0;

// A directive's content may itself end in a "# varno:" comment, which the
// check of that content reads as a directive of its own, and so on for as
// long as the comment goes on. Past this many levels a nested directive reads
// as none, which keeps the work linear in the comment's length and the stack
// small.
constexpr int kMaxNestedReads = 4;
thread_local int nested_reads = 0;

class NestedRead {
 public:
  NestedRead() { ++nested_reads; }
  NestedRead(const NestedRead&) = delete;
  NestedRead& operator=(const NestedRead&) = delete;
  ~NestedRead() { --nested_reads; }
};

// The findings of checking one comment's tree on its own against the kind's
// schema, in the content's own offsets: a fresh run under TOML v1.0.0 with
// the directive schema as the whole schema and no settings of the document's.
// The store does not check strictly, so an object of the schema without
// `additionalProperties` takes keys it does not list.
std::vector<document::Diagnostic> check_against_schema(const document::DocumentTreeTable& tree,
                                                       const schema::DocumentSchemaPtr& schema) {
  schema_store::SchemaContext context;
  context.root_schema = schema;
  context.store = &directive_store::directive_schema_store();
  context.toml_version = kContentVersion;
  std::optional<std::vector<document::Diagnostic>> found = validate::validate_document_tree(tree, context);
  if (!found) return {};
  return std::move(*found);
}

// One read in the offsets of the comments' own contents: each finding with
// the index of the comment it belongs to, counted over both lists.
struct UnplacedRead {
  std::optional<document::DocumentTable> table;
  std::vector<std::pair<std::size_t, document::Diagnostic>> diagnostics;
};

// Reads the comments of both spans, `first`'s first.
UnplacedRead read_unplaced(std::span<const CommentDirectiveText> first, std::span<const CommentDirectiveText> second,
                           DirectiveKind kind) {
  // The kind's schema is loaded on its first read, even of no comments.
  const schema::DocumentSchemaPtr schema = directive_store::get_directive_schema(
      directive_store::directive_schema_store(), directive_schema_uri(kind));
  UnplacedRead result;
  // The trees view their parses and decoded texts, which must outlive the
  // merged tree until it is converted; the first tree receives the others,
  // whose tables stay in their own arenas.
  std::vector<parser::Parsed> parses;
  std::vector<ast::DecodedTextPool> pools;
  std::vector<document_tree::DocumentTree> trees;
  parses.reserve(first.size() + second.size());
  pools.reserve(first.size() + second.size());
  trees.reserve(first.size() + second.size());

  std::size_t index = 0;
  const auto keep = [&](std::vector<document::Diagnostic> found) {
    for (document::Diagnostic& diagnostic : found) result.diagnostics.emplace_back(index, std::move(diagnostic));
  };
  const auto read_one = [&](const CommentDirectiveText& directive) {
    const parser::Parsed& parsed = parses.emplace_back(parser::parse(directive.content, lexer::TextStart::Embedded));
    const ast::Root root(parsed);
    if (!parsed.errors.empty()) {
      std::vector<document::Diagnostic> found;
      for (const lexer::ParseError& error : parsed.errors) document::push_diagnostic(error, found);
      keep(std::move(found));
      return;
    }
    const ast::DecodedTextPool& pool = pools.emplace_back(ast::DecodedTextPool::build(parsed.tape, kContentVersion));
    document_tree::DocumentTree& tree =
        trees.emplace_back(document_tree::into_document_tree(root, kContentVersion, pool));
    std::vector<document::Diagnostic> found;
    if (tree.errors.empty()) {
      found = check_against_schema(*tree.root, schema);
    } else {
      document::document_tree_errors_to_diagnostics(std::move(tree.errors), found);
    }
    keep(std::move(found));

    if (trees.size() == 1) return;
    std::vector<document::DocumentTreeError> clashes =
        document::merge_table(*trees.front().arena, *trees.front().root, std::move(*tree.root));
    if (clashes.empty()) return;
    std::vector<document::Diagnostic> clash_diagnostics;
    document::document_tree_errors_to_diagnostics(std::move(clashes), clash_diagnostics);
    keep(std::move(clash_diagnostics));
  };
  for (const auto directives : {first, second}) {
    for (const CommentDirectiveText& directive : directives) {
      read_one(directive);
      ++index;
    }
  }

  if (!trees.empty()) {
    result.table = document::into_document_table(*trees.front().root, kContentVersion,
                                                 document::IncompleteValues::LeftOut);
  }
  return result;
}

// The read placed in the document: each finding moved by where its comment's
// content starts.
DirectiveContent placed(const UnplacedRead& read, std::span<const CommentDirectiveText> first,
                        std::span<const CommentDirectiveText> second) {
  DirectiveContent result;
  result.table = read.table;
  result.diagnostics.reserve(read.diagnostics.size());
  for (const auto& [index, diagnostic] : read.diagnostics) {
    const CommentDirectiveText& directive = index < first.size() ? first[index] : second[index - first.size()];
    result.diagnostics.push_back(document::shift_diagnostic_span(diagnostic, directive.content_span.start));
  }
  return result;
}

// The reads kept on this thread while a DirectiveReadScope lives, by the
// kind and the comments' texts: the kind's byte, then the texts as
// ast::directive_contents_key gives them.
using KeptReads = ast::DirectiveContentsMemo<struct UnplacedReadsTag, UnplacedRead>;

DirectiveContent read_contents(std::span<const CommentDirectiveText> first,
                               std::span<const CommentDirectiveText> second, DirectiveKind kind) {
  if (nested_reads >= kMaxNestedReads) return {};
  // Only the document's own comments are kept: a nested read stops at a
  // depth that depends on where it starts, not on its text alone.
  const bool keep = nested_reads == 0 && KeptReads::keeps() && !(first.empty() && second.empty());
  const NestedRead nested;
  if (!keep) return placed(read_unplaced(first, second, kind), first, second);
  const char kind_byte = static_cast<char>(kind);
  return placed(KeptReads::find_or_read(ast::directive_contents_key(std::string_view(&kind_byte, 1), {first, second}),
                                        [&] { return read_unplaced(first, second, kind); }),
                first, second);
}

std::span<const CommentDirectiveText> items(const document::DirectiveList& list) {
  if (!list) return {};
  return *list;
}

}  // namespace

DirectiveReadScope::DirectiveReadScope() { KeptReads::enter(); }

DirectiveReadScope::~DirectiveReadScope() { KeptReads::leave(); }

DirectiveContent read_directive_content(std::span<const CommentDirectiveText> directives, DirectiveKind kind) {
  return read_contents(directives, {}, kind);
}

DirectiveContent read_chained_directive_content(const document::DirectiveList& first,
                                                const document::DirectiveList& second, DirectiveKind kind) {
  return read_contents(items(first), items(second), kind);
}

}  // namespace varno::directive
