#include "report/report_writing.h"

#include <QThread>
#include <exception>
#include <memory>
#include <utility>

#include "report/report_content.h"
#include "report/report_pdf.h"

void write_report_in_background(EventLoop::Poster poster, std::shared_ptr<RunningThreads> threads,
                                QString path, Collection collection, SavedRecord record,
                                QImage plot, ReportWritten done) {
    // A thread of Qt's own: the fonts the layout loads are per thread, and Qt lets them go when its
    // thread finishes, which it does not for a thread it did not start.
    // Its own end is waited for where its answer is taken, a moment after its last step.
    auto own = std::make_shared<QThread*>(nullptr);
    QThread* thread = QThread::create(
        [own, poster = std::move(poster), running = RunningThreads::Mark(std::move(threads)),
         path = std::move(path), collection = std::move(collection), record = std::move(record),
         plot = std::move(plot), done = std::move(done)]() mutable {
            // Counted out last, when everything else of the writing is gone.
            const RunningThreads::Mark counted = std::move(running);
            std::optional<QString> problem;
            try {
                problem = write_report_pdf(path, report_content(collection, record), plot);
            } catch (const std::exception& failure) {
                problem = QString::fromLocal8Bit(failure.what());
            }
            poster.post([own, done = std::move(done), problem = std::move(problem)]() mutable {
                (*own)->wait();
                delete *own;
                done(std::move(problem));
            });
        });
    *own = thread;
    thread->start();
}
