// One notification from the sensor becomes a record, a table row, a notice or a parse-failure line.
#include <QCoreApplication>
#include <QLabel>
#include <ostream>
#include <utility>

#include "app/ble_app.h"
#include "journal/reading_journal.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_table_model.h"

void BLEApp::notification_handler(const QString&, const QByteArray& payload) {
    NotificationOutcome outcome =
        interpret_notification(std::string_view(payload.constData(), payload.size()));
    switch (outcome.kind) {
        case NotificationOutcome::Kind::dropped:
            return;
        case NotificationOutcome::Kind::notice:
            notification_label->setText(QCoreApplication::translate("ReadingField", NOTICE_TEXT));
            capacitance_plot->sensor_removal_after(data.size());
            journal_->mark_sensor_removal(data.size());
            // The end of a set of readings: on the disk itself before the sensor comes off.
            journal_->sync_soon();
            return;
        case NotificationOutcome::Kind::parse_failure:
            *out_ << outcome.failure_line << std::endl;
            return;
        case NotificationOutcome::Kind::reading:
            data.push_back(std::move(outcome.record));
            // Showing the row and scrolling to it cost far more than the reading; both are done
            // once at the end of the pass, which looks the same to the operator as after every
            // reading (nothing is drawn during a pass).
            tree_model->note_sent_texts(data.size() - 1, outcome.value_text, outcome.raw_text);
            return;
    }
}
