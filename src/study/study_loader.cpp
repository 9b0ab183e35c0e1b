#include "study/study_loader.h"

#include <QDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "study/study_folder.h"

struct StudyLoader::Shared {
    explicit Shared(EventLoop::Poster into) : poster(std::move(into)) {}
    EventLoop::Poster poster;
    Callbacks callbacks;    // the GUI thread's alone
    QFuture<void> loading;  // the GUI thread's alone: cancelled by stop()
    bool gone = false;      // set and read on the GUI thread only

    std::vector<StudyEntry> entries;  // set before the workers start, then only read
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned> working{0};

    std::mutex mutex;
    std::vector<StudyFile> ready;  // read, not yet handed over
    bool handing_over = false;     // a hand-over is posted and has not run yet

    // On the GUI thread: whether the callbacks may still run.
    bool listening() const { return !gone && !loading.isCanceled(); }
};

namespace {

void hand_over(const std::shared_ptr<StudyLoader::Shared>& shared) {
    std::vector<StudyFile> files;
    {
        const std::lock_guard lock(shared->mutex);
        files.swap(shared->ready);
        shared->handing_over = false;
    }
    if (shared->listening() && !files.empty()) {
        // In words here, on the GUI thread: the readers found only codes.
        for (StudyFile& file : files) {
            file.skipped_reason = skipped_reason(file.skipped);
        }
        const auto read = shared->callbacks.read;  // a copy: the loader may go while it runs
        read(std::move(files));
    }
}

void read_files(const std::shared_ptr<StudyLoader::Shared>& shared,
                const BackgroundWork::Promise& promise) {
    const auto stopped = [&promise] { return promise->isCanceled(); };
    while (!stopped()) {
        const std::size_t index = shared->next.fetch_add(1);
        if (index >= shared->entries.size()) {
            break;
        }
        const StudyEntry& entry = shared->entries[index];
        const char* because = entry.skipped_because;
        if (because == nullptr) {
            because = own_file_reason(entry.path);
        }
        StudyFile file;
        if (because == nullptr) {
            file = read_study_file(entry.path, entry.name, stopped);
        } else {
            file.name = entry.name;
            file.skipped.kind = SkippedFile::Kind::listed;
            file.skipped.because = because;
        }
        if (stopped()) {
            break;
        }
        bool post = false;
        {
            const std::lock_guard lock(shared->mutex);
            shared->ready.push_back(std::move(file));
            post = !std::exchange(shared->handing_over, true);
        }
        if (post) {
            shared->poster.post([shared] { hand_over(shared); });
        }
    }
    // The last worker out says so, after every hand-over it could have posted.
    if (shared->working.fetch_sub(1) == 1 && !stopped()) {
        shared->poster.post([shared] {
            hand_over(shared);
            if (shared->listening()) {
                const auto done = shared->callbacks.done;
                done();
            }
        });
    }
}

}  // namespace

StudyPlanFile read_study_plan_file(const QString& folder, const std::function<bool()>& stopped) {
    const FileContents contents =
        read_regular_file(QDir(folder).filePath(study_plan_file_name),
                          static_cast<qint64>(most_plan_bytes), FollowLinks::no, stopped);
    StudyPlanFile plan{contents.outcome, contents.reason, {}};
    if (contents.outcome == FileContents::Outcome::read) {
        plan.read = read_study_plan(
            std::string_view(contents.bytes.constData(), std::size_t(contents.bytes.size())));
    }
    return plan;
}

StudyLoader::StudyLoader(EventLoop::Poster poster, BackgroundWork& work, QString folder,
                         Callbacks callbacks, unsigned threads_wanted)
    : shared_(std::make_shared<Shared>(std::move(poster))) {
    shared_->callbacks = std::move(callbacks);
    if (threads_wanted == 0) {
        // The cores this program may run on (its affinity, not the machine's count), less one
        // for the window: on a laptop of two cores the collection's passes keep a core to
        // themselves.
        threads_wanted = static_cast<unsigned>(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
    }
    // The pool outlives every task of its own: the listing starts the readers on it.
    shared_->loading = work.start([shared = shared_, pool = &work, folder = std::move(folder),
                                   threads_wanted](const BackgroundWork::Promise& promise) {
        StudyListing listing = list_study_folder(folder);
        if (promise->isCanceled()) {
            return;
        }
        if (listing.unreadable) {
            shared->poster.post([shared, folder] {
                if (shared->listening()) {
                    const auto failed = shared->callbacks.failed;
                    failed(unreadable_folder_reason(folder));
                }
            });
            return;
        }
        // Small beside the tests, and read before them: the window knows the plan before the
        // plan's own line among the skipped files comes.
        StudyPlanFile plan =
            read_study_plan_file(folder, [&promise] { return promise->isCanceled(); });
        if (promise->isCanceled()) {
            return;
        }
        const std::size_t files = listing.entries.size();
        shared->entries = std::move(listing.entries);
        shared->poster.post([shared, files, plan = std::move(plan)]() mutable {
            if (shared->listening() && shared->callbacks.plan) {
                const auto take_plan = shared->callbacks.plan;
                take_plan(std::move(plan));
            }
            if (shared->listening()) {
                const auto listed = shared->callbacks.listed;
                listed(files);
            }
        });
        const unsigned workers =
            static_cast<unsigned>(std::clamp<std::size_t>(files, 1, threads_wanted));
        shared->working = workers;
        for (unsigned i = 1; i < workers; ++i) {
            pool->start(promise, [shared](const BackgroundWork::Promise& same) {
                read_files(shared, same);
            });
        }
        read_files(shared, promise);
    });
}

StudyLoader::~StudyLoader() {
    stop();
    shared_->gone = true;
    shared_->callbacks = {};
}

void StudyLoader::stop() {
    shared_->loading.cancel();
}
