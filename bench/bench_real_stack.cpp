// Readings per second from the simulated sensor into the table through the real stack: D-Bus,
// Qt Bluetooth, the event loop's passes and notification_handler. The simulator offers far more
// than a BLE link can carry; the figure is what the program takes in, and every reading is checked
// to have arrived once and in order.
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdint>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "bench_main.h"
#include "link/qt_ble_link.h"
#include "private_bus.h"
#include "simulated_bluez.h"

namespace {

PrivateBus* bus = nullptr;

void BM_RealStackThroughput(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool spaced = state.range(1) != 0;
    for (auto _ : state) {
        SimulatorOptions options;
        options.readings_per_second = 100000;
        for (int i = 0; i < count; ++i) {
            // As long as the sensor's own readings: "R12345,287,6912078", or spaced and padded as
            // some sensors write them, "R12345, 287, 06912078". In 64 bits: i * 7919 leaves
            // int's range past 271 000 readings.
            const QByteArray raw = QByteArray::number(6300000 + (std::int64_t{i} * 7919) % 800000);
            const char* comma = spaced ? ", " : ",";
            options.replay << "R" + QByteArray::number(i) + comma +
                                  QByteArray::number(100 + i % 400) + comma +
                                  (spaced ? raw.rightJustified(8, '0') : raw);
        }
        // By default the simulator runs as its own process, as in the demo; SIM_IN_THREAD=1 runs
        // it in a thread of this process, as the tests do.
        std::unique_ptr<SimulatorThread> in_thread;
        QProcess process;
        QTemporaryDir folder;
        if (qEnvironmentVariableIsSet("SIM_IN_THREAD")) {
            in_thread = std::make_unique<SimulatorThread>(options);
            QString error;
            if (!in_thread->start(bus->address(), &error)) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
        } else {
            QFile replay(folder.filePath("replay.txt"));
            if (!replay.open(QIODevice::WriteOnly)) {
                state.SkipWithError("cannot write the replay file");
                return;
            }
            for (const QByteArray& payload : options.replay) {
                replay.write(payload + "\n");
            }
            replay.close();
            process.start(
                QCoreApplication::applicationDirPath() + "/../sim/simulated-sensor",
                {"--bus", bus->address(), "--rate", "100000", "--replay", replay.fileName()});
            if (!process.waitForStarted() ||
                !QTest::qWaitFor(
                    [&] {
                        return process.canReadLine() || !process.readAllStandardError().isEmpty();
                    },
                    5000)) {
                state.SkipWithError("the simulated sensor did not start");
                return;
            }
        }
        MainWindow root;
        const QTemporaryDir journal_folder;
        BLEApp app(&root, nullptr, nullptr, journal_folder.path());
        root.show();
        app.connect_device();
        if (!QTest::qWaitFor([&] { return app.client() && app.client()->is_connected(); }, 15000)) {
            state.SkipWithError("no connection");
            return;
        }
        QTest::qWait(500);  // the window settles
        QElapsedTimer clock;
        clock.start();
        app.start_collection();
        const bool complete =
            QTest::qWaitFor([&] { return app.data.size() >= std::size_t(count); }, 120000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);

        int in_order = 0;
        std::string expected;
        for (int i = 0; i < count && i < static_cast<int>(app.data.size()); ++i) {
            expected.assign(1, 'R').append(std::to_string(i));
            in_order += app.data[static_cast<std::size_t>(i)].pressure_level.view() == expected;
        }
        if (!complete) {
            state.SkipWithError("not every reading arrived");
        }
        state.counters["readings_per_second"] = count / seconds;
        // No memory figure: with the readings sent back to back it would measure the bus's
        // backlog, not the program. scripts/bench gives the program's memory at a paced rate.
        process.terminate();
        process.waitForFinished();
        state.counters["lost_or_out_of_order"] = count - in_order;
    }
}
BENCHMARK(BM_RealStackThroughput)
    ->ArgNames({"readings", "spaced"})
    ->ArgsProduct({{readings(100000), readings(1000000)}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    use_bluez_over_dbus();
    QApplication application(argc, argv);
    PrivateBus private_bus;
    QString error;
    if (!private_bus.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", private_bus.address().toUtf8());
    bus = &private_bus;
    return run_benchmarks(argc, argv);
}
