// The summary by pressure level as the operator sees it, beside the plot: a small table with its
// column headings, wide enough for its figures, whose rows can be selected and copied.
#pragma once

#include <QTableView>

class SummaryTableModel;

class SummaryView : public QTableView {
    Q_OBJECT
  public:
    static constexpr const char* name =
        QT_TRANSLATE_NOOP("SummaryView", "Summary by pressure level");

    explicit SummaryView(SummaryTableModel* model, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};
