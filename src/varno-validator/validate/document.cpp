#include "varno-validator/validate/document.hpp"

#include <string_view>
#include <unordered_set>

#include "varno-validator/comment_directive/content.hpp"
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
// order the tables' validation would, with a stack of its own. The path of a
// value is made only when something there is read: most documents hold few
// directives, and most values need none.
class SchemalessWalk {
 public:
  explicit SchemalessWalk(ValidationRun& run) : run_(run) {}

  Gathered walk(const document::DocumentTreeTable& root) {
    frames_.push_back({&root, nullptr, 0, {}, nullptr});
    if (has_directives(root)) {
      gathered_.add(directive::read_table_value_directives(root, top_path().accessors()).diagnostics);
    }
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      const std::size_t size = frame.table ? frame.table->entries.size() : frame.array->values.size();
      if (frame.next == size) {
        frames_.pop_back();
        continue;
      }
      const std::size_t position = frame.next++;
      if (frame.table) {
        const document::TableEntry& entry = frame.table->entries[position];
        if (entry.key.comment_directives || entry.key.text.empty()) {
          gathered_.add(KeyKind::validate(entry.key, top_path(), nullptr, run_));
        }
        visit(entry.value, Step{entry.key.text, 0});
      } else {
        visit(frame.array->values[position], Step{std::nullopt, position});
      }
    }
    return std::move(gathered_);
  }

 private:
  // How a value is reached from its parent: by key text, else by index.
  struct Step {
    std::optional<std::string_view> key;
    std::size_t index;
  };
  struct Frame {
    const document::DocumentTreeTable* table;
    const document::DocumentTreeArray* array;
    std::size_t next;
    Step step;                         // none for the root
    std::unique_ptr<ChildPath> path;   // made when first asked for; the root's is `root_path_`
  };

  static accessor::Accessor accessor_of(const Step& step) {
    if (step.key) return accessor::Accessor(std::string(*step.key));
    return accessor::Accessor(static_cast<accessor::AccessorIndex>(step.index));
  }

  template <class Container>
  static bool has_directives(const Container& container) {
    return container.comment_directives() || container.inner_comment_directives() ||
           container.dangling_comment_directives();
  }

  // The path of the innermost container, made with those of the containers
  // around it that have none yet. Paths share one stack of steps, so they
  // are made outermost first and go innermost first, with their frames.
  const ValuePath& top_path() {
    std::size_t first = frames_.size();
    while (first > 1 && !frames_[first - 1].path) --first;
    for (std::size_t i = first; i < frames_.size(); ++i) {
      frames_[i].path = std::make_unique<ChildPath>(path_at(i - 1), accessor_of(frames_[i].step));
    }
    return path_at(frames_.size() - 1);
  }
  const ValuePath& path_at(std::size_t frame) const {
    return frame == 0 ? root_path_ : frames_[frame].path->path();
  }

  void visit(const document::DocumentTreeValue& value, const Step& step) {
    if (!value.is_table() && !value.is_array()) {
      const document::DirectiveList* directives = value.comment_directives();
      if (directives && *directives) {
        ChildPath child(top_path(), accessor_of(step));
        gathered_.add(validate_value(value, child, nullptr, run_));
      }
      return;
    }
    // Without directive lists a container's directives find nothing.
    if (value.is_table()) {
      const document::DocumentTreeTable& table = value.as_table();
      frames_.push_back({&table, nullptr, 0, step, nullptr});
      if (has_directives(table)) {
        gathered_.add(directive::read_table_value_directives(table, top_path().accessors()).diagnostics);
      }
    } else {
      const document::DocumentTreeArray& array = value.as_array();
      frames_.push_back({nullptr, &array, 0, step, nullptr});
      if (has_directives(array)) {
        gathered_.add(directive::read_array_value_directives(array, top_path().accessors()).diagnostics);
      }
    }
  }

  ValidationRun& run_;
  ValuePath root_path_ = run_.root_path();
  std::vector<Frame> frames_;
  Gathered gathered_;
};

}  // namespace

std::optional<std::vector<document::Diagnostic>> validate_document_tree(const document::DocumentTreeTable& root,
                                                                        SchemaContext& context) {
  // A directive comment may be read at several places, by kinds that can be
  // the same: each text is read once per kind in the run.
  const directive::DirectiveReadScope directive_reads;
  std::optional<CurrentSchema> root_schema;
  if (context.root_schema) root_schema = schema::current_schema_of_document(*context.root_schema);
  ValidationRun run(context, root);
  if (!root_schema && !has_sub_schemas(context)) {
    Gathered gathered = SchemalessWalk(run).walk(root);
    if (!gathered.failed) return std::nullopt;
    return without_duplicates(std::move(gathered.diagnostics));
  }
  // Nothing reads the keys the root's result evaluated.
  const ValidationRun::StatesScope states(run, false);
  ValidationResult result = TableKind::validate(root, run.root_path(), root_schema ? &*root_schema : nullptr, run);
  if (result.is_success()) return std::nullopt;
  return without_duplicates(std::move(result.failure().diagnostics));
}

}  // namespace varno::validate
