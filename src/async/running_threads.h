// The threads of one kind that are still running, so that the program can wait for them a moment
// as it ends. Each thread holds the count it is in: one that outlives the wait finds it still
// there, and nothing it holds dies with the program.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class RunningThreads {
  public:
    // Held by a running thread for as long as it runs; it counts the thread out when it goes.
    class Mark {
      public:
        explicit Mark(std::shared_ptr<RunningThreads> threads);
        ~Mark();
        Mark(Mark&& other) noexcept = default;
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;
        Mark& operator=(Mark&&) = delete;

      private:
        std::shared_ptr<RunningThreads> threads_;
    };

    // Waits at most timeout for the counted threads to end. True when none is left.
    bool wait(std::chrono::milliseconds timeout);
    int running() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
};
