/*
 * Feeds a table view with one row per readings file. add() appends tests and set_standings()
 * replaces the verdicts, which belong to the tests by position: entry i is row i. data() checks
 * the row, then hands the display role to shown(), which makes text, and the sort role to
 * sorted_by(), which makes comparable values and falls back to shown() where the text itself will
 * do. Both switch over the same columns as headerData(), so a new column needs a case in each that
 * treats it specially.
 */
#include "study/study_tests_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <limits>

#include "collection/json_numbers.h"

// The value itself is the source text, looked up in the "Selections" context; one with no
// translation comes back as it is.
QString shown_selection(const QString& value) {
    return QCoreApplication::translate("Selections", qPrintable(value));
}

// With a limit of 40, a name of 50 characters keeps its first 19 and its last 20 around the one
// character of the ellipsis. A name of exactly 40 is returned whole.
QString shown_file_name(const QString& name) {
    if (name.size() <= longest_shown_name) {
        return name;
    }
    // Whole characters only: a pair of surrogates is never cut in two.
    qsizetype left = (longest_shown_name - 1) / 2;
    qsizetype right = longest_shown_name - 1 - left;
    // The last kept character would be the first half of a pair whose second half is left out, so
    // it goes too; the shown name is then one shorter.
    if (name[left - 1].isHighSurrogate()) {
        --left;
    }
    if (name[name.size() - right].isLowSurrogate()) {
        --right;
    }
    return name.left(left) + QChar(0x2026) + name.right(right);
}

namespace {

// The room's three as a test's record holds them, in the table's order of them.
const QString* room_value(const StudyTest& test, int column) {
    // A test without a study part has no room values, and the callers show or sort it as unknown.
    // Otherwise the pointer is into test and lives no longer than it.
    if (!test.study) {
        return nullptr;
    }
    const RoomConditions& room = test.study->room;
    switch (column) {
        case StudyTestsModel::room_temperature:
            return &room.celsius;
        case StudyTestsModel::relative_humidity:
            return &room.humidity_percent;
        case StudyTestsModel::acclimatisation:
            return &room.acclimatised_min;
        default:
            return nullptr;
    }
}

}  // namespace

int StudyTestsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(tests_.size());
}

int StudyTestsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QString StudyTestsModel::record_text(RecordState state) {
    switch (state) {
        case RecordState::ok:
            return tr("ok");
        case RecordState::changed:
            return tr("changed since saved");
        case RecordState::unreadable:
            return tr("unreadable");
        case RecordState::absent:
            break;
    }
    return tr("no record");
}

QString StudyTestsModel::standing_text(const TestStanding& standing) {
    switch (standing.kind) {
        case TestStanding::Kind::counted:
            return tr("yes");
        case TestStanding::Kind::superseded:
            return tr("superseded by %1").arg(standing.by);
        case TestStanding::Kind::saved_twice:
            return tr("saved twice: the same test as %1").arg(standing.by);
        case TestStanding::Kind::not_a_number:
            return tr("no: a capacitance is not a number");
        case TestStanding::Kind::not_compared:
            break;
    }
    return tr("no");
}

// row is needed beside test because the verdict is not part of the test: it is looked up in
// standings_ by position.
QVariant StudyTestsModel::shown(const StudyTest& test, std::size_t row, int column) const {
    const auto or_unknown = [](const QString& text) {
        return text.isEmpty() ? unknown_value : text;
    };
    const std::optional<RecordStudy>& study = test.study;
    switch (column) {
        case file:
            return test.name;
        case person_type:
            return study ? shown_selection(study->person_type) : unknown_value;
        case study_id:
            return study ? or_unknown(study->study_id) : unknown_value;
        case skin_type:
            return study ? shown_selection(study->skin_type) : unknown_value;
        case test_number:
            return study ? or_unknown(study->test_number) : unknown_value;
        case operator_name:
            return study ? or_unknown(study->operator_name) : unknown_value;
        case room_temperature:
        case relative_humidity:
        case acclimatisation: {
            const QString* value = room_value(test, column);
            return value && !value->isEmpty() ? shown_room_number(*value) : unknown_value;
        }
        case started:
            // The same digits in every language, as the record and the file names have them.
            return test.started ? test.started->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                : unknown_value;
        case readings:
            return QString::number(test.readings);
        case excluded:
            return test.excluded ? QString::number(*test.excluded) : unknown_value;
        case sensor:
            return or_unknown(test.sensors.join(QStringLiteral(", ")));
        case record:
            return record_text(test.record_state);
        case compared:
            // After add() the new rows have no standing yet, so they show the dash until
            // set_standings() brings a list long enough.
            return row < standings_.size() ? standing_text(standings_[row]) : unknown_value;
        default:
            return {};
    }
}

