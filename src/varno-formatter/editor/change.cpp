/*
 * Feeds the changes one by one to a single SegmentList made from the source, then joins its pieces
 * into the edited text.
 */
#include "varno-formatter/editor/change.hpp"

#include <type_traits>

#include "varno-formatter/editor/segment_list.hpp"

namespace varno::editor {

std::optional<std::string> apply_changes(std::string_view source, std::vector<Change> changes) {
  SegmentList segments(source);
  for (Change& change : changes) {
    const bool placed = std::visit(
        [&](auto& edit) {
          using Edit = std::decay_t<decltype(edit)>;
          // Prepend and Remove count as placed whatever happens; only Insert and Reorder can
          // report failure.
          if constexpr (std::is_same_v<Edit, Prepend>) {
            segments.prepend(std::move(edit.text));
            return true;
          } else if constexpr (std::is_same_v<Edit, Insert>) {
            return segments.insert(edit.remove, std::move(edit.text), edit.anchor);
          } else if constexpr (std::is_same_v<Edit, Remove>) {
            segments.remove(edit.span);
            return true;
          } else {
            return segments.reorder(edit.items, edit.region);
          }
        },
        change);
    // Earlier edits live only in segments, so returning here discards them all.
    if (!placed) return std::nullopt;
  }
  return segments.join();
}

}  // namespace varno::editor
