// Reads a study's folder as a study does, file by file, and says what it found and the most
// resident memory the process held: a study's cost measured in a process of its own, whose peak
// no other test raised before.
//
//     study_memory FOLDER
//
// prints a line "NAME STATE" per file (STATE the record's, or "skipped"), then "peak_kib N".
#include <sys/resource.h>
#include <QString>
#include <cstdio>

#include "study/study_folder.h"
#include "study/study_test.h"

namespace {

const char* state_name(RecordState state) {
    switch (state) {
        case RecordState::ok:
            return "ok";
        case RecordState::changed:
            return "changed";
        case RecordState::unreadable:
            return "unreadable";
        case RecordState::absent:
            return "absent";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: study_memory FOLDER\n");
        return 2;
    }
    const StudyListing listing = list_study_folder(QString::fromLocal8Bit(argv[1]));
    if (listing.unreadable) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(unreadable_folder_reason(QString::fromLocal8Bit(argv[1]))));
        return 1;
    }
    for (const StudyEntry& entry : listing.entries) {
        if (entry.skipped_because != nullptr) {
            std::printf("%s skipped\n", qPrintable(entry.name));
            continue;
        }
        const StudyFile file = read_study_file(entry.path, entry.name);
        std::printf("%s %s\n", qPrintable(file.name),
                    file.test ? state_name(file.test->record_state) : "skipped");
    }
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) {
        return 1;
    }
    std::printf("peak_kib %ld\n", usage.ru_maxrss);  // kibibytes, on Linux
    return 0;
}
