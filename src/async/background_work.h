// The program's work off the GUI thread: a file read for review, a study's folder, a report, a
// record or an overview written. It runs on a pool of Qt's own threads, which the program waits
// for a bounded time as it ends. A task holds nothing but what it was handed (its own shared
// state, the poster into the loop): one that outlives the wait, stalled in a read of a network
// share, touches nothing of the program's when it returns. Each task stops between its pieces
// when the one who started it says so (its own flag); texts for the operator are made on the
// GUI thread from what a task hands back, never on the pool, where a translation lookup would race
// the application's end.
#pragma once

#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>

class BackgroundWork {
  public:
    // What the program waits at most, as it ends, for the tasks still running.
    static constexpr std::chrono::milliseconds exit_wait{5000};

    BackgroundWork();
    // Never waits: a pool with tasks still running is left to them (see above).
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Queues task on the pool; from any thread, a task of this pool's included.
    void start(std::function<void()> task);
    // Waits at most limit for every task started to have ended; true when none is left.
    bool wait(std::chrono::milliseconds limit = exit_wait);
    // Tasks running now.
    bool busy() const;

  private:
    // Owned, and deleted only when idle: its own destructor would wait for ever.
    QThreadPool* pool_;
};
