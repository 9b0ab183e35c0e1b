// A collection on its own: the facts it takes in, what it hands on each pass, how its arrival
// times run, and the record it gives of itself beside a saved file, written and read back.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "collection/arrival_clock.h"
#include "collection/collection.h"
#include "collection/saved_record.h"

using namespace std::chrono_literals;

namespace {

// Milliseconds since the epoch, the base that the other wall times here are offsets from, so t0 +
// 50 is 50 ms later. In the records made from a_collection() it becomes "started", and their
// arrivals count from it.
constexpr WallMillis t0 = 1'765'966'500'000;  // 2025-12-17, when the first reading came

// The numbers shift with n, so two readings with different n never compare equal and one kept at
// the wrong place would show. For n = 3 this gives 103, 6'700'003 and 10.0.
ReadingRecord reading(int n) {
    return {"Level 1", 100 + n, 6'700'000 + n, 7.0 + n};
}

// A collection of six readings 50 ms apart, two sensors, and one event of every kind.
Collection a_collection() {
    // The order of the calls matters as much as the times: an event gets its place from the
    // readings added before it. Many expected values further down, and the second format's
    // fixture, are worked out from exactly this sequence, so a change here has to be carried over
    // to them.
    Collection collection;
    collection.use_sensor(QStringLiteral("C0:FF:EE:00:12:34"), -52);
    // It comes before the first reading, so its place is 0 and its time in the record is negative,
    // -20.
    collection.add_event(EventKind::collection_started, t0 - 20);
    for (int n = 0; n < 3; ++n) {
        collection.add_reading(reading(n), t0 + 50 * n);
    }
    // The comma and the quotes are there to show that a text comes through JSON escaping
    // unchanged.
    collection.add_event(EventKind::note, t0 + 120, QStringLiteral("patient moved, \"twice\""));
    // No text is passed for this kind, yet the record is expected to carry a standard sentence for
    // it.
    collection.add_event(EventKind::sensor_removal, t0 + 130);
    collection.add_event(EventKind::link_lost, t0 + 140);
    // A sensor whose signal strength is not known: its "rssi" is null in the record. Three
    // readings are already in, so it begins at index 3, which the record writes as reading 4.
    collection.use_sensor(QStringLiteral("F0:FF:EE:00:12:35"), std::nullopt);
    collection.add_event(EventKind::link_back, t0 + 2000);
    for (int n = 3; n < 6; ++n) {
        // n runs on from 3, so the offsets are 2150, 2200 and 2250 rather than starting at 2000.
        collection.add_reading(reading(n), t0 + 2000 + 50 * n);
    }
    collection.add_event(EventKind::collection_stopped, t0 + 2400);
    // The span names its first and last reading from 0 and includes both: 3 to 4 here is written
    // as readings 4 to 5.
    collection.add_span_event(EventKind::excluded, 3, 4, t0 + 2450,
                              QStringLiteral("Sensor slipped"), QStringLiteral("AB"));
    // A span of a single reading, with no operator given, so that the record has to write null for
    // the operator.
    collection.add_span_event(EventKind::included, 4, 4, t0 + 2460,
                              QStringLiteral("Other: cable pulled"), {});
    // The text of a recovery is itself a time. Reading a record back refuses this kind of event
    // when its text is not one.
    collection.add_event(EventKind::recovered, t0 + 2470,
                         QStringLiteral("2025-12-17T10:20:00.000+00:00"));
    return collection;
}

// Makes the record of a save that wrote the first `rows` readings. With fewer rows than the
// collection holds, the events and sensors that belong to later readings are left out as well,
// which the tests with 2 and 0 rows rely on.
SavedRecord a_record(const Collection& collection, std::size_t rows) {
    return record_of(collection, rows, {"BLE Device Interface", "0.1", "6.4.2"},
                     QStringLiteral("PXX_Lesional1_1015_17_12_2025.csv"),
                     QStringLiteral("ab").repeated(32),
                     {"Patient", "00-XX-000-00", "Lesional", "1", "AB", {"21.5", "45", "20"}},
                     QDateTime::fromMSecsSinceEpoch(t0 + 60'000));
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Where a slot has a partner ending in _data,
// the partner fills a table first and the test then runs once for each row, fetching the columns
// by name with QFETCH, so the variable names there must match the column names. The tests share no
// state apart from the helpers above and the fixture files: each builds the collection, record or
// clock it needs.
class CollectionTest : public QObject {
    Q_OBJECT
  private slots:
    // The listener stores what each publish() hands it, and the checks come after the last pass.
    // Four publishes have to give four entries, which also shows that adding and clearing call no
    // listener by themselves.
    void each_pass_hands_on_what_changed_since_the_last() {
        Collection collection;
        std::vector<Collection::Changes> seen;
        // The returned Listening has to be kept in a variable: the listener is called only while
        // that object lives.
        const Collection::Listening listening =
            collection.listen([&](const Collection&, const Collection::Changes& changes) {
                seen.push_back(changes);
            });
        collection.add_reading(reading(0), t0);
        collection.add_reading(reading(1), t0 + 50);
        collection.publish();
        collection.add_event(EventKind::note, t0 + 60, QStringLiteral("cuff slipped"));
        collection.add_reading(reading(2), t0 + 100);
        collection.publish();
        collection.publish();  // a pass with nothing new
        // The clear and the reading after it fall into the same pass, so that pass reports both:
        // cleared is set, and the first new reading is at index 0 because counting starts over.
        collection.clear();
        collection.add_reading(reading(3), t0 + 150);
        collection.publish();
        QCOMPARE(seen.size(), std::size_t(4));
        QVERIFY(seen[0].any && !seen[0].cleared);
        QCOMPARE(seen[0].first_reading, std::size_t(0));
        // Two readings went out with the first pass, so the first new one is at index 2. No event
        // had gone out yet, so the first new event is at index 0.
        QCOMPARE(seen[1].first_reading, std::size_t(2));
        QCOMPARE(seen[1].first_event, std::size_t(0));
        // A pass with nothing new still reaches the listener, with `any` false.
        QVERIFY(!seen[2].any);
        QVERIFY(seen[3].cleared && seen[3].any);
        QCOMPARE(seen[3].first_reading, std::size_t(0));
        QCOMPARE(collection.records().size(), std::size_t(1));
        QVERIFY(collection.events().empty());
    }

    // A listener hears every pass while its Listening lives and never once it is gone, also
    // when it goes during a pass: a view closed by what an earlier listener did is not called.
    void a_listener_hears_while_its_listening_lives_data() {
        QTest::addColumn<QString>("ended");
        QTest::addColumn<int>("heard");  // of the two passes
        QTest::newRow("listening all along") << "never" << 2;
        QTest::newRow("destroyed between the passes") << "destroyed" << 1;
        QTest::newRow("stopped between the passes") << "stopped" << 1;
        QTest::newRow("moved into one that goes") << "moved away" << 1;
        QTest::newRow("moved into one that stays") << "moved and kept" << 2;
        QTest::newRow("destroyed by an earlier listener in the first pass") << "by earlier" << 0;
        QTest::newRow("stopped by itself in the first pass") << "by itself" << 1;
    }
    // Three listeners are registered in a fixed order: one that may end the middle one, the middle
    // one whose calls are counted, and one behind it. Two passes are published, and the row says
    // when and how the middle listening ends.
    void a_listener_hears_while_its_listening_lives() {
        QFETCH(QString, ended);
        QFETCH(int, heard);
        Collection collection;
        int passes = 0;
        int passes_after = 0;  // of a listener that comes after it
        // Held in an optional so that it can be ended at a chosen moment. It is declared before
        // the earlier listener, whose function refers to it, and filled only after that one is
        // registered, so that the earlier one is called first.
        std::optional<Collection::Listening> listening;
        std::optional<Collection::Listening> kept;
        const Collection::Listening earlier =
            collection.listen([&](const Collection&, const Collection::Changes&) {
                if (ended == "by earlier") {
                    // In the first pass this ends the middle listener before its turn, so it hears
                    // nothing at all. In the second pass the optional is already empty and the
                    // reset does nothing.
                    listening.reset();
                }
            });
        listening = collection.listen([&](const Collection&, const Collection::Changes&) {
            ++passes;
            if (ended == "by itself") {
                // The listening ends while its own function is still running, so the pass has to
                // cope with a listener removed from inside a call. The count is already 1 by then,
                // and the second pass adds nothing.
                listening->stop();
            }
        });
        // Shows that ending a neighbour in the middle of a pass does not make the pass skip the
        // listener behind it: the count is 2 in every row.
        const Collection::Listening after = collection.listen(
            [&](const Collection&, const Collection::Changes&) { ++passes_after; });
        collection.add_reading(reading(0), t0);
        collection.publish();
        if (ended == "destroyed") {
            listening.reset();
        } else if (ended == "stopped") {
            listening->stop();
        } else if (ended == "moved away") {
            // The new object takes the listening over and is destroyed at the end of this block,
            // which ends it before the second pass. The emptied `listening` lives on but keeps
            // nothing going.
            const Collection::Listening moved = std::move(*listening);
        } else if (ended == "moved and kept") {
            // Here the new owner outlives the test's passes. The reset that follows destroys the
            // moved-from object, which must not end the listening that `kept` now holds.
            kept = std::move(*listening);
            listening.reset();
        }
        collection.add_reading(reading(1), t0 + 50);
        collection.publish();
        QCOMPARE(passes, heard);
        QCOMPARE(passes_after, 2);
    }

    // A listener listens to the one collection it was given: one that begins to listen during a
    // pass hears from the next pass on, a copy of the collection begins with no listeners, and a
    // Listening may outlive its collection.
    void a_listener_listens_to_its_own_collection() {
        // On the heap, so that the collection can be destroyed while its listenings still live.
        auto collection = std::make_unique<Collection>();
        QStringList heard;
        std::optional<Collection::Listening> later;
        const Collection::Listening first =
            collection->listen([&](const Collection& shown, const Collection::Changes&) {
                heard << QStringLiteral("first");
                if (!later) {
                    // Registers a second listener from inside the first pass, through the const
                    // reference the listener is given. The test on `later` makes this happen once
                    // only. The new listener must not be called in the pass that is under way.
                    later = shown.listen([&](const Collection&, const Collection::Changes&) {
                        heard << QStringLiteral("later");
                    });
                }
            });
        collection->publish();
        QCOMPARE(heard, QStringList{"first"});
        // The copy takes the data but not the listeners, so publishing it leaves `heard` as it
        // was.
        Collection copy = *collection;
        copy.add_reading(reading(0), t0);
        copy.publish();
        QCOMPARE(heard, QStringList{"first"});
        collection->publish();
        // The second pass reaches both, in the order in which they began to listen.
        QCOMPARE(heard, (QStringList{"first", "first", "later"}));
        collection.reset();
        // Stopping a listening whose collection is already destroyed must do nothing, without
        // reaching for the collection.
        later->stop();  // and first goes after the collection, at the end
        QVERIFY(!copy.records().empty());
    }

    // What was worked out ahead of an adoption goes to the listeners with its publish() alone:
    // each part to the first listener that takes it, none of it again, none of it after a clear,
    // and only the last adoption's.
    void what_was_worked_out_ahead_goes_with_its_adoption_data() {
        QTest::addColumn<QString>("before_publishing");
        // -1 covers two cases that look the same to the listener: the pass carries nothing worked
        // out ahead, or the part has already been taken.
        QTest::addColumn<QList<int>>("counts");  // taken by the first listener, each pass; -1: none
        QTest::addColumn<QString>("summary");    // taken by the second listener
        QTest::newRow("published at once") << "" << QList<int>{7, -1} << "levels";
        QTest::newRow("a reading added first") << "add" << QList<int>{7, -1} << "levels";
        QTest::newRow("cleared first") << "clear" << QList<int>{-1, -1} << "";
        // The second adoption brings a number but no text. So 8 replaces 7, and the summary stays
        // empty instead of being left over from the first adoption.
        QTest::newRow("adopted again first") << "adopt" << QList<int>{8, -1} << "";
    }
    // Both listeners ask for the number, but the first is called first and takes it. The text is
    // left for the second. Two passes follow, so that a part handed out twice would show in the
    // list of counts.
    void what_was_worked_out_ahead_goes_with_its_adoption() {
        QFETCH(QString, before_publishing);
        QFETCH(QList<int>, counts);
        QFETCH(QString, summary);
        Collection collection;
        QList<int> taken;
        QString summary_taken;
        int counts_seen_later = 0;
        const Collection::Listening first =
            collection.listen([&](const Collection&, const Collection::Changes& changes) {
                const std::optional<int> part =
                    changes.precomputed ? changes.precomputed->take<int>() : std::nullopt;
                taken << part.value_or(-1);
            });
        const Collection::Listening second =
            collection.listen([&](const Collection&, const Collection::Changes& changes) {
                // Besides guarding the pointer, this keeps the summary taken in an earlier pass:
                // the second pass must not overwrite "levels" with an empty text.
                if (!changes.precomputed) {
                    return;
                }
                // Has to stay 0 over both passes, since the first listener has taken the number
                // whenever there was one.
                counts_seen_later += changes.precomputed->take<int>() ? 1 : 0;
                summary_taken = changes.precomputed->take<QString>().value_or(QString());
            });
        // The parts are told apart by their type: the int put in here comes out with take<int>(),
        // the text with take<QString>().
        Precomputed ahead;
        ahead.put(7);
        ahead.put(QStringLiteral("levels"));
        collection.adopt({reading(0)}, {t0}, {}, {}, 0, {}, std::nullopt, std::move(ahead));
        if (before_publishing == "add") {
            collection.add_reading(reading(1), t0 + 50);
        } else if (before_publishing == "clear") {
            // Clearing before the pass drops the adopted readings and with them what was worked
            // out from them.
            collection.clear();
        } else if (before_publishing == "adopt") {
            Precomputed again;
            again.put(8);
            collection.adopt({reading(2)}, {t0}, {}, {}, 0, {}, std::nullopt, std::move(again));
        }
        collection.publish();
        collection.publish();
        QCOMPARE(taken, counts);
        QCOMPARE(summary_taken, summary);
        QCOMPARE(counts_seen_later, 0);
    }

    // One sensor removal, one lost link and two notes are kept out of the six events given. A
    // repeat of the first two kinds at the same place is dropped; notes are kept each time,
    // because each has its own text.
    void places_mark_each_spot_once_and_notes_every_time() {
        Collection collection;
        collection.add_reading(reading(0), t0);
        collection.add_event(EventKind::sensor_removal, t0);
        collection.add_event(EventKind::sensor_removal, t0);  // a second notice, no reading between
        collection.add_event(EventKind::link_lost, t0);
        collection.add_event(EventKind::link_lost, t0);  // one drop reported twice
        collection.add_event(EventKind::note, t0, QStringLiteral("a"));
        collection.add_event(EventKind::note, t0, QStringLiteral("b"));
        QCOMPARE(collection.events().size(), std::size_t(4));
        QCOMPARE(collection.places(EventKind::sensor_removal), std::vector<std::size_t>{1});
        // Both notes stand after reading 1, yet the place is named once. notes_after() is the call
        // that gives both, in the order they were added.
        QCOMPARE(collection.places(EventKind::note), std::vector<std::size_t>{1});
        QCOMPARE(collection.notes_after(1).size(), std::size_t(2));
        QCOMPARE(collection.notes_after(1)[1]->text, QStringLiteral("b"));
    }

    // A sensor's entry becomes lasting only with its first reading. Until then the next sensor
    // takes its place, starting from the same reading.
    void a_sensor_that_gave_no_reading_is_not_kept() {
        Collection collection;
        collection.use_sensor(QStringLiteral("A"), -52);
        collection.use_sensor(QStringLiteral("B"), -71);  // before any reading: this one
        // The fields are the sensor, the index of its first reading counted from 0, and its signal
        // strength.
        const std::vector<CollectionSensor> b_only{{QStringLiteral("B"), 0, -71}};
        QCOMPARE(collection.sensors(), b_only);
        // Choosing the sensor already in use adds no entry and leaves the strength first noted,
        // -71, in place.
        collection.use_sensor(QStringLiteral("B"), -60);  // the same sensor again
        QCOMPARE(collection.sensors(), b_only);
        for (int n = 0; n < 4; ++n) {
            collection.add_reading(reading(n), t0);
        }
        collection.use_sensor(QStringLiteral("A"), -52);
        // A took over at index 4 but gave nothing, so its entry goes. B is then simply still in
        // use, and gets no second entry starting at 4.
        collection.use_sensor(QStringLiteral("B"), -71);  // back before A gave a reading
        QCOMPARE(collection.sensors(), b_only);
        collection.use_sensor(QStringLiteral("A"), -52);
        collection.add_reading(reading(4), t0);
        // With a reading of its own A stays, from index 4, the number of readings held before it.
        QCOMPARE(collection.sensors().back(), (CollectionSensor{QStringLiteral("A"), 4, -52}));
    }

    // Follows has_unsaved() through two saves. The first is outdated by a note alone: nothing is
    // missing among the readings, so unsaved_readings() is 0 while has_unsaved() is true.
    void readings_and_notes_after_the_last_save_are_unsaved() {
        Collection collection;
        QVERIFY(!collection.has_unsaved());
        collection.add_reading(reading(0), t0);
        QVERIFY(collection.has_unsaved());
        collection.set_saved();
        QVERIFY(!collection.has_unsaved());
        collection.add_event(EventKind::sensor_removal, t0);  // the sensor's, not the operator's
        QVERIFY(!collection.has_unsaved());
        collection.add_event(EventKind::note, t0, QStringLiteral("patient moved"));
        QVERIFY(collection.has_unsaved());
        QCOMPARE(collection.unsaved_readings(), std::size_t(0));
        collection.set_saved();
        QVERIFY(!collection.has_unsaved());
    }

    // The number cells as sent go with their readings: out to the journal, back with a recovery,
    // away with a clear.
    void the_number_texts_as_sent_are_kept_with_the_readings() {
        Collection collection;
        // The last two arguments are the number cells as they came. Only a text that differs from
        // the plain form of its number is worth keeping: " 120" and "+6700000" here, but neither
        // "7" nor "6500000" in the next reading.
        collection.add_reading({"L", 120, 6'700'000, 7.0}, t0, " 120", "+6700000");
        collection.add_reading({"L", 7, 6'500'000, 8.0}, t0, "7", "6500000");
        collection.add_reading({"L", 8, 6'500'001, 9.0}, t0, " 8", "6500001");
        // Each entry holds the reading's index, the column and the text. Index 1 is missing
        // because both of its texts are what the numbers give anyway.
        const std::vector<SentText> sent{{0, 1, " 120"}, {0, 2, "+6700000"}, {2, 1, " 8"}};
        QCOMPARE(collection.sent_texts_from(0), sent);
        QCOMPARE(collection.sent_texts_from(1), std::vector<SentText>{sent[2]});
        // No text is kept for that cell, so the answer is empty and the number 7 itself says how
        // it was written.
        QVERIFY(!collection.sent_texts().text_at(1, 1, 7));
        Collection recovered;
        // The recovered collection is given the kept texts along with the readings and must hand
        // on the same list.
        recovered.adopt(collection.records(), collection.arrivals(), {}, {}, 0, sent);
        QCOMPARE(recovered.sent_texts_from(0), sent);
        collection.clear();
        // The same numbers as the first reading before the clear, this time in plain form. A text
        // left over at index 0 would bring " 120" back.
        collection.add_reading({"L", 120, 6'700'000, 7.0}, t0, "120", "6700000");
        QVERIFY(collection.sent_texts_from(0).empty());
    }

    void a_reading_of_unknown_arrival_has_no_time() {
        Collection collection;
        collection.add_reading(reading(0), Collection::unknown_time);
        collection.add_reading(reading(1), t0);
        QVERIFY(!collection.arrival(0));
        QCOMPARE(collection.arrival(1), std::optional(t0));
        // The start is the arrival of the first reading, so it is not known here even though the
        // second arrival is. A record goes further and counts from the first arrival that is
        // known, as times_not_known_are_null() shows.
        QVERIFY(!collection.started());
        QCOMPARE(collection.latest_time(), std::optional(t0));
    }

    // A clock put back or forward meanwhile moves no arrival; a recovery goes on from the wall
    // clock but never before what it kept.
    void arrival_times_run_monotonic_and_never_go_back() {
        // A made-up point on the steady clock. The clock under test is handed each moment, so the
        // test needs no waiting and does not depend on when it runs.
        const auto origin = std::chrono::steady_clock::time_point{} + 1000h;
        ArrivalClock clock(origin, t0);
        QCOMPARE(clock.at(origin), t0);
        QCOMPARE(clock.at(origin + 50ms), t0 + 50);
        QCOMPARE(clock.at(origin + 2min), t0 + 120'000);
        ArrivalClock recovered(origin, t0);
        // The floor is above what the clock would say at first: one second in, t0 + 1000 is raised
        // to t0 + 5000. At six seconds the clock's own t0 + 6000 is past the floor and is given as
        // it is.
        recovered.not_before(t0 + 5000);  // the computer's clock was put back since
        QCOMPARE(recovered.at(origin + 1s), t0 + 5000);
        QCOMPARE(recovered.at(origin + 6s), t0 + 6000);
        recovered.not_before(t0);  // an earlier floor changes nothing
        // Still the higher floor, not t0. It is also below the t0 + 6000 given before: the floor
        // comes from not_before(), not from the latest answer.
        QCOMPARE(recovered.at(origin), t0 + 5000);
    }

    void the_record_says_what_the_collection_held_when_saved() {
        const Collection collection = a_collection();
        const QByteArray json = record_json(a_record(collection, 6));
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // QJsonObject gives its keys sorted, so this checks which keys there are and not their
        // order in the file. The order is checked on the text itself in
        // the_record_reads_from_the_top().
        QCOMPARE(object.keys(),
                 (QStringList{"arrival_ms", "csv_file", "csv_sha256", "events", "format", "program",
                              "readings", "saved", "sensors", "started", "study"}));
        QCOMPARE(object.value("format").toInt(), 3);
        QCOMPARE(object.value("readings").toInt(), 6);
        // Each arrival is written as its distance in milliseconds from the first one, so the list
        // starts with 0.
        QCOMPARE(object.value("arrival_ms").toVariant().toList(),
                 (QVariantList{0, 50, 100, 2150, 2200, 2250}));
        // The text is read back and compared as an instant, so the result does not depend on the
        // time zone of the computer running the test.
        const QDateTime started =
            QDateTime::fromString(object.value("started").toString(), Qt::ISODateWithMs);
        QCOMPARE(started.toMSecsSinceEpoch(), t0);
        // The time has to carry its milliseconds and a numeric offset such as +01:00, so that it
        // can be read as an instant anywhere.
        QVERIFY2(object.value("saved").toString().contains(
                     QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)")),
                 qPrintable(object.value("saved").toString()));
        QCOMPARE(object.value("study").toObject().value("study_id").toString(),
                 QStringLiteral("00-XX-000-00"));
        const QJsonArray sensors = object.value("sensors").toArray();
        QCOMPARE(sensors.size(), 2);
        // Readings are counted from 1 in the record and from 0 in the collection: index 0 becomes
        // 1, index 3 becomes 4.
        QCOMPARE(sensors[0].toObject().value("from_reading").toInt(), 1);
        QCOMPARE(sensors[0].toObject().value("rssi").toInt(), -52);
        QCOMPARE(sensors[1].toObject().value("from_reading").toInt(), 4);
        QVERIFY(sensors[1].toObject().value("rssi").isNull());
        QStringList events;
        // Each event is folded into one line of kind, place, time and text, so that a failure
        // shows the event at a glance. A null text is spelled out to keep it apart from an empty
        // one.
        for (const QJsonValue& value : object.value("events").toArray()) {
            const QJsonObject event = value.toObject();
            events << QStringLiteral("%1 %2 %3 %4")
                          .arg(event.value("kind").toString())
                          .arg(event.value("after_reading").toInt())
                          .arg(event.value("at_ms").toInt())
                          .arg(event.value("text").isNull() ? "null"
                                                            : event.value("text").toString());
        }
        // The place is the number of readings before the event: 3 for what happened after the
        // third, 6 for what came after the last. The times count from the first arrival, so the
        // one before it is negative.
        QCOMPARE(events, (QStringList{
                             "collection-started 0 -20 null",
                             "note 3 120 patient moved, \"twice\"",
                             "sensor-removal 3 130 30 readings received! Please remove sensor.",
                             "link-lost 3 140 null",
                             "link-back 3 2000 null",
                             "collection-stopped 6 2400 null",
                             "excluded 6 2450 Sensor slipped",
                             "included 6 2460 Other: cable pulled",
                             "recovered 6 2470 2025-12-17T10:20:00.000+00:00",
                         }));
        // Entry 6 is the exclusion and entry 7 the inclusion in the list above. The exclusion's
        // span 3 to 4 is written as 4 to 5.
        const QJsonObject excluded = object.value("events").toArray()[6].toObject();
        QCOMPARE(excluded.value("first_reading").toInt(), 4);
        QCOMPARE(excluded.value("last_reading").toInt(), 5);
        QCOMPARE(excluded.value("operator").toString(), QStringLiteral("AB"));
        // This event was given no operator. It is written as null and not filled in from the
        // study, which does name one.
        QVERIFY(object.value("events").toArray()[7].toObject().value("operator").isNull());
        QCOMPARE(object.value("study").toObject().value("operator").toString(),
                 QStringLiteral("AB"));
    }

    // Opened in an editor, the record reads from the top: what it is and whose, then the story,
    // and the arrivals last, on one line.
    void the_record_reads_from_the_top() {
        const QByteArray json = record_json(a_record(a_collection(), 6));
        QStringList top_keys;
        QStringList lines = QString::fromUtf8(json).split(u'\n');
        for (const QString& line : lines) {
            // Exactly two spaces before the quote pick out the keys of the outermost object;
            // nested ones are indented further and do not match.
            const auto match = QRegularExpression(R"re(^  "([a-z_0-9]+)":)re").match(line);
            if (match.hasMatch()) {
                top_keys << match.captured(1);
            }
        }
        QCOMPARE(top_keys,
                 (QStringList{"format", "program", "csv_file", "csv_sha256", "study", "started",
                              "saved", "readings", "sensors", "events", "arrival_ms"}));
        // The text ends with a line end, so splitting leaves an empty last item. Counting back
        // from it come the closing brace and then the arrivals.
        QCOMPARE(lines.at(lines.size() - 3),
                 QStringLiteral("  \"arrival_ms\": [0, 50, 100, 2150, 2200, 2250]"));
        // The room's values are kept as text in the study but stand here as bare numbers, without
        // quotes.
        QVERIFY(
            json.contains("    \"person_type\": \"Patient\",\n    \"study_id\": "
                          "\"00-XX-000-00\",\n    \"skin_type\": \"Lesional\",\n    "
                          "\"test_number\": \"1\",\n    \"operator\": \"AB\",\n    "
                          "\"room_celsius\": 21.5,\n    \"humidity_percent\": 45,\n    "
                          "\"acclimatised_min\": 20\n  },\n"));
        QVERIFY(
            json.contains("      \"kind\": \"excluded\",\n      \"after_reading\": 6,\n      "
                          "\"at_ms\": 2450,\n      \"text\": \"Sensor slipped\",\n      "
                          "\"first_reading\": 4,\n      \"last_reading\": 5,\n      "
                          "\"operator\": \"AB\"\n"));
        QVERIFY(json.endsWith("]\n}\n"));
    }

    // What the earlier version wrote, compact and with its keys sorted, is still read.
    void a_record_of_the_first_format_is_read() {
        // FIXTURES_DIR is joined to the file name by the compiler, so the build has to define it
        // as a string literal.
        QFile file(QStringLiteral(FIXTURES_DIR "/record_format1.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SavedRecord record = parse_record(file.readAll());
        QCOMPARE(record.readings(), std::size_t(6));
        QCOMPARE(record.study.study_id, QStringLiteral("00-XX-000-00"));
        // This format has neither an operator nor the room's conditions. Their absence is read as
        // empty, not as damage.
        QVERIFY(record.study.operator_name.isEmpty());
        QVERIFY(record.study.room.is_empty());
        QCOMPARE(record.events.size(), std::size_t(6));
        QCOMPARE(record.events[1].text, QStringLiteral("patient moved, \"twice\""));
        QCOMPARE(record.sensors.size(), std::size_t(2));
        // The kinds that came with the second format are not of the first.
        QFile again(QStringLiteral(FIXTURES_DIR "/record_format1.json"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QByteArray json = again.readAll();
        // Were "link-back" not in the fixture, nothing would be replaced, the record would be read
        // and the check below would fail, so a changed fixture cannot pass unnoticed.
        json.replace("\"link-back\"", "\"recovered\"");
        QVERIFY_THROWS_EXCEPTION(RecordUnreadable, parse_record(json));
    }

    // What the version before the room's conditions wrote is still read, the room not told; written
    // again, it is of this format with the room's keys null, and reads as the same record.
    void a_record_of_the_second_format_is_read() {
        QFile file(QStringLiteral(FIXTURES_DIR "/record_format2.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        // Makes sure the fixture is still of the second format; the checks below would mean little
        // on a newer one.
        QVERIFY(json.contains("\"format\": 2,"));
        const SavedRecord record = parse_record(json);
        // The room is left out here and so takes its default, which is what a record without those
        // keys must give.
        QCOMPARE(record.study,
                 (RecordStudy{"Volunteer", "01-AB-123-09", "Non-Lesional", "3", "A. B."}));
        QCOMPARE(record.program, (RecordProgram{"BLE Device Interface", "0.1", "6.4.2"}));
        QCOMPARE(record.arrival_ms,
                 (std::vector<std::optional<qint64>>{0, 50, 100, 2150, 2200, 2250}));
        QCOMPARE(record.started->toMSecsSinceEpoch(), t0);
        // The fixture tells the same story as a_collection(), apart from the operator who made the
        // exclusion, at index 6. Changing that helper's events or sensors makes this test fail
        // until the fixture agrees.
        std::vector<CollectionEvent> events = a_collection().events();
        events[6].operator_name = QStringLiteral("A. B.");
        QCOMPARE(record.events, events);
        QCOMPARE(record.sensors, a_collection().sensors());
        const QByteArray again = record_json(record);
        QVERIFY(again.contains("\"format\": 3,"));
        QVERIFY(
            again.contains("    \"operator\": \"A. B.\",\n    \"room_celsius\": null,\n    "
                           "\"humidity_percent\": null,\n    \"acclimatised_min\": null\n"));
        QVERIFY(parse_record(again) == record);
        // The room's keys came with the third format: a record of the second has none.
        QByteArray with_room = json;
        with_room.replace("\"operator\": \"A. B.\"",
                          "\"operator\": \"A. B.\", \"room_celsius\": null, "
                          "\"humidity_percent\": null, \"acclimatised_min\": null");
        QVERIFY_THROWS_EXCEPTION(RecordUnreadable, parse_record(with_room));
    }

    // The room's values are numbers written as typed, never rewritten as the JSON library would
    // write them (20.0, 1e-05); read back, each is the fewest digits of the same number.
    void the_rooms_numbers_are_written_as_typed_data() {
        // The three columns follow one value on its way: the text kept in the study, the bytes in
        // the JSON, and the text after reading those bytes back.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("a fraction") << "21.5" << QByteArray("21.5") << "21.5";
        QTest::newRow("a whole number") << "20" << QByteArray("20") << "20";
        // The file keeps the zero as typed, but reading goes through the number, which no longer
        // knows of it: "21.0" is written and "21" comes back.
        QTest::newRow("a zero after the point") << "21.0" << QByteArray("21.0") << "21";
        QTest::newRow("zeros at the end") << "21.50" << QByteArray("21.50") << "21.5";
        QTest::newRow("a small fraction") << "0.00001" << QByteArray("0.00001") << "0.00001";
        QTest::newRow("below zero") << "-5" << QByteArray("-5") << "-5";
        QTest::newRow("zero below zero") << "-0" << QByteArray("-0") << "0";
        // A double holds a decimal number of up to fifteen significant digits without loss, so
        // this one returns unchanged.
        QTest::newRow("fifteen digits")
            << "123456.789012345" << QByteArray("123456.789012345") << "123456.789012345";
        QTest::newRow("not told") << "" << QByteArray("null") << "";
        // Not what an entry keeps: written as not told rather than as a record no one can read.
        QTest::newRow("a decimal comma") << "21,5" << QByteArray("null") << "";
        QTest::newRow("a leading zero") << "021" << QByteArray("null") << "";
        // This would be a valid number in JSON, unlike the rows before and after it, but it is not
        // a form an entry keeps, so it too becomes null.
        QTest::newRow("an exponent") << "2e1" << QByteArray("null") << "";
        QTest::newRow("a point alone at the end") << "21." << QByteArray("null") << "";
        // In a regular expression $ also matches just before a final line end, so a check that
        // relied on it would let this text through.
        QTest::newRow("a line end") << "21\n" << QByteArray("null") << "";
    }
    void the_rooms_numbers_are_written_as_typed() {
        QFETCH(QString, kept);
        QFETCH(QByteArray, written);
        QFETCH(QString, read);
        SavedRecord record = a_record(a_collection(), 6);
        // The same text goes into all three fields, so each row tries every one of the room's
        // keys.
        record.study.room = {kept, kept, kept};
        const QByteArray json = record_json(record);
        for (const char* key : {"room_celsius", "humidity_percent", "acclimatised_min"}) {
            const QByteArray line = QByteArray("\n    \"") + key + "\": " + written;
            // What follows the value is part of the match: a comma, or the end of the object after
            // the last key. Without it "21.5" would also be found in "21.50".
            QVERIFY2(json.contains(line + ",\n") || json.contains(line + "\n  },"),
                     json.constData());
        }
        const SavedRecord back = parse_record(json);
        QCOMPARE(back.study.room, (RoomConditions{read, read, read}));
        // Read again, the record writes the same bytes.
        QCOMPARE(record_json(parse_record(record_json(back))), record_json(back));
    }

    // An event handled in a pass before a reading that had arrived earlier follows that reading;
    // one already handed on stays where it was shown.
    void an_event_follows_the_readings_that_arrived_before_it() {
        // The two events have not been handed on, so later calls may still move them. The reading
        // of t0 + 90 moves both on to place 2, the one of t0 + 105 moves only the note, to 3, and
        // the one of t0 + 200 moves neither.
        Collection collection;
        collection.add_reading(reading(0), t0);
        collection.publish();
        collection.add_event(EventKind::link_lost, t0 + 100);
        collection.add_event(EventKind::note, t0 + 110, QStringLiteral("cuff"));
        collection.add_reading(reading(1), t0 + 90);   // arrived before both
        collection.add_reading(reading(2), t0 + 105);  // between them
        collection.add_reading(reading(3), t0 + 200);  // after both
        QCOMPARE(collection.events().size(), std::size_t(2));
        QCOMPARE(collection.events()[0].after_reading, std::size_t(2));
        QCOMPARE(collection.events()[1].after_reading, std::size_t(3));
        // The marked places have to move with their events, or a view would show them at the old
        // spots.
        QCOMPARE(collection.places(EventKind::link_lost), std::vector<std::size_t>{2});
        QCOMPARE(collection.places(EventKind::note), std::vector<std::size_t>{3});
        collection.publish();
        // This note goes out in the pass below, at place 4. The reading added afterwards arrived
        // before it, at t0 + 250, but the note stays at 4.
        collection.add_event(EventKind::note, t0 + 300, QStringLiteral("shown"));
        collection.publish();
        collection.add_reading(reading(4), t0 + 250);
        QCOMPARE(collection.events()[2].after_reading, std::size_t(4));
        // Two of a kind at one place, one moved on: both places are marked.
        Collection two;
        two.add_reading(reading(0), t0);
        two.add_event(EventKind::note, t0 + 10, QStringLiteral("first"));
        two.add_reading(reading(1), t0 + 20);
        two.add_event(EventKind::note, t0 + 40, QStringLiteral("second"));
        two.add_reading(reading(2), t0 + 30);
        // The first note stays at 1, because the reading after it came later. The second was at 2
        // and moves to 3, since the reading of t0 + 30 arrived before its t0 + 40. Moving one must
        // not take away the mark of the other.
        QCOMPARE(two.places(EventKind::note), (std::vector<std::size_t>{1, 3}));
        QCOMPARE(two.events()[1].after_reading, std::size_t(3));
    }

    void a_record_reads_back_as_it_was_written() {
        const Collection collection = a_collection();
        // Once with all the readings and once with two of the six, since a save may cover only
        // part of a collection.
        for (const std::size_t rows : {std::size_t(6), std::size_t(2)}) {
            const SavedRecord written = a_record(collection, rows);
            const SavedRecord read = parse_record(record_json(written));
            QCOMPARE(read.readings(), rows);
            QCOMPARE(read.events, written.events);
            QCOMPARE(read.sensors, written.sensors);
            QCOMPARE(read.arrivals(), written.arrivals());
            QCOMPARE(read.study, written.study);
            QCOMPARE(read.program, written.program);
            // Compared in milliseconds, because what has to survive is the instant and not the way
            // the date object holds its time zone.
            QCOMPARE(read.saved.toMSecsSinceEpoch(), written.saved.toMSecsSinceEpoch());
        }
        // Without a reading there is no start to count an event's time from.
        const SavedRecord empty = parse_record(record_json(a_record(collection, 0)));
        QCOMPARE(empty.readings(), std::size_t(0));
        // Only the start of the collection stands at place 0 and remains. Its time was known, t0 -
        // 20, but with no first arrival to count from it is not written.
        QCOMPARE(empty.events.size(), std::size_t(1));
        QVERIFY(!empty.events[0].at);
        // Only the events of the rows written: none after the last one.
        QCOMPARE(a_record(collection, 2).events.size(), std::size_t(1));
        // The second sensor begins at index 3, past the two readings written, so it is left out
        // too.
        QCOMPARE(a_record(collection, 2).sensors.size(), std::size_t(1));
    }

    void times_not_known_are_null() {
        Collection collection;
        // The first arrival and the event's time are both unknown. The record then starts at the
        // first known arrival, t0, which gives null, 0 and 40.
        collection.adopt({reading(0), reading(1), reading(2)},
                         {Collection::unknown_time, t0, t0 + 40},
                         {{EventKind::sensor_removal, 1, std::nullopt, {}}}, {}, 0);
        const SavedRecord record = a_record(collection, 3);
        QCOMPARE(record.started->toMSecsSinceEpoch(), t0);
        QCOMPARE(record.arrival_ms, (std::vector<std::optional<qint64>>{std::nullopt, 0, 40}));
        const QJsonObject object = QJsonDocument::fromJson(record_json(record)).object();
        QVERIFY(object.value("arrival_ms").toArray()[0].isNull());
        QVERIFY(object.value("events").toArray()[0].toObject().value("at_ms").isNull());
        QCOMPARE(parse_record(record_json(record)).arrival_ms, record.arrival_ms);

        Collection unknown;
        // No arrivals are given for the one reading. Its time counts as not known, and without a
        // known arrival the start is null.
        unknown.adopt({reading(0)}, {}, {}, {}, 0);
        QVERIFY(QJsonDocument::fromJson(record_json(a_record(unknown, 1)))
                    .object()
                    .value("started")
                    .isNull());
    }

    // Each row damages a good record in one spot: the first occurrence of `from` becomes `to`. The
    // text has to match the written form to the letter, spacing included.
    void only_what_the_program_writes_is_read_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("not JSON") << QByteArray("{") << QByteArray("[");
        QTest::newRow("another format")
            << QByteArray("\"format\": 3") << QByteArray("\"format\": 4");
        QTest::newRow("a key more")
            << QByteArray("\"format\": 3") << QByteArray("\"format\": 3, \"extra\": 0");
        QTest::newRow("a key less") << QByteArray("\"readings\": 6,") << QByteArray();
        // Seven readings are claimed while the list still holds six arrivals, so the two no longer
        // agree.
        QTest::newRow("fewer arrivals than readings")
            << QByteArray("\"readings\": 6") << QByteArray("\"readings\": 7");
        QTest::newRow("an arrival going back") << QByteArray("[0, 50,") << QByteArray("[0, -50,");
        QTest::newRow("a fraction of a millisecond")
            << QByteArray("[0, 50,") << QByteArray("[0, 50.5,");
        QTest::newRow("a hash not in hex") << QByteArray("abababab") << QByteArray("ABABABAB");
        QTest::newRow("an unknown kind of event")
            << QByteArray("\"link-back\"") << QByteArray("\"link-forth\"");
        // The first event with this place is the end of the collection. Place 7 would lie beyond
        // the six readings.
        QTest::newRow("an event past the readings")
            << QByteArray("\"after_reading\": 6") << QByteArray("\"after_reading\": 7");
        QTest::newRow("a sensor from reading 0")
            << QByteArray("\"from_reading\": 1") << QByteArray("\"from_reading\": 0");
        QTest::newRow("a damaged start time")
            << QByteArray("\"started\": \"") << QByteArray("\"started\": \"x");
        // Turning the first digit of the year from 2 into 1 leaves a well-formed time, so it is
        // refused for its value and not for its form.
        QTest::newRow("a start a thousand years ago")
            << QByteArray("\"started\": \"2") << QByteArray("\"started\": \"1");
        // Arrivals count from the start, so the first known one has to be 0. The list still rises,
        // which leaves this as the only thing wrong.
        QTest::newRow("a first arrival after the start")
            << QByteArray("[0, 50,") << QByteArray("[10, 50,");
        // The study comes before the events in the text, so it is the study's operator that is
        // changed here, not the exclusion's.
        QTest::newRow("an operator as a number")
            << QByteArray("\"operator\": \"AB\"") << QByteArray("\"operator\": 12");
        QTest::newRow("a room temperature as text")
            << QByteArray("\"room_celsius\": 21.5") << QByteArray("\"room_celsius\": \"21.5\"");
        QTest::newRow("a humidity as true")
            << QByteArray("\"humidity_percent\": 45") << QByteArray("\"humidity_percent\": true");
        QTest::newRow("an acclimatisation as a list")
            << QByteArray("\"acclimatised_min\": 20") << QByteArray("\"acclimatised_min\": [20]");
        QTest::newRow("an acclimatisation as an object")
            << QByteArray("\"acclimatised_min\": 20") << QByteArray("\"acclimatised_min\": {}");
        QTest::newRow("no room temperature")
            << QByteArray("\"room_celsius\": 21.5,") << QByteArray();
        QTest::newRow("a room's key misspelt")
            << QByteArray("\"humidity_percent\"") << QByteArray("\"humidity\"");
        QTest::newRow("a room's key more")
            << QByteArray("\"acclimatised_min\": 20")
            << QByteArray("\"acclimatised_min\": 20, \"room_lux\": 300");
        QTest::newRow("an operator of no letters")
            << QByteArray("\"operator\": \"AB\"") << QByteArray("\"operator\": \"\"");
        QTest::newRow("an exclusion of readings still to come")
            << QByteArray("\"last_reading\": 5") << QByteArray("\"last_reading\": 7");
        // Reading 6 exists, so the span 6 to 5 fails only for its order.
        QTest::newRow("an exclusion ending before it begins")
            << QByteArray("\"first_reading\": 4") << QByteArray("\"first_reading\": 6");
        QTest::newRow("an exclusion without its reason")
            << QByteArray("\"text\": \"Sensor slipped\"") << QByteArray("\"text\": null");
        // Only the front of the text is replaced, which leaves "soon" followed by the rest of the
        // old time, and that is not a time.
        QTest::newRow("a recovery with no time")
            << QByteArray("\"text\": \"2025-12-17T10:20") << QByteArray("\"text\": \"soon");
    }
    void only_what_the_program_writes_is_read() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray json = record_json(a_record(a_collection(), 6));
        // Without this a row whose text no longer occurs in the record would damage nothing, and
        // the cause would be hard to see.
        QVERIFY(json.contains(from));
        // Replaces at one position only. The overload that takes two texts would change each
        // occurrence, and a row is meant to change a single spot.
        json.replace(json.indexOf(from), from.size(), to);
        QVERIFY_THROWS_EXCEPTION(RecordUnreadable, parse_record(json));
    }

    // Times that no clock gives, as far apart as a number holds: their distance does not fit a
    // record, and is not known rather than wrapped round.
    void times_too_far_apart_for_a_record_are_not_known() {
        // From smallest + 1 to 0 is exactly the largest number, so the second distance just fits.
        // From there to the largest it is twice that, which overflows, so the third is not known.
        // Starting at the smallest itself, even the distance to 0 would not fit.
        const WallMillis smallest = std::numeric_limits<WallMillis>::min();
        const WallMillis largest = std::numeric_limits<WallMillis>::max();
        Collection collection;
        collection.adopt({reading(0), reading(1), reading(2)}, {smallest + 1, 0, largest}, {}, {},
                         0);
        const SavedRecord record = a_record(collection, 3);
        QCOMPARE(record.arrival_ms,
                 (std::vector<std::optional<qint64>>{0, -(smallest + 1), std::nullopt}));
    }

    // The reason a record is not used names what is wrong, in words that read as a sentence.
    void a_record_not_used_says_why_data() {
        // An empty `from` means that `to` is the whole text, and otherwise it replaces the first
        // occurrence. The reason is only the beginning of the message, which is why one row ends
        // with an open bracket: the details follow it.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a JSON array")
            << QByteArray() << QByteArray("[]") << "it is not a JSON object";
        QTest::newRow("not JSON") << QByteArray() << QByteArray("{") << "it is not readable (";
        QTest::newRow("damaged events")
            << QByteArray("\"link-back\"") << QByteArray("\"link-forth\"")
            << "its entry \"events\" is damaged";
        QTest::newRow("a first arrival after the start")
            << QByteArray("[0, 50,") << QByteArray("[10, 50,")
            << "its first arrival is not when it says it started";
    }
    void a_record_not_used_says_why() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, reason);
        QByteArray json = record_json(a_record(a_collection(), 6));
        if (from.isEmpty()) {
            json = to;
        } else {
            json.replace(json.indexOf(from), from.size(), to);
        }
        // Caught by hand rather than with the macro used above, because the message has to be
        // looked at as well. If the record is read after all, QFAIL ends the test.
        try {
            parse_record(json);
            QFAIL("read as a record");
        } catch (const RecordUnreadable& unreadable) {
            QVERIFY2(QString::fromUtf8(unreadable.what()).startsWith(reason), unreadable.what());
        }
    }

    void a_record_of_the_program_is_told_from_another_file() {
        const QByteArray ours = record_json(a_record(a_collection(), 6));
        QVERIFY(is_program_record(ours, QStringLiteral("BLE Device Interface")));
        QVERIFY(!is_program_record(ours, QStringLiteral("Another Program")));
        // The program's name somewhere in a JSON object is not enough to make it a record.
        QVERIFY(!is_program_record("{\"name\": \"BLE Device Interface\"}",
                                   QStringLiteral("BLE Device Interface")));
        QVERIFY(!is_program_record("not JSON at all", QStringLiteral("BLE Device Interface")));
    }

    // An ending of .csv, in capitals or not, is replaced by .json. With another ending or none,
    // .json is added, so the original name stays whole. Only the end of the name counts, as
    // "a.csv.bak" shows.
    void the_record_is_named_like_its_file_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("record");
        QTest::newRow("csv") << "/data/PXX_Lesional1_1015_17_12_2026.csv"
                             << "/data/PXX_Lesional1_1015_17_12_2026.json";
        QTest::newRow("CSV in capitals") << "/data/a.CSV"
                                         << "/data/a.json";
        QTest::newRow("mixed case") << "/data/a.Csv"
                                    << "/data/a.json";
        QTest::newRow("no .csv") << "/data/readings"
                                 << "/data/readings.json";
        QTest::newRow("another ending") << "/data/readings.txt"
                                        << "/data/readings.txt.json";
        QTest::newRow("csv inside the name") << "/data/a.csv.bak"
                                             << "/data/a.csv.bak.json";
    }
    void the_record_is_named_like_its_file() {
        QFETCH(QString, csv);
        QFETCH(QString, record);
        QCOMPARE(record_path_for(csv), record);
    }
};

// Makes a main() with a core application and no graphical one, so the tests run without a display.
// The .moc file has to be included after it because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(CollectionTest)
#include "test_collection.moc"
