// The study's tests as a table, one row per readings file, in the order they were read: each
// value as the record gives it, "—" where it is not known. The sort role holds what a column
// sorts by (numbers as numbers, times as times). The file's tooltip is its path as it stands,
// outside text: the view shows it as plain text (plain_tooltip).
#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <vector>

#include "collection/room_conditions.h"
#include "study/study_comparison.h"
#include "study/study_test.h"

class StudyTestsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The verdict first: which file, whether its record is its own and whether it counts, then
    // whose test it is, so that a laptop's screen shows them together.
    enum Column {
        file,
        record,
        compared,
        person_type,
        study_id,
        skin_type,
        test_number,
        operator_name,
        room_temperature,
        relative_humidity,
        acclimatisation,
        started,
        readings,
        excluded,
        sensor,
        column_count
    };
    static constexpr int sort_role = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // More tests, after those held; their standings follow with set_standings().
    void add(std::vector<StudyTest> tests);
    void set_standings(std::vector<TestStanding> standings);

    const std::vector<StudyTest>& tests() const { return tests_; }
    const std::vector<TestStanding>& standings() const { return standings_; }

    // How the Record column names a state: "ok", "changed since saved", "unreadable",
    // "no record".
    static QString record_text(RecordState state);
    static QString standing_text(const TestStanding& standing);

  private:
    QVariant shown(const StudyTest& test, std::size_t row, int column) const;
    QVariant sorted_by(const StudyTest& test, std::size_t row, int column) const;

    std::vector<StudyTest> tests_;
    std::vector<TestStanding> standings_;
};

// A file's name as the table shows it: at most longest_shown_name characters, the middle left
// out ("…") where it is longer, so that the folder's start and the name's end both show. The
// whole name is in the row's tooltip.
inline constexpr int longest_shown_name = 40;
QString shown_file_name(const QString& name);

// A value of the selections (person type, skin type) in the window's language.
QString shown_selection(const QString& value);

// What a table shows where a value is not known.
inline const QString unknown_value = QStringLiteral("\u2014");
