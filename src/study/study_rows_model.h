// A study's table as a model: rows of one kind, set whole, each cell the text a reader sees; the
// columns, their headings and which of them are figures (set to the right) are the table's own.
#pragma once

#include <QAbstractTableModel>
#include <vector>

// Holds one table's rows and answers Qt's model calls from them, while a derived table supplies
// the columns through four virtual functions. data() and headerData() check the range first and
// then pass on to cell(), is_figure() or heading(), so those are called only with columns that
// exist. Rows change only as a whole, through set_rows().
template <typename Row>
class StudyRowsModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columns();
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns()) {
            return {};
        }
        const Row& row = rows_[static_cast<std::size_t>(index.row())];
        // Alignment is answered before the text; a cell that is no figure returns nothing, which
        // leaves the view its default.
        if (role == Qt::TextAlignmentRole) {
            return is_figure(row, index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant();
        }
        return role == Qt::DisplayRole ? cell(row, index.column()) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        // Row headers and other roles keep Qt's own answers, such as the row number counted from
        // one.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        return section >= 0 && section < columns() ? QVariant(heading(section)) : QVariant();
    }

    void set_rows(std::vector<Row> rows) {
        // The swap must lie between the two reset calls: views then drop the indexes they hold,
        // which could point past the end of a shorter list.
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<Row>& rows() const { return rows_; }

  protected:
    virtual int columns() const = 0;
    virtual QString heading(int column) const = 0;
    virtual QVariant cell(const Row& row, int column) const = 0;
    virtual bool is_figure(const Row& row, int column) const = 0;

  private:
    std::vector<Row> rows_;
};
