// The study's plot: each compared test's mean capacitance per pressure level, a line per test,
// lesional tests in red and solid, non-lesional ones in blue and dashed, as the legend says.
// Drawn by hand from a few hundred points: a study of hundreds of tests costs a pass nothing.
#pragma once

#include <QWidget>

#include "study/study_plot_data.h"

class StudyPlot : public QWidget {
    Q_OBJECT
  public:
    explicit StudyPlot(QWidget* parent = nullptr);

    void set_data(StudyPlotData data);
    const StudyPlotData& data() const { return data_; }

    QSize sizeHint() const override { return {420, 260}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

    // How each skin type's lines are drawn.
    static QPen pen_for(bool lesional);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    StudyPlotData data_;
};
