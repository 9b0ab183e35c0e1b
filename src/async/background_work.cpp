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

QFuture<void> BackgroundWork::start(Cancellable task) {
    // Finished as the last task of the work lets go of it, on whichever thread that is.
    Promise promise(new QPromise<void>, [](QPromise<void>* ended) {
        ended->finish();
        delete ended;
    });
    promise->start();
    QFuture<void> future = promise->future();
    start(std::move(promise), std::move(task));
    return future;
}

void BackgroundWork::start(Promise promise, Cancellable task) {
    pool_->start([promise = std::move(promise), task = std::move(task)]() mutable {
        task(promise);
        promise.reset();
    });
}

QFuture<void> BackgroundWork::start(std::function<void()> task) {
    return start(Cancellable([task = std::move(task)](const Promise&) { task(); }));
}

bool BackgroundWork::wait(std::chrono::milliseconds limit) {
    return pool_->waitForDone(static_cast<int>(limit.count()));
}

bool BackgroundWork::busy() const {
    return pool_->activeThreadCount() > 0;
}
