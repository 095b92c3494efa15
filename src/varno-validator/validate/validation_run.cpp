#include "varno-validator/validate/validation_run.hpp"

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/internal_error.hpp"
#include "platform/mix_hash.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {
namespace {

using platform::mix_hash;

// A key step is known by the hash property maps file keys under, which a
// table's walk has at hand for each of its keys anyway.
std::uint64_t key_step_hash(std::uint64_t parent, std::size_t key_hash) {
  return mix_hash(parent ^ mix_hash(std::uint64_t{key_hash} * 2));
}

std::uint64_t step_hash(std::uint64_t parent, const accessor::Accessor& step) {
  if (step.is_key()) return key_step_hash(parent, schema::StringKeyHash{}(step.key()));
  return mix_hash(parent ^ mix_hash((std::uint64_t{step.index()} << 1) | 1));
}

// The slot of the step after the first `depth`: a path's steps are all in
// place while it stands, so the storage holds at least `depth` of them.
accessor::Accessor& step_slot(std::vector<accessor::Accessor>& storage, std::size_t depth) {
  if (depth < storage.size()) return storage[depth];
  return storage.emplace_back(accessor::AccessorIndex{0});
}

}  // namespace

std::uint64_t ValuePath::child_hash(const accessor::Accessor& step) const { return step_hash(hash_, step); }

ChildPath::ChildPath(const ValuePath& parent, accessor::Accessor step)
    : path_(parent.storage_, parent.depth_ + 1, step_hash(parent.hash_, step)) {
  step_slot(*parent.storage_, parent.depth_) = std::move(step);
}

ChildPath::ChildPath(const ValuePath& parent, accessor::Accessor step, std::size_t key_hash)
    : path_(parent.storage_, parent.depth_ + 1, key_step_hash(parent.hash_, key_hash)) {
  step_slot(*parent.storage_, parent.depth_) = std::move(step);
}

ChildPath::ChildPath(const ValuePath& parent, std::string_view key, std::size_t key_hash)
    : path_(parent.storage_, parent.depth_ + 1, key_step_hash(parent.hash_, key_hash)) {
  step_slot(*parent.storage_, parent.depth_).assign_key(key);
}

std::optional<schema::InProgressEntry> ValidationRun::enter(const CurrentSchema& schema, const ValuePath& path) {
  // The caller holds `schema` while the entry stands, and the context holds
  // the set, so the entry need keep neither alive. Every path of the run
  // grows from its root path one child at a time, and an entry stands only
  // while its value is validated: the entries standing at once lie on the
  // path of the value being walked, so its depth names it.
  const schema::SchemaKeywords* keywords = schema.node ? schema.node->as_keywords() : nullptr;
  if (keywords == nullptr) {
    return schema::enter_value_in_progress_guard(*context_.in_progress, schema.value_schema.get(), path.depth(),
                                                 path.hash());
  }
  // Known by its schema object, which the value schema keeps alive.
  const auto kind = static_cast<std::uint32_t>(schema.value_schema->kind()) + 1;
  return schema::enter_value_in_progress_guard(*context_.in_progress, keywords->source_object.ref().node().raw(),
                                               path.depth(), path.hash(), kind);
}

const platform::Regex* ValidationRun::find_pattern(std::string_view text) {
  auto [at, added] = patterns_at_.try_emplace(text.data());
  PatternAt& known = at->second;
  if (added || known.text != text) known = PatternAt{std::string(text), patterns_.find_or_compile(text)};
  return known.regex;
}

const schema::StringFormats* ValidationRun::string_formats() const {
  return context_.root_schema ? &context_.root_schema->string_formats : nullptr;
}

namespace {

// Compiled patterns kept for every run of the process: the built-in schemas
// are shared between requests, and compiling their patterns again for each
// lint costs more than the rest of a small manifest's validation. The bound
// keeps the patterns of many different schemas from piling up.
constexpr std::size_t kSharedPatternLimit = 4096;

platform::RegexCache& shared_patterns() {
  // Never destroyed: threads of the host may still validate when the process ends.
  static platform::RegexCache* const patterns = new platform::RegexCache;
  return *patterns;
}

}  // namespace

ValidationRun::ValidationRun(SchemaContext& context, const document::DocumentTreeTable& document)
    : context_(context),
      document_(document),
      patterns_(shared_patterns(), kSharedPatternLimit),
      texts_(finding_texts_wanted()) {
  if (context_.resolutions && context_.resolutions->draws_on_thread()) thread_staying_ = &thread_staying();
}

