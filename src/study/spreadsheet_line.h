// One line of a CSV file the study writes for an analyst's spreadsheet (the overview, the answer):
// a comma between fields, a field in double quotes only when it holds a comma, a quote or a line
// end, and the line ending in a line feed once the line is done.
#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

class SpreadsheetLine {
  public:
    explicit SpreadsheetLine(QByteArray& csv) : csv_(csv) {}
    ~SpreadsheetLine() { csv_ += '\n'; }
    SpreadsheetLine(const SpreadsheetLine&) = delete;
    SpreadsheetLine& operator=(const SpreadsheetLine&) = delete;

    // A figure, written as it is: "-0.5" stays a number.
    SpreadsheetLine& number(std::string_view field);
    // A text of the study (its names, IDs and levels come from the operator, the sensor and the
    // files): one that a spreadsheet would run as a formula (it begins with "=", "+", "-", "@", a
    // tab or a carriage return) is kept text by an apostrophe before it, as spreadsheet makers
    // advise.
    SpreadsheetLine& text(std::string_view field);
    SpreadsheetLine& text(const QString& field);
    // count fields left empty.
    SpreadsheetLine& empty(int count = 1);

  private:
    void separate();
    void quoted(std::string_view field);

    QByteArray& csv_;
    bool first_ = true;
};
