// The study's answer and repeatability as one CSV file for the analyst's spreadsheet, by the
// overview's rules: UTF-8 without a byte-order mark, lines ending in a line feed, a field in double
// quotes only when it holds a comma, a quote or a line end, English headings in plain ASCII,
// numbers with a point and to the digits the tables show, empty where a figure does not exist. A
// text field that begins with "=", "+", "-" or "@" gets a leading apostrophe, so that no
// spreadsheet takes a level's or a person type's text for a formula.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "study/repeatability.h"
#include "study/study_answer.h"

// The answer's rows, then the repeatability's, each headed by its table's name in the first
// column "Table"; then the columns of both tables, the answer's first, the 95 % interval in two
// (low, high); empty where a row's table has no such column.
QByteArray answer_csv(const std::vector<AnswerRow>& answer,
                      const std::vector<RepeatabilityRow>& repeatability);

// Where Save Answer proposes to write: "FOLDER_answer.csv" beside the study's folder.
QString answer_file_path(const QString& folder);
