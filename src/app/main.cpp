/*
 * Builds the application on a root window, then runs Qt's event loop until the program quits.
 */
#include <QApplication>
#include <QWidget>

#include "app/ble_app.h"
#include "app/translations.h"
#include "link/qt_ble_link.h"
#include "ui/root_window.h"

int main(int argc, char* argv[]) {
    use_bluez_over_dbus();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BLE Device Interface"));
    const Translations translations(QLocale::system());

    // Declared before app, so it outlives app, which keeps a pointer to it.
    RootWindow root;
    BLEApp app(&root);
    root.show();
    return QApplication::exec();
}
