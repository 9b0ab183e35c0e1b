/*
 * Turns a caught failure into the text the operator reads, wraps a text as an exception pointer,
 * and decides whether a device seen in a scan is the wanted one.
 */
#include "link/ble_link.h"

#include <QCoreApplication>
#include <exception>

QString failure_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QCoreApplication::translate("LinkMessages", "Unknown error");
    }
}

std::exception_ptr link_error(const QString& text) {
    return std::make_exception_ptr(BLELinkError(text));
}

QString bluetooth_service_gone_text() {
    return QCoreApplication::translate(
        "LinkMessages", "This computer's Bluetooth service stopped. Press Connect again.");
}

bool ScanTarget::matches(const QString& device_name, const QString& device_address) const {
    // A given address decides alone, so another device of the same name does not match. With both
    // fields empty nothing matches.
    if (!address.isEmpty()) {
        return device_address == address;
    }
    return !name.isEmpty() && (device_name == name || device_address == name);
}

bool ScanTarget::matches(const DeviceInfo& device) const {
    return matches(device.name.value_or(QString()), device.address);
}
