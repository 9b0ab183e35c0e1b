/*
 * Turns a failure of the link into the sentence the operator reads. A constant table holds one
 * advice per kind of failure, in source language, and is looked up by the enumerator's number;
 * translation happens at each lookup. The advice is then joined with a bracketed detail and
 * wrapped as an exception pointer that can reject a Pending. The remaining functions produce
 * pieces for that detail: a wait in seconds, or a Qt error code put into plain words. Nothing here
 * keeps state between calls.
 */
#include "link/link_messages.h"

#include <QCoreApplication>
#include <QLocale>
#include <array>
#include <utility>

#include "link/ble_link.h"

namespace {

struct Advice {
    // Read only by the compile-time check below; the lookup itself goes by position.
    LinkFailure failure;
    // The untranslated source text, which doubles as the key for the translation. Null means the
    // text comes from bluetooth_service_gone_text() instead.
    const char* text;
};

// In the order of the enumeration.
constexpr std::array advices{
    Advice{LinkFailure::no_bluetooth,
           QT_TRANSLATE_NOOP("LinkMessages",
                             "This computer offers no Bluetooth the program can use.")},
    Advice{LinkFailure::not_the_sensor,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "This device does not send the sensor's readings. Check that it is the sensor, then "
               "press Connect again.")},
    Advice{LinkFailure::connect_failed,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "Could not connect to the sensor. Check that it is switched on and near this "
               "computer, then press Connect again.")},
    Advice{LinkFailure::services_not_listed,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "The sensor connected but did not list its services. Switch it off and on, then "
               "press Connect again.")},
    Advice{LinkFailure::connect_unfinished,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "The sensor did not finish connecting. Check that it is switched on and near this "
               "computer, then press Connect again.")},
    Advice{LinkFailure::lost_while_connecting,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "The sensor went away while connecting. Bring it near this computer, then press "
               "Connect again.")},
    Advice{LinkFailure::link_down,
           QT_TRANSLATE_NOOP("LinkMessages",
                             "The link to the sensor went down. Press Connect again.")},
    Advice{LinkFailure::cancelled,
           QT_TRANSLATE_NOOP("LinkMessages", "The connection was cancelled.")},
    Advice{LinkFailure::not_connected,
           QT_TRANSLATE_NOOP("LinkMessages", "The sensor is not connected. Press Connect first.")},
    Advice{LinkFailure::no_readings,
           QT_TRANSLATE_NOOP("LinkMessages", "This device does not send the sensor's readings.")},
    Advice{LinkFailure::start_unanswered,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "The sensor did not answer the request to start sending readings. Press Stop, then "
               "Start again.")},
    Advice{LinkFailure::stop_unanswered,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "The sensor did not answer the request to stop sending readings; readings it still "
               "sends are kept. Disconnect to stop them.")},
    Advice{
        LinkFailure::start_refused,
        QT_TRANSLATE_NOOP(
            "LinkMessages",
            "The sensor refused to start sending readings. Press Stop, then Start again; if that "
            "fails too, switch the sensor off and on.")},
    Advice{LinkFailure::stop_refused,
           QT_TRANSLATE_NOOP(
               "LinkMessages",
               "The sensor refused to stop sending readings; readings it still sends are kept. "
               "Disconnect to stop them.")},
    Advice{LinkFailure::service_gone, nullptr},  // shared with every layer: ble_link.h
};

// Runs at compile time and ties each row's position to its enumerator, since advice() indexes
// without searching. Were the first two rows swapped, row 0 would hold not_the_sensor, whose value
// is 1, and the build would stop. A new enumerator needs its row at the same position.
static_assert([] {
    for (std::size_t i = 0; i < advices.size(); ++i) {
        if (static_cast<std::size_t>(advices[i].failure) != i) {
            return false;
        }
    }
    return true;
}());

}  // namespace

// Translates on each call because the table is built at compile time, before any translator can be
// installed. The context "LinkMessages" has to match the one in the table's QT_TRANSLATE_NOOP
// marks, or the lookup finds no translation and returns the source text.
QString advice(LinkFailure failure) {
    const char* text = advices[static_cast<std::size_t>(failure)].text;
    return text ? QCoreApplication::translate("LinkMessages", text) : bluetooth_service_gone_text();
}

std::exception_ptr link_failure(LinkFailure failure, const QString& detail) {
    // Both arguments go into one arg() call, which replaces them in a single pass, so a "%1" or
    // "%2" inside the advice or the detail stays as text.
    return link_error(QStringLiteral("%1 (%2)").arg(advice(failure), detail));
}

// 30000 divides evenly and gives "30 s"; 2500 leaves 500, so it is formatted as 2.5 with one
// decimal. Anything finer is rounded: 2999 gives "3.0 s".
QString seconds(int ms) {
    // The decimal sign is the operator's ("2,5 s" in German).
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000)
                          : QStringLiteral("%1 s").arg(QLocale().toString(ms / 1000.0, 'f', 1));
}

// Qt's own texts for controller errors; "Unknown Error" is what Qt says when a connection request
// failed without a reason, also when it simply got no answer.
QString controller_error_detail(QLowEnergyController::Error error, const QString& qt_text) {
    switch (error) {
        case QLowEnergyController::UnknownError:
            return QCoreApplication::translate("LinkMessages",
                                               "the connection request failed or got no answer");
        case QLowEnergyController::UnknownRemoteDeviceError:
            return QCoreApplication::translate("LinkMessages",
                                               "the system does not know the device; scan again");
        case QLowEnergyController::InvalidBluetoothAdapterError:
            return QCoreApplication::translate("LinkMessages", "no usable Bluetooth adapter");
        case QLowEnergyController::RemoteHostClosedError:
            return QCoreApplication::translate("LinkMessages", "the device closed the connection");
        case QLowEnergyController::MissingPermissionsError:
            return QCoreApplication::translate("LinkMessages",
                                               "this program may not use Bluetooth");
        // The only case that uses qt_text; the errors above replace Qt's wording with their own.
        default:
            return qt_text;
    }
}

QString service_error_detail(QLowEnergyService::ServiceError error) {
    switch (error) {
        // Notifications are switched on and off by writing a descriptor of the characteristic, so
        // a failed write means the change did not take.
        case QLowEnergyService::DescriptorWriteError:
            return QCoreApplication::translate("LinkMessages", "the device refused the change");
        case QLowEnergyService::OperationError:
            return QCoreApplication::translate("LinkMessages", "the service is not ready");
        // No Qt text is passed in here, unlike for controller errors, so the other codes share one
        // general phrase.
        default:
            return QCoreApplication::translate("LinkMessages", "the request failed");
    }
}
