// Start and Stop: the stream of readings on the open link, run by the link controller.
#include "app/ble_app.h"

void BLEApp::start_collection() {
    link_control_->start_collection();
}

void BLEApp::stop_collection() {
    link_control_->stop_collection();
}

Task<std::optional<QString>> BLEApp::start_notify(Attempt who) {
    return link_control_->start_notify(who);
}

Task<> BLEApp::stop_notify() {
    return link_control_->stop_notify();
}
