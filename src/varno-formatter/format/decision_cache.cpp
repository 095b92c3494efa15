#include "varno-formatter/format/decision_cache.hpp"

#include <random>

namespace varno::format {
namespace {

std::uint64_t process_seed() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }();
  return seed;
}

// The finaliser of SplitMix64: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  value ^= value >> 31;
  return value;
}

}  // namespace

std::size_t MultiLineKeyHash::operator()(const MultiLineKey& key) const {
  const std::uint64_t flags = std::uint64_t{key.indent_depth} | std::uint64_t{key.is_array} << 8 |
                              std::uint64_t{key.skip_next_indent} << 9 | std::uint64_t{key.measure_mode} << 10 |
                              std::uint64_t{key.directive_content} << 11;
  const std::uint64_t hash = mix(process_seed() ^ (std::uint64_t{key.start} << 32 | key.end));
  return static_cast<std::size_t>(mix(hash ^ flags));
}

std::size_t DecisionCache::slot_for(const MultiLineKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = MultiLineKeyHash{}(key) & mask;
  while (slots_[at].generation == generation_ && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

std::optional<MultiLineThreshold> DecisionCache::find(const MultiLineKey& key) const {
  if (size_ == 0) return std::nullopt;
  const Slot& slot = slots_[slot_for(key)];
  if (slot.generation != generation_) return std::nullopt;
  return slot.threshold;
}

void DecisionCache::store(const MultiLineKey& key, MultiLineThreshold threshold) {
  if ((size_ + 1) * 2 > slots_.size()) grow();
  Slot& slot = slots_[slot_for(key)];
  if (slot.generation != generation_) ++size_;
  slot = {key, threshold, generation_};
}

void DecisionCache::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const std::uint32_t live = generation_;
  generation_ = 1;
  size_ = 0;
  for (const Slot& slot : old) {
    if (slot.generation == live) store(slot.key, slot.threshold);
  }
}

void DecisionCache::clear() {
  size_ = 0;
  if (++generation_ != 0) return;
  // After four billion clears the generations start again from slots marked free.
  for (Slot& slot : slots_) slot.generation = 0;
  generation_ = 1;
}

std::optional<ContainerFacts> ContainerFactsMemo::find(const parser::SyntaxTape& tape, std::uint32_t index) const {
  if (tape_ != &tape || index >= slot_of_.size()) return std::nullopt;
  const std::uint32_t slot = slot_of_[index];
  if (slot >= facts_.size() || facts_[slot].index != index) return std::nullopt;
  return facts_[slot].facts;
}

void ContainerFactsMemo::store(const parser::SyntaxTape& tape, std::uint32_t index, const ContainerFacts& facts) {
  if (tape_ != &tape) {
    tape_ = &tape;
    facts_.clear();
  }
  if (slot_of_.size() < tape.size()) slot_of_.resize(tape.size());
  slot_of_[index] = static_cast<std::uint32_t>(facts_.size());
  facts_.push_back({index, facts});
}

}  // namespace varno::format
