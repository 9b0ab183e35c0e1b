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
#include <vector>

#include "collection/arrival_clock.h"
#include "collection/collection.h"
#include "collection/saved_record.h"

using namespace std::chrono_literals;

namespace {

constexpr WallMillis t0 = 1'765'966'500'000;  // 2025-12-17, when the first reading came

ReadingRecord reading(int n) {
    return {"Level 1", 100 + n, 6'700'000 + n, 7.0 + n};
}

// A collection of six readings 50 ms apart, two sensors, and one event of every kind.
Collection a_collection() {
    Collection collection;
    collection.use_sensor(QStringLiteral("C0:FF:EE:00:12:34"), -52);
    collection.add_event(EventKind::collection_started, t0 - 20);
    for (int n = 0; n < 3; ++n) {
        collection.add_reading(reading(n), t0 + 50 * n);
    }
    collection.add_event(EventKind::note, t0 + 120, QStringLiteral("patient moved, \"twice\""));
    collection.add_event(EventKind::sensor_removal, t0 + 130);
    collection.add_event(EventKind::link_lost, t0 + 140);
    collection.use_sensor(QStringLiteral("F0:FF:EE:00:12:35"), std::nullopt);
    collection.add_event(EventKind::link_back, t0 + 2000);
    for (int n = 3; n < 6; ++n) {
        collection.add_reading(reading(n), t0 + 2000 + 50 * n);
    }
    collection.add_event(EventKind::collection_stopped, t0 + 2400);
    collection.add_span_event(EventKind::excluded, 3, 4, t0 + 2450,
                              QStringLiteral("Sensor slipped"), QStringLiteral("AB"));
    collection.add_span_event(EventKind::included, 4, 4, t0 + 2460,
                              QStringLiteral("Other: cable pulled"), {});
    collection.add_event(EventKind::recovered, t0 + 2470,
                         QStringLiteral("2025-12-17T10:20:00.000+00:00"));
    return collection;
}

SavedRecord a_record(const Collection& collection, std::size_t rows) {
    return record_of(collection, rows, {"BLE Device Interface", "0.1", "6.4.2"},
                     QStringLiteral("PXX_Lesional1_1015_17_12_2025.csv"),
                     QStringLiteral("ab").repeated(32),
                     {"Patient", "00-XX-000-00", "Lesional", "1", "AB"},
                     QDateTime::fromMSecsSinceEpoch(t0 + 60'000));
}

}  // namespace

class CollectionTest : public QObject {
    Q_OBJECT
  private slots:
    void each_pass_hands_on_what_changed_since_the_last() {
        Collection collection;
        std::vector<Collection::Changes> seen;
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
        collection.clear();
        collection.add_reading(reading(3), t0 + 150);
        collection.publish();
        QCOMPARE(seen.size(), std::size_t(4));
        QVERIFY(seen[0].any && !seen[0].cleared);
        QCOMPARE(seen[0].first_reading, std::size_t(0));
        QCOMPARE(seen[1].first_reading, std::size_t(2));
        QCOMPARE(seen[1].first_event, std::size_t(0));
        QVERIFY(!seen[2].any);
        QVERIFY(seen[3].cleared && seen[3].any);
        QCOMPARE(seen[3].first_reading, std::size_t(0));
        QCOMPARE(collection.records().size(), std::size_t(1));
        QVERIFY(collection.events().empty());
    }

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
        QCOMPARE(collection.places(EventKind::note), std::vector<std::size_t>{1});
        QCOMPARE(collection.notes_after(1).size(), std::size_t(2));
        QCOMPARE(collection.notes_after(1)[1]->text, QStringLiteral("b"));
    }

    void a_sensor_that_gave_no_reading_is_not_kept() {
        Collection collection;
        collection.use_sensor(QStringLiteral("A"), -52);
        collection.use_sensor(QStringLiteral("B"), -71);  // before any reading: this one
        const std::vector<CollectionSensor> b_only{{QStringLiteral("B"), 0, -71}};
        QCOMPARE(collection.sensors(), b_only);
        collection.use_sensor(QStringLiteral("B"), -60);  // the same sensor again
        QCOMPARE(collection.sensors(), b_only);
        for (int n = 0; n < 4; ++n) {
            collection.add_reading(reading(n), t0);
        }
        collection.use_sensor(QStringLiteral("A"), -52);
        collection.use_sensor(QStringLiteral("B"), -71);  // back before A gave a reading
        QCOMPARE(collection.sensors(), b_only);
        collection.use_sensor(QStringLiteral("A"), -52);
        collection.add_reading(reading(4), t0);
        QCOMPARE(collection.sensors().back(), (CollectionSensor{QStringLiteral("A"), 4, -52}));
    }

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
        collection.add_reading({"L", 120, 6'700'000, 7.0}, t0, " 120", "+6700000");
        collection.add_reading({"L", 7, 6'500'000, 8.0}, t0, "7", "6500000");
        collection.add_reading({"L", 8, 6'500'001, 9.0}, t0, " 8", "6500001");
        const std::vector<SentText> sent{{0, 1, " 120"}, {0, 2, "+6700000"}, {2, 1, " 8"}};
        QCOMPARE(collection.sent_texts_from(0), sent);
        QCOMPARE(collection.sent_texts_from(1), std::vector<SentText>{sent[2]});
        QVERIFY(!collection.sent_texts().text_at(1, 1, 7));
        Collection recovered;
        recovered.adopt(collection.records(), collection.arrivals(), {}, {}, 0, sent);
        QCOMPARE(recovered.sent_texts_from(0), sent);
        collection.clear();
        collection.add_reading({"L", 120, 6'700'000, 7.0}, t0, "120", "6700000");
        QVERIFY(collection.sent_texts_from(0).empty());
    }

