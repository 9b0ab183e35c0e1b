/*
 * Turns a monotonic moment into wall time: the wall time at the origin plus the milliseconds
 * since, but at least the floor.
 */
#include "collection/arrival_clock.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

ArrivalClock::ArrivalClock()
    : ArrivalClock(std::chrono::steady_clock::now(), QDateTime::currentMSecsSinceEpoch()) {}

ArrivalClock::ArrivalClock(Moment origin, WallMillis wall_at_origin)
    : origin_(origin),
      wall_at_origin_(wall_at_origin),
      floor_(std::numeric_limits<WallMillis>::min()) {}

WallMillis ArrivalClock::at(Moment moment) const {
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment - origin_).count();
    return std::max(floor_, wall_at_origin_ + since);
}

void ArrivalClock::not_before(WallMillis floor) {
    // The floor only rises; a lower value leaves it unchanged.
    floor_ = std::max(floor_, floor);
}
