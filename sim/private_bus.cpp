/*
 * Runs dbus-daemon as a child process on a generated configuration and learns the bus address from
 * the line it prints. Configuration file and socket share one temporary folder, which must outlive
 * the daemon; the destructor therefore ends the process before the members are destroyed.
 */
#include "private_bus.h"

#include <QFile>

#ifdef __linux__
#include <sys/prctl.h>

#include <csignal>
#endif

QString permissive_bus_config(const QString& socket_folder) {
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>custom</type>\n"
               "  <listen>unix:dir=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow user=\"*\"/>\n"
               "    <allow own=\"*\"/>\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow receive_sender=\"*\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(socket_folder);
}

PrivateBus::~PrivateBus() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // Waiting again after the kill lets the process be gone before its QProcess is destroyed.
        if (!daemon_.waitForFinished(3000)) {
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }
}

bool PrivateBus::start(QString* error) {
    if (!folder_.isValid()) {
        *error = QStringLiteral("cannot create a temporary folder for the bus");
        return false;
    }
    const QString config_path = folder_.filePath(QStringLiteral("bus.conf"));
    QFile config(config_path);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(permissive_bus_config(folder_.path()).toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(config_path);
        return false;
    }
    // Flushes the buffered text, which the daemon would otherwise not find in the file.
    config.close();
    // Keeps the daemon's complaints out of the stream the address is read from, and lets them be
    // quoted below.
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef __linux__
    // A test that crashes never runs the destructor; the bus must not outlive it.
    daemon_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // With --nofork the daemon stays the direct child, so terminate() and the parent-death signal
    // reach it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config_path, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) {
        *error = QStringLiteral("cannot start dbus-daemon (Debian package dbus): %1")
                     .arg(daemon_.errorString());
        return false;
    }
    // Output may come in pieces, so this waits for a whole line; five seconds of silence or the
    // daemon's end is a failure.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(5000)) {
            *error = QStringLiteral("dbus-daemon printed no address: %1")
                         .arg(QString::fromLocal8Bit(daemon_.readAllStandardError()));
            return false;
        }
    }
    address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
}
