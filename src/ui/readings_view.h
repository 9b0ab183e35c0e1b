// The readings table as the operator sees it: column headings only, 15 rows high, columns that
// keep their proportions when the window grows.
#pragma once

#include <QTableView>
#include <array>

class ReadingsView : public QTableView {
    Q_OBJECT
public:
    static constexpr int visible_rows = 15;
    static constexpr std::array<int, 4> base_column_widths{150, 100, 100, 200};

    explicit ReadingsView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void stretch_columns();
};
