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
    // collection of a million readings is not copied twice. The report's words are made here, on
    // the GUI thread: a translation looked up on a worker races the application's end.
    struct Handed {
        QString path;
        Collection collection;
        ReportContent content;
        QImage plot;
        ReportWritten done;
        PdfPaper paper;
    };
    ReportContent content = report_words(collection, record);
    auto handed = std::make_shared<Handed>(Handed{std::move(path),
                                                  std::move(collection),
                                                  std::move(content),
                                                  std::move(plot),
                                                  std::move(done),
                                                  {}});
    // A thread of Qt's own, from its pool: the fonts the layout loads are per thread, and Qt lets
    // them go when its thread finishes, which it does not for a thread it did not start.
    work.start([poster = std::move(poster), handed] {
        std::optional<ReportFailure> failure;
        std::optional<QString> failed;  // what a failure said that left by an exception
        try {
            add_report_figures(handed->content, handed->collection);
            failure = write_report_bytes(
                handed->path, report_pdf(handed->content, handed->plot, std::move(handed->paper)));
        } catch (const std::exception& thrown) {
            failed = QString::fromLocal8Bit(thrown.what());
        }
        poster.post([handed, failure = std::move(failure), failed = std::move(failed)]() mutable {
            const ReportWritten done = std::move(handed->done);
            if (failure) {
                done(report_failure_reason(*failure));
            } else {
                done(std::move(failed));
            }
        });
    });
}
