// A scroll bar that draws itself again only when what it shows changes. While readings arrive the
// table's range grows with every pass, but with thousands of rows its handle lies where it lay,
// to the pixel: redrawing the bar then would paint the same bar again. A pass changes the range
// first and the value after it, so the bar looks at itself once they have both changed, before
// the window is drawn.
#pragma once

#include <QRect>
#include <QScrollBar>

class SteadyScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // What a drawing of the bar depends on beyond its size, state and style.
    struct Look {
        QRect handle;
        bool at_minimum = false;
        bool at_maximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    void draw_if_changed();

    Look drawn_;
    bool look_pending_ = false;
};
