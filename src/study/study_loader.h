// Reading a study's folder as tasks of the program's background work: the listing, then the files a
// few at a time side by side, each handed back as its figures as soon as it is read. What it finds
// comes back through the program's event loop, gathered so that a pass takes in whatever is ready
// at once.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "files/regular_file.h"
#include "study/study_plan_csv.h"
#include "study/study_test.h"

// The folder's "study plan.csv" as read beside its tests: codes and pieces only, for the words are
// made where they are shown.
struct StudyPlanFile {
    FileContents::Outcome outcome = FileContents::Outcome::absent;  // absent: the study has none
    QString reason;      // the system's words, when the file could not be read
    StudyPlanRead read;  // when read: the plan, or why it is refused
};

// Reads folder's plan within most_plan_bytes, never through a link in its place.
StudyPlanFile read_study_plan_file(const QString& folder,
                                   const std::function<bool()>& stopped = {});

class StudyLoader {
  public:
    struct Callbacks {
        std::function<void(std::size_t files)> listed;
        std::function<void(std::vector<StudyFile> files)> read;
        // Every file was read (not after stop()).
        std::function<void()> done;
        // The folder itself could not be read: why, as the operator reads it.
        std::function<void(const QString& problem)> failed;
        // The folder's plan, before any of its files is handed back.
        std::function<void(StudyPlanFile plan)> plan = {};
    };

    // Starts at once, as tasks of work; the callbacks run in later passes of the loop poster posts
    // into, never after the loader is gone or stopped. threads_wanted of 0 takes one less than
    // the cores the program may use, at least one and at most four: the disk is the limit beyond
    // that. work outlives its tasks (it is never deleted while one runs).
    StudyLoader(EventLoop::Poster poster, BackgroundWork& work, QString folder, Callbacks callbacks,
                unsigned threads_wanted = 0);
    // Stops: each task ends after the piece it is reading, without being waited for.
    ~StudyLoader();
    StudyLoader(const StudyLoader&) = delete;
    StudyLoader& operator=(const StudyLoader&) = delete;

    void stop();

    // What the loader and its threads share; its threads may outlive the loader.
    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};
