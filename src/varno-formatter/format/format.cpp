#include "varno-formatter/format/format.hpp"

#include "varno-formatter/format/format_context.hpp"
#include "varno-formatter/format/root.hpp"

namespace varno::format {

std::string format_document(const ast::Root& root, const config::FormatRules& rules, text::TomlVersion version,
                            bool source_has_crlf) {
  FormatContext context(rules, version, source_has_crlf);
  const std::size_t source_size = root.tape().source().size();
  context.reserve_output(source_size + source_size / 8);
  format_root(context, root);
  return context.finish();
}

}  // namespace varno::format
