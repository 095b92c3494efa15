#include "varno-schema-store/schema/in_progress_set.hpp"

#include <algorithm>

namespace varno::schema {

InProgressGuard::~InProgressGuard() {
  if (set_) set_->leave(identity_.get(), path_key_, facet_);
}

std::optional<InProgressGuard> InProgressSet::try_enter(std::shared_ptr<const void> schema) {
  return enter(std::move(schema), 0, 0);
}

std::optional<InProgressGuard> InProgressSet::try_enter_at_path(std::shared_ptr<const void> schema,
                                                                std::span<const accessor::Accessor> path,
                                                                std::uint32_t facet) {
  const std::size_t number = path_number(path);
  std::optional<InProgressGuard> guard = enter(std::move(schema), number, facet);
  if (!guard) --paths_[number - 1].users;
  return guard;
}

std::size_t InProgressSet::path_number(std::span<const accessor::Accessor> path) {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i].users > 0 && std::ranges::equal(paths_[i].path, path)) {
      ++paths_[i].users;
      return i + 1;
    }
  }
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i].users == 0) {
      paths_[i].path.assign(path.begin(), path.end());
      paths_[i].users = 1;
      return i + 1;
    }
  }
  paths_.push_back(PathUse{{path.begin(), path.end()}, 1});
  return paths_.size();
}

std::optional<InProgressGuard> InProgressSet::enter(std::shared_ptr<const void> schema, std::size_t path_key,
                                                    std::uint32_t facet) {
  const Key key{schema.get(), path_key, facet};
  if (!many_ && few_keys_.size() == kFewKeys) {
    many_keys_.insert(few_keys_.begin(), few_keys_.end());
    few_keys_.clear();
    many_ = true;
  }
  if (many_) {
    if (!many_keys_.insert(key).second) return std::nullopt;
  } else {
    if (std::find(few_keys_.rbegin(), few_keys_.rend(), key) != few_keys_.rend()) return std::nullopt;
    few_keys_.push_back(key);
  }
  return InProgressGuard(shared_from_this(), std::move(schema), path_key, facet);
}

void InProgressSet::leave(const void* schema, std::size_t path_key, std::uint32_t facet) {
  const Key key{schema, path_key, facet};
  if (many_) {
    many_keys_.erase(key);
    if (many_keys_.empty()) many_ = false;
  } else if (const auto found = std::find(few_keys_.rbegin(), few_keys_.rend(), key); found != few_keys_.rend()) {
    // Guards mostly leave in the reverse order of entering: the key is
    // nearly always the last one.
    *found = few_keys_.back();
    few_keys_.pop_back();
  }
  if (path_key > 0 && paths_[path_key - 1].users > 0) --paths_[path_key - 1].users;
}

}  // namespace varno::schema
