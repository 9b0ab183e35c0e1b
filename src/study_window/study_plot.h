// The study's plot: each compared test's mean capacitance per pressure level, a line per test,
// lesional tests in red and solid, non-lesional ones in blue and dashed, as the legend says.
// Drawn by hand from a few hundred points: a study of hundreds of tests costs a pass nothing.
#pragma once

#include <QPainterPath>
#include <QWidget>
#include <vector>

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

    // What a line's tooltip says of its test: "P_L1.csv: Patient S-01-AB-001-01, Lesional,
    // test 1".
    static QString line_text(const StudyPlotLine& line);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A line under the pointer, within a few pixels, names its test.
    bool event(QEvent* event) override;

  private:
    StudyPlotData data_;
    // Each line as last drawn, in the widget's pixels: what the pointer is held against.
    std::vector<QPainterPath> drawn_;
};