schema::ValueSchemaPtr ValidationRun::kind_schema(const schema::SchemaNodePtr& node, schema::JsonSchemaType type) {
  // Records read from one schema object in one dialect are the same records.
  const schema::SchemaKeywords* keywords = node->as_keywords();
  const void* identity = keywords ? keywords->source_object.ref().node().raw() : static_cast<const void*>(node.get());
  const auto dialect = keywords && keywords->dialect ? static_cast<std::uint8_t>(*keywords->dialect) : std::uint8_t{255};
  const KindSchemaKey key{identity, dialect, type};
  if (auto found = kind_schemas_.find(key); found != kind_schemas_.end()) return found->second.schema;
  schema::SchemaReadContext reading;
  reading.string_formats = string_formats();
  if (const schema::SchemaKeywords* keywords = node->as_keywords()) reading.dialect = keywords->dialect;
  schema::ValueSchemaPtr built = schema::build_kind_schema(*node, type, reading);
  kind_schemas_.emplace(key, KindSchema{node, built});
  return built;
}

void ValidationRun::remember_type_schema_stays(const CurrentSchema& schema, schema::JsonSchemaType type,
                                               OwnFormsTest own_forms) {
  const StayingKey key{schema.node.get(), schema.value_schema.get(), own_forms, type};
  if (key.node == nullptr) return;
  if (recent_staying_.empty()) recent_staying_.resize(kRecentStaying);
  if (thread_staying_ != nullptr && thread_staying_->size() < kMaxThreadStaying && lasting_staying(schema)) {
    thread_staying_->insert(key, schema);
  } else {
    staying_.insert(key, schema);
  }
}

ValidationRun::StayingSet& ValidationRun::thread_staying() {
  // Released with the thread; it holds only shares of process-wide records.
  thread_local StayingSet set;
  return set;
}

std::size_t ValidationRun::thread_staying_count() { return thread_staying().size(); }

bool ValidationRun::lasting_staying(const CurrentSchema& schema) const {
  if (!context_.resolutions || !context_.resolutions->lasting_definitions(schema.definitions.get())) return false;
  for (const auto& [key, built] : kind_schemas_) {
    if (built.schema == schema.value_schema) return false;
  }
  return true;
}

void ValidationRun::StayingSet::insert(const StayingKey& key, const CurrentSchema& schema) {
  if ((kept_.size() + 1) * 2 > table_.size()) grow();
  // One walk along the key's run of slots finds the key or the free slot
  // it goes to.
  const std::size_t mask = table_.size() - 1;
  std::size_t slot = staying_hash(key) & mask;
  for (; table_[slot].node != nullptr; slot = (slot + 1) & mask) {
    if (table_[slot] == key) return;
  }
  table_[slot] = key;
  kept_.push_back(StayingSchema{schema.node, schema.value_schema});
}

void ValidationRun::StayingSet::grow() {
  // Twice the size, and place the held keys again. The first table has room
  // for the keys a manifest of a few kilobytes meets, so that it is never
  // rebuilt there.
  std::vector<StayingKey> grown(table_.empty() ? kFirstStayingSlots : table_.size() * 2);
  const std::size_t mask = grown.size() - 1;
  for (const StayingKey& held : table_) {
    if (held.node == nullptr) continue;
    std::size_t slot = staying_hash(held) & mask;
    while (grown[slot].node != nullptr) slot = (slot + 1) & mask;
    grown[slot] = held;
  }
  table_ = std::move(grown);
  kept_.reserve(table_.size() / 2);
}

namespace {

// The values and keys of the document, counted without recursion.
std::size_t count_values(const document::DocumentTreeTable& root) {
  std::size_t count = 1;
  std::vector<const document::DocumentTreeValue*> pending;
  const auto add_table = [&](const document::DocumentTreeTable& table) {
    for (const document::TableEntry& entry : table.entries) {
      count += 2;
      pending.push_back(&entry.value);
    }
  };
  add_table(root);
  while (!pending.empty()) {
    const document::DocumentTreeValue& value = *pending.back();
    pending.pop_back();
    if (value.is_table()) {
      add_table(value.as_table());
    } else if (value.is_array()) {
      for (const document::DocumentTreeValue& item : value.as_array().values) {
        ++count;
        pending.push_back(&item);
      }
    }
  }
  return count;
}

}  // namespace

void ValidationRun::widen_step_budget() {
  if (!budget_widened_) {
    budget_widened_ = true;
    step_budget_ += kStepsPerValue * static_cast<std::uint64_t>(count_values(document_));
    if (steps_ <= step_budget_) return;
  }
  platform::internal_failure("the schema validation of this document takes too many steps");
}

}  // namespace varno::validate
