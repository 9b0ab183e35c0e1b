// Which readings are set apart: exclusions and their undoing replayed in order, checked against
// the plain answer of walking every reading, and the collection's one way of adding them.
#include <QTest>
#include <optional>
#include <random>
#include <vector>

#include "collection/collection.h"
#include "collection/excluded_readings.h"

namespace {

// The collection test stamps its readings and events as small offsets from this base, so an
// expected time can be written as a sum, such as t0 + 100.
constexpr WallMillis t0 = 1'765'966'500'000;

// One exclusion or its undoing. Both ends are 0-based and belong to the span, so first equal to
// last means one reading. The undoing steps leave reason empty.
struct Step {
    EventKind kind;
    std::size_t first;
    std::size_t last;
    const char* reason = "";
};

// Sets the kind, the span and the text and leaves the other fields at their defaults, so
// ExcludedReadings is tested here without a time, a place among the readings or an operator.
CollectionEvent event_of(const Step& step) {
    CollectionEvent event;
    event.kind = step.kind;
    event.first_reading = step.first;
    event.last_reading = step.last;
    event.text = QString::fromUtf8(step.reason);
    return event;
}

// The answer reading by reading: the latest word on each reading wins.
std::vector<std::optional<QString>> walked(const std::vector<Step>& steps, std::size_t readings) {
    // Before the first step no reading has a reason.
    std::vector<std::optional<QString>> reasons(readings);
    for (const Step& step : steps) {
        // The second condition cuts a step that reaches past the last reading, so the write below
        // stays inside the vector.
        for (std::size_t r = step.first; r <= step.last && r < readings; ++r) {
            // Steps are taken in order and overwrite, so the last one to touch a reading stands.
            // Excluding 4 to 8 and then including 6 leaves a reason on 4, 5, 7 and 8.
            reasons[r] = step.kind == EventKind::excluded
                             ? std::optional<QString>(QString::fromUtf8(step.reason))
                             : std::nullopt;
        }
    }
    return reasons;
}

// Holds the run-based answer against the one made by walked(). A failed comparison returns from
// this helper, not from the test that called it, so a caller's later checks still run.
void expect_same(const ExcludedReadings& excluded,
                 const std::vector<std::optional<QString>>& expected) {
    std::size_t count = 0;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        // A null pointer means the reading is not set apart. That is compared first, so neither
        // side is dereferenced without a reason in it.
        const QString* reason = excluded.reason_of(r);
        QCOMPARE(reason != nullptr, expected[r].has_value());
        if (reason) {
            QCOMPARE(*reason, *expected[r]);
            ++count;
        }
    }
    QCOMPARE(excluded.count(), count);
    // The runs cover exactly the readings set apart, in order, none touching another of its
    // reason.
    std::size_t covered = 0;
    // The second argument is the last index asked about, not one past it, so this asks for one
    // index more than there are readings. A run that strayed there would push covered above count.
    const auto runs = excluded.runs_between(0, expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QVERIFY(runs[i].first <= runs[i].last);
        // Both ends count: a run from 4 to 8 covers 8 - 4 + 1 = 5 readings.
        covered += runs[i].last - runs[i].first + 1;
        if (i > 0) {
            QVERIFY(runs[i - 1].last < runs[i].first);
            // Runs may touch when their reasons differ, as 2 to 4 and 5 to 6 may. Touching with
            // the same reason means that two runs should have been stored as one.
            QVERIFY(runs[i - 1].last + 1 < runs[i].first || *runs[i - 1].reason != *runs[i].reason);
        }
    }
    QCOMPARE(covered, count);
}

}  // namespace

