/*
 * A Mark adds one to the count when built and takes one off when destroyed, waking whoever waits
 * for zero.
 */
#include "async/running_threads.h"

#include <utility>

RunningThreads::Mark::Mark(std::shared_ptr<RunningThreads> threads) : threads_(std::move(threads)) {
    const std::lock_guard lock(threads_->mutex_);
    ++threads_->running_;
}

RunningThreads::Mark::~Mark() {
    if (!threads_) {
        return;  // moved from
    }
    const std::lock_guard lock(threads_->mutex_);
    --threads_->running_;
    threads_->changed_.notify_all();
}

bool RunningThreads::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The count is checked before sleeping, so with no thread running this returns true at once.
    return changed_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

int RunningThreads::running() const {
    const std::lock_guard lock(mutex_);
    return running_;
}
