// Every text the Qt layer gives the operator when the link fails, in one table: what happened
// and what to do next, then, in brackets, the detail for whoever looks into it.
#pragma once

#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QString>
#include <exception>

enum class LinkFailure {
    no_bluetooth,
    not_the_sensor,
    connect_failed,
    services_not_listed,
    connect_unfinished,
    lost_while_connecting,
    link_down,
    cancelled,
    not_connected,
    no_readings,
    start_unanswered,
    stop_unanswered,
    start_refused,
    stop_refused,
    service_gone,
};

QString advice(LinkFailure failure);
// A BLELinkError of the advice and the detail, for rejecting a Pending.
std::exception_ptr link_failure(LinkFailure failure, const QString& detail);

// The pieces of the details.
// Whole seconds ("30 s"), or to a tenth with the operator's decimal sign ("2.5 s", "2,5 s").
QString seconds(int ms);
QString controller_error_detail(QLowEnergyController::Error error, const QString& qt_text);
QString service_error_detail(QLowEnergyService::ServiceError error);