    void a_reading_of_unknown_arrival_has_no_time() {
        Collection collection;
        collection.add_reading(reading(0), Collection::unknown_time);
        collection.add_reading(reading(1), t0);
        QVERIFY(!collection.arrival(0));
        QCOMPARE(collection.arrival(1), std::optional(t0));
        QVERIFY(!collection.started());
        QCOMPARE(collection.latest_time(), std::optional(t0));
    }

    // A clock put back or forward meanwhile moves no arrival; a recovery goes on from the wall
    // clock but never before what it kept.
    void arrival_times_run_monotonic_and_never_go_back() {
        const auto origin = std::chrono::steady_clock::time_point{} + 1000h;
        ArrivalClock clock(origin, t0);
        QCOMPARE(clock.at(origin), t0);
        QCOMPARE(clock.at(origin + 50ms), t0 + 50);
        QCOMPARE(clock.at(origin + 2min), t0 + 120'000);
        ArrivalClock recovered(origin, t0);
        recovered.not_before(t0 + 5000);  // the computer's clock was put back since
        QCOMPARE(recovered.at(origin + 1s), t0 + 5000);
        QCOMPARE(recovered.at(origin + 6s), t0 + 6000);
        recovered.not_before(t0);  // an earlier floor changes nothing
        QCOMPARE(recovered.at(origin), t0 + 5000);
    }

    void the_record_says_what_the_collection_held_when_saved() {
        const Collection collection = a_collection();
        const QByteArray json = record_json(a_record(collection, 6));
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QCOMPARE(object.keys(),
                 (QStringList{"arrival_ms", "csv_file", "csv_sha256", "events", "format", "program",
                              "readings", "saved", "sensors", "started", "study"}));
        QCOMPARE(object.value("format").toInt(), 2);
        QCOMPARE(object.value("readings").toInt(), 6);
        QCOMPARE(object.value("arrival_ms").toVariant().toList(),
                 (QVariantList{0, 50, 100, 2150, 2200, 2250}));
        const QDateTime started =
            QDateTime::fromString(object.value("started").toString(), Qt::ISODateWithMs);
        QCOMPARE(started.toMSecsSinceEpoch(), t0);
        QVERIFY2(object.value("saved").toString().contains(
                     QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)")),
                 qPrintable(object.value("saved").toString()));
        QCOMPARE(object.value("study").toObject().value("study_id").toString(),
                 QStringLiteral("00-XX-000-00"));
        const QJsonArray sensors = object.value("sensors").toArray();
        QCOMPARE(sensors.size(), 2);
        QCOMPARE(sensors[0].toObject().value("from_reading").toInt(), 1);
        QCOMPARE(sensors[0].toObject().value("rssi").toInt(), -52);
        QCOMPARE(sensors[1].toObject().value("from_reading").toInt(), 4);
        QVERIFY(sensors[1].toObject().value("rssi").isNull());
        QStringList events;
        for (const QJsonValue& value : object.value("events").toArray()) {
            const QJsonObject event = value.toObject();
            events << QStringLiteral("%1 %2 %3 %4")
                          .arg(event.value("kind").toString())
                          .arg(event.value("after_reading").toInt())
                          .arg(event.value("at_ms").toInt())
                          .arg(event.value("text").isNull() ? "null"
                                                            : event.value("text").toString());
        }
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
        const QJsonObject excluded = object.value("events").toArray()[6].toObject();
        QCOMPARE(excluded.value("first_reading").toInt(), 4);
        QCOMPARE(excluded.value("last_reading").toInt(), 5);
        QCOMPARE(excluded.value("operator").toString(), QStringLiteral("AB"));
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
            const auto match = QRegularExpression(R"re(^  "([a-z_0-9]+)":)re").match(line);
            if (match.hasMatch()) {
                top_keys << match.captured(1);
            }
        }
        QCOMPARE(top_keys,
                 (QStringList{"format", "program", "csv_file", "csv_sha256", "study", "started",
                              "saved", "readings", "sensors", "events", "arrival_ms"}));
        QCOMPARE(lines.at(lines.size() - 3),
                 QStringLiteral("  \"arrival_ms\": [0, 50, 100, 2150, 2200, 2250]"));
        QVERIFY(
            json.contains("    \"person_type\": \"Patient\",\n    \"study_id\": "
                          "\"00-XX-000-00\",\n    \"skin_type\": \"Lesional\",\n    "
                          "\"test_number\": \"1\",\n    \"operator\": \"AB\"\n"));
        QVERIFY(
            json.contains("      \"kind\": \"excluded\",\n      \"after_reading\": 6,\n      "
                          "\"at_ms\": 2450,\n      \"text\": \"Sensor slipped\",\n      "
                          "\"first_reading\": 4,\n      \"last_reading\": 5,\n      "
                          "\"operator\": \"AB\"\n"));
        QVERIFY(json.endsWith("]\n}\n"));
    }

