// The reconnection line: when the link was lost during a collection and how reaching the
// collection's sensor again goes, as the link controller's state says (the attempts themselves
// are the controller's).
#include "app/ble_app.h"
#include "ui/unbroken_address.h"

Task<> BLEApp::reconnect(std::uint64_t generation) {
    return link_control_->reconnect(generation);
}

QString BLEApp::reconnection_text() const {
    const LinkState& link = link_state();
    if (!link.reconnection) {
        return {};
    }
    using Stage = LinkState::Reconnection::Stage;
    const LinkState::Reconnection& reconnection = *link.reconnection;
    const QString when = reconnection.lost_at.time().toString(QStringLiteral("HH:mm:ss"));
    // The line wraps: the address stays whole, to be read against the sensor's label.
    const QString address = unbroken_address(reconnection.address);
    switch (reconnection.stage) {
        case Stage::waiting:
            return tr("The link to the sensor was lost at %1. Reconnecting to %2 by itself.")
                .arg(when, address);
        case Stage::attempting:
            return tr("The link to the sensor was lost at %1. Reconnecting to %2: attempt %3.")
                .arg(when, address)
                .arg(reconnection.attempt);
        case Stage::back:
            return tr("The link to the sensor was lost at %1 and was back %2 later; the "
                      "readings go on in the same table.")
                .arg(when, duration_text(reconnection.gap));
        case Stage::given_up:
            return tr("The link to the sensor was lost at %1 and could not be made again.")
                .arg(when);
        case Stage::stopped:
            return tr("Reconnecting stopped.");
        case Stage::stopped_by_connect:
            return tr("Reconnecting stopped: Connect was pressed.");
    }
    return {};
}