// An unknown time, count or test number becomes -1 rather than an empty value, so that the column
// still compares numbers with numbers.
QVariant StudyTestsModel::sorted_by(const StudyTest& test, std::size_t row, int column) const {
    switch (column) {
        case started:
            return test.started ? QVariant(test.started->toMSecsSinceEpoch()) : QVariant(-1LL);
        case readings:
            return QVariant::fromValue<qulonglong>(test.readings);
        case excluded:
            return test.excluded
                       ? QVariant::fromValue<qlonglong>(static_cast<qlonglong>(*test.excluded))
                       : QVariant(-1LL);
        case room_temperature:
        case relative_humidity:
        case acclimatisation: {
            // Not known before every number: a room may be below zero.
            const QString* value = room_value(test, column);
            bool number = false;
            // number stays false both without a value and with text that is not a number, an empty
            // one included.
            const double read = value ? value->toDouble(&number) : 0;
            return number ? QVariant(read) : QVariant(-std::numeric_limits<double>::infinity());
        }
        // Compared as numbers, test 10 comes after test 9; as text it would come before. Text that
        // is not a whole number sorts as -1.
        case test_number: {
            bool number = false;
            const qlonglong value = test.study ? test.study->test_number.toLongLong(&number) : 0;
            return number ? QVariant(value) : QVariant(-1LL);
        }
        default:
            return shown(test, row, column);
    }
}

QVariant StudyTestsModel::data(const QModelIndex& index, int role) const {
    // A row past the end would index outside tests_. The column needs no such check: an unknown
    // one falls through to an empty value.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const StudyTest& test = tests_[row];
    if (role == Qt::DisplayRole) {
        return shown(test, row, index.column());
    }
    if (role == sort_role) {
        return sorted_by(test, row, index.column());
    }
    if (role == Qt::ToolTipRole && index.column() == file) {
        return test.path;
    }
    return {};
}

QVariant StudyTestsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case file:
            return tr("File");
        case person_type:
            return tr("Person Type");
        case study_id:
            return tr("Study ID");
        case skin_type:
            return tr("Skin Type");
        case test_number:
            return tr("Test");
        case operator_name:
            return tr("Operator");
        case room_temperature:
            return tr("Room (°C)");
        case relative_humidity:
            return tr("Humidity (%)");
        case acclimatisation:
            return tr("Acclimatised (min)");
        case started:
            return tr("Started");
        case readings:
            return tr("Readings");
        case excluded:
            return tr("Excluded");
        case sensor:
            return tr("Sensor");
        case record:
            return tr("Record");
        case compared:
            return tr("Compared");
        default:
            return {};
    }
}

void StudyTestsModel::add(std::vector<StudyTest> tests) {
    // beginInsertRows() needs a last row not before the first, which an empty list could not give.
    if (tests.empty()) {
        return;
    }
    const int first = rowCount();
    // With 3 rows held and 2 added, the new rows are 3 to 4: the last one is inclusive.
    beginInsertRows({}, first, first + static_cast<int>(tests.size()) - 1);
    for (StudyTest& test : tests) {
        tests_.push_back(std::move(test));
    }
    endInsertRows();
}

// Expects one standing per test, in the order of tests_. Only the compared column is announced as
// changed, since no other cell reads standings_. An empty table has no valid index to announce.
void StudyTestsModel::set_standings(std::vector<TestStanding> standings) {
    standings_ = std::move(standings);
    if (rowCount() > 0) {
        emit dataChanged(index(0, compared), index(rowCount() - 1, compared));
    }
}
