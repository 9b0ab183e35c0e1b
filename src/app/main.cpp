/*
 * Fixes the order of the start: translations stand before the window exists, and the app, declared
 * after the window, is destroyed before it.
 */
#include <QApplication>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "app/program_name.h"
#include "app/translations.h"
#include "link/qt_ble_link.h"

int main(int argc, char* argv[]) {
    use_bluez_over_dbus();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(program_name));
    const Translations translations(QLocale::system());

    MainWindow root;
    BLEApp app(&root);
    root.show();
    return QApplication::exec();
}