    // What the earlier version wrote, compact and with its keys sorted, is still read.
    void a_record_of_the_first_format_is_read() {
        QFile file(QStringLiteral(FIXTURES_DIR "/record_format1.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SavedRecord record = parse_record(file.readAll());
        QCOMPARE(record.readings(), std::size_t(6));
        QCOMPARE(record.study.study_id, QStringLiteral("00-XX-000-00"));
        QVERIFY(record.study.operator_name.isEmpty());
        QCOMPARE(record.events.size(), std::size_t(6));
        QCOMPARE(record.events[1].text, QStringLiteral("patient moved, \"twice\""));
        QCOMPARE(record.sensors.size(), std::size_t(2));
        // The kinds that came with the second format are not of the first.
        QFile again(QStringLiteral(FIXTURES_DIR "/record_format1.json"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QByteArray json = again.readAll();
        json.replace("\"link-back\"", "\"recovered\"");
        QVERIFY_THROWS_EXCEPTION(RecordUnreadable, parse_record(json));
    }

    void a_record_reads_back_as_it_was_written() {
        const Collection collection = a_collection();
        for (const std::size_t rows : {std::size_t(6), std::size_t(2)}) {
            const SavedRecord written = a_record(collection, rows);
            const SavedRecord read = parse_record(record_json(written));
            QCOMPARE(read.readings(), rows);
            QCOMPARE(read.events, written.events);
            QCOMPARE(read.sensors, written.sensors);
            QCOMPARE(read.arrivals(), written.arrivals());
            QCOMPARE(read.study, written.study);
            QCOMPARE(read.program, written.program);
            QCOMPARE(read.saved.toMSecsSinceEpoch(), written.saved.toMSecsSinceEpoch());
        }
        // Without a reading there is no start to count an event's time from.
        const SavedRecord empty = parse_record(record_json(a_record(collection, 0)));
        QCOMPARE(empty.readings(), std::size_t(0));
        QCOMPARE(empty.events.size(), std::size_t(1));
        QVERIFY(!empty.events[0].at);
        // Only the events of the rows written: none after the last one.
        QCOMPARE(a_record(collection, 2).events.size(), std::size_t(1));
        QCOMPARE(a_record(collection, 2).sensors.size(), std::size_t(1));
    }

    void times_not_known_are_null() {
        Collection collection;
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
        unknown.adopt({reading(0)}, {}, {}, {}, 0);
        QVERIFY(QJsonDocument::fromJson(record_json(a_record(unknown, 1)))
                    .object()
                    .value("started")
                    .isNull());
    }

    void only_what_the_program_writes_is_read_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("not JSON") << QByteArray("{") << QByteArray("[");
        QTest::newRow("another format")
            << QByteArray("\"format\": 2") << QByteArray("\"format\": 3");
        QTest::newRow("a key more")
            << QByteArray("\"format\": 2") << QByteArray("\"format\": 2, \"extra\": 0");
        QTest::newRow("a key less") << QByteArray("\"readings\": 6,") << QByteArray();
        QTest::newRow("fewer arrivals than readings")
            << QByteArray("\"readings\": 6") << QByteArray("\"readings\": 7");
        QTest::newRow("an arrival going back") << QByteArray("[0, 50,") << QByteArray("[0, -50,");
        QTest::newRow("a fraction of a millisecond")
            << QByteArray("[0, 50,") << QByteArray("[0, 50.5,");
        QTest::newRow("a hash not in hex") << QByteArray("abababab") << QByteArray("ABABABAB");
        QTest::newRow("an unknown kind of event")
            << QByteArray("\"link-back\"") << QByteArray("\"link-forth\"");
        QTest::newRow("an event past the readings")
            << QByteArray("\"after_reading\": 6") << QByteArray("\"after_reading\": 7");
        QTest::newRow("a sensor from reading 0")
            << QByteArray("\"from_reading\": 1") << QByteArray("\"from_reading\": 0");
        QTest::newRow("a damaged start time")
            << QByteArray("\"started\": \"") << QByteArray("\"started\": \"x");
        QTest::newRow("a start a thousand years ago")
            << QByteArray("\"started\": \"2") << QByteArray("\"started\": \"1");
        QTest::newRow("a first arrival after the start")
            << QByteArray("[0, 50,") << QByteArray("[10, 50,");
        QTest::newRow("an operator as a number")
            << QByteArray("\"operator\": \"AB\"") << QByteArray("\"operator\": 12");
        QTest::newRow("an operator of no letters")
            << QByteArray("\"operator\": \"AB\"") << QByteArray("\"operator\": \"\"");
        QTest::newRow("an exclusion of readings still to come")
            << QByteArray("\"last_reading\": 5") << QByteArray("\"last_reading\": 7");
        QTest::newRow("an exclusion ending before it begins")
            << QByteArray("\"first_reading\": 4") << QByteArray("\"first_reading\": 6");
        QTest::newRow("an exclusion without its reason")
            << QByteArray("\"text\": \"Sensor slipped\"") << QByteArray("\"text\": null");
        QTest::newRow("a recovery with no time")
            << QByteArray("\"text\": \"2025-12-17T10:20") << QByteArray("\"text\": \"soon");
    }
    void only_what_the_program_writes_is_read() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray json = record_json(a_record(a_collection(), 6));
        QVERIFY(json.contains(from));
        json.replace(json.indexOf(from), from.size(), to);
        QVERIFY_THROWS_EXCEPTION(RecordUnreadable, parse_record(json));
    }

    // Times that no clock gives, as far apart as a number holds: their distance does not fit a
    // record, and is not known rather than wrapped round.
    void times_too_far_apart_for_a_record_are_not_known() {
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
        QVERIFY(!is_program_record("{\"name\": \"BLE Device Interface\"}",
                                   QStringLiteral("BLE Device Interface")));
        QVERIFY(!is_program_record("not JSON at all", QStringLiteral("BLE Device Interface")));
    }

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

QTEST_GUILESS_MAIN(CollectionTest)
#include "test_collection.moc"
