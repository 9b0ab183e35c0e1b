// The readings table as the operator sees it: column headings only, 15 rows high, columns that
// keep their proportions when the window grows. Rows all have one height, so every position is
// arithmetic: appending a row or scrolling to the end costs the same with a million rows as with
// ten. Measured by bench_views (200 readings per pass, scrolled to the end and painted; the
// view's own memory per row at a million rows):
//   this view                       2.4 µs per reading at 1 000 rows,   2.8 at 1 000 000, 0 bytes
//   QTableView, header hidden      10.8 µs per reading at 1 000 rows,  16.2 at 1 000 000, 0 bytes
//   QTreeView, uniform row heights 14.8 µs per reading at 1 000 rows, 157   at 1 000 000, 40 bytes
// Only this one stays flat as the table grows.
#pragma once

#include <QAbstractItemView>

class QHeaderView;
class QPainter;
class QStyleOptionViewItem;

class ReadingsView : public QAbstractItemView {
    Q_OBJECT
  public:
    static constexpr int visible_rows = 15;

    explicit ReadingsView(QWidget* parent = nullptr);

    QHeaderView* header() const { return header_; }
    int row_height() const { return row_height_; }
    int columnWidth(int column) const;

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int first, int last) override;
    void reset() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  protected slots:
    void verticalScrollbarValueChanged(int value) override;

  private:
    // Draws a cell that is neither selected nor current, whose text fits on one line, as the
    // delegate draws it but laying its text out once, not three times; false for any other cell,
    // which the delegate draws.
    bool draw_plain_cell(QPainter& painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    // A row set apart is drawn greyed and struck through.
    static void set_apart(QStyleOptionViewItem& option);
    int first_visible_row() const;
    int fully_visible_rows() const;
    int row_count() const;
    void update_row_range();
    void stretch_columns();

    QHeaderView* header_;
    int row_height_;
};
