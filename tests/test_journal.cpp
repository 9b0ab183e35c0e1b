// The journal on disk: what it writes, what a recovery reads back from every cut a dying process
// can leave, what it sets aside, who may read it, and how it rides out a disk that fails.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <limits>
#include <memory>
#include <vector>

#include "collection/saved_record.h"
#include "export/csv_writer.h"
#include "journal/disk_sync.h"
#include "journal/journal_files.h"
#include "journal/journal_recovery.h"
#include "journal/reading_journal.h"
#include "support/file_bytes.h"
#include "support/watching_translator.h"
#include "support/written_story.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand.
struct ManualClock {
    // Stands still until a test adds to it, so the time between two passes is exactly what the
    // test says, however slowly the machine runs.
    std::chrono::steady_clock::time_point now{};
    // The returned function reads now through this, so the clock must stay where it is and outlive
    // the journal that uses it. The tests declare the clock before the journal, which destroys
    // them in the right order.
    ReadingJournal::Clock clock() {
        return [this] { return now; };
    }
};

// Order and number of these rows matter to other tests: the sent texts name rows 0, 1 and 4, and
// the counts of saved readings assume seven. They cover quotes, line breaks, a byte order mark
// inside the file, an empty level, both ends of the 64-bit range and capacitances in several
// notations.
std::vector<ReadingRecord> awkward_records() {
    return {
        {"Level 1", 105, 6939542, 2.254061},
        {"Say \"hi\", twice", -3, -6300000, 12.0},
        {"two\nlines\r\n", 0, 1, 2394743665298473.0},
        {"\xEF\xBB\xBFmarked", 9223372036854775807LL, -9223372036854775807LL - 1, 5e-05},
        {"", 120, 6700000, -46.999999},
        {"\"", 1, 2, 0.0001},
        {"Stufe \xC3\xBC", 7, 8, 1e+16},
    };
}

// Row, column and text: column 1 is the pressure value and column 2 the sensor data. Each text
// reads as the number in that cell of awkward_records() but is spelled differently, such as "+120"
// for 120. They rise by row and then by column, the order the journal asks for when it reads them
// back.
std::vector<SentText> awkward_sent_texts() {
    return {{0, 1, " 105"}, {1, 2, "-06300000"}, {4, 1, "+120"}, {4, 2, "\t6700000\n"}};
}

// The sent texts of the rows from first_row on, as the table gives them.
ReadingJournal::SentTextsFrom texts_from(const std::vector<SentText>& texts) {
    // The list is captured by value, so the function still works after the caller's vector has
    // gone.
    return [texts](std::size_t first_row) {
        std::vector<SentText> from;
        for (const SentText& sent : texts) {
            // The row asked for is included: asked from row 1, the awkward list gives the texts of
            // rows 1 and 4 and leaves out that of row 0.
            if (sent.row >= first_row) {
                from.push_back(sent);
            }
        }
        return from;
    };
}

