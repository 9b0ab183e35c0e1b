// A private D-Bus daemon with a permissive policy, for the simulated BlueZ and the program to
// meet on without touching the machine's real system bus.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateBus {
  public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts dbus-daemon; false with a reason in error when it cannot.
    bool start(QString* error);
    QString address() const { return address_; }

  private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

// The daemon's configuration: anyone may own any name and talk to anyone.
QString permissive_bus_config(const QString& socket_folder);
