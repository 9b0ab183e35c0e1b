#include <QApplication>
#include <QWidget>

#include "app/ble_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BLE Device Interface"));

    QWidget root;
    BLEApp app(&root);
    root.show();
    return QApplication::exec();
}
