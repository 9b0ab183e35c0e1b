// What the simulated sensor says once subscribed: realistic readings "<level>,<value>,<raw count>"
// and, after every 30 readings, the notice asking the operator to remove the sensor.
#pragma once

#include <QByteArray>
#include <QList>

class SensorScript {
  public:
    QByteArray next_payload();
    // Payloads to send instead of generated readings, in order; generation resumes afterwards.
    void set_replay(QList<QByteArray> payloads);
    // Readings generated and payloads replayed so far.
    int readings_sent() const { return readings_ + replayed_; }
    // Readings written as some sensors write them: a space after each comma and the raw count
    // zero-padded to eight digits ("Level 2, 145, 06912078").
    void set_spaced(bool spaced) { spaced_ = spaced; }

  private:
    QList<QByteArray> replay_;
    int readings_ = 0;
    int replayed_ = 0;
    bool notice_due_ = false;
    bool spaced_ = false;
};

// One line of a replay file: text as it stands, or "hex:" followed by hex digits, so that invalid
// UTF-8 can be sent too.
QByteArray decode_replay_line(const QByteArray& line);