// Gives true only when the file opened and took all the bytes. An existing file is emptied first,
// and without the text flag line ends are written as they are on every platform.
bool write_file(const QString& path, std::string_view bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// The journal's file of readings is meant to match the CSV export byte for byte, so the tests take
// their expected content from the export's own writer.
QByteArray csv_of(const std::vector<ReadingRecord>& records) {
    const std::string text = readings_csv(records);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A copy of the journal whose readings are at path, in a folder of its own; its stem.
QString copy_journal(const QString& path, const QTemporaryDir& into) {
    const QString stem = into.filePath(QFileInfo(path).completeBaseName());
    // The journals copied here come from write_and_die, which passes no arrival times, so no file
    // of times is copied.
    for (const char* suffix : {".csv", ".texts", ".json"}) {
        // An empty stem tells the caller that a copy failed. The callers check for it before they
        // cut anything.
        if (!QFile::copy(QString(path).replace(".csv", suffix), stem + suffix)) {
            return {};
        }
    }
    return stem;
}

void cut_file(const QString& path, qint64 size) {
    QFile file(path);
    // Opened for reading and writing because opening for writing alone would empty the file before
    // it could be cut to size. A check that fails in this helper marks the test as failed but
    // returns only from the helper.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(size));
}

// Writes the records as a program would over several passes, then leaves the journal as a dead
// program does: files on disk, lock free.
QString write_and_die(const QString& folder, const std::vector<ReadingRecord>& records,
                      const std::vector<SentText>& sent_texts, std::size_t saved = 0) {
    // The journal ends with this function, which frees its lock while the files stay. A scan in
    // the same process can then find it as it would after a program has died.
    ReadingJournal journal(folder);
    journal.set_selections({"Volunteer", {"01", "AB", "123", "09"}, "Non-Lesional", "3"});
    // Hands over a growing prefix and not just the new rows: for seven records the passes see 1, 4
    // and then 7 of them.
    for (std::size_t end = 1; end <= records.size(); end += 3) {
        journal.keep(std::span(records).first(std::min(end, records.size())),
                     texts_from(sent_texts));
    }
    // Covers the rows the steps of three do not reach. With 45 records the last step ends at 43,
    // and this pass brings the other two.
    journal.keep(records, texts_from(sent_texts));
    if (saved > 0) {
        // The saved count goes in once the readings it counts have been handed over, and one more
        // pass follows it.
        journal.set_saved(saved);
        journal.keep(records, texts_from(sent_texts));
    }
    return journal.readings_path();
}

}  // namespace

// Most tests write through a ReadingJournal, let it end so that its lock is free, and read the
// folder back with scan_journals, which sorts what it finds into recoverable and unreadable. A
// found journal stays held while its scan lives, and adopt() lets a new ReadingJournal go on with
// it. Writing happens on threads of the journal's own, so tests call settle() before they read
// problem(), syncs() or the files of a running journal. Where time matters, a ManualClock is moved
// by hand.
class JournalTest : public QObject {
    Q_OBJECT

  private slots:
    // Where every release kept its journals: the user's data folder of the program's name,
    // whatever name the application gives itself.
    void the_journal_stays_where_the_released_program_keeps_it() {
        // The application name belongs to the whole process, so the test program's own name is
        // kept here and put back before the last compare.
        const QString own_name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("BLE Device Interface"));
        // Built while the released name is set, because Qt puts the application name into this
        // location. After the renaming the journal's folder must still equal this value.
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
            QStringLiteral("/journal");
        QCOMPARE(default_journal_folder(), expected);
        QCoreApplication::setApplicationName(QStringLiteral("Renamed"));
        const QString renamed = default_journal_folder();
        QCoreApplication::setApplicationName(own_name);
        QCOMPARE(renamed, expected);
    }

    void the_journal_is_the_file_save_data_writes() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        const QString path = write_and_die(dir.path(), records, awkward_sent_texts());
        QCOMPARE(file_bytes(path), csv_of(records));

        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.unreadable.size(), 0u);
        QCOMPARE(scan.recoverable.size(), 1u);
        const FoundJournal& found = scan.recoverable.front();
        QVERIFY(found.records == records);
        QVERIFY(found.sent_texts == awkward_sent_texts());
        // No saved count was set, so all seven records count as unsaved.
        QCOMPARE(found.unsaved(), records.size());
        QCOMPARE(found.state.selections.person, QStringLiteral("Volunteer"));
        QCOMPARE(found.state.selections.study_id[2], QStringLiteral("123"));
        QCOMPARE(found.state.selections.skin_type, QStringLiteral("Non-Lesional"));
        QCOMPARE(found.state.selections.test_number, QStringLiteral("3"));
        // No arrival times were handed over, so the exact start is not known to the test. It is
        // enough that it lies within a minute of now.
        QVERIFY(found.state.began.isValid());
        QVERIFY(qAbs(found.state.began.secsTo(QDateTime::currentDateTime())) < 60);
    }

    // A recovery gives back each level as it was sent, a long one and an empty one too, and the
    // readings of one level hold its text once between them, as those taken in live do.
    void a_recovery_keeps_each_level_as_sent_and_once() {
        QTemporaryDir dir;
        // A level of 3002 bytes that ends in a two-byte character, an empty one and an ordinary
        // one, so that sharing is checked for long and short texts alike.
        const std::string levels[] = {std::string(3000, 'x') + "\xC3\xBC", "", "Level 1"};
        std::vector<ReadingRecord> records;
        for (std::size_t i = 0; i < 45; ++i) {
            // Five readings in a row have the same level, and the three levels take turns: rows 0
            // to 4, 5 to 9 and 10 to 14, then from the start again, three rounds in all. Each
            // level therefore comes back after the others.
            records.push_back({levels[(i / 5) % 3], static_cast<std::int64_t>(i), 6700000, 2.5});
        }
        const QString path = write_and_die(dir.path(), records, {});
        QCOMPARE(file_bytes(path), csv_of(records));
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        const std::vector<ReadingRecord>& found = scan.recoverable.front().records;
        QVERIFY(found == records);
        for (std::size_t i = 0; i < found.size(); ++i) {
            const std::string_view held(found[i].pressure_level);
            QVERIFY(held == levels[(i / 5) % 3]);
            // Compares addresses, not text: a reading must point at the same characters as the
            // first reading of its level. For row 22, 22 / 5 is 4 and 4 % 3 is 1, so its level
            // first stood in row 5.
            QVERIFY2(held.data() == std::string_view(found[(i / 5) % 3 * 5].pressure_level).data(),
                     qPrintable(QStringLiteral("reading %1 holds a text of its own").arg(i)));
        }
    }

    void events_come_back_until_a_clear() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        QVERIFY(records.size() >= 4);
        // Each event carries the number of readings before it, and none exceeds the four that
        // reach the disk, so a recovery has no reason to drop one. The list includes an event
        // without a time, a text with quotes, and exclusions with their first and last rows.
        const std::vector<CollectionEvent> events{
            {EventKind::collection_started, 0, 1'765'000'000'000, {}},
            {EventKind::sensor_removal, 2, 1'765'000'001'000, {}},
            {EventKind::note, 2, 1'765'000'001'500, QStringLiteral("cuff slipped, \"twice\"")},
            {EventKind::link_lost, 4, std::nullopt, {}},
            {EventKind::link_back, 4, 1'765'000'009'000, {}},
            {EventKind::collection_stopped, 4, 1'765'000'010'000, {}},
            {EventKind::excluded, 4, 1'765'000'011'000, QStringLiteral("Other: cable pulled"), 1, 2,
             QStringLiteral("A. B.")},
            {EventKind::included, 4, 1'765'000'012'000, QStringLiteral("Sensor slipped"), 2, 2},
            {EventKind::recovered, 4, 1'765'000'013'000,
             QStringLiteral("2025-12-06T07:33:53.000+01:00")},
        };
        {
            ReadingJournal journal(dir.path());
            JournalSelections selections;
            selections.operator_name = QStringLiteral("A. B.");
            journal.set_selections(selections);
            journal.keep(std::span(records).first(2), {});
            const std::vector<CollectionEvent> first_three{events.begin(), events.begin() + 3};
            // story_changed() goes before the keep that brings the new story. The later pass hands
            // over the whole list again, not just the events added since.
            journal.story_changed();
            journal.keep(std::span(records).first(4), {}, {}, {&first_three, nullptr});
            journal.story_changed();
            journal.keep(std::span(records).first(4), {}, {}, {&events, nullptr});
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        QCOMPARE(scan.recoverable[0].state.events, events);
        QCOMPARE(scan.recoverable[0].state.selections.operator_name, QStringLiteral("A. B."));
        {
            ReadingJournal journal(dir.path());
            journal.adopt(scan.recoverable[0]);
            // Adopting alone has to carry the events into the journal's own description, before
            // any new pass brings a story.
            QCOMPARE(written_events(journal), events);
            // The reading kept after the clear begins a new journal content. If the old events
            // survived, they would be taken for events of that reading's collection.
            journal.clear();
            journal.keep(std::span(records).first(1), {});
        }
        scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        QVERIFY(scan.recoverable[0].state.events.empty());
    }

    // Every sensor a collection used, from which reading on, and where its link was lost: back
    // after a death, cut to the readings that reached the disk, gone with a clear.
    void sensors_and_link_losses_come_back_cut_to_the_readings_on_disk() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        QVERIFY(records.size() >= 4);
        // Address, the row from which the sensor's readings begin, and its signal strength, which
        // may be missing as in the second one.
        const JournalSensor first{QStringLiteral("C0:FF:EE:00:12:34"), 0, -52};
        const JournalSensor second{QStringLiteral("F0:FF:EE:00:12:35"), 2, std::nullopt};
        const JournalSensor third{QStringLiteral("11:22:33:44:55:66"), 3, -80};
        // All losses share one time, so in the compares below they differ only in the number of
        // readings before them.
        const auto loss = [](std::size_t after) {
            return CollectionEvent{EventKind::link_lost, after, 1'765'000'000'000, {}};
        };
        {
            ReadingJournal journal(dir.path());
            std::vector<JournalSensor> sensors{first};
            std::vector<CollectionEvent> losses;
            journal.story_changed();
            journal.keep(std::span(records).first(2), {}, {}, {&losses, &sensors});
            losses = {loss(2)};
            sensors = {first, second};
            journal.story_changed();
            journal.keep(std::span(records).first(3), {}, {}, {&losses, &sensors});
            losses = {loss(2), loss(3)};
            // Past the readings that reach the disk: a death before its pass's readings.
            sensors = {first, second, third};
            losses = {loss(2), loss(3), loss(5)};
            journal.story_changed();
            journal.keep(std::span(records).first(3), {}, {}, {&losses, &sensors});
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        FoundJournal& found = scan.recoverable[0];
        QCOMPARE(found.records.size(), 3u);
        // With three readings on disk, the third sensor stays although its first row is 3: that is
        // the row the next reading would get.
        QCOMPARE(found.state.sensors, (std::vector<JournalSensor>{first, second, third}));
        // The losses after two and three readings stay, while the one after five is past the end
        // and goes.
        QCOMPARE(found.state.events, (std::vector<CollectionEvent>{loss(2), loss(3)}));
        ReadingJournal journal(dir.path());
        journal.adopt(found);
        // The new journal has to write the cut lists, not the longer ones that were on disk before
        // the recovery.
        QCOMPARE(written_sensors(journal), (std::vector<JournalSensor>{first, second, third}));
        QCOMPARE(written_events(journal), (std::vector<CollectionEvent>{loss(2), loss(3)}));
        // A clear takes the start time, the sensors and the losses with it, so the readings that
        // follow do not inherit them.
        journal.clear();
        QVERIFY(written_description(journal).began.isNull());
        QVERIFY(written_sensors(journal).empty());
        QVERIFY(written_events(journal).empty());
    }

    // The description goes to disk before its pass's readings: a death between leaves a mark
    // past the readings, which must not hold back the marks of the readings that follow.
    void a_mark_past_the_readings_that_reached_the_disk_is_dropped() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        const CollectionEvent past{EventKind::sensor_removal, 4, std::nullopt, {}};
        // Counts 3 readings where the stale mark counts 4. Were the stale one kept, this one would
        // follow it out of order.
        const CollectionEvent next{EventKind::sensor_removal, 3, std::nullopt, {}};
        {
            ReadingJournal journal(dir.path());
            journal.keep(std::span(records).first(2), {});
            const std::vector<CollectionEvent> story{past};
            journal.story_changed();
            // The story claims a removal after four readings while just two are handed over, which
            // leaves the description ahead of the readings on disk.
            journal.keep(std::span(records).first(2), {}, {}, {&story, nullptr});
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.at(0).records.size(), 2u);
        QVERIFY(scan.recoverable[0].state.events.empty());
        ReadingJournal journal(dir.path());
        journal.adopt(scan.recoverable[0]);
        QVERIFY(written_events(journal).empty());
        const std::vector<CollectionEvent> story{next};
        journal.story_changed();
        // The third reading now exists and so does its mark, and the description must hold this
        // mark alone.
        journal.keep(std::span(records).first(3), {}, {}, {&story, nullptr});
        QCOMPARE(written_events(journal), story);
    }

    // What the operator entered after readings that never reached the disk cannot be entered
    // again: a note and an exclusion stay, cut to the readings kept; an exclusion of none of them
    // concerns nothing and goes.
    void a_note_and_an_exclusion_past_the_readings_on_disk_stay_cut_to_them() {
        std::vector<ReadingRecord> records;
        for (int row = 0; row < 40; ++row) {
            records.push_back({"Level 1", 100 + row, 6'700'000 + row, 2.5});
        }
        // First and last are row numbers counted from zero, and both rows belong to the exclusion.
        // The third argument is the number of readings when it was entered.
        const auto exclusion = [](std::size_t first, std::size_t last, std::size_t after) {
            return CollectionEvent{EventKind::excluded,
                                   after,
                                   1'765'000'000'000,
                                   QStringLiteral("Sensor slipped"),
                                   first,
                                   last,
                                   QStringLiteral("A. B.")};
        };
        const CollectionEvent early_note{EventKind::note, 5, 1'765'000'000'000, "cuff on"};
        const CollectionEvent late_note{EventKind::note, 40, 1'765'000'000'001, "gel dried"};
        const CollectionEvent late_loss{EventKind::link_lost, 40, 1'765'000'000'002, {}};
        JournalState state;
        // In the order they were entered, with counts that do not fall: 5, then 40 four times.
        // Only the first lies within the 30 readings that reached the disk.
        state.events = {early_note, exclusion(9, 39, 40), late_note, exclusion(34, 39, 40),
                        late_loss};
        const std::vector<ReadingRecord> on_disk(records.begin(), records.begin() + 30);
        // Parses from bytes alone, without a folder or a lock. The two missing arguments are the
        // sent texts and the arrival times, which a journal may lack.
        const FoundJournal found =
            parse_journal(journal_state_json(state), csv_of(on_disk), std::nullopt, std::nullopt);
        QCOMPARE(found.records.size(), 30u);
        // The cut moves the note's count from 40 to 30 and leaves its text and time as they were.
        CollectionEvent kept_note = late_note;
        kept_note.after_reading = 30;
        // The first exclusion shrinks from rows 9 to 39 to rows 9 to 29. The second began at row
        // 34, past the last kept row 29, so it goes, and so does the loss of the link.
        QCOMPARE(found.state.events,
                 (std::vector<CollectionEvent>{early_note, exclusion(9, 29, 30), kept_note}));
        QVERIFY(found.has_unsaved());
    }

    // Each reading's arrival comes back with it, through a death and a recovery that goes on.
    void arrival_times_come_back_with_their_readings() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        std::vector<WallMillis> times;
        // Fifty milliseconds apart, so a time that came back at the wrong row would differ from
        // the expected one.
        for (std::size_t i = 0; i < records.size(); ++i) {
            times.push_back(1'765'000'000'000 + 50 * static_cast<WallMillis>(i));
        }
        times[3] = std::numeric_limits<WallMillis>::min();  // not known
        {
            ReadingJournal journal(dir.path());
            journal.keep(std::span(records).first(3), {}, std::span(times).first(3));
            // The second pass covers row 3, whose time is not known. The gap must come back in its
            // place and must not shift the time of row 4.
            journal.keep(std::span(records).first(5), {}, std::span(times).first(5));
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        QCOMPARE(scan.recoverable[0].arrivals,
                 (std::vector<WallMillis>(times.begin(), times.begin() + 5)));
        // The collection's start is the arrival of its first reading, not the moment the journal
        // was made.
        QCOMPARE(scan.recoverable[0].state.began, QDateTime::fromMSecsSinceEpoch(times[0]));
        {
            ReadingJournal journal(dir.path());
            journal.adopt(scan.recoverable[0]);
            // After the recovery the passes hand over the full lists again, and the journal has to
            // add just the two rows that are not on disk yet.
            journal.keep(records, {}, times);
        }
        scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        QCOMPARE(scan.recoverable[0].arrivals, times);
    }

    // A time no collection can have had (before 2000, after 2200, the extremes of the file's
    // numbers) reads as not known: its reading comes back, and so does a record of it that
    // reads back as written.
    void a_time_out_of_range_reads_as_not_known_data() {
        QTest::addColumn<std::vector<WallMillis>>("written");
        QTest::addColumn<std::vector<WallMillis>>("read");
        // The lowest number of the type stands for a time that is not known, so no real time may
        // use it.
        const WallMillis unknown = std::numeric_limits<WallMillis>::min();
        const WallMillis largest = std::numeric_limits<WallMillis>::max();
        // The two ends of the accepted range, in milliseconds since 1970. Both still count as
        // known, while one millisecond before the first or after the second does not.
        const WallMillis y2000 = 946'684'800'000;
        const WallMillis y2200 = 7'258'118'400'000;
        // The first value is the lowest number that is not the mark for an unknown time, so it is
        // a written time that has to be judged by the range.
        QTest::newRow("the extremes") << std::vector<WallMillis>{unknown + 1, largest}
                                      << std::vector<WallMillis>{unknown, unknown};
        QTest::newRow("an extreme after a time")
            << std::vector<WallMillis>{1'765'000'000'000, largest}
            << std::vector<WallMillis>{1'765'000'000'000, unknown};
        QTest::newRow("just before 2000, then 2000")
            << std::vector<WallMillis>{y2000 - 1, y2000} << std::vector<WallMillis>{unknown, y2000};
        QTest::newRow("2200, then just after")
            << std::vector<WallMillis>{y2200, y2200 + 1} << std::vector<WallMillis>{y2200, unknown};
        // A bad time must not spoil the good one that follows it, even with centuries between the
        // two.
        QTest::newRow("far before 1970, then a time")
            << std::vector<WallMillis>{-y2200, 1'765'000'000'000}
            << std::vector<WallMillis>{unknown, 1'765'000'000'000};
    }
    void a_time_out_of_range_reads_as_not_known() {
        QFETCH(std::vector<WallMillis>, written);
        QFETCH(std::vector<WallMillis>, read);
        // As many equal readings as there are times, since just the times matter here.
        const std::vector<ReadingRecord> records(written.size(), {"Level 1", 100, 6700000, 2.5});
        std::string times;
        append_arrival_times(times, written);
        FoundJournal found = parse_journal(journal_state_json({}), csv_of(records), std::nullopt,
                                           QByteArray::fromStdString(times));
        QCOMPARE(found.arrivals, read);
        QCOMPARE(found.records.size(), records.size());

        Collection collection;
        // The readings and times are moved out of the recovered journal, which is why the checks
        // on them stand above.
        collection.adopt(std::move(found.records), std::move(found.arrivals), {}, {}, 0);
        const SavedRecord record =
            record_of(collection, records.size(), {"BLE Device Interface", "1", "6.4"}, "saved.csv",
                      QString(64, u'0'), {}, QDateTime::currentDateTime());
        const WallMillis unknown = std::numeric_limits<WallMillis>::min();
        std::vector<std::optional<qint64>> since;
        // The record counts from the first time that is known, which need not be the first row.
        // With an unknown time followed by 2000, the result is an empty entry and then 0.
        std::optional<WallMillis> first;
        for (const WallMillis time : read) {
            if (time != unknown) {
                first = first.value_or(time);
                since.push_back(time - *first);
            } else {
                since.emplace_back();
            }
        }
        QCOMPARE(record.arrival_ms, since);
        // A record that cannot be read throws. Caught here, it fails this row with its reason
        // instead of ending the test program.
        try {
            QCOMPARE(parse_record(record_json(record)).arrival_ms, since);
        } catch (const RecordUnreadable& unreadable) {
            QFAIL(unreadable.what());
        }
    }

    // The description's times alike: a start or an event's time out of range is not known; the
    // rest of the description reads as written.
    void a_time_out_of_range_in_the_description_reads_as_not_known_data() {
        // Both columns hold raw JSON, so the rows can give values that the journal's own writer
        // need not be able to produce.
        QTest::addColumn<QByteArray>("began");
        QTest::addColumn<QByteArray>("at");
        QTest::addColumn<bool>("began_known");
        QTest::addColumn<bool>("at_known");
        QTest::newRow("in range") << QByteArray("\"2025-12-06T05:46:40.000Z\"")
                                  << QByteArray("1765000000000") << true << true;
        QTest::newRow("just before 2000") << QByteArray("\"1999-12-31T23:59:59.999Z\"")
                                          << QByteArray("946684799999") << false << false;
        QTest::newRow("just after 2200") << QByteArray("\"2200-01-01T00:00:00.001Z\"")
                                         << QByteArray("7258118400001") << false << false;
        QTest::newRow("far out") << QByteArray("\"9999-12-31T23:59:59.999Z\"")
                                 << QByteArray("-9007199254740992") << false << false;
        // The moment itself is in range, but offsets in use end at fourteen hours, so the start is
        // not taken as known. The event's time is a plain number and is judged by itself.
        QTest::newRow("an offset no place has") << QByteArray("\"2025-12-06T05:46:40.000+15:00\"")
                                                << QByteArray("1765000000000") << false << true;
    }
    void a_time_out_of_range_in_the_description_reads_as_not_known() {
        QFETCH(QByteArray, began);
        QFETCH(QByteArray, at);
        QFETCH(bool, began_known);
        QFETCH(bool, at_known);
        // A description of the first format put together by hand, in which only the two times
        // change from row to row.
        const QByteArray json =
            "{\"format\": 1, \"began\": " + began +
            ", \"saved\": 0, \"person\": \"Patient\", "
            "\"study_id\": [\"00\", \"XX\", \"000\", \"00\"], \"skin_type\": \"Lesional\", "
            "\"test_number\": \"1\", \"events\": [{\"kind\": \"note\", \"after\": 0, "
            "\"at\": " +
            at + ", \"text\": \"cuff\"}]}";
        JournalState state;
        try {
            state = parse_journal_state(json);
        } catch (const JournalUnreadable& unreadable) {
            QFAIL(unreadable.what());
        }
        // A time out of range does not make the description unreadable: the start becomes an
        // invalid date, the event loses its time, and the event and its text remain.
        QCOMPARE(state.began.isValid(), began_known);
        QCOMPARE(state.events.size(), 1u);
        QCOMPARE(state.events[0].at.has_value(), at_known);
        QCOMPARE(state.events[0].text, QStringLiteral("cuff"));
    }

    // A journal that an earlier version left: its marks come back as events without times, its
    // readings without arrival times, and the readings that follow get theirs in the right place.
    void a_journal_of_an_earlier_version_goes_on_with_times() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        // The files of one journal share this stem. Only the description and the readings are
        // written, as an older journal has no file of arrival times.
        const JournalFiles files{dir.filePath(QStringLiteral("journal-old"))};
        QVERIFY(
            write_file(files.state(),
                       "{\"format\": 1, \"began\": null, \"saved\": 0, \"person\": \"Patient\", "
                       "\"study_id\": [\"00\", \"XX\", \"000\", \"00\"], \"skin_type\": "
                       "\"Lesional\", \"test_number\": \"1\", \"removal_markers\": [2], "
                       "\"link_losses\": [1, 2]}"));
        QVERIFY(write_file(files.readings(), readings_csv(std::span(records).first(2))));
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        // The old format keeps removals and losses in two lists, which are merged by the number of
        // readings before them. At a count of 2 the removal comes before the loss.
        QCOMPARE(scan.recoverable[0].state.events,
                 (std::vector<CollectionEvent>{{EventKind::link_lost, 1, std::nullopt, {}},
                                               {EventKind::sensor_removal, 2, std::nullopt, {}},
                                               {EventKind::link_lost, 2, std::nullopt, {}}}));
        const WallMillis unknown = std::numeric_limits<WallMillis>::min();
        QCOMPARE(scan.recoverable[0].arrivals, (std::vector<WallMillis>{unknown, unknown}));
        // The two recovered rows stay without a time, and the third gets its own. If the gaps were
        // not written, this time would come back at row 0.
        const std::vector<WallMillis> times{unknown, unknown, 1'765'000'000'000};
        {
            ReadingJournal journal(dir.path());
            journal.adopt(scan.recoverable[0]);
            journal.keep(std::span(records).first(3), {}, times);
        }
        scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        QCOMPARE(scan.recoverable[0].arrivals, times);
    }

    // The description as the earlier version wrote it, with its events, sensors and times.
    void a_description_of_the_first_format_is_read() {
        // FIXTURES_DIR is a string literal set by the build, and the compiler joins it with the
        // file name that follows.
        QFile file(QStringLiteral(FIXTURES_DIR "/journal_description_format1.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const JournalState state = parse_journal_state(file.readAll());
        QCOMPARE(state.selections,
                 (JournalSelections{"Volunteer", {"01", "AB", "123", "09"}, "Non-Lesional", "3"}));
        QCOMPARE(state.saved, std::size_t(2));
        QCOMPARE(state.events.size(), std::size_t(6));
        QCOMPARE(state.sensors,
                 (std::vector<CollectionSensor>{{"C0:FF:EE:00:12:34", 0, -52},
                                                {"F0:FF:EE:00:12:35", 3, std::nullopt}}));
        // Written again, it is of this version's format and says the same.
        const QByteArray again = journal_state_json(state);
        QVERIFY(again.contains("\"format\": 3"));
        // The new bytes differ from the fixture because the format has moved on, so the check
        // compares what the two descriptions say.
        const JournalState read = parse_journal_state(again);
        QCOMPARE(read.selections, state.selections);
        QCOMPARE(read.events, state.events);
        QCOMPARE(read.sensors, state.sensors);
        QCOMPARE(read.saved_events, state.saved_events);
    }

    // The description as the version before the room's conditions wrote it: read with the room
    // not told, and written again in this version's format with the room's keys null.
    void a_description_of_the_second_format_is_read() {
        QFile file(QStringLiteral(FIXTURES_DIR "/journal_description_format2.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        // Makes sure the fixture really is of the second format, as the test would prove nothing
        // about it otherwise.
        QVERIFY(json.contains("\"format\": 2,"));
        const JournalState state = parse_journal_state(json);
        QCOMPARE(state.selections,
                 (JournalSelections{
                     "Volunteer", {"01", "AB", "123", "09"}, "Non-Lesional", "3", "A. B."}));
        QCOMPARE(state.began, QDateTime::fromString("2025-12-17T10:15:00.000", Qt::ISODateWithMs));
        QCOMPARE(state.saved, std::size_t(2));
        QCOMPARE(state.saved_events, std::size_t(6));
        QCOMPARE(state.events.size(), std::size_t(9));
        QCOMPARE(state.events[6].kind, EventKind::excluded);
        QCOMPARE(state.events[6].operator_name, QStringLiteral("A. B."));
        QCOMPARE(state.events[8].kind, EventKind::recovered);
        QCOMPARE(state.sensors,
                 (std::vector<CollectionSensor>{{"C0:FF:EE:00:12:34", 0, -52},
                                                {"F0:FF:EE:00:12:35", 3, std::nullopt}}));
        const QByteArray again = journal_state_json(state);
        QVERIFY(again.contains("\"format\": 3,"));
        // Looks at the exact bytes because the order of the keys and the nulls are part of the
        // format: the room's three keys close the study's object, right after the operator.
        QVERIFY(
            again.contains("    \"operator\": \"A. B.\",\n    \"room_celsius\": null,\n    "
                           "\"humidity_percent\": null,\n    \"acclimatised_min\": null\n"));
        const JournalState read = parse_journal_state(again);
        QCOMPARE(read.selections, state.selections);
        QCOMPARE(read.events, state.events);
        QCOMPARE(read.sensors, state.sensors);
        QCOMPARE(read.saved_events, state.saved_events);
    }

    // The journal keeps the room's entries as typed, in the window's language and whether or not
    // they are numbers, so that a recovery puts back what the operator saw; each after the
    // operator, null when empty.
    void the_rooms_entries_are_kept_as_typed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("a German decimal comma") << "21,5" << QByteArray("\"21,5\"");
        QTest::newRow("a point") << "21.5" << QByteArray("\"21.5\"");
        QTest::newRow("zeros as typed") << "021.50" << QByteArray("\"021.50\"");
        QTest::newRow("spaces around") << " 45 " << QByteArray("\" 45 \"");
        QTest::newRow("not a number") << "warm" << QByteArray("\"warm\"");
        // The quote is escaped in the JSON and has to come back as the single character that was
        // typed.
        QTest::newRow("a quote") << "2\"1" << QByteArray("\"2\\\"1\"");
        // An entry left empty is written as null, and the round trip below turns it back into an
        // empty text.
        QTest::newRow("empty") << "" << QByteArray("null");
    }
    void the_rooms_entries_are_kept_as_typed() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        JournalState state;
        state.selections.operator_name = QStringLiteral("A. B.");
        // The same text goes into all three entries, so one row checks each of the three keys.
        state.selections.room = {typed, typed, typed};
        const QByteArray json = journal_state_json(state);
        const QByteArray study = "    \"operator\": \"A. B.\",\n    \"room_celsius\": " + written +
                                 ",\n    \"humidity_percent\": " + written +
                                 ",\n    \"acclimatised_min\": " + written + "\n  },\n";
        QVERIFY2(json.contains(study), json.constData());
        const JournalState read = parse_journal_state(json);
        QCOMPARE(read.selections, state.selections);
        // Writing again what was read must give the same bytes, so repeated recoveries do not
        // change the description little by little.
        QCOMPARE(journal_state_json(read), json);
    }

    // A description of this format whose room's entries are not texts or null, or whose keys are
    // not the study's, is damaged; a description of the second format knows no room.
    void a_description_with_damaged_room_entries_is_refused_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("a number") << QByteArray("\"room_celsius\": \"21,5\"")
                                  << QByteArray("\"room_celsius\": 21.5");
        QTest::newRow("true") << QByteArray("\"humidity_percent\": \"45\"")
                              << QByteArray("\"humidity_percent\": true");
        QTest::newRow("a list") << QByteArray("\"acclimatised_min\": \"20\"")
                                << QByteArray("\"acclimatised_min\": [\"20\"]");
        // The writer puts null for an empty entry, so an empty text in its place cannot come from
        // it and counts as damage.
        QTest::newRow("empty text") << QByteArray("\"acclimatised_min\": \"20\"")
                                    << QByteArray("\"acclimatised_min\": \"\"");
        // Half of a surrogate pair is no character, so the value is not a valid text although the
        // JSON escape itself is well formed.
        QTest::newRow("a lone surrogate") << QByteArray("\"room_celsius\": \"21,5\"")
                                          << QByteArray("\"room_celsius\": \"\\ud800\"");
        QTest::newRow("a key missing")
            << QByteArray("\"humidity_percent\": \"45\",") << QByteArray();
        QTest::newRow("a key more") << QByteArray("\"acclimatised_min\": \"20\"")
                                    << QByteArray("\"acclimatised_min\": \"20\", \"lux\": null");
        // Changes just the format number, which leaves the room's keys in a description whose
        // format does not have them.
        QTest::newRow("the second format")
            << QByteArray("\"format\": 3") << QByteArray("\"format\": 2");
    }
    void a_description_with_damaged_room_entries_is_refused() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        JournalState state;
        state.selections.room = {"21,5", "45", "20"};
        QByteArray json = journal_state_json(state);
        // The text to be replaced must be there and the unchanged description must be readable, so
        // that a refusal afterwards can come only from the replacement.
        QVERIFY2(json.contains(from), json.constData());
        QCOMPARE(parse_journal_state(json).selections.room, state.selections.room);
        json.replace(json.indexOf(from), from.size(), to);
        try {
            parse_journal_state(json);
            // Reached only when the damaged description was accepted, as the parser is expected to
            // throw on the line before.
            QFAIL("read as a description");
        } catch (const JournalUnreadable& unreadable) {
            QVERIFY2(QString::fromUtf8(unreadable.what()).contains("damaged study fields"),
                     unreadable.what());
        }
    }

    // What the operator entered for the room is in the journal with the readings, and comes back
    // with them after a death.
    void the_rooms_entries_come_back_with_the_readings() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        JournalSelections selections;
        selections.operator_name = QStringLiteral("A. B.");
        selections.room = {QStringLiteral("21,5"), QStringLiteral("45"), QStringLiteral("20")};
        {
            ReadingJournal journal(dir.path());
            // The selections are set before the first pass and come back whole, with the operator
            // and the three room entries.
            journal.set_selections(selections);
            journal.keep(std::span(records).first(2), {});
        }
        const JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        QCOMPARE(scan.recoverable[0].state.selections, selections);
    }

    // A journal taken over after a death may be in the system's cache only: it is put on the disk
    // before its readings count as there.
    void an_adopted_journal_is_synced_before_its_rows_count_as_on_disk() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        {
            ReadingJournal journal(dir.path());
            journal.keep(records, {});
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        // Shared and atomic because the sync function may run on the journal's writer thread,
        // which can go on for a while after the test has let the journal go.
        auto synced = std::make_shared<std::atomic<int>>(0);
        // Takes the place of the real sync: it counts the files it is given and reports success,
        // so the test can see that the adopted files were passed to it.
        ReadingJournal journal(dir.path(), std::chrono::steady_clock::now, [synced](QFileDevice&) {
            ++*synced;
            return true;
        });
        journal.adopt(scan.recoverable[0]);
        QVERIFY(journal.settle());
        QVERIFY(*synced >= 1);
        // The journal counts one sync for the whole round, while the function above may be called
        // for several files.
        QCOMPARE(journal.syncs(), std::size_t{1});
        QVERIFY(journal.problem().isEmpty());
    }

    // Every length a death in mid-write can leave of the last record or its sent text: the
    // records before it all come back, and nothing is taken for unreadable.
    void a_record_cut_short_is_left_out() {
        const auto records = awkward_records();
        const auto sent_texts = awkward_sent_texts();
        QTemporaryDir dir;
        const QString path = write_and_die(dir.path(), records, sent_texts);
        const QByteArray whole = file_bytes(path);
        const QByteArray texts = file_bytes(QString(path).replace(".csv", ".texts"));
        // The length of the file with everything but the last record, which is where the first cut
        // falls.
        const qint64 before_last = csv_of({records.begin(), records.end() - 1}).size();
        // Runs from no byte of the last record up to all but its final line feed. Even that
        // longest cut leaves the record out, as only the line feed shows that it is complete.
        for (qint64 size = before_last; size < whole.size(); ++size) {
            QTemporaryDir copy;
            // A fresh copy for each length, because cutting changes the files and a scan may take
            // hold of the journal or move it.
            const QString stem = copy_journal(path, copy);
            QVERIFY(!stem.isEmpty());
            cut_file(stem + ".csv", size);
            JournalScan scan = scan_journals(copy.path());
            QVERIFY2(scan.unreadable.empty(), qPrintable(QString::number(size)));
            QCOMPARE(scan.recoverable.size(), 1u);
            QCOMPARE(scan.recoverable[0].records.size(), records.size() - 1);
            // Tells where the whole records end, which is where a journal that goes on has to
            // continue.
            QCOMPARE(scan.recoverable[0].readings_bytes, before_last);
        }
        // The sent texts are cut in turn, down to an empty file. This costs no reading, since the
        // numbers themselves stand in the readings file.
        for (qint64 size = 0; size < texts.size(); ++size) {
            QTemporaryDir copy;
            const QString stem = copy_journal(path, copy);
            QVERIFY(!stem.isEmpty());
            cut_file(stem + ".texts", size);
            JournalScan scan = scan_journals(copy.path());
            QVERIFY(scan.unreadable.empty());
            const auto& found = scan.recoverable.at(0);
            QCOMPARE(found.records.size(), records.size());
            // What is left must be the beginning of the original list, without a half text at its
            // end. The last check adds that at least one text is missing at each length.
            QVERIFY(
                std::equal(found.sent_texts.begin(), found.sent_texts.end(), sent_texts.begin()));
            QCOMPARE(found.sent_texts_bytes, texts.left(found.sent_texts_bytes).size());
            QVERIFY(found.sent_texts.size() < sent_texts.size());
        }
    }

    void a_damaged_journal_is_set_aside_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // The content replaces one whole file of an otherwise good journal, and the reason is a
        // part of the message expected for it.
        QTest::newRow("description not JSON")
            << ".json" << QByteArray("{\"format\": 1,") << "its description is not readable";
        QTest::newRow("description an array")
            << ".json" << QByteArray("[]") << "its description is not a JSON object";
        // The journal writes format 3, so 4 stands for a later version whose description this one
        // must not try to interpret.
        QTest::newRow("another version")
            << ".json" << QByteArray("{\"format\": 4}") << "it is of format 4";
        // Empty content means that the file is removed rather than emptied.
        QTest::newRow("description missing") << ".json" << QByteArray() << "missing";
        QTest::newRow("other columns") << ".csv" << QByteArray("Level,Value\nA,1\n") << "line 1";
        // A write cut short can damage just the end of the file. A bad line with another one after
        // it cannot come from that, so the journal is refused.
        QTest::newRow("a damaged line before the last")
            << ".csv"
            << QByteArray(
                   "PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
                   "A,1,6700000,x\nB,1,6700000,2.5\n")
            << "line 2";
        // 01 reads as 1, but the writer would not put it so. The line is the last one and has its
        // line feed, so it does not pass for a cut record either.
        QTest::newRow("a number not as written")
            << ".csv"
            << QByteArray(
                   "PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
                   "A,01,6700000,2.5\n")
            << "line 2";
        QTest::newRow("sensor-removal marks out of order")
            << ".json"
            << QByteArray(
                   "{\"format\": 1, \"began\": null, \"saved\": 0, \"person\": \"Patient\", "
                   "\"study_id\": [\"00\", \"XX\", \"000\", \"00\"], "
                   "\"skin_type\": \"Lesional\", \"test_number\": \"1\", "
                   "\"removal_markers\": [30, 20]}")
            << "sensor-removal marks";
        // A good description of the first format with one more field, so that this field alone can
        // be the cause of the refusal.
        const auto state_with = [](const char* field) {
            return QByteArray(
                       "{\"format\": 1, \"began\": null, \"saved\": 0, \"person\": \"Patient\", "
                       "\"study_id\": [\"00\", \"XX\", \"000\", \"00\"], "
                       "\"skin_type\": \"Lesional\", \"test_number\": \"1\", ") +
                   field + "}";
        };
        // Both sensors begin at row 3. The rows have to rise strictly, as a reading belongs to one
        // sensor.
        QTest::newRow("sensors out of order")
            << ".json"
            << state_with(
                   "\"sensors\": [{\"address\": \"A\", \"from\": 3}, "
                   "{\"address\": \"B\", \"from\": 3}]")
            << "damaged list of sensors";
        QTest::newRow("a sensor without an address")
            << ".json" << state_with("\"sensors\": [{\"address\": 7, \"from\": 0}]")
            << "damaged list of sensors";
        QTest::newRow("a sensor's signal not a whole number")
            << ".json"
            << state_with("\"sensors\": [{\"address\": \"A\", \"from\": 0, \"rssi\": -5.5}]")
            << "damaged list of sensors";
        QTest::newRow("a sensor that is not an object")
            << ".json" << state_with("\"sensors\": [\"A\"]") << "damaged list of sensors";
        QTest::newRow("link losses not a list")
            << ".json" << state_with("\"link_losses\": 4") << "marks of the link's losses";
        QTest::newRow("a link loss before the start")
            << ".json" << state_with("\"link_losses\": [-1]") << "marks of the link's losses";
        // Sent texts of awkward_records(): row 0's pressure value is 105, row 4's is 120.
        QTest::newRow("a sent text of the level's column")
            << ".texts" << QByteArray(" 105,0,0\n") << "sent-text line 1";
        // Only columns 1 and 2 hold numbers that were sent. Column 0 is the level, and column 3 is
        // the capacitance, which is worked out.
        QTest::newRow("a sent text of a column past the numbers")
            << ".texts" << QByteArray(" 105,0,3\n") << "sent-text line 1";
        QTest::newRow("a cell's sent text twice")
            << ".texts" << QByteArray(" 105,0,1\n 105,0,1\n") << "sent-text line 2";
        // Each line has to name a later cell than the one before, so row 0 after row 4 is refused
        // at the second line.
        QTest::newRow("sent texts not rising")
            << ".texts" << QByteArray("+120,4,1\n 105,0,1\n") << "sent-text line 2";
        QTest::newRow("a sent text of another number")
            << ".texts" << QByteArray(" 106,0,1\n") << "sent-text line 1";
        QTest::newRow("a sent text that is no number")
            << ".texts" << QByteArray("one hundred and five,0,1\n") << "sent-text line 1";
        // A sent text is kept where it differs from the number as the CSV shows it. A plain 105
        // for 105 would not have been written.
        QTest::newRow("a sent text as the number is written plainly")
            << ".texts" << QByteArray("105,0,1\n") << "sent-text line 1";
        // The literal is split because a hex escape takes in all the hex digits that follow, and
        // would otherwise swallow the 105.
        QTest::newRow("a sent text that is not UTF-8") << ".texts"
                                                       << QByteArray(
                                                              "\xff"
                                                              "105,0,1\n")
                                                       << "sent-text line 1";
        // The filler field is needed because the text before it ends in a comma, and the JSON
        // would be broken without a field there. The replace then damages just the saved count.
        QTest::newRow("a saved count as text")
            << ".json"
            << QByteArray(state_with("\"x\": 0").replace("\"saved\": 0", "\"saved\": \"0\""))
            << "count of saved readings";
        QTest::newRow("a saved count with a fraction")
            << ".json"
            << QByteArray(state_with("\"x\": 0").replace("\"saved\": 0", "\"saved\": 0.5"))
            << "count of saved readings";
        QTest::newRow("a study ID part as a number")
            << ".json" << QByteArray(state_with("\"x\": 0").replace("\"XX\"", "7"))
            << "no study ID";
        QTest::newRow("a start time that is no time")
            << ".json"
            << QByteArray(state_with("\"x\": 0").replace("\"began\": null", "\"began\": \"soon\""))
            << "damaged start time";
        // A format that is not a number is reported as -1, so the journal is refused on its
        // format.
        QTest::newRow("the format as text")
            << ".json"
            << QByteArray(state_with("\"x\": 0").replace("\"format\": 1", "\"format\": \"1\""))
            << "it is of format -1";
        QTest::newRow("a person as a number")
            << ".json" << QByteArray(state_with("\"x\": 0").replace("\"Patient\"", "1"))
            << "no person";
        QTest::newRow("a damaged sent text")
            << ".texts" << QByteArray("x,a,1\n") << "sent-text line 1";
    }
    void a_damaged_journal_is_set_aside() {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Starts from a complete and good journal, so the one file changed below is the only thing
        // wrong with it.
        const QString path = write_and_die(dir.path(), awkward_records(), awkward_sent_texts());
        const QString damaged = QString(path).replace(".csv", suffix);
        if (content.isEmpty()) {
            QVERIFY(QFile::remove(damaged));
        } else {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 0u);
        QCOMPARE(scan.unreadable.size(), 1u);
        QVERIFY2(scan.unreadable[0].reason.contains(reason), qPrintable(scan.unreadable[0].reason));
        QCOMPARE(scan.unreadable[0].kept_in, set_aside_folder(dir.path()));
        // Moved, not deleted, and not looked at again.
        const QDir aside(set_aside_folder(dir.path()));
        QVERIFY(aside.exists(QFileInfo(path).fileName()) || suffix == ".csv");
        // The readings no longer stand at their old place, so another start does not come upon
        // them there.
        QVERIFY(!QFile::exists(path));
        // A second scan reports nothing, so the operator hears of a damaged journal once and not
        // at each start.
        QCOMPARE(scan_journals(dir.path()).unreadable.size(), 0u);
    }

    void a_journal_with_nothing_unsaved_is_removed_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<int>("offered");
        QTest::newRow("all saved") << 7 << false << 0;
        QTest::newRow("cleared") << 0 << true << 0;
        // Four of the seven records are saved, which leaves three to offer.
        QTest::newRow("some saved") << 4 << false << 3;
    }
    void a_journal_with_nothing_unsaved_is_removed() {
        QFETCH(int, saved);
        QFETCH(bool, cleared);
        QFETCH(int, offered);
        QTemporaryDir dir;
        const auto records = awkward_records();
        {
            ReadingJournal journal(dir.path());
            journal.keep(records, {});
            if (saved > 0) {
                journal.set_saved(static_cast<std::size_t>(saved));
                journal.keep(records, {});
            }
            if (cleared) {
                journal.clear();
                QVERIFY(journal.settle());
                // A cleared journal is not an empty file: it holds the header line, the same bytes
                // the export gives for no records.
                QCOMPARE(file_bytes(journal.readings_path()), csv_of({}));
            }
        }
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), offered > 0 ? 1u : 0u);
        if (offered > 0) {
            QCOMPARE(scan.recoverable[0].unsaved(), std::size_t(offered));
            // The saved readings come back together with the unsaved ones, as they belong to the
            // same collection.
            QCOMPARE(scan.recoverable[0].records.size(), records.size());
        } else {
            // No file of the journal is left in the folder once the scan has found nothing in it
            // to recover.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
        }
    }

    void the_journal_is_private_to_its_user() {
        QTemporaryDir dir;
        // Neither of the two folders exists yet, so the journal has to make the whole path and
        // give its own folder the narrow permissions.
        const QString folder = dir.filePath("deeper/journal");
        const QString path = write_and_die(folder, awkward_records(), awkward_sent_texts(), 2);
        // Owner, group and others; the "user" bits repeat the owner's for its own user.
        const auto unix_bits = QFileDevice::Permissions::fromInt(0x7077);
        // The owner keeps the right to enter and list the folder, while group and others get
        // nothing.
        QCOMPARE(QFile(folder).permissions() & unix_bits,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const char* suffix : {".csv", ".texts", ".json"}) {
            const QString file = QString(path).replace(".csv", suffix);
            QCOMPARE(QFile(file).permissions() & unix_bits, PRIVATE_FILE);
        }
    }

    void a_running_programs_journal_is_never_taken() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        // Held by pointer so that the test can end this journal halfway through while the second
        // one goes on.
        auto running = std::make_unique<ReadingJournal>(dir.path());
        running->keep(records, {});
        QCOMPARE(scan_journals(dir.path()).recoverable.size(), 0u);
        // A second program writes a journal of its own.
        ReadingJournal second(dir.path());
        second.keep(std::span(records).first(2), {});
        QVERIFY(second.readings_path() != running->readings_path());
        QCOMPARE(scan_journals(dir.path()).recoverable.size(), 0u);

        // Ending the journal frees its lock. The files stay, and only now does a scan offer them.
        running.reset();  // its program is gone
        // The second journal still runs, so just one is found. The result is kept in a variable
        // because the found journal is held for as long as it lives, which the last check relies
        // on.
        JournalScan first = scan_journals(dir.path());
        QCOMPARE(first.recoverable.size(), 1u);
        QCOMPARE(first.recoverable[0].records.size(), records.size());
        // While one start holds it, another start does not see it.
        QCOMPARE(scan_journals(dir.path()).recoverable.size(), 0u);
    }

    void syncs_come_once_a_second_and_when_asked() {
        QTemporaryDir dir;
        ManualClock time;
        ReadingJournal journal(dir.path(), time.clock());
        const auto records = awkward_records();
        // A pass, then what its writer did.
        const auto pass = [&](std::size_t readings) {
            journal.keep(std::span(records).first(readings), {});
            // Waits for the writer, so the counts below are read after its work and do not depend
            // on its speed.
            QVERIFY(journal.settle());
        };
        pass(1);
        time.now += 500ms;
        pass(2);
        // The oldest write that is not synced yet is 500 ms old, which is too young to call for a
        // sync.
        QCOMPARE(journal.syncs(), 0u);
        time.now += 400ms;  // the first unsynced write is 900 ms old
        pass(2);
        QCOMPARE(journal.syncs(), 1u);
        time.now += 100ms;
        pass(2);
        QCOMPARE(journal.syncs(), 1u);  // nothing new to sync
        pass(3);
        // Asks for a sync ahead of time. The clock does not move after it, so the second sync can
        // come only from this request and not from the age of the write.
        journal.sync_soon();
        pass(3);
        QCOMPARE(journal.syncs(), 2u);
    }

    void a_folder_that_cannot_be_made_is_reported_then_caught_up() {
        QTemporaryDir dir;
        // An ordinary file stands where the path needs a folder, so making the journal's folder
        // fails for any user, root included.
        const QString blocker = dir.filePath("data");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ManualClock time;
        ReadingJournal journal(blocker + "/journal", time.clock());
        const auto records = awkward_records();
        journal.keep(std::span(records).first(3), {});
        // settle() succeeds although the writing failed: it tells that the writer has finished,
        // while the failure is told by problem().
        QVERIFY(journal.settle());
        QVERIFY(journal.problem().contains("cannot be made"));
        QVERIFY(QFile::remove(blocker));
        // The obstacle is gone but the clock has not moved, so this pass must not bring a new
        // attempt.
        journal.keep(std::span(records).first(5), {});
        QVERIFY(journal.settle());
        QVERIFY(!journal.problem().isEmpty());  // tried again only once a second
        time.now += ReadingJournal::retry_interval;
        // The first attempt after the pause has to write all the readings, as none from the
        // earlier passes reached a file.
        journal.keep(records, texts_from(awkward_sent_texts()));
        QVERIFY(journal.settle());
        QCOMPARE(journal.problem(), QString());
        QCOMPARE(file_bytes(journal.readings_path()), csv_of(records));
        journal.keep(records, texts_from(awkward_sent_texts()));  // the next pass
        QVERIFY(journal.settle());
        QCOMPARE(journal.syncs(), 1u);  // what was caught up on is on disk at once
        const JournalScan scan = scan_journals(dir.path() + "/data/journal");
        QCOMPARE(scan.recoverable.size(), 0u);  // its program runs
    }

    // The journal's threads may run on after the program let them go, while its translations
    // are destroyed: they never look a text up. The operator still reads the reason in the
    // window's language, looked up where it is shown.
    void the_writers_threads_never_look_up_a_text() {
        QTemporaryDir dir;
        const QString blocker = dir.filePath("data");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        WatchingTranslator translator("Journal");
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QString problem;
        {
            ReadingJournal journal(blocker + "/journal");
            journal.keep(awkward_records(), {});
            QVERIFY(journal.settle());
            // Asked for on the test's own thread and kept outside the block, so that the text
            // outlives the journal.
            problem = journal.problem();
        }
        QCoreApplication::removeTranslator(&translator);
        // The source text has no brackets. They come from the translator and show that the reason
        // was looked up through it, with the folder filled in afterwards.
        QCOMPARE(problem, QStringLiteral("[the folder %1 cannot be made]")
                              .arg(QDir::toNativeSeparators(blocker + "/journal")));
        QCOMPARE(translator.elsewhere(), QStringList());
    }

