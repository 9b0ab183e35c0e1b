// Whether every event of a saved record stands in its true place: each reading up to the event
// arrived no later than it happened, each reading after it no earlier. The reason when one does
// not, empty when all do.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

inline QString misplaced_event(const QJsonObject& record) {
    const QJsonArray arrivals = record.value("arrival_ms").toArray();
    const QJsonArray events = record.value("events").toArray();
    for (qsizetype e = 0; e < events.size(); ++e) {
        const QJsonObject event = events[e].toObject();
        if (event.value("at_ms").isNull()) {
            continue;
        }
        const qint64 at = event.value("at_ms").toInteger();
        const qsizetype after = event.value("after_reading").toInteger();
        for (qsizetype row = 0; row < arrivals.size(); ++row) {
            if (arrivals[row].isNull()) {
                continue;
            }
            const qint64 arrived = arrivals[row].toInteger();
            if (row < after ? arrived > at : arrived < at) {
                return QStringLiteral("event %1 (%2 after %3 at %4 ms) against reading %5 at %6 ms")
                    .arg(e)
                    .arg(event.value("kind").toString())
                    .arg(after)
                    .arg(at)
                    .arg(row + 1)
                    .arg(arrived);
            }
        }
    }
    return {};
}
