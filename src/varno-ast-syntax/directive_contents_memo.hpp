#pragma once
// What a reader of directive comments keeps of its reads on one thread. A
// read that depends on nothing but the comments' contents is kept under the
// key directive_contents_key gives them (comment_directive.hpp), while the
// reader's scope is entered, and given again for the same key: a document
// often repeats one directive at many places. Scopes may nest; what was kept
// goes when the outermost is left. Outside a scope nothing is kept.

#include <string>
#include <unordered_map>
#include <utility>

namespace varno::ast {

// `Tag` names the reader, so that two readers whose reads are of one type
// keep them apart.
template <class Tag, class Read>
class DirectiveContentsMemo {
 public:
  static void enter() { ++state().scopes; }
  static void leave() {
    if (--state().scopes == 0) state().kept = {};
  }
  // Whether a scope is entered on this thread, so that reads are kept.
  static bool keeps() { return state().scopes > 0; }

  // The read kept under `key`, made by `read()` when there is none yet.
  // Only while keeps().
  template <class MakeRead>
  static const Read& find_or_read(std::string key, MakeRead read) {
    auto& kept = state().kept;
    auto found = kept.find(key);
    if (found == kept.end()) found = kept.emplace(std::move(key), read()).first;
    return found->second;
  }

 private:
  struct State {
    int scopes = 0;
    std::unordered_map<std::string, Read> kept;
  };
  static State& state() {
    thread_local State held;
    return held;
  }
};

}  // namespace varno::ast
