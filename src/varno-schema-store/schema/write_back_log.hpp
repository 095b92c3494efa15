#pragma once
// The resolutions a store wrote into shared slots, with the references they
// replaced. A resolution can make a schema hold itself (a table whose property
// refers back to the table), which reference counting never frees; putting
// the references back when the store is released breaks every such cycle.
// A slot left in reference form is as valid as before: it resolves again on
// its next use.

#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

class WriteBackLog {
 public:
  WriteBackLog() = default;
  WriteBackLog(const WriteBackLog&) = delete;
  WriteBackLog& operator=(const WriteBackLog&) = delete;

  void record(const SchemaCellPtr& cell, ReferenceSchema replaced);
  void record(const MemberListPtr& list, std::size_t index, ReferenceSchema replaced);
  void record(const PropertyMapPtr& map, std::string key, ReferenceSchema replaced);

  // Puts every recorded reference back into its slot, when the slot still
  // exists.
  void undo_all();

 private:
  struct CellWrite {
    std::weak_ptr<SchemaCell> cell;
  };
  struct ListWrite {
    std::weak_ptr<MemberList> list;
    std::size_t index;
  };
  struct MapWrite {
    std::weak_ptr<PropertyMap> map;
    std::string key;
  };
  struct Write {
    std::variant<CellWrite, ListWrite, MapWrite> slot;
    ReferenceSchema replaced;
  };

  std::mutex mutex_;
  std::vector<Write> writes_;
};

}  // namespace varno::schema
