// The awaitable result of one asynchronous BLE operation. The BLE layer completes it; the task
// awaiting it always resumes in a later pass of the event loop, never inside the call that
// completed it, so the code after a co_await never runs in the middle of the layer's own work.
//
// Copies share one result, and every task that awaits it resumes, each once, in the order they
// began to wait: two operations that ask for the same close both hear that it is done. Each gets
// its own copy of the value.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "async/event_loop.h"

template <typename T = void>
class Pending {
    struct Value {
        std::optional<T> value;
        void set(T result) { value.emplace(std::move(result)); }
        T take() const { return *value; }
    };
    struct NoValue {
        void take() {}
    };
    struct State : std::conditional_t<std::is_void_v<T>, NoValue, Value> {
        std::weak_ptr<EventLoop> loop;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

  public:
    // Completions are handed to the given loop. Without a loop nothing could ever resume the
    // awaiting task, so that is refused outright.
    explicit Pending(const std::weak_ptr<EventLoop>& loop) : state_(std::make_shared<State>()) {
        if (loop.expired()) {
            throw std::logic_error("a pending operation needs an event loop to complete on");
        }
        state_->loop = loop;
    }

    template <typename U = T>
    requires(!std::is_void_v<U>) void resolve(U result) {
        if (!state_->done) {
            state_->set(std::move(result));
            finish();
        }
    }
    void resolve() requires std::is_void_v<T> {
        if (!state_->done) {
            finish();
        }
    }
    void reject(std::exception_ptr error) {
        if (!state_->done) {
            state_->error = std::move(error);
            finish();
        }
    }
    // Fails with failure, or succeeds when there is none.
    void settle(std::exception_ptr failure) requires std::is_void_v<T> {
        if (failure) {
            reject(std::move(failure));
        } else {
            resolve();
        }
    }
    bool done() const { return state_->done; }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<State> state;
            std::coroutine_handle<> self;

            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> awaiting) {
                self = awaiting;
                state->waiters.push_back(awaiting);
                if (state->done) {
                    schedule_resume(state, awaiting);
                }
            }
            T await_resume() {
                self = {};
                if (state->error) {
                    std::rethrow_exception(state->error);
                }
                return state->take();
            }
            // A task destroyed while it waits (the loop went away) must not be resumed later.
            ~Awaiter() {
                if (self) {
                    std::erase(state->waiters, self);
                }
            }
        };
        return Awaiter{state_, {}};
    }

  private:
    static void schedule_resume(const std::shared_ptr<State>& state,
                                std::coroutine_handle<> waiter) {
        if (auto loop = state->loop.lock()) {
            loop->post([state, waiter] {
                // Gone when its task was destroyed meanwhile.
                if (std::erase(state->waiters, waiter) > 0) {
                    waiter.resume();
                }
            });
        }
    }
    void finish() {
        state_->done = true;
        for (const std::coroutine_handle<> waiter : state_->waiters) {
            schedule_resume(state_, waiter);
        }
    }

    std::shared_ptr<State> state_;
};
