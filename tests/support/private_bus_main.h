// main() of a test that runs the real Qt Bluetooth stack: a private D-Bus bus of its own becomes
// the system bus that Qt Bluetooth talks to, before anything connects to it.
#pragma once

#include <QApplication>
#include <QTest>

#include "link/qt_ble_link.h"
#include "private_bus.h"

template <typename Test>
int run_on_private_bus(int argc, char* argv[], PrivateBus*& bus) {
    use_bluez_over_dbus();
    QApplication application(argc, argv);
    PrivateBus private_bus;
    QString error;
    if (!private_bus.start(&error)) {
        qCritical("cannot start a private D-Bus daemon: %s", qPrintable(error));
        return 1;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", private_bus.address().toUtf8());
    bus = &private_bus;
    Test test;
    return QTest::qExec(&test, argc, argv);
}