class ExcludedReadingsTest : public QObject {
    Q_OBJECT
  private slots:
    void the_latest_word_on_a_reading_wins_data() {
        QTest::addColumn<std::vector<Step>>("steps");
        using K = EventKind;
        QTest::newRow("one run") << std::vector<Step>{{K::excluded, 4, 8, "Sensor slipped"}};
        QTest::newRow("one reading") << std::vector<Step>{{K::excluded, 0, 0, "Patient moved"}};
        QTest::newRow("taken back in the middle")
            << std::vector<Step>{{K::excluded, 4, 8, "Sensor slipped"}, {K::included, 6, 6}};
        // Both undoings reach beyond the run and overlap it by one reading, so 5 to 7 stay set
        // apart.
        QTest::newRow("taken back at both ends") << std::vector<Step>{
            {K::excluded, 4, 8, "Sensor slipped"}, {K::included, 2, 4}, {K::included, 8, 12}};
        QTest::newRow("taken back where none was")
            << std::vector<Step>{{K::excluded, 4, 8, "Sensor slipped"}, {K::included, 10, 14}};
        // The later span takes over where the two overlap: 4 and 5 keep the first reason, 6 to 10
        // get the second.
        QTest::newRow("excluded twice: the latest reason") << std::vector<Step>{
            {K::excluded, 4, 8, "Sensor slipped"}, {K::excluded, 6, 10, "Other: cable pulled"}};
        // The inner span splits the outer one into three runs: 2 to 4, 5 to 6 and 7 to 12.
        QTest::newRow("a second reason inside the first") << std::vector<Step>{
            {K::excluded, 2, 12, "Sensor slipped"}, {K::excluded, 5, 6, "Patient moved"}};
        // The second step joins at the end of the first and the third at its front, which leaves
        // one run from 0 to 7.
        QTest::newRow("touching runs of one reason join")
            << std::vector<Step>{{K::excluded, 2, 4, "Sensor slipped"},
                                 {K::excluded, 5, 7, "Sensor slipped"},
                                 {K::excluded, 0, 1, "Sensor slipped"}};
        QTest::newRow("a run over several")
            << std::vector<Step>{{K::excluded, 1, 2, "Sensor slipped"},
                                 {K::excluded, 5, 6, "Patient moved"},
                                 {K::excluded, 9, 9, "Poor skin contact"},
                                 {K::excluded, 0, 15, "Other: cable pulled"}};
        QTest::newRow("all taken back") << std::vector<Step>{{K::excluded, 1, 2, "Sensor slipped"},
                                                             {K::excluded, 5, 6, "Patient moved"},
                                                             {K::included, 0, 15}};
        QTest::newRow("excluded again after taken back")
            << std::vector<Step>{{K::excluded, 3, 7, "Sensor slipped"},
                                 {K::included, 3, 7},
                                 {K::excluded, 5, 5, "Patient moved"}};
    }
    void the_latest_word_on_a_reading_wins() {
        QFETCH(std::vector<Step>, steps);
        ExcludedReadings excluded;
        for (const Step& step : steps) {
            excluded.apply(event_of(step));
        }
        // Sixteen readings, 0 to 15, take in the furthest index used by the rows above.
        expect_same(excluded, walked(steps, 16));
    }

    void many_steps_give_the_answer_of_walking_every_reading() {
        // The fixed seed gives the same steps on each run, so a failure can be repeated.
        std::mt19937 random(12345);
        const char* reasons[] = {"Sensor slipped", "Patient moved", "Poor skin contact",
                                 "Other: cable pulled"};
        std::vector<Step> steps;
        ExcludedReadings excluded;
        constexpr std::size_t readings = 200;
        for (int i = 0; i < 2000; ++i) {
            const std::size_t first = random() % readings;
            // A span holds at most 12 readings and is cut at the last one: from 195 with 11 added,
            // 206 becomes 199.
            const std::size_t last = std::min(readings - 1, first + random() % 12);
            const bool include = random() % 3 == 0;
            steps.push_back({include ? EventKind::included : EventKind::excluded, first, last,
                             include ? "" : reasons[random() % 4]});
            excluded.apply(event_of(steps.back()));
            // Walking replays the steps from the start, so the comparison is made at every 97th
            // step, beginning with the first. The last of these is at i = 1940, and the check
            // after the loop covers the rest.
            if (i % 97 == 0) {
                expect_same(excluded, walked(steps, readings));
            }
        }
        expect_same(excluded, walked(steps, readings));
    }

