#include "async/event_loop.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "async/task.h"

namespace {

// The outermost frame of a spawned task: it owns the task and reports what escapes it.
struct SpawnedTask {
    struct promise_type {
        EventLoop& loop;

        promise_type(EventLoop& owner, Task<void>&) : loop(owner) {
            loop.adopt_task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        ~promise_type() {
            loop.release_task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        SpawnedTask get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            try {
                throw;
            } catch (const std::exception& error) {
                loop.error_stream()
                    << "Task exception was never retrieved: " << error.what() << std::endl;
            } catch (...) {
                loop.error_stream()
                    << "Task exception was never retrieved: unknown exception" << std::endl;
            }
        }
    };
    std::coroutine_handle<promise_type> handle;
};

SpawnedTask run_spawned(EventLoop&, Task<void> task) {
    co_await task;
}

thread_local std::weak_ptr<EventLoop> current_loop;

}  // namespace

EventLoop::EventLoop() : error_stream_(&std::cerr) {}

EventLoop::~EventLoop() {
    {
        std::lock_guard lock(queue_mutex_);
        queue_.clear();
    }
    // Pending tasks are abandoned with the loop; destroying them frees their frames.
    std::vector<void*> abandoned(roots_.begin(), roots_.end());
    for (void* root : abandoned) {
        std::coroutine_handle<>::from_address(root).destroy();
    }
}

std::shared_ptr<EventLoop> EventLoop::current() {
    auto loop = current_loop.lock();
    if (!loop) {
        loop = std::make_shared<EventLoop>();
        current_loop = loop;
    }
    return loop;
}

void EventLoop::spawn(Task<void> task) {
    auto handle = run_spawned(*this, std::move(task)).handle;
    post([handle] { handle.resume(); });
}

void EventLoop::post(Callback callback) {
    std::lock_guard lock(queue_mutex_);
    queue_.push_back(std::move(callback));
}

std::size_t EventLoop::queued() const {
    std::lock_guard lock(queue_mutex_);
    return queue_.size();
}

void EventLoop::run_one_pass() {
    if (in_pass_) {
        throw std::logic_error("a pass is already running (a nested pass was refused)");
    }
    in_pass_ = true;
    struct PassEnd {
        bool& flag;
        ~PassEnd() { flag = false; }
    } pass_end{in_pass_};

    std::size_t count = queued();
    for (; count > 0; --count) {
        Callback callback;
        {
            std::lock_guard lock(queue_mutex_);
            callback = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            callback();
        } catch (const std::exception& error) {
            *error_stream_ << "Exception in callback: " << error.what() << std::endl;
        } catch (...) {
            *error_stream_ << "Exception in callback: unknown exception" << std::endl;
        }
    }
}
