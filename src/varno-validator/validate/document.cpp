#include "varno-validator/validate/document.hpp"

#include <string_view>
#include <unordered_set>

#include "varno-validator/validate/validation_run.hpp"
#include "varno-validator/validate/value_kinds.hpp"

namespace varno::validate {
namespace {

// Diagnostics are the same finding when their range, code and message are.
struct FindingKey {
  const document::Diagnostic* diagnostic;

  friend bool operator==(const FindingKey& a, const FindingKey& b) {
    return a.diagnostic->range == b.diagnostic->range && a.diagnostic->code == b.diagnostic->code &&
           a.diagnostic->message == b.diagnostic->message;
  }
};

struct FindingKeyHash {
  std::size_t operator()(const FindingKey& key) const {
    const document::Diagnostic& d = *key.diagnostic;
    std::size_t hash = std::hash<std::string_view>{}(d.message);
    hash ^= std::hash<std::string_view>{}(d.code) * 0x9e3779b97f4a7c15ULL;
    hash ^= (std::size_t{d.range.start} << 32 | d.range.end) * 0xbf58476d1ce4e5b9ULL;
    return hash;
  }
};

std::vector<document::Diagnostic> without_duplicates(std::vector<document::Diagnostic> diagnostics) {
  std::vector<document::Diagnostic> unique;
  unique.reserve(diagnostics.size());
  std::unordered_set<FindingKey, FindingKeyHash> seen;
  seen.reserve(diagnostics.size());
  // The keys point into `unique`, which never grows past its reservation.
  for (document::Diagnostic& diagnostic : diagnostics) {
    if (seen.contains(FindingKey{&diagnostic})) continue;
    unique.push_back(std::move(diagnostic));
    seen.insert(FindingKey{&unique.back()});
  }
  return unique;
}

}  // namespace

std::optional<std::vector<document::Diagnostic>> validate_document_tree(const document::DocumentTreeTable& root,
                                                                        SchemaContext& context) {
  std::optional<CurrentSchema> root_schema;
  if (context.root_schema) root_schema = current_schema_of_document(*context.root_schema);
  ValidationRun run(context);
  ValidationResult result = TableKind::validate(root, run.root_path(), root_schema ? &*root_schema : nullptr, run);
  if (result.is_success()) return std::nullopt;
  return without_duplicates(std::move(result.failure().diagnostics));
}

}  // namespace varno::validate
