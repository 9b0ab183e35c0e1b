#include "report/report_writing.h"

#include <exception>
#include <thread>
#include <utility>

#include "report/report_content.h"
#include "report/report_pdf.h"

void write_report_in_background(EventLoop::Poster poster, std::shared_ptr<RunningThreads> threads,
                                QString path, Collection collection, SavedRecord record,
                                QImage plot, ReportWritten done) {
    std::thread([poster = std::move(poster), running = RunningThreads::Mark(std::move(threads)),
                 path = std::move(path), collection = std::move(collection),
                 record = std::move(record), plot = std::move(plot),
                 done = std::move(done)]() mutable {
        // Counted out last, when everything else of the writing is gone.
        const RunningThreads::Mark counted = std::move(running);
        std::optional<QString> problem;
        try {
            problem = write_report_pdf(path, report_content(collection, record), plot);
        } catch (const std::exception& failure) {
            problem = QString::fromLocal8Bit(failure.what());
        }
        poster.post([done = std::move(done), problem = std::move(problem)]() mutable {
            done(std::move(problem));
        });
    }).detach();
}
