/*
 * Callbacks from other threads and from the loop's own thread go into one mutex-guarded queue, and
 * run_one_pass takes them off and runs them on the thread that calls it. A spawned task becomes a
 * coroutine frame that registers itself in the loop's roots and is first resumed by a posted
 * callback. Its destruction takes it out again, whether it finished or the loop's destructor ended
 * it. Posters share the queue but not the loop, so the closed flag tells them that it is gone.
 */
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
        // Not suspending here lets the finished frame destroy itself, which runs the promise's
        // destructor and so releases the root.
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

// The unnamed loop is used: the promise's constructor receives the coroutine's arguments. The task
// is taken by value so that it lives in this frame.
SpawnedTask run_spawned(EventLoop&, Task<void> task) {
    co_await task;
}

thread_local std::weak_ptr<EventLoop> current_loop;

}  // namespace

// The ready queue. Threads that post from outside hold it, not the loop; it is closed when the
// loop goes.
struct EventLoop::Inbox {
    std::mutex mutex;
    std::deque<Callback> queue;
    bool closed = false;

    void post(Callback callback) {
        std::unique_lock lock(mutex);
        if (!closed) {
            queue.push_back(std::move(callback));
            return;
        }
        lock.unlock();
        callback = nullptr;  // what it holds is let go without the lock held
    }
};

void EventLoop::Poster::post(Callback callback) const {
    inbox_->post(std::move(callback));
}

EventLoop::EventLoop() : inbox_(std::make_shared<Inbox>()), error_stream_(&std::cerr) {}

EventLoop::~EventLoop() {
    std::deque<Callback> abandoned_callbacks;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->closed = true;
        // Swapped out so that the callbacks are destroyed without the lock: something they hold
        // may post to this queue as it goes.
        abandoned_callbacks.swap(inbox_->queue);
    }
    abandoned_callbacks.clear();
    // Pending tasks are abandoned with the loop; destroying them frees their frames.
    std::vector<void*> abandoned(roots_.begin(), roots_.end());
    // A copy is walked because each destroy calls release_task, which erases from roots_.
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
    inbox_->post(std::move(callback));
}

std::size_t EventLoop::queued() const {
    std::lock_guard lock(inbox_->mutex);
    return inbox_->queue.size();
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

    // Fixed at the start: with 3 queued, a callback that posts a fourth leaves it for the next
    // pass.
    std::size_t count = queued();
    for (; count > 0; --count) {
        Callback callback;
        {
            // The lock covers only the removal, so the callback itself can post.
            std::lock_guard lock(inbox_->mutex);
            callback = std::move(inbox_->queue.front());
            inbox_->queue.pop_front();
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
