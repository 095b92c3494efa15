#include "varno-validator/validate/document.hpp"

#include <string_view>
#include <unordered_set>

#include "varno-validator/comment_directive/value.hpp"
#include "varno-validator/validate/validation_run.hpp"
#include "varno-validator/validate/value.hpp"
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

// What a walk gathers: the findings in the order found, and whether any
// validation failed (also with its findings switched off).
struct Gathered {
  std::vector<document::Diagnostic> diagnostics;
  bool failed = false;

  void add(ValidationResult result) {
    if (result.is_success()) return;
    failed = true;
    for (auto& diagnostic : result.failure().diagnostics) diagnostics.push_back(std::move(diagnostic));
  }
  void add(std::vector<document::Diagnostic> found) {
    failed |= !found.empty();
    for (auto& diagnostic : found) diagnostics.push_back(std::move(diagnostic));
  }
};

// Without a schema for the document and without configured sub-schemas,
// validation finds only what needs no schema: the findings of the key and
// value directives and the empty keys. This walk finds just that, in the
// order the tables' validation would, with a stack of its own.
class SchemalessWalk {
 public:
  explicit SchemalessWalk(ValidationRun& run) : run_(run) {}

  Gathered walk(const document::DocumentTreeTable& root) {
    enter_table(root, run_.root_path());
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const std::size_t size = frame.table ? frame.table->entries.size() : frame.array->values.size();
      if (frame.next == size) {
        frames_.pop_back();
        paths_.pop_back();
        continue;
      }
      const std::size_t position = frame.next++;
      const ValuePath& parent = *paths_.back().path;
      if (frame.table) {
        const document::TableEntry& entry = frame.table->entries[position];
        if (entry.key.comment_directives || entry.key.text.empty()) {
          gathered_.add(KeyKind::validate(entry.key, parent, nullptr, run_));
        }
        visit(entry.value, parent, accessor::Accessor(std::string(entry.key.text)));
      } else {
        visit(frame.array->values[position], parent,
              accessor::Accessor(static_cast<accessor::AccessorIndex>(position)));
      }
    }
    return std::move(gathered_);
  }

 private:
  struct Frame {
    const document::DocumentTreeTable* table;
    const document::DocumentTreeArray* array;
    std::size_t next;
  };
  struct PathHolder {
    std::unique_ptr<ChildPath> child;  // none for the root
    const ValuePath* path;
  };

  void enter_table(const document::DocumentTreeTable& table, const ValuePath& path) {
    gathered_.add(directive::read_table_value_directives(table, path.accessors()).diagnostics);
    frames_.push_back({&table, nullptr, 0});
    if (paths_.empty()) paths_.push_back({nullptr, &root_path_});
  }

  void visit(const document::DocumentTreeValue& value, const ValuePath& parent, accessor::Accessor step) {
    if (!value.is_table() && !value.is_array()) {
      const document::DirectiveList* directives = value.comment_directives();
      if (directives && *directives) {
        ChildPath child(parent, std::move(step));
        gathered_.add(validate_value(value, child, nullptr, run_));
      }
      return;
    }
    auto child = std::make_unique<ChildPath>(parent, std::move(step));
    const ValuePath& path = child->path();
    if (value.is_table()) {
      gathered_.add(directive::read_table_value_directives(value.as_table(), path.accessors()).diagnostics);
      frames_.push_back({&value.as_table(), nullptr, 0});
    } else {
      gathered_.add(directive::read_array_value_directives(value.as_array(), path.accessors()).diagnostics);
      frames_.push_back({nullptr, &value.as_array(), 0});
    }
    paths_.push_back({std::move(child), &path});
  }

  ValidationRun& run_;
  ValuePath root_path_ = run_.root_path();
  std::vector<Frame> frames_;
  std::vector<PathHolder> paths_;
  Gathered gathered_;
};

}  // namespace

std::optional<std::vector<document::Diagnostic>> validate_document_tree(const document::DocumentTreeTable& root,
                                                                        SchemaContext& context) {
  std::optional<CurrentSchema> root_schema;
  if (context.root_schema) root_schema = schema::current_schema_of_document(*context.root_schema);
  ValidationRun run(context, root);
  if (!root_schema && !has_sub_schemas(context)) {
    Gathered gathered = SchemalessWalk(run).walk(root);
    if (!gathered.failed) return std::nullopt;
    return without_duplicates(std::move(gathered.diagnostics));
  }
  ValidationResult result = TableKind::validate(root, run.root_path(), root_schema ? &*root_schema : nullptr, run);
  if (result.is_success()) return std::nullopt;
  return without_duplicates(std::move(result.failure().diagnostics));
}

}  // namespace varno::validate
