#include "platform/stack_room.hpp"

#include <pthread.h>

#include <cstdint>

#include "platform/internal_error.hpp"

namespace varno::platform {
namespace {

// Each fresh stack: address space only, until the walk touches it.
constexpr std::size_t kFreshStackSize = std::size_t{64} * 1024 * 1024;
// How many fresh stacks one walk may stack on top of each other.
constexpr int kMaxMoves = 8;

// This thread's stack, looked up once per thread.
thread_local StackRange stack_range;
thread_local bool stack_range_known = false;
// The moves made by the walks that led to this thread.
thread_local int moves_below = 0;

StackRange find_stack_range() {
  pthread_attr_t attributes;
  void* address = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
  }
  const auto low = reinterpret_cast<std::uintptr_t>(address);
  return address != nullptr ? StackRange{low, low + size} : StackRange{};
}

struct FreshStackCall {
  void (*work)(void*);
  void* context;
  int moves;
  std::exception_ptr failure;
};

void* run_fresh_stack_call(void* argument) {
  FreshStackCall& call = *static_cast<FreshStackCall*>(argument);
  moves_below = call.moves;
  try {
    call.work(call.context);
  } catch (...) {
    call.failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

StackRange this_thread_stack() {
  if (!stack_range_known) {
    stack_range = find_stack_range();
    stack_range_known = true;
  }
  return stack_range;
}

std::size_t stack_left() {
  const std::uintptr_t low = this_thread_stack().low;
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return here > low ? here - low : 0;
}

void run_on_fresh_stack(void (*work)(void*), void* context) {
  if (moves_below >= kMaxMoves) internal_failure("the input nests too deeply");
  FreshStackCall call{work, context, moves_below + 1, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kFreshStackSize);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, run_fresh_stack_call, &call);
  pthread_attr_destroy(&attributes);
  if (started != 0) internal_failure("no thread could be started for a deep walk");
  pthread_join(thread, nullptr);
  if (call.failure) std::rethrow_exception(call.failure);
}

}  // namespace varno::platform
