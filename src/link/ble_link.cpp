#include "link/ble_link.h"

#include <exception>

QString failure_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

std::exception_ptr link_error(const QString& text) {
    return std::make_exception_ptr(BLELinkError(text));
}

QString bluetooth_service_gone_text() {
    return QStringLiteral("This computer's Bluetooth service stopped. Press Connect again.");
}
