// The link to the sensor in one value, as LinkController announces it: the status line, the
// reconnection line, the six buttons and, while the link is up, the sensor line are all drawn
// from it, so that they never tell different stories. It holds only what the link itself knows:
// which sensors gave the collection's readings is the collection's to say. The buttons keep to
// the control-state table of app/control_states.h, a row per step.
#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/ble_link.h"

struct LinkState {
    enum class Phase {
        down,        // no link: never made, closed by the operator, or lost
        connecting,  // an attempt is under way, the operator's or the program's own
        // The operator's attempt failed; the status still says "Connecting", as it always has.
        attempt_failed,
        connected,  // an open link is held
    };

    // The last step the link took; the buttons follow each step once, by its row of the
    // control-state table. An attempt that begins or fails is no step: Connect stays on, and the
    // buttons stay as the last step left them.
    enum class Step {
        none,                   // nothing yet: the window as built
        opened,                 // a link opened
        went_down,              // closed at the operator's word, or lost with no collection running
        lost_while_collecting,  // lost under a collection, which ends
        start_asked,            // Start was pressed; the readings are asked for next
        collection_began,
        collection_ended,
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
    // The sensor the open link is to, as the scan that found it saw it (its address is the
    // system's identifier on macOS); none while no link is open.
    std::optional<DeviceInfo> device;
    std::optional<Reconnection> reconnection;
    // Readings are asked for and taken in: from Start, or an automatic attempt's subscribe, until
    // Stop or the link goes down.
    bool collecting = false;
    Step step = Step::none;
    // Counts the steps, so that a step taken twice in a row (Start pressed twice) is followed
    // twice, and a change that is no step (the reconnection line, the sensor) moves no button.
    std::uint64_t steps = 0;

    bool connected() const { return phase == Phase::connected; }
    bool reconnecting() const { return reconnection && reconnection->under_way(); }
};
