// What the printed report of a saved test says, section by section, in the operator's language:
// whose test it is and which file holds it, the summary by pressure level with the readings set
// apart left out and counted, every note and event, and the readings set apart with their
// reasons. No widget and no page: a document is laid out from it elsewhere, and tests read it
// alone.
#pragma once

#include <QString>
#include <vector>

#include "collection/collection.h"
#include "collection/saved_record.h"

struct ReportContent {
    struct Field {
        QString label;
        QString value;
        // Set in letters of one width: a digest is read against another character by character.
        bool fixed_width = false;

        friend bool operator==(const Field&, const Field&) = default;
    };
    struct Exclusion {
        QString readings;  // "Readings 5 to 9", or "Reading 5"
        QString reason;

        friend bool operator==(const Exclusion&, const Exclusion&) = default;
    };

    QString title;      // names the CSV file
    QString file_name;  // the CSV file's, no folder
    QString program;    // the name and version of the program that made the readings
    // Whose test, by whom, with which sensor, when, by which program, in which file.
    std::vector<Field> fields;

    QString plot_heading;

    QString summary_heading;
    std::vector<QString> summary_columns;
    // A row per pressure level in the order the levels first arrived, then the row for all
    // readings; each cell as the window's summary shows it.
    std::vector<std::vector<QString>> summary_rows;
    // How many readings the figures leave out; empty when none are set apart.
    QString summary_note;

    QString events_heading;
    // Every event in its place, and each sensor where it took over; a line saying there are
    // none when there are none.
    std::vector<QString> events;

    QString exclusions_heading;
    std::vector<Exclusion> exclusions;  // as set apart now, in reading order
    QString no_exclusions;              // said in place of the list when it is empty

    // The summary's last row's label, and the note's words: "%1" readings excluded of "%2".
    QString all_readings;
    QString excluded_note;

    // The footer of every page: "%1" the CSV file's name, "%2" the page's number, "%3" how many
    // there are.
    QString page_footer;
};

// The report of collection, the file record describes, as the collection stands now: readings
// set apart after the record was written count as they do in the window.
ReportContent report_content(const Collection& collection, const SavedRecord& record);

// The same in two steps, for a report written on a worker thread. Its words first, on the GUI
// thread (the translations and the locale are the GUI thread's): everything but the summary's
// rows and note.
ReportContent report_words(const Collection& collection, const SavedRecord& record);
// Then, on any thread, the summary of a collection of a million readings, in those words.
void add_report_figures(ReportContent& report, const Collection& collection);
