// The program's work off the GUI thread: a file read for review, a study's folder, a report, a
// record or an overview written. It runs on a pool of Qt's own threads, which the program waits
// for a bounded time as it ends. A task holds nothing but what it was handed (its own shared
// state, its promise, the poster into the loop): one that outlives the wait, stalled in a read of
// a network share, touches nothing of the program's when it returns. Work that can stop between
// its pieces is handed its promise, and asks it between them whether the future the one who
// started it holds was cancelled. Texts for the operator are made on the GUI thread from what a
// task hands back, never on the pool, where a translation lookup would race the application's end.
#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>

class BackgroundWork {
  public:
    // What the program waits at most, as it ends, for the tasks still running.
    static constexpr std::chrono::milliseconds exit_wait{5000};

    // One piece of work's promise, shared by the tasks that do it: each asks it whether the work
    // was cancelled; the work is finished when the last of them lets it go.
    using Promise = std::shared_ptr<QPromise<void>>;
    using Cancellable = std::function<void(const Promise& promise)>;

    BackgroundWork();
    // Never waits: a pool with tasks still running is left to them (see above).
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Queues work that stops between its pieces once the future returned is cancelled, and that
    // tells through that future when it has finished; from any thread.
    QFuture<void> start(Cancellable task);
    // Queues one more task of the same work (a folder's readers beside its listing).
    void start(Promise promise, Cancellable task);
    // Queues work of one piece, a file written whole: it is never cut off halfway.
    QFuture<void> start(std::function<void()> task);
    // Waits at most limit for every task started to have ended; true when none is left.
    bool wait(std::chrono::milliseconds limit = exit_wait);
    // Tasks running now.
    bool busy() const;

  private:
    // Owned, and deleted only when idle: its own destructor would wait for ever.
    QThreadPool* pool_;
};
