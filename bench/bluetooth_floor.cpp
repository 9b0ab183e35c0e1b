// What receiving the sensor's readings costs before the program does anything with them: a client
// on Qt Bluetooth alone, which connects to the sensor, subscribes to its readings and only counts
// them. With --window it also shows a small window whose one label says the count, set ten times a
// second as the program's window is. scripts/bench measures its share of a core beside the
// program's, so that the program's own figures can be read against what the Bluetooth stack and a
// window drawn ten times a second cost by themselves. With --readings N it ends once N readings
// have arrived, as the test command's quick run of the benchmarks has it.
//   bench_bluetooth_floor ADDRESS [--window] [--readings N]
#include <QApplication>
#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLabel>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "measure/sensor_constants.h"

namespace {

[[noreturn]] void give_up(const QString& what) {
    QTextStream(stderr) << "bench_bluetooth_floor: " << what << '\n';
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // BlueZ over D-Bus, as the program uses it (Qt would otherwise try raw sockets).
    qputenv("BLUETOOTH_FORCE_DBUS_LE_VERSION", "5.66");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        give_up(QStringLiteral("usage: bench_bluetooth_floor ADDRESS [--window] [--readings N]"));
    }
    const QBluetoothAddress address(arguments.at(1));
    if (address.isNull()) {
        give_up(QStringLiteral("not a Bluetooth address: ") + arguments.at(1));
    }
    QBluetoothDeviceInfo device(address, QString(), 0);
    device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    const QBluetoothUuid wanted(QString::fromLatin1(CHARACTERISTIC_UUID));
    qint64 enough = 0;  // none: it counts until it is ended
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--readings")); at >= 0) {
        bool number = false;
        enough = at + 1 < arguments.size() ? arguments.at(at + 1).toLongLong(&number) : 0;
        if (!number || enough < 1) {
            give_up(QStringLiteral("--readings needs a count of at least 1"));
        }
    }

    std::unique_ptr<QLowEnergyController> controller(QLowEnergyController::createCentral(device));
    std::vector<std::unique_ptr<QLowEnergyService>> services;
    qint64 received = 0;

    std::unique_ptr<QLabel> window;
    QTimer pass;
    if (arguments.contains(QStringLiteral("--window"))) {
        window = std::make_unique<QLabel>(QStringLiteral("0 readings"));
        window->setWindowTitle(QStringLiteral("Bluetooth floor"));
        window->resize(300, 60);
        window->show();
        qint64 shown = 0;
        QObject::connect(&pass, &QTimer::timeout, window.get(),
                         [&received, &window, shown]() mutable {
                             if (received != shown) {
                                 shown = received;
                                 window->setText(QStringLiteral("%1 readings").arg(shown));
                             }
                         });
        pass.start(100);
    }

    QObject::connect(controller.get(), &QLowEnergyController::errorOccurred, &app,
                     [&](QLowEnergyController::Error) { give_up(controller->errorString()); });
    QObject::connect(controller.get(), &QLowEnergyController::connected, controller.get(),
                     &QLowEnergyController::discoverServices);
    QObject::connect(controller.get(), &QLowEnergyController::discoveryFinished, &app, [&] {
        for (const QBluetoothUuid& uuid : controller->services()) {
            QLowEnergyService* service = controller->createServiceObject(uuid);
            services.emplace_back(service);
            QObject::connect(
                service, &QLowEnergyService::stateChanged, service,
                [service, wanted](QLowEnergyService::ServiceState state) {
                    if (state != QLowEnergyService::RemoteServiceDiscovered) {
                        return;
                    }
                    const QLowEnergyCharacteristic characteristic = service->characteristic(wanted);
                    if (!characteristic.isValid()) {
                        return;
                    }
                    service->writeDescriptor(characteristic.clientCharacteristicConfiguration(),
                                             QLowEnergyCharacteristic::CCCDEnableNotification);
                });
            QObject::connect(service, &QLowEnergyService::characteristicChanged, service,
                             [&received, enough] {
                                 if (++received == enough) {
                                     QTextStream(stdout) << received << " readings\n" << Qt::flush;
                                     QCoreApplication::quit();
                                 }
                             });
            service->discoverDetails();
        }
    });
    // A line every ten seconds shows that the readings arrive, at next to no cost.
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &app, [&received] {
        QTextStream(stdout) << received << " readings\n" << Qt::flush;
    });
    report.start(10000);
    controller->connectToDevice();
    return app.exec();
}
