#include "varno-ast-syntax/comment_directive.hpp"

#include <filesystem>
#include <system_error>

#include "platform/unicode.hpp"

namespace varno::ast {
namespace {

constexpr std::string_view kDocumentMarker = "#:varno ";
constexpr std::string_view kColonMarker = "varno:";
constexpr std::string_view kSchemaMarker = "#:schema ";
constexpr std::string_view kFileScheme = "file://";

// The offset of the first character at or after `from` that is not white space.
std::size_t skip_white_space(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    const platform::DecodedCharacter c = platform::decode_utf8(text, from);
    if (!c.well_formed || !platform::is_white_space(c.code_point)) break;
    from += c.length;
  }
  return from;
}

// The offset one past the last character before `to` that is not white space.
std::size_t trim_white_space_end(std::string_view text, std::size_t from, std::size_t to) {
  // A byte below 0x80 is a character of its own wherever it stands, so a text
  // that ends in one is trimmed from the back without decoding what comes
  // before; only a non-ASCII byte in the trailing run needs the forward read.
  for (std::size_t back = to; back > from; --back) {
    const auto byte = static_cast<unsigned char>(text[back - 1]);
    if (byte >= 0x80) break;
    if (!platform::is_white_space(byte)) return back;
  }
  std::size_t end = to;
  std::size_t at = from;
  while (at < to) {  // forwards, so that multi-byte characters are read whole
    const platform::DecodedCharacter c = platform::decode_utf8(text, at);
    at += c.length;
    if (!c.well_formed || !platform::is_white_space(c.code_point)) end = at;
  }
  return end > from ? end : from;
}

std::uint32_t offset(std::size_t value) { return static_cast<std::uint32_t>(value); }

// "file://" followed by ".", "..", "./..." or "../..." (the fragment aside).
bool is_relative_file_url(std::string_view text) {
  if (!text.starts_with(kFileScheme)) return false;
  std::string_view path = text.substr(kFileScheme.size());
  path = path.substr(0, path.find('#'));
  return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

std::optional<std::filesystem::path> parent_directory(std::string_view source_path) {
  std::filesystem::path parent = std::filesystem::path(source_path).parent_path();
  if (parent.empty()) return std::nullopt;
  return parent;
}

// The URL of the schema text `url` written in a document at `source_path`; the
// text itself when it makes no URL.
std::variant<platform::Url, std::string> schema_url(std::string_view url, std::optional<std::string_view> source_path) {
  if (!source_path) {
    if (auto parsed = platform::Url::parse(url)) return std::move(*parsed);
    return std::string(url);
  }
  if (is_relative_file_url(url)) {
    const auto parent = parent_directory(*source_path);
    if (!parent) return std::string(url);
    const auto directory = platform::Url::from_directory_path(parent->string());
    if (!directory) return std::string(url);
    if (auto resolved = directory->resolve(url.substr(kFileScheme.size()))) return std::move(*resolved);
    return std::string(url);
  }
  if (auto parsed = platform::Url::parse(url)) return std::move(*parsed);
  // An empty text names no file; joining it would name the document's directory.
  if (url.empty()) return std::string(url);

  std::filesystem::path path(url);
  if (!url.starts_with('/')) {
    const auto parent = parent_directory(*source_path);
    if (parent) path = *parent / path;
  }
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  if (!error) path = std::move(canonical);  // a missing file keeps the joined path
  if (auto file = platform::Url::from_file_path(path.string())) return std::move(*file);
  return std::string(url);
}

}  // namespace

std::optional<CommentDirectiveText> match_varno_directive(std::string_view comment, std::uint32_t start) {
  if (!comment.starts_with(kDocumentMarker)) return std::nullopt;
  return CommentDirectiveText{
      std::string(comment.substr(kDocumentMarker.size())),
      {start + 1, start + offset(kDocumentMarker.size() - 1)},
      {start + offset(kDocumentMarker.size()), start + offset(comment.size())},
  };
}

std::optional<CommentDirectiveText> match_varno_colon_directive(std::string_view comment, std::uint32_t start) {
  if (!comment.starts_with('#')) return std::nullopt;
  const std::size_t marker = skip_white_space(comment, 1);
  if (marker >= comment.size()) return std::nullopt;
  if (!comment.substr(marker).starts_with(kColonMarker)) return std::nullopt;
  const std::size_t content = marker + kColonMarker.size();
  return CommentDirectiveText{
      std::string(comment.substr(content)),
      {start + offset(marker), start + offset(content)},
      {start + offset(content), start + offset(comment.size())},
  };
}

bool may_hold_varno_colon_directive(std::string_view source) {
  return source.find(kColonMarker) != std::string_view::npos;
}

std::optional<SchemaDirectiveUrl> match_schema_directive(std::string_view comment, std::uint32_t start,
                                                         std::optional<std::string_view> source_path) {
  if (!comment.starts_with(kSchemaMarker)) return std::nullopt;
  const std::size_t first = skip_white_space(comment, kSchemaMarker.size());
  const std::size_t last = trim_white_space_end(comment, first, comment.size());
  const std::string_view url = comment.substr(first, last - first);
  return SchemaDirectiveUrl{
      schema_url(url, source_path),
      {start + 1, start + offset(kSchemaMarker.size() - 1)},
      {start + offset(first), start + offset(last)},
  };
}

std::string directive_contents_key(std::string_view prefix,
                                   std::initializer_list<std::span<const CommentDirectiveText>> lists) {
  std::size_t size = prefix.size();
  for (const auto list : lists) {
    for (const CommentDirectiveText& directive : list) size += sizeof(std::uint64_t) + directive.content.size();
  }
  std::string key;
  key.reserve(size);
  key.append(prefix);
  for (const auto list : lists) {
    for (const CommentDirectiveText& directive : list) {
      const std::uint64_t length = directive.content.size();
      key.append(reinterpret_cast<const char*>(&length), sizeof(length));
      key.append(directive.content);
    }
  }
  return key;
}

}  // namespace varno::ast
