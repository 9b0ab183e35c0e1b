// A lazily started coroutine task. Awaiting it starts it; its result or its exception comes back
// through co_await, so a failure deep in an operation reaches the code that guards it.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace task_detail {

struct PromiseBase {
    // Who to resume when this coroutine ends; empty until the task is awaited.
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }

    // Suspending at the end keeps the frame, with its value or error, until the owning Task
    // destroys it.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        // Handing back the awaiting coroutine transfers control to it directly, so a chain of
        // finishing tasks does not deepen the stack. With nobody waiting, the no-op coroutine
        // returns control to whoever resumed this one.
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            auto next = done.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { error = std::current_exception(); }
    void rethrow_if_failed() const {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    // The error is checked first because a failed task has no value to dereference. The value is
    // moved out, so it can be taken only once.
    T take() {
        rethrow_if_failed();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    void return_void() noexcept {}
    void take() const { rethrow_if_failed(); }
};

}  // namespace task_detail

template <typename T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : task_detail::Promise<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    // The awaiter borrows the handle without owning it, so the Task must outlive the co_await.
    auto operator co_await() noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                // Set before the task starts, since it may run to its end without suspending and
                // then needs to know whom to resume.
                handle.promise().continuation = awaiting;
                return handle;
            }
            T await_resume() { return handle.promise().take(); }
        };
        return Awaiter{handle_};
    }

  private:
    explicit Task(Handle handle) : handle_(handle) {}
    void destroy() {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    Handle handle_;
};

// A task run for what it does, with its result let go: for spawning one that has a result.
template <typename T>
Task<> without_result(Task<T> task) {
    // The value is dropped, but an exception still passes on to whoever awaits this wrapper.
    co_await task;
}
