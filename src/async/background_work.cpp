#include "async/background_work.h"

#include <utility>

namespace {

// Most tasks wait on a disk, not a core: a study's readers, a review and a report side by side
// must not queue behind each other. A study's loader takes a few of these at most.
constexpr int pool_threads = 16;

}  // namespace

BackgroundWork::BackgroundWork() : pool_(new QThreadPool) {
    pool_->setMaxThreadCount(pool_threads);
}

BackgroundWork::~BackgroundWork() {
    // Idle now, idle for good: only tasks start tasks.
    if (pool_->waitForDone(0)) {
        delete pool_;
    }
    // Otherwise left behind on purpose, as the tasks still running need it and nothing else does.
}

void BackgroundWork::start(std::function<void()> task) {
    pool_->start(std::move(task));
}

bool BackgroundWork::wait(std::chrono::milliseconds limit) {
    return pool_->waitForDone(static_cast<int>(limit.count()));
}

bool BackgroundWork::busy() const {
    return pool_->activeThreadCount() > 0;
}
