#pragma once
// The two calling roads of the text functions. Both read the arguments on the
// JavaScript thread and throw a failure to read them at once. The synchronous
// road runs the request on the calling thread and returns the result object; the
// Promise road queues it as a Node-API work item on the host's pool and settles
// the Promise in the completion step. No C++ exception crosses into the host:
// an internal failure becomes an `Error` with code "GenericFailure".

#include <node_api.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "binding/binding_error.hpp"
#include "binding/host_error.hpp"
#include "binding/host_options.hpp"
#include "binding/host_value.hpp"
#include "binding/options.hpp"

namespace varno::binding {

struct CallArguments {
  std::string source;
  std::string path;
  std::optional<Options> options;
};

// Source text, file path and options; missing arguments read as `undefined`.
// index.js may pass the options' `config`, already fetched, as a fourth
// argument and their `overrideConfig` as a fifth (the options are then an
// object or primitive, neither `undefined` nor `null`): what Node-API would
// fetch again at a higher cost. With four arguments and a `config` that is no
// object, index.js found `overrideConfig` `undefined`; after an object
// `config` it is fetched here. Arguments after the fifth are ignored.
HostResult<CallArguments> read_call_arguments(napi_env env, napi_callback_info info);

// The message of an exception that reached the boundary.
BindingError exception_error(std::exception_ptr exception);

// Runs `step` and turns any exception it lets out into a "GenericFailure" error.
template <class Step>
auto guarded(Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (...) {
    return platform::unexpected(exception_error(std::current_exception()));
  }
}

// A request kind: `Output`, `run` (the compute task, which may take the
// arguments' texts over) and `to_host` (the raw result that index.js turns into
// the result object).
template <class Request>
napi_value run_sync(napi_env env, napi_callback_info info) {
  auto result = guarded([&]() -> HostResult<napi_value> {
    auto arguments = read_call_arguments(env, info);
    if (!arguments) return platform::unexpected(std::move(arguments).error());
    auto output = Request::run(*arguments);
    if (!output) return platform::unexpected(std::move(output).error());
    return Request::to_host(env, *output);
  });
  if (result) return *result;
  throw_host_error(env, result.error());
  return nullptr;
}

template <class Request>
class PromiseWork {
 public:
  static napi_value start(napi_env env, napi_callback_info info) {
    auto promise = guarded([&]() -> HostResult<napi_value> {
      auto arguments = read_call_arguments(env, info);
      if (!arguments) return platform::unexpected(std::move(arguments).error());
      return queue(env, std::move(*arguments));
    });
    if (promise) return *promise;
    throw_host_error(env, promise.error());
    return nullptr;
  }

 private:
  explicit PromiseWork(CallArguments arguments) : arguments_(std::move(arguments)) {}

  static HostResult<napi_value> queue(napi_env env, CallArguments arguments) {
    napi_value resource_name = nullptr;
    if (const napi_status status = napi_get_undefined(env, &resource_name); status != napi_ok) {
      return platform::unexpected(status_error(status, "Failed to get undefined"));
    }
    auto work = std::unique_ptr<PromiseWork>(new PromiseWork(std::move(arguments)));
    napi_value promise = nullptr;
    if (const napi_status status = napi_create_promise(env, &work->deferred_, &promise);
        status != napi_ok) {
      return platform::unexpected(status_error(status, "Failed to create a promise"));
    }
    napi_status status = napi_create_async_work(env, promise, resource_name, &execute, &complete,
                                                work.get(), &work->work_);
    if (status == napi_ok) {
      status = napi_queue_async_work(env, work->work_);
      if (status != napi_ok) napi_delete_async_work(env, work->work_);
    }
    if (status != napi_ok) {
      BindingError error = status_error(status, "Failed to queue a work item");
      // Settling the unused Promise releases its deferred handle.
      if (napi_value host_error = create_host_error(env, error)) {
        napi_reject_deferred(env, work->deferred_, host_error);
      }
      return platform::unexpected(std::move(error));
    }
    work.release();  // owned by the work item until its completion step
    return promise;
  }

  // On a pool thread: no host value is touched.
  static void execute(napi_env /*env*/, void* data) {
    auto* work = static_cast<PromiseWork*>(data);
    work->output_ = guarded([&] { return Request::run(work->arguments_); });
  }

  // On the JavaScript thread, once per work item.
  static void complete(napi_env env, napi_status status, void* data) {
    const std::unique_ptr<PromiseWork> work(static_cast<PromiseWork*>(data));
    if (status == napi_cancelled) {
      work->reject(env, BindingError{kCancelled, "AbortError"}, "Reject AbortError failed");
    } else if (status != napi_ok) {
      work->reject(env, status_error(status, ""), "Reject promise failed");
    } else if (!work->output_->has_value()) {
      work->reject(env, work->output_->error(), "Reject promise failed");
    } else {
      auto result = guarded([&] { return Request::to_host(env, work->output_->value()); });
      if (result) {
        work->resolve(env, *result);
      } else {
        work->reject(env, result.error(), "Reject promise failed");
      }
    }
    if (napi_delete_async_work(env, work->work_) != napi_ok) {
      napi_throw_error(env, nullptr, "Delete async work failed");
    }
  }

  void resolve(napi_env env, napi_value value) {
    if (napi_resolve_deferred(env, deferred_, value) != napi_ok) {
      raise(env, "Resolve promise failed");
    }
  }

  void reject(napi_env env, const BindingError& error, const char* failure) {
    napi_value host_error = create_host_error(env, error);
    if (host_error == nullptr || napi_reject_deferred(env, deferred_, host_error) != napi_ok) {
      raise(env, failure);
    }
  }

  // A settling call failed: tell the host, unless it already has an exception
  // pending or cannot run JavaScript.
  static void raise(napi_env env, const char* message) {
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) != napi_ok || pending) return;
    napi_throw_error(env, nullptr, message);
  }

  CallArguments arguments_;
  napi_deferred deferred_ = nullptr;
  napi_async_work work_ = nullptr;
  std::optional<platform::Expected<typename Request::Output, BindingError>> output_;
};

}  // namespace varno::binding
