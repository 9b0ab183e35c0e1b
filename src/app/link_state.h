// The link to the sensor as the window shows it, in one value: the status line, the sensor line
// and the reconnection line are all drawn from it (BLEApp::draw_link), so that they never tell
// different stories. The buttons keep to the control-state table of control_states.h.
#pragma once

#include <QDateTime>
#include <chrono>
#include <optional>

#include "collection/collection_event.h"

struct LinkState {
    enum class Phase {
        down,        // no link: never made, closed by the operator, or lost
        connecting,  // an attempt is under way, the operator's or the program's own
        // The operator's attempt failed; the status still says "Connecting", as it always has.
        attempt_failed,
        connected,
    };

    // Reaching the collection's sensor again by itself after a loss during a collection, and how
    // that went; none: the reconnection line is hidden.
    struct Reconnection {
        enum class Stage {
            waiting,     // for the first attempt
            attempting,  // attempt `attempt` is under way, or the next waits
            back,        // the link was back `gap` after the loss
            given_up,
            stopped,             // the operator unticked the box
            stopped_by_connect,  // the operator's Connect took over
        };
        Stage stage = Stage::waiting;
        QDateTime lost_at;
        QString address;
        int attempt = 0;
        std::chrono::milliseconds gap{0};

        bool under_way() const { return stage == Stage::waiting || stage == Stage::attempting; }
    };

    Phase phase = Phase::down;
    // The sensor of the last link opened or recovered: while the table holds its readings,
    // Connect and the automatic attempts keep to it.
    std::optional<CollectionSensor> sensor;
    std::optional<Reconnection> reconnection;

    bool connected() const { return phase == Phase::connected; }
    bool reconnecting() const { return reconnection && reconnection->under_way(); }
};
