// One notification from the sensor becomes a record, a table row, a notice or a parse-failure line.
#include <ostream>
#include <utility>

#include "app/ble_app.h"
#include "app/safekeeping.h"

void BLEApp::notification_handler(const QString&, const QByteArray& payload,
                                  BLELink::Arrival arrived) {
    NotificationOutcome outcome =
        interpret_notification(std::string_view(payload.constData(), payload.size()));
    switch (outcome.kind) {
        case NotificationOutcome::Kind::dropped:
            return;
        case NotificationOutcome::Kind::notice:
            collection.add_event(EventKind::sensor_removal, keeping_->keeper().clock().at(arrived));
            return;
        case NotificationOutcome::Kind::parse_failure:
            *out_ << outcome.failure_line << std::endl;
            return;
        case NotificationOutcome::Kind::reading:
            // Showing the row and scrolling to it cost far more than the reading; both are done
            // once at the end of the pass, which looks the same to the operator as after every
            // reading (nothing is drawn during a pass).
            collection.add_reading(std::move(outcome.record),
                                   keeping_->keeper().clock().at(arrived), outcome.value_text,
                                   outcome.raw_text);
            return;
    }
}
