#include <QApplication>
#include <QWidget>

#include "app/ble_app.h"
#include "ui/root_window.h"

int main(int argc, char* argv[]) {
    // Qt picks its BlueZ backend by asking bluetoothd for its version; without an answer it falls
    // back to raw ATT sockets, which need privileges. The variable is read as that version, and
    // from 5.42 on Qt uses the D-Bus backend, which needs none.
    if (qEnvironmentVariableIsEmpty("BLUETOOTH_FORCE_DBUS_LE_VERSION")) {
        qputenv("BLUETOOTH_FORCE_DBUS_LE_VERSION", "5.66");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BLE Device Interface"));

    RootWindow root;
    BLEApp app(&root);
    root.show();
    return QApplication::exec();
}
