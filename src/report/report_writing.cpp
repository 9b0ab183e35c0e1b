#include "report/report_writing.h"

#include <exception>
#include <memory>
#include <utility>

#include "report/report_content.h"
#include "report/report_pdf.h"

void write_report_in_background(EventLoop::Poster poster, BackgroundWork& work, QString path,
                                Collection collection, SavedRecord record, QImage plot,
                                ReportWritten done) {
    // Held by the task through a shared pointer: the pool's queue wants a task it can copy, and a
    // collection of a million readings is not copied twice.
    struct Handed {
        QString path;
        Collection collection;
        SavedRecord record;
        QImage plot;
        ReportWritten done;
    };
    auto handed =
        std::make_shared<Handed>(Handed{std::move(path), std::move(collection), std::move(record),
                                        std::move(plot), std::move(done)});
    // A thread of Qt's own, from its pool: the fonts the layout loads are per thread, and Qt lets
    // them go when its thread finishes, which it does not for a thread it did not start.
    work.start([poster = std::move(poster), handed] {
        std::optional<QString> problem;
        try {
            problem = write_report_pdf(
                handed->path, report_content(handed->collection, handed->record), handed->plot);
        } catch (const std::exception& failure) {
            problem = QString::fromLocal8Bit(failure.what());
        }
        poster.post([handed, problem = std::move(problem)]() mutable {
            const ReportWritten done = std::move(handed->done);
            done(std::move(problem));
        });
    });
}
