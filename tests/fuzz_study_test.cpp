// A saved test as a study meets it: any bytes as its readings file and as the record beside it,
// read, compared, its overview written and the study's plot drawn. Either the test is compared
// with figures that are numbers, or it says why it is not; never a crash, never a paint without
// end. The input holds the readings file, then the record after a separator line; without one,
// the file stands alone.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "export/record_file.h"
#include "study/answer_csv.h"
#include "study/overview_csv.h"
#include "study/repeatability.h"
#include "study/study_answer.h"
#include "study/study_comparison.h"
#include "study/study_plot_data.h"
#include "study/study_test.h"
#include "study/study_tests_model.h"
#include "study_window/study_plot.h"

namespace {

QTemporaryDir* folder = nullptr;

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::abort();  // the fuzzer's own folder, not the input
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    static QTemporaryDir dir;
    folder = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    constexpr QByteArrayView separator("\n|||record|||\n");
    const QByteArray input(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const qsizetype at = input.indexOf(separator);
    const QString path = folder->filePath(QStringLiteral("test.csv"));
    write(path, at < 0 ? input : input.left(at));
    if (at < 0) {
        QFile::remove(record_path_for(path));
    } else {
        write(record_path_for(path), input.mid(at + separator.size()));
    }
    StudyFile read = read_study_file(path, QStringLiteral("test.csv"));
    if (!read.test) {
        if (skipped_reason(read.skipped).isEmpty()) {
            std::abort();  // a file left out says why
        }
        return 0;
    }
    // Twice, as a copy saved beside it would be: one counts, the other is the same bytes.
    std::vector<StudyTest> tests{*read.test, *read.test};
    tests[1].name = QStringLiteral("copy/test.csv");
    const std::vector<TestStanding> standings = standings_of(tests);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const bool counted = standings[i].kind == TestStanding::Kind::counted;
        if (counted && (tests[i].record_state != RecordState::ok ||
                        tests[i].capacitance_not_a_number || !tests[i].study)) {
            std::abort();
        }
    }
    StudyTestsModel model;
    model.add(tests);
    model.set_standings(standings);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            model.index(row, column).data();
        }
    }
    const std::vector<ComparisonRow> rows = compare(tests, standings);
    for (const ComparisonRow& row : rows) {
        if (row.tests != 1) {
            std::abort();  // the copy never counts beside the test
        }
    }
    overview_csv(rows);
    answer_csv(study_answer(rows), repeatability(rows));
    StudyPlot plot;
    plot.resize(plot.sizeHint());
    plot.set_data(plot_data(tests, standings), across_persons(rows));
    QImage picture(plot.size(), QImage::Format_RGB32);
    plot.render(&picture);
    plot.set_view(StudyPlot::View::across_persons);
    plot.render(&picture);
    return 0;
}
