#pragma once
// Room on the machine stack for walks whose depth the input decides and that
// are too intricate to turn into loops over an explicit stack (the validator's
// mutual recursion between tables, arrays, keys and schema combinators).
//
// Such a walk calls `with_stack_room` at each level. While the calling thread
// has enough stack left, the work runs right there; when it is close to the
// end, the work moves to a fresh thread with a large stack and the caller
// waits for it. The fresh stack is only reserved address space until pages
// are touched, so a shallow walk costs one comparison per level and a deep one
// a thread start every few thousand levels. Past a fixed number of such moves
// the walk ends as an internal failure rather than growing without end.

#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace varno::platform {

// Bytes of stack left below the caller's frame on this thread.
std::size_t stack_left();

// Runs `work(context)` on a new thread with a large stack, waits for it and
// rethrows what it threw. Past the limit of nested moves it is the internal
// failure "the input nests too deeply".
void run_on_fresh_stack(void (*work)(void*), void* context);

// The least stack a level may need before it calls on: what one level of the
// deepest walk uses between two calls of `with_stack_room`, with room to spare.
#ifdef __SANITIZE_ADDRESS__
inline constexpr std::size_t kStackRedZone = 512 * 1024;
#else
inline constexpr std::size_t kStackRedZone = 128 * 1024;
#endif

// Calls `work()` and gives its result, on this thread's stack while it has
// room, else on a fresh one.
template <class Work>
auto with_stack_room(Work&& work) -> std::invoke_result_t<Work&> {
  using Result = std::invoke_result_t<Work&>;
  if (stack_left() >= kStackRedZone) return work();
  struct Call {
    Work& work;
    std::optional<Result> result;
  } call{work, std::nullopt};
  run_on_fresh_stack([](void* context) {
    Call& inner = *static_cast<Call*>(context);
    inner.result.emplace(inner.work());
  }, &call);
  return std::move(*call.result);
}

}  // namespace varno::platform