#ifdef __linux__
    // A disk that fills up in mid-collection: writes fail, then work again.
    void a_full_disk_is_reported_then_caught_up() {
        QTemporaryDir dir;
        ManualClock time;
        ReadingJournal journal(dir.path(), time.clock());
        const auto records = awkward_records();
        journal.keep(std::span(records).first(2), {});
        QVERIFY(journal.settle());
        // The size with two records on disk, from which the limit below is reckoned.
        const qint64 size = file_bytes(journal.readings_path()).size();

        // Going over the file size limit raises this signal, which ends the process by default.
        // With the signal ignored, the write fails with an error that the journal can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // The next record is longer than these ten bytes, so the write stops in the middle of it.
        small.rlim_cur = static_cast<rlim_t>(size + 10);  // room for a torn part of a record
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        journal.keep(std::span(records).first(5), {});
        // The write happens on the journal's thread, so it has to be over before the limit is
        // lifted again.
        QVERIFY(journal.settle());
        const QString problem = journal.problem();
        // The limit holds for the whole process and would hit later tests as well, so it goes back
        // before the first check that could leave the function.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY2(problem.contains("cannot write"), qPrintable(problem));
        // The write the disk took part of goes on with the rest, which the system refuses with
        // its own words.
        QVERIFY2(problem.endsWith(": File too large"), qPrintable(problem));

        time.now += ReadingJournal::retry_interval;
        journal.keep(records, {});
        QVERIFY(journal.settle());
        QCOMPARE(journal.problem(), QString());
        // An exact match shows that the torn bytes were neither left in the file nor followed by a
        // second copy of the record.
        QCOMPARE(file_bytes(journal.readings_path()), csv_of(records));
    }
    // The description replaced on a disk that has no room for it: the write is a fault, and the
    // description before it stays whole, never a cut one in its place.
    void a_description_that_does_not_fit_leaves_the_one_before() {
        QTemporaryDir dir;
        const JournalFiles files{dir.filePath(QStringLiteral("journal-full"))};
        JournalState state;
        state.selections.person = QStringLiteral("Volunteer");
        const QByteArray before = journal_state_json(state);
        // Calls the writing function directly, without a journal or its thread, so the failure can
        // be caught here as an exception.
        write_journal_state(files, before);
        state.selections.skin_type = QStringLiteral("Non-Lesional");

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Sixteen bytes are less than a description needs, so the second write fails soon after
        // its start.
        small.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // Remembered instead of checked on the spot, so that the limit is back in place before a
        // check can end the test.
        bool refused = false;
        try {
            write_journal_state(files, journal_state_json(state));
        } catch (const JournalFault&) {
            refused = true;
        }
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(refused);
        QCOMPARE(file_bytes(files.state()), before);
        // Just the description stands in the folder, so the failed write has also cleared away
        // whatever it had begun.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"journal-full.json"});
    }

    // What stands at the description's name that is no regular file is refused and left as it
    // is: a link there is never written through, whatever it points to.
    void the_description_is_never_written_through_its_name_data() {
        QTest::addColumn<QString>("in_place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link") << "link"
                                << "it is a link";
        QTest::newRow("a FIFO") << "fifo"
                                << "it is not a regular file";
        QTest::newRow("a folder") << "folder"
                                  << "it is not a regular file";
    }
    void the_description_is_never_written_through_its_name() {
        QFETCH(QString, in_place);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        // Lies in another folder and holds content of its own, so that a write which followed the
        // link would show in it.
        const QString target = elsewhere.filePath(QStringLiteral("readings.csv"));
        const QByteArray other_file("PressureLevel,PressureValue\nLevel 1,100\n");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(other_file), other_file.size());
        }
        const JournalFiles files{dir.filePath(QStringLiteral("journal-planted"))};
        const QByteArray name = QFile::encodeName(files.state());
        if (in_place == "link") {
            QVERIFY(QFile::link(target, files.state()));
        } else if (in_place == "fifo") {
            // Opening a FIFO just for writing waits until something reads from it, so a writer
            // that opened it without a look at its kind could hang here.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkdir(files.state()));
        }
        // lstat looks at the link itself where stat would look at the file it points to.
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);
        QString problem;
        try {
            write_journal_state(files, journal_state_json(JournalState{}));
        } catch (const JournalFault& fault) {
            problem = QString::fromStdString(fault.reason());
        }
        QCOMPARE(problem,
                 "cannot write " + QDir::toNativeSeparators(files.state()) + ": " + reason);
        QCOMPARE(file_bytes(target), other_file);
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        // The same inode and mode before and after show that the entry was neither replaced by a
        // new file nor changed.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        // The system flag is needed to list a FIFO. The one name shows that nothing was left
        // beside the refused entry.
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{"journal-planted.json"});
    }

    // After a sync that failed, the journal writes everything again; when that rewrite fails too
    // (the disk full now), what the journal held before stays whole, and comes back at the next
    // start. Written again once the disk has room, it is private like every journal file.
    void a_rewrite_that_fails_keeps_what_the_journal_held_data() {
        QTest::addColumn<bool>("disk_full");
        QTest::newRow("the disk full") << true;
        QTest::newRow("the disk still failing to sync") << false;
    }
    void a_rewrite_that_fails_keeps_what_the_journal_held() {
        QFETCH(bool, disk_full);
        QTemporaryDir dir;
        ManualClock time;
        // A switch the test turns while the journal is running. It is shared and atomic because
        // the sync function below holds its own copy of the pointer and runs on the writer's side.
        auto syncs_fail = std::make_shared<std::atomic<bool>>(false);
        std::vector<ReadingRecord> records;
        std::vector<WallMillis> times;
        for (int i = 0; i < 52; ++i) {
            records.push_back({"Level 1", 100 + i, 6700000 + i, 2.5 + i});
            times.push_back(1'765'000'000'000 + 20 * i);
        }
        // The texts agree with the numbers above: row 3 has 103 and row 51 has 6700051. The second
        // one belongs to the last reading, so it comes only with the pass whose sync fails.
        const std::vector<SentText> texts{{3, 1, " 103"}, {51, 2, "+6700051"}};
        auto journal = std::make_unique<ReadingJournal>(
            dir.path(), time.clock(),
            [syncs_fail](QFileDevice& file) { return !*syncs_fail && sync_to_disk(file); });
        journal->keep(std::span(records).first(51), texts_from(texts), times);
        // Requests a sync, and the pass after it carries it out, so 51 readings are certainly on
        // disk before anything goes wrong.
        journal->sync_soon();
        journal->keep(std::span(records).first(51), texts_from(texts), times);
        QVERIFY(journal->settle());
        QCOMPARE(journal->syncs(), 1u);

        // The next reading is written, but its sync fails.
        *syncs_fail = true;
        journal->sync_soon();
        journal->keep(records, texts_from(texts), times);
        QVERIFY(journal->settle());
        QVERIFY2(journal->problem().contains("cannot put on disk"), qPrintable(journal->problem()));
        // Takes off ".csv", which leaves the stem that the four files share.
        const QString stem = QString(journal->readings_path()).chopped(4);
        const auto journal_bytes = [&stem] {
            return QList<QByteArray>{file_bytes(stem + ".csv"), file_bytes(stem + ".texts"),
                                     file_bytes(stem + ".times"), file_bytes(stem + ".json")};
        };
        // Taken after the failed sync: the 52nd reading is in the file already, though the system
        // has not confirmed that it is on disk.
        const QList<QByteArray> held = journal_bytes();
        QCOMPARE(held[0], csv_of(records));

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Two ways for the rewrite to fail. With the disk full, syncing works again but no file
        // can grow past 16 bytes. Otherwise there is room, and the sync goes on failing.
        if (disk_full) {
            *syncs_fail = false;
            rlimit small = saved;
            small.rlim_cur = 16;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        time.now += ReadingJournal::retry_interval;
        journal->keep(records, texts_from(texts), times);
        // The results are stored first and the limit is lifted next, before the checks, so that a
        // failing check does not leave the limit behind.
        const bool settled = journal->settle();
        const QString problem = journal->problem();
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(settled);
        QVERIFY2(!problem.isEmpty(), "the rewrite did not fail");
        // The same bytes in all four files: the rewrite must not have touched the old content
        // before the new one was complete.
        QCOMPARE(journal_bytes(), held);

        // The program dies now: the next start finds every reading.
        journal.reset();
        {
            // The scan is kept within this block, so the journal it found has been taken over by
            // adopt() before the scan goes.
            JournalScan scan = scan_journals(dir.path());
            QCOMPARE(scan.unreadable.size(), 0u);
            QCOMPARE(scan.recoverable.size(), 1u);
            QVERIFY(scan.recoverable[0].records == records);
            QVERIFY(scan.recoverable[0].sent_texts == texts);
            QCOMPARE(scan.recoverable[0].arrivals, times);
            // Taken over again, on a disk that works again, the journal is written whole.
            *syncs_fail = false;
            journal = std::make_unique<ReadingJournal>(
                dir.path(), time.clock(),
                [syncs_fail](QFileDevice& file) { return !*syncs_fail && sync_to_disk(file); });
            journal->adopt(scan.recoverable[0]);
        }
        *syncs_fail = true;
        // Brings on another failed sync, this time on the adopted journal, so that it too has to
        // write everything again.
        journal->sync_soon();
        journal->keep(records, texts_from(texts), times);
        QVERIFY(journal->settle());
        QVERIFY(!journal->problem().isEmpty());
        *syncs_fail = false;
        // The pause is over and syncing works, so this pass carries the rewrite through. The files
        // must then hold the same bytes as before all the failures.
        time.now += ReadingJournal::retry_interval;
        journal->keep(records, texts_from(texts), times);
        QVERIFY(journal->settle());
        QCOMPARE(journal->problem(), QString());
        QCOMPARE(file_bytes(stem + ".csv"), held[0]);
        QCOMPARE(file_bytes(stem + ".texts"), held[1]);
        QCOMPARE(file_bytes(stem + ".times"), held[2]);
        const auto unix_bits = QFileDevice::Permissions::fromInt(0x7077);
        for (const char* suffix : {".csv", ".texts", ".times", ".json"}) {
            // A file made anew gets its permissions anew, so the rewritten ones are checked again
            // and not just those of the first writing.
            QCOMPARE(QFile(stem + suffix).permissions() & unix_bits, PRIVATE_FILE);
        }
        // Nothing of the rewrite is left beside the journal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 5);
    }
#endif

    // A recovered journal goes on from its last whole record, without the torn rest.
    void an_adopted_journal_goes_on_after_its_whole_records() {
        QTemporaryDir dir;
        const auto records = awkward_records();
        const QString path = write_and_die(dir.path(), records, awkward_sent_texts(), 2);
        // Takes the line feed and two characters off the last record, which leaves six whole ones
        // and a torn rest.
        cut_file(path, file_bytes(path).size() - 3);
        JournalScan scan = scan_journals(dir.path());
        QCOMPARE(scan.recoverable.size(), 1u);
        // Copies of what was recovered, made before the journal takes it over. The test goes on
        // with them as the program would with its own data.
        std::vector<ReadingRecord> data = scan.recoverable[0].records;
        std::vector<SentText> texts = scan.recoverable[0].sent_texts;
        ReadingJournal journal(dir.path());
        journal.adopt(scan.recoverable[0]);
        // The saved count survives the recovery: two of the six readings that came back were saved
        // before.
        QCOMPARE(journal.saved(), 2u);
        QCOMPARE(journal.readings_path(), path);
        data.push_back({"after", 1, 2, 3.5});
        // The new reading gets row 6, directly after the six whole ones, and its text " 1" reads
        // as the pressure value 1.
        texts.push_back({data.size() - 1, 1, " 1"});
        journal.keep(data, texts_from(texts));
        QVERIFY(journal.settle());
        QCOMPARE(journal.problem(), QString());
        // The torn rest is gone from the same file, and the new record follows straight after the
        // sixth.
        QCOMPARE(file_bytes(path), csv_of(data));
        QCOMPARE(scan_journals(dir.path()).recoverable.size(), 0u);  // still held
    }
};

// Runs with a QCoreApplication and no window system, as the journal needs event handling, paths
// and translations but no window.
QTEST_GUILESS_MAIN(JournalTest)
#include "test_journal.moc"
