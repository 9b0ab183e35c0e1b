// A report written off the GUI thread, as a task of the program's background work: the window hands
// over a copy of the collection, the record and the plot's picture, and is free at once; laying out
// a report of a million readings and putting it on a slow disk never holds it. The outcome comes
// back through the program's event loop, on the GUI thread.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "collection/collection.h"
#include "collection/saved_record.h"

// Nothing when the report stands whole at its path; otherwise why not.
using ReportWritten = std::function<void(std::optional<QString> problem)>;

// Starts at once, as a task of work; done runs in a later pass of the loop that poster posts into.
// The task holds only its copies: one that outlives the program's wait for it finds nothing gone.
void write_report_in_background(EventLoop::Poster poster, BackgroundWork& work, QString path,
                                Collection collection, SavedRecord record, QImage plot,
                                ReportWritten done);
