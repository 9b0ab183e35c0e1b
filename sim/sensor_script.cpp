/*
 * Makes the sensor's payloads from counters alone, without clock or chance, so that equal settings
 * give equal sequences; replayed payloads go first and leave the generator's position untouched.
 */
#include "sensor_script.h"

#include <cmath>

QByteArray SensorScript::next_payload() {
    if (!replay_.isEmpty()) {
        ++replayed_;
        return replay_.takeFirst();
    }
    if (notice_due_) {
        notice_due_ = false;
        return QByteArrayLiteral("30 readings! Remove sensor");
    }
    const int n = readings_++;
    // Uses the count after the increment: the 30th reading sets the flag, and the next call
    // returns the notice, which is not counted.
    notice_due_ = readings_ % 30 == 0;
    // A press cycle: the pressure rises over ten readings, and the skin's capacitance (0 to 15 pF)
    // follows it; raw counts of 6.3 to 7.1 million.
    const int step = n % 10;
    // For n = 13: step 3, level 3 / 2 + 1 = 2, pressure 100 + 135 + 91 % 11 = 238.
    const int level = step / 2 + 1;
    const int pressure = 100 + step * 45 + (n * 7) % 11;
    const double swing = 0.5 + 0.5 * std::sin(n * 0.21);
    const auto raw =
        static_cast<long long>(6300000 + 800000 * (0.15 + 0.7 * swing) + (n * 131) % 997);
    if (spaced_) {
        return "Level " + QByteArray::number(level) + ", " + QByteArray::number(pressure) + ", " +
               QByteArray::number(raw).rightJustified(8, '0');
    }
    return "Level " + QByteArray::number(level) + "," + QByteArray::number(pressure) + "," +
           QByteArray::number(raw);
}

void SensorScript::set_replay(QList<QByteArray> payloads) {
    replay_ = std::move(payloads);
}

QByteArray decode_replay_line(const QByteArray& line) {
    if (line.startsWith("hex:")) {
        return QByteArray::fromHex(line.mid(4));
    }
    return line;
}
