// When a reading arrived, in wall-clock milliseconds that run as a monotonic clock does: the
// computer's clock set back or forward during a collection never puts a later reading before an
// earlier one. A collection recovered after a crash continues from the wall clock, never before
// the last time it kept.
#pragma once

#include <chrono>

#include "collection/collection_event.h"

class ArrivalClock {
  public:
    using Moment = std::chrono::steady_clock::time_point;

    // The wall clock read once, at the moment origin of the monotonic clock.
    ArrivalClock();
    ArrivalClock(Moment origin, WallMillis wall_at_origin);

    // The wall-clock time of a moment of the monotonic clock.
    WallMillis at(Moment moment) const;
    WallMillis now() const { return at(std::chrono::steady_clock::now()); }
    // No time given from here on is earlier than floor.
    void not_before(WallMillis floor);

  private:
    Moment origin_;
    WallMillis wall_at_origin_;
    WallMillis floor_;
};
