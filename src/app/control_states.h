// Which of the six buttons each event of the window turns on or off, as one table: a row per
// event, a column per button in the window's order. Each step the link takes (LinkState::Step)
// has its row, buttons_at() below; the readings cleared and recovered have theirs.
// MainWindow::apply() applies a row; nothing else enables or disables a button. The status line's
// states are a table of their own, applied with BLEApp::show_status().
#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>

#include "link_control/link_state.h"

enum class Change : char { keep, on, off };

// Connect, Start, Stop, Disconnect, Save Data, Clear Data.
inline constexpr std::size_t button_count = 6;
using ButtonStates = std::array<Change, button_count>;

namespace control_states {

using enum Change;
// clang-format off
//                                                 Connect Start Stop  Disconnect Save  Clear
inline constexpr ButtonStates window_built{        on,     off,  off,  off,       off,  off};
inline constexpr ButtonStates connection_opened{   off,    on,   keep, on,        keep, keep};
// After an operator's disconnect, a loss while no collection runs, and the program's own attempts
// ended or given up.
inline constexpr ButtonStates link_down{           on,     off,  keep, off,       keep, keep};
// A loss that ends a collection: its readings may be saved or cleared.
inline constexpr ButtonStates lost_while_collecting{on,    off,  off,  off,       on,   on};
inline constexpr ButtonStates start_pressed{       keep,   keep, keep, keep,      keep, on};
inline constexpr ButtonStates collection_begins{   keep,   off,  on,   keep,      keep, keep};
inline constexpr ButtonStates collection_ends{     keep,   on,   off,  keep,      on,   on};
inline constexpr ButtonStates readings_cleared{    keep,   keep, keep, keep,      off,  off};
// The readings of a program that died were recovered.
inline constexpr ButtonStates readings_recovered{  keep,   keep, keep, keep,      on,   on};
// clang-format on

// The row of each step of the link.
constexpr const ButtonStates& buttons_at(LinkState::Step step) {
    switch (step) {
        case LinkState::Step::none:
            break;
        case LinkState::Step::opened:
            return connection_opened;
        case LinkState::Step::went_down:
            return link_down;
        case LinkState::Step::lost_while_collecting:
            return lost_while_collecting;
        case LinkState::Step::start_asked:
            return start_pressed;
        case LinkState::Step::collection_began:
            return collection_begins;
        case LinkState::Step::collection_ended:
            return collection_ends;
    }
    return window_built;
}

}  // namespace control_states

// What the status line says in each state of the link, and in which colour.
struct StatusLine {
    const char* text;    // in English; shown in the operator's language (context "StatusLine")
    const char* colour;  // a colour name
};

namespace status_lines {

inline constexpr StatusLine disconnected{QT_TRANSLATE_NOOP("StatusLine", "Status: Disconnected"),
                                         "red"};
inline constexpr StatusLine connecting{QT_TRANSLATE_NOOP("StatusLine", "Status: Connecting"),
                                       "orange"};
inline constexpr StatusLine connected{QT_TRANSLATE_NOOP("StatusLine", "Status: Connected"),
                                      "green"};

}  // namespace status_lines
