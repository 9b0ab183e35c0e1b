// The study's plot, in two views. Each test: each compared test's mean capacitance per pressure
// level, a line per test, lesional tests in red and solid, non-lesional ones in blue and dashed, as
// the legend says. Across persons: per person type and skin type the mean over the persons per
// level, with its 95 % interval as error bars. Drawn by hand from a few hundred points: a study of
// hundreds of tests costs a pass nothing.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>
#include <vector>

#include "study/study_plot_data.h"

class StudyPlot : public QWidget {
    Q_OBJECT
  public:
    enum class View { each_test, across_persons };

    explicit StudyPlot(QWidget* parent = nullptr);

    void set_data(StudyPlotData data, AcrossPersonsData across);
    const StudyPlotData& data() const { return data_; }
    const AcrossPersonsData& across() const { return across_; }
    void set_view(View view);
    // Each line as last drawn, in the widget's pixels: a point per level it has a figure at.
    const std::vector<QPainterPath>& drawn_lines() const { return drawn_; }
    View view() const { return view_; }

    QSize sizeHint() const override { return {420, 260}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

    // How each skin type's lines are drawn.
    static QPen pen_for(bool lesional);
    // The across-persons view's marker of each person type: a circle, a square, a triangle.
    static int marker_of(const QString& person_type);

    // What a line's tooltip says of its test: "P_L1.csv: Patient S-01-AB-001-01, Lesional,
    // test 1".
    static QString line_text(const StudyPlotLine& line);
    // "Patient, Lesional", in the window's language.
    static QString group_text(const AcrossPersonsGroup& group);

    // A group's plot for paper: each person's means per level in a thin line, the mean over them
    // with its 95 % interval, laid out as a plot of millimetres in the window's pixels and drawn
    // at dots_per_inch.
    QImage group_picture_for_paper(const AcrossPersonsGroup& group, QSizeF millimetres,
                                   int dots_per_inch) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A line under the pointer, within a few pixels, names its test or its group.
    bool event(QEvent* event) override;

  private:
    StudyPlotData data_;
    AcrossPersonsData across_;
    View view_ = View::each_test;
    // Each line as last drawn, in the widget's pixels, and what it names: what the pointer is
    // held against.
    std::vector<QPainterPath> drawn_;
    std::vector<QString> drawn_names_;
};
