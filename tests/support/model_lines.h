// A table model's cells as text, row by row: what a test compares a table with.
#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// Each row's cells as the model shows them.
inline QList<QStringList> model_rows(const QAbstractItemModel& model) {
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
        rows << cells;
    }
    return rows;
}

// Each row as one line, its cells joined by separator.
inline QStringList model_lines(const QAbstractItemModel& model, QChar separator) {
    QStringList lines;
    for (const QStringList& cells : model_rows(model)) {
        lines << cells.join(separator);
    }
    return lines;
}
