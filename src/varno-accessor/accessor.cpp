/*
 * Turns path steps into text, compares and hashes them, and copies concrete paths into schema
 * paths. One template builds the text of both kinds of path, and the step's type selects the
 * overload that formats it. Both hash specialisations feed a kind number and both payload fields
 * to one mixing function.
 */
#include "varno-accessor/accessor.hpp"

#include <fmt/format.h>

#include "varno-toml-text/quote.hpp"

namespace varno::accessor {
namespace {

template <class Step>
std::string format_path(std::span<const Step> path) {
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Only a key after the first step gets a dot: key a, index 0, key b give a[0].b, and index 0,
    // key a give [0].a.
    if (i > 0 && path[i].is_key()) text += '.';
    text += format_accessor(path[i]);
  }
  return text;
}

}  // namespace

std::partial_ordering operator<=>(const Accessor& left, const Accessor& right) {
  // A key stores index 0, so without this test index 0 on the left would equal any key on the
  // right. Lists that mix kinds cannot be sorted by this operator: keys a and b are ordered, yet
  // both are unordered against index 0.
  if (left.kind() != right.kind()) return std::partial_ordering::unordered;
  if (left.is_index()) return left.index() <=> right.index();
  return left.key() <=> right.key();
}

std::string format_accessor(const Accessor& accessor) {
  if (accessor.is_key()) return toml_text::to_key_text(accessor.key());
  return fmt::format("[{}]", accessor.index());
}

std::string format_accessor(const SchemaAccessor& accessor) {
  switch (accessor.kind()) {
    case SchemaAccessor::Kind::Key: return toml_text::to_key_text(accessor.key());
    case SchemaAccessor::Kind::Wildcard: return "[*]";
    case SchemaAccessor::Kind::Index: break;
  }
  return fmt::format("[{}]", accessor.index());
}

std::string format_accessors(std::span<const Accessor> path) { return format_path(path); }
std::string format_accessors(std::span<const SchemaAccessor> path) { return format_path(path); }

std::ostream& operator<<(std::ostream& out, const Accessor& accessor) { return out << format_accessor(accessor); }
std::ostream& operator<<(std::ostream& out, const SchemaAccessor& accessor) {
  return out << format_accessor(accessor);
}

std::size_t detail::hash_step(std::uint8_t kind, const std::string& key, AccessorIndex index) noexcept {
  std::size_t hash = std::hash<std::string>{}(key);
  hash ^= index + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  // The empty key and index 0 carry the same payload, so the kind is what sets their hashes apart.
  hash ^= kind + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
  return hash;
}

std::vector<SchemaAccessor> accessors_to_owned(std::span<const Accessor> path) {
  std::vector<SchemaAccessor> owned;
  owned.reserve(path.size());
  for (const Accessor& step : path) {
    if (step.is_key()) {
      owned.emplace_back(step.key());
    } else {
      owned.emplace_back(step.index());
    }
  }
  return owned;
}

}  // namespace varno::accessor

std::size_t std::hash<varno::accessor::Accessor>::operator()(
    const varno::accessor::Accessor& accessor) const noexcept {
  return varno::accessor::detail::hash_step(static_cast<std::uint8_t>(accessor.kind()), accessor.key(),
                                            accessor.index());
}

std::size_t std::hash<varno::accessor::SchemaAccessor>::operator()(
    const varno::accessor::SchemaAccessor& accessor) const noexcept {
  // An index has kind 1 in Accessor but 2 here, so hashes of the two step types must not be mixed
  // in one lookup.
  return varno::accessor::detail::hash_step(static_cast<std::uint8_t>(accessor.kind()), accessor.key(),
                                            accessor.index());
}
