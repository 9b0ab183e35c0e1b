// The awaitable result of one asynchronous BLE operation. The BLE layer completes it; the task
// awaiting it always resumes in a later pass of the event loop, never inside the call that
// completed it, so the code after a co_await never runs in the middle of the layer's own work.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "async/event_loop.h"

template <typename T = void>
class Pending {
    struct Value {
        std::optional<T> value;
        void set(T result) { value.emplace(std::move(result)); }
        T take() { return std::move(*value); }
    };
    struct NoValue {
        void take() {}
    };
    struct State : std::conditional_t<std::is_void_v<T>, NoValue, Value> {
        std::weak_ptr<EventLoop> loop;
        std::exception_ptr error;
        bool done = false;
        std::coroutine_handle<> waiter;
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
    bool done() const { return state_->done; }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<State> state;
            std::coroutine_handle<> self;

            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> awaiting) {
                self = awaiting;
                state->waiter = awaiting;
                if (state->done) {
                    schedule_resume(state);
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
                if (self && state->waiter == self) {
                    state->waiter = {};
                }
            }
        };
        return Awaiter{state_, {}};
    }

  private:
    static void schedule_resume(const std::shared_ptr<State>& state) {
        if (auto loop = state->loop.lock()) {
            loop->post([state] {
                if (auto waiter = std::exchange(state->waiter, {})) {
                    waiter.resume();
                }
            });
        }
    }
    void finish() {
        state_->done = true;
        if (state_->waiter) {
            schedule_resume(state_);
        }
    }

    std::shared_ptr<State> state_;
};
