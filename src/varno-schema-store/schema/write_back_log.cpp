/*
 * Keeps a list of overwritten slots and the references they held, so that the writes can be
 * reversed later. Slots are held weakly, so the log does not keep a schema alive. One mutex guards
 * the list, both for recording and for the moment undo_all takes it over.
 */
#include "varno-schema-store/schema/write_back_log.hpp"

namespace varno::schema {

void WriteBackLog::record(const SchemaCellPtr& cell, ReferenceSchema replaced) {
  std::lock_guard lock(mutex_);
  writes_.push_back({CellWrite{cell}, std::move(replaced)});
}

void WriteBackLog::record(const MemberListPtr& list, std::size_t index, ReferenceSchema replaced) {
  std::lock_guard lock(mutex_);
  writes_.push_back({ListWrite{list, index}, std::move(replaced)});
}

void WriteBackLog::record(const PropertyMapPtr& map, std::string key, ReferenceSchema replaced) {
  std::lock_guard lock(mutex_);
  writes_.push_back({MapWrite{map, std::move(key)}, std::move(replaced)});
}

void WriteBackLog::undo_all() {
  std::vector<Write> writes;
  {
    // Only the swap needs the lock; the restores run without it. A second call finds none of these
    // entries again.
    std::lock_guard lock(mutex_);
    writes.swap(writes_);
  }
  for (Write& write : writes) {
    if (auto* cell_write = std::get_if<CellWrite>(&write.slot)) {
      if (SchemaCellPtr cell = cell_write->cell.lock()) cell->restore(std::move(write.replaced));
    } else if (auto* list_write = std::get_if<ListWrite>(&write.slot)) {
      if (MemberListPtr list = list_write->list.lock()) list->restore(list_write->index, std::move(write.replaced));
    } else if (auto* map_write = std::get_if<MapWrite>(&write.slot)) {
      if (PropertyMapPtr map = map_write->map.lock()) map->restore(map_write->key, std::move(write.replaced));
    }
  }
}

}  // namespace varno::schema
