// The simulated sensor as a program of its own: serves a simulated BlueZ with a device called
// "Vantrelo" (or two of that name) on a D-Bus bus until it is stopped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "private_bus.h"
#include "simulated_bluez.h"

// Turns the command line into a SimulatorOptions, puts a SimulatedBluez with those options on a
// D-Bus bus and runs the event loop, in which timers and incoming calls drive the simulation. A
// version request is answered straight from the raw arguments, and a bus configuration is printed,
// before any bus is touched. The exit code is 2 when the replay file cannot be read or no bus is
// named, 1 when serving fails, and otherwise what the event loop returns. Status and failures go
// to stderr, so that stdout carries just the text that was asked for.
int main(int argc, char* argv[]) {
    // Qt Bluetooth asks the owner of org.bluez for its version to pick its BlueZ backend.
    for (int i = 1; i < argc; ++i) {
        // Looked for by hand because the parser below is given no version option: it would reject
        // --version as unknown and exit with an error.
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("5.66");
            return 0;
        }
    }
    // Has to exist before the parser reads the arguments from it and before the simulator starts
    // timers or opens a D-Bus connection.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simulated-sensor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves a simulated BlueZ (org.bluez) with the Vantrelo skin sensor on a D-Bus bus, so "
        "that the program can scan, connect and collect readings without Bluetooth hardware."));
    parser.addHelpOption();
    // No default is registered with the parser; the fallback to the environment variable is made
    // after parsing.
    const QCommandLineOption bus(
        {"b", "bus"}, "D-Bus address to serve on (default: $DBUS_SYSTEM_BUS_ADDRESS).", "address");
    // Text that is no number is read as 0, and with a rate of 0 or less a subscription succeeds
    // but starts no stream, not even the burst.
    const QCommandLineOption rate(
        {"r", "rate"}, "Readings per second once subscribed (default 10).", "count", "10");
    const QCommandLineOption name("name", "Advertised device name (default Vantrelo).", "name",
                                  "Vantrelo");
    const QCommandLineOption address("address", "Device address (default C0:FF:EE:00:12:34).",
                                     "address", "C0:FF:EE:00:12:34");
    const QCommandLineOption decoy("decoy", "Also advertise a device with another name, first.");
    const QCommandLineOption second(
        "second-match",
        "Also advertise a second sensor of that name (F0:FF:EE:00:12:35), seen after the first, "
        "with readings of its own: two measuring places in one room.");
    // With --second-match both sensors get the whole list, and each works through its own copy.
    const QCommandLineOption replay(
        "replay",
        "Send these payloads first, one per line; a line \"hex:...\" is sent as raw bytes.",
        "file");
    const QCommandLineOption no_adapter("no-adapter", "Fault: no Bluetooth adapter.");
    const QCommandLineOption adapter_off("adapter-off", "Fault: the adapter is switched off.");
    const QCommandLineOption refuse("refuse-connect", "Fault: refuse every connection.");
    const QCommandLineOption fail_start("fail-start-notify",
                                        "Fault: refuse to start notifications.");
    const QCommandLineOption fail_stop("fail-stop-notify",
                                       "Fault: refuse to stop notifications, and keep streaming.");
    // N is compared with each sensor's own count, which includes replayed payloads but not the
    // notice to remove the sensor.
    const QCommandLineOption drop_after(
        "drop-after",
        "Fault: lose the link after N readings (once; a sensor that is back streams on).", "N");
    // With the default of 0 the link is lost but the device stays visible, so a client can
    // reconnect at once.
    const QCommandLineOption out_of_range(
        "out-of-range",
        "With --drop-after: the sensor then leaves range for MS milliseconds, as a patient who "
        "turns away: no scan sees it and no connection reaches it; -1 for good, so that only the "
        "second sensor answers.",
        "MS", "0");
    const QCommandLineOption drop_after_connect(
        "drop-after-connect", "Fault: lose the link MS milliseconds after answering Connect.",
        "MS");
    const QCommandLineOption notify_delay(
        "notify-delay",
        "Fault: answer StartNotify and StopNotify only after MS milliseconds, never with -1 "
        "(streaming goes on as before until then).",
        "MS");
    const QCommandLineOption ignore_connect("ignore-connect", "Fault: never answer Connect.");
    const QCommandLineOption unresolved("services-never-resolve",
                                        "Fault: connect, but never finish resolving the services.");
    const QCommandLineOption ignore_disconnect("ignore-disconnect",
                                               "Fault: never answer Disconnect.");
    const QCommandLineOption name_delay(
        "name-delay", "Fault: the sensor is seen without a name; its name follows MS later.", "MS");
    const QCommandLineOption restart_after(
        "restart-after",
        "Fault: the Bluetooth service restarts after N readings, as bluetoothd does after a crash "
        "or an upgrade: it leaves the bus at once, without a word, and comes back --restart-away "
        "milliseconds later with a fresh adapter, nothing connected.",
        "N");
    const QCommandLineOption restart_away(
        "restart-away", "How long a restarting Bluetooth service is gone (default 2000).", "MS",
        "2000");
    const QCommandLineOption spaced(
        "spaced",
        "Write readings with a space after each comma and the raw count zero-padded to eight "
        "digits (\"Level 2, 145, 06912078\").");
    // The burst is spent once per sensor: a client that unsubscribes and subscribes again gets
    // what is left of it, not a new one.
    const QCommandLineOption burst(
        "burst",
        "Send N readings as fast as the bus takes them once subscribed, then go on at --rate: a "
        "table that already holds many readings.",
        "N", "0");
    const QCommandLineOption verbose("verbose", "Log every D-Bus call.");
    const QCommandLineOption bus_config(
        "print-bus-config",
        "Print a dbus-daemon configuration for a private bus whose socket "
        "lives in the folder, and exit.",
        "folder");
    parser.addOptions({bus,
                       rate,
                       name,
                       address,
                       decoy,
                       second,
                       replay,
                       no_adapter,
                       adapter_off,
                       refuse,
                       fail_start,
                       fail_stop,
                       drop_after,
                       out_of_range,
                       drop_after_connect,
                       notify_delay,
                       ignore_connect,
                       unresolved,
                       ignore_disconnect,
                       name_delay,
                       restart_after,
                       restart_away,
                       spaced,
                       burst,
                       verbose,
                       bus_config});
    parser.process(application);
    // Comes before the bus address is asked for, since this output is needed to start a bus in the
    // first place.
    if (parser.isSet(bus_config)) {
        std::fputs(qPrintable(permissive_bus_config(parser.value(bus_config))), stdout);
        return 0;
    }

    SimulatorOptions options;
    options.device_name = parser.value(name);
    options.device_address = parser.value(address);
    options.readings_per_second = parser.value(rate).toDouble();
    options.decoy = parser.isSet(decoy);
    options.second_match = parser.isSet(second);
    options.no_adapter = parser.isSet(no_adapter);
    options.adapter_off = parser.isSet(adapter_off);
    options.refuse_connect = parser.isSet(refuse);
    options.fail_start_notify = parser.isSet(fail_start);
    options.fail_stop_notify = parser.isSet(fail_stop);
    // Absent is -1 because 0 has a meaning: with --drop-after 0 the link is lost right after the
    // first payload sent.
    options.drop_link_after = parser.isSet(drop_after) ? parser.value(drop_after).toInt() : -1;
    options.out_of_range_ms = parser.value(out_of_range).toInt();
    options.drop_link_after_connect_ms =
        parser.isSet(drop_after_connect) ? parser.value(drop_after_connect).toInt() : -1;
    // Needs no isSet check: an absent option converts to 0, which means no added wait, and a
    // negative value means that no answer is sent.
    options.notify_answer_delay_ms = parser.value(notify_delay).toInt();
    options.ignore_connect = parser.isSet(ignore_connect);
    options.services_never_resolve = parser.isSet(unresolved);
    options.ignore_disconnect = parser.isSet(ignore_disconnect);
    // Here too 0 differs from absent: the sensor starts nameless and gets its name as soon as the
    // first discovery has begun.
    options.name_delay_ms = parser.isSet(name_delay) ? parser.value(name_delay).toInt() : -1;
    options.restart_after = parser.isSet(restart_after) ? parser.value(restart_after).toInt() : -1;
    options.restart_away_ms = parser.value(restart_away).toInt();
    options.spaced = parser.isSet(spaced);
    options.burst = parser.value(burst).toInt();
    options.verbose = parser.isSet(verbose);
    if (parser.isSet(replay)) {
        QFile file(parser.value(replay));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "simulated-sensor: cannot read %s\n",
                         qPrintable(parser.value(replay)));
            return 2;
        }
        // Lines stay raw bytes and are never converted to text, so invalid UTF-8 survives. An
        // empty line becomes an empty payload, and a carriage return before the newline is sent
        // along.
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            // The last line of the file may have no newline, so one is cut off only where it is
            // present.
            if (line.endsWith('\n')) {
                line.chop(1);
            }
            options.replay << decode_replay_line(line);
        }
    }
    // An explicit --bus wins over the environment.
    const QString bus_address =
        parser.isSet(bus) ? parser.value(bus) : qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (bus_address.isEmpty()) {
        std::fprintf(stderr, "simulated-sensor: no bus; give --bus or DBUS_SYSTEM_BUS_ADDRESS\n");
        return 2;
    }

    // Takes the finished options, because the constructor already builds the object tree from
    // them. As a local of main it leaves the bus in its destructor once the event loop has
    // returned.
    SimulatedBluez bluez(options);
    QString error;
    if (!bluez.serve(bus_address, &error)) {
        std::fprintf(stderr, "simulated-sensor: %s\n", qPrintable(error));
        return 1;
    }
    // Printed once org.bluez is owned and the objects answer, so a script can wait for this line
    // before it starts a client.
    std::fprintf(stderr, "simulated-sensor: serving %s (%s) on %s\n",
                 qPrintable(options.device_name), qPrintable(options.device_address),
                 qPrintable(bus_address));
    return QCoreApplication::exec();
}
