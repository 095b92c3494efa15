#include "varno-schema-store/schema/in_progress_set.hpp"

#include <algorithm>

namespace varno::schema {

InProgressGuard::~InProgressGuard() {
  if (set_) set_->leave(identity_.get(), path_key_, facet_);
}

std::optional<InProgressGuard> InProgressSet::try_enter(std::shared_ptr<const void> schema) {
  std::lock_guard lock(mutex_);
  return enter(std::move(schema), 0, 0);
}

std::optional<InProgressGuard> InProgressSet::try_enter_at_path(std::shared_ptr<const void> schema,
                                                                std::span<const accessor::Accessor> path,
                                                                std::uint32_t facet) {
  std::lock_guard lock(mutex_);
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
  if (!keys_.insert(Key{schema.get(), path_key, facet}).second) return std::nullopt;
  return InProgressGuard(shared_from_this(), std::move(schema), path_key, facet);
}

void InProgressSet::leave(const void* schema, std::size_t path_key, std::uint32_t facet) {
  std::lock_guard lock(mutex_);
  keys_.erase(Key{schema, path_key, facet});
  if (path_key > 0 && paths_[path_key - 1].users > 0) --paths_[path_key - 1].users;
}

}  // namespace varno::schema