    void runs_are_cut_to_the_readings_asked_about() {
        ExcludedReadings excluded;
        excluded.apply(event_of({EventKind::excluded, 2, 5, "Sensor slipped"}));
        excluded.apply(event_of({EventKind::excluded, 8, 12, "Patient moved"}));
        // Runs 2 to 5 and 8 to 12 each lie partly outside 4 to 9, so one is cut at its front and
        // the other at its end.
        const auto runs = excluded.runs_between(4, 9);
        QCOMPARE(runs.size(), std::size_t{2});
        QCOMPARE(runs[0].first, std::size_t{4});
        QCOMPARE(runs[0].last, std::size_t{5});
        QCOMPARE(runs[1].first, std::size_t{8});
        QCOMPARE(runs[1].last, std::size_t{9});
        QVERIFY(excluded.runs_between(6, 7).empty());
        ExcludedReadings::Run run;
        // The search starts in the gap after the first run and finds the second. From 13, past the
        // last excluded reading, there is none left.
        QVERIFY(excluded.next_run(6, run));
        QCOMPARE(run.first, std::size_t{8});
        QVERIFY(!excluded.next_run(13, run));
    }

    void other_kinds_change_nothing() {
        ExcludedReadings excluded;
        CollectionEvent note;
        note.kind = EventKind::note;
        note.text = QStringLiteral("patient moved");
        // The note is given a span end as well, so the event's kind has to decide that nothing is
        // set apart.
        note.last_reading = 3;
        const auto before = excluded.revision();
        excluded.apply(note);
        QVERIFY(excluded.empty());
        QCOMPARE(excluded.revision(), before);
    }

    void the_collection_keeps_each_exclusion_as_an_event() {
        Collection collection;
        for (int n = 0; n < 12; ++n) {
            collection.add_reading({"Level 1", 100, 6'700'000, 7.0}, t0 + n);
        }
        collection.set_saved();
        QVERIFY(!collection.has_unsaved());
        collection.add_span_event(EventKind::excluded, 4, 8, t0 + 100,
                                  QStringLiteral("Sensor slipped"), QStringLiteral("A. Smith"));
        // A thirteenth reading between the two events makes their after_reading differ: 12 for the
        // first, 13 for the second.
        collection.add_reading({"Level 1", 100, 6'700'000, 7.0}, t0 + 101);
        collection.add_span_event(EventKind::included, 6, 6, t0 + 200);
        QCOMPARE(collection.events().size(), std::size_t{2});
        const CollectionEvent& first = collection.events()[0];
        QCOMPARE(first.kind, EventKind::excluded);
        QCOMPARE(first.after_reading, std::size_t{12});
        QCOMPARE(first.at, std::optional<WallMillis>(t0 + 100));
        QCOMPARE(first.first_reading, std::size_t{4});
        QCOMPARE(first.last_reading, std::size_t{8});
        QCOMPARE(first.text, QStringLiteral("Sensor slipped"));
        QCOMPARE(first.operator_name, QStringLiteral("A. Smith"));
        QCOMPARE(collection.events()[1].after_reading, std::size_t{13});
        // Readings 4 to 8 are five; taking 6 back leaves four.
        QCOMPARE(collection.excluded().count(), std::size_t{4});
        QVERIFY(!collection.excluded().is_excluded(6));
        // Made after the save: unsaved, as a note would be.
        QVERIFY(collection.has_unsaved());

        // Readings the collection does not hold are not its to exclude.
        collection.add_span_event(EventKind::excluded, 10, 13, t0 + 300, QStringLiteral("x"));
        // Thirteen readings are held, 0 to 12, so the span above ends one too far and is refused
        // whole rather than cut. This one is refused because it ends before it begins.
        collection.add_span_event(EventKind::excluded, 5, 3, t0 + 300, QStringLiteral("x"));
        QCOMPARE(collection.events().size(), std::size_t{2});

        // Taken whole, the events are replayed; cleared, nothing is set apart.
        Collection again;
        // The exclusions are not handed over as such: the second collection has to work them out
        // again from the events it is given.
        again.adopt(collection.records(), {}, collection.events(), {}, 0);
        QCOMPARE(again.excluded().count(), std::size_t{4});
        QCOMPARE(*again.excluded().reason_of(8), QStringLiteral("Sensor slipped"));
        again.clear();
        QVERIFY(again.excluded().empty());
    }
};

// No widget is made here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(ExcludedReadingsTest)
#include "test_excluded_readings.moc"
