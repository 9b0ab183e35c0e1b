// The program's own asynchronous event loop. It never runs on its own: the GUI timer runs one
// non-blocking pass of it at a time, so every task step and posted callback runs on the GUI thread.
#pragma once

#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>

template <typename T>
class Task;

class EventLoop {
  public:
    using Callback = std::function<void()>;

  private:
    struct Inbox;

  public:
    // A way to post into the loop from any thread that holds nothing of the loop itself: a
    // thread that outlives the loop posts into nothing, and the loop never ends on that thread.
    class Poster {
      public:
        // Thread-safe. A callback posted after the loop is gone is dropped on the calling thread.
        void post(Callback callback) const;

      private:
        friend class EventLoop;
        explicit Poster(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        std::shared_ptr<Inbox> inbox_;
    };

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The loop of the calling thread, created on first use. It lives as long as someone holds it.
    static std::shared_ptr<EventLoop> current();

    // Starts the task; its first step runs in the next pass. A failure that escapes the task is
    // written to the error stream and ends only that task.
    void spawn(Task<void> task);

    // Thread-safe: appends the callable to the ready queue. It runs in the first pass that starts
    // after this call returns.
    void post(Callback callback);
    Poster poster() const { return Poster(inbox_); }

    // Runs exactly the callbacks that are queued when the pass starts, in queue order. Callbacks
    // queued while it runs wait for the next pass. Throws when a pass is already running.
    void run_one_pass();

    bool in_pass() const { return in_pass_; }
    std::size_t queued() const;

    // Where failures of callbacks and tasks are reported; standard error by default.
    void set_error_stream(std::ostream& stream) { error_stream_ = &stream; }
    std::ostream& error_stream() const { return *error_stream_; }

    // Bookkeeping of the spawned tasks, so that tasks still pending when the loop goes away are
    // destroyed instead of leaked.
    void adopt_task(std::coroutine_handle<> root) { roots_.insert(root.address()); }
    void release_task(std::coroutine_handle<> root) { roots_.erase(root.address()); }

  private:
    std::shared_ptr<Inbox> inbox_;
    bool in_pass_ = false;
    std::ostream* error_stream_;
    std::unordered_set<void*> roots_;
};
