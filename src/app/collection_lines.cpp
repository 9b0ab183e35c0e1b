/*
 * Keeps the scroll positions, the count, the notice and the Edit menu in step with the collection.
 * show() runs on a change of the collection; the table's selection signal reaches
 * update_reading_count() by itself, with no such change. Both read the collection afresh, and a
 * label is written only when its text differs.
 */
#include "app/collection_lines.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <vector>

#include "app/main_window.h"
#include "measure/reading.h"
#include "ui/exclusion_actions.h"
#include "ui/readings_area.h"
#include "ui/readings_view.h"

CollectionLines::CollectionLines(MainWindow& window, const Collection& collection)
    : window_(window), collection_(collection) {
    // The count names the rows selected, as the Exclude box would.
    QObject::connect(window_.tree()->selectionModel(), &QItemSelectionModel::selectionChanged,
                     window_.reading_count_label(), [this] { update_reading_count(); });
    update_reading_count();
}

void CollectionLines::show(const Collection::Changes& changes) {
    // Growth is judged by the size now: with first_reading at 40, 42 records scroll the table,
    // while 40 mean that only a note came, and the operator's place in the table stays.
    if (collection_.records().size() > changes.first_reading) {
        window_.tree()->scrollToBottom();
    }
    if (changes.first_event < collection_.events().size() || changes.adopted) {
        window_.notes_list()->scrollToBottom();
    }
    update_reading_count();
    // The notice stands while the collection holds one: cleared with it, and back with a
    // recovery.
    const QString notice = collection_.places(EventKind::sensor_removal).empty()
                               ? QString()
                               : QCoreApplication::translate("ReadingField", NOTICE_TEXT);
    if (window_.notification_label()->text() != notice) {
        window_.notification_label()->setText(notice);
    }
    // Needs MainWindow::add_exclusions() to have run, whereas the count takes absent exclusions as
    // no rows selected.
    window_.exclusions()->enable();
}

void CollectionLines::update_reading_count() {
    const QString text = reading_count_text(
        collection_.records().size(),
        window_.exclusions() ? window_.exclusions()->selected_runs() : std::vector<ReadingRun>{});
    if (window_.reading_count_label()->text() != text) {
        window_.reading_count_label()->setText(text);
    }
}
