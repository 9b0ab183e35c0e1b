// How long the program waits on the Bluetooth stack before it gives up and tells the operator.
// No stack is trusted to end every wait itself: some never report a connection attempt that got
// no answer, a request the device ignored, or a disconnect that was never confirmed.
#pragma once

struct BLEDeadlines {
    // A scan ends early once the sensor has been seen, otherwise after this long.
    int scan_ms = 5000;
    // Connecting and finding the service that carries the readings.
    int open_ms = 30000;
    // Each request to start or stop notifications.
    int notify_ms = 10000;
    // Closing; after this the connection is released and the close counts as done.
    int close_ms = 5000;
};
