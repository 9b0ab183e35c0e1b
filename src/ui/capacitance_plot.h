// The capacitance of every reading against its number, under the table: a glance tells whether
// the sensor sits well and the reading has settled. It follows the newest readings until the
// operator zooms (wheel) or pans (drag); a double-click follows them again. The line is drawn
// from a min/max summary, so its cost does not grow with the number of readings. Its axes read
// like a lab chart's (ticks at round steps), and a thin vertical line marks each place where the
// device asked for the sensor to be removed, so that each set of readings shows as a stretch, and a
// dashed one where the link was lost.
#pragma once

#include <QChartView>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "collection/collection.h"
#include "ui/min_max_pyramid.h"

class QLineSeries;
class QPen;
class QValueAxis;

class CapacitancePlot : public QChartView {
    Q_OBJECT
  public:
    using ValueAt = MinMaxPyramid::ValueAt;

    // The line is drawn as stretches of this many segments, each a series of its own: a pass that
    // adds readings lays out and draws only the stretch at the line's end, not the whole line.
    static constexpr qsizetype default_stretch_length = 64;

    // value_at gives the capacitance of a reading where the program keeps it.
    explicit CapacitancePlot(ValueAt value_at, QWidget* parent = nullptr,
                             qsizetype stretch_length = default_stretch_length);
    // The readings and the markers of collection, which outlives the plot: it listens to it,
    // and each publish() brings what to draw.
    explicit CapacitancePlot(const Collection& collection, QWidget* parent = nullptr,
                             qsizetype stretch_length = default_stretch_length);

    // The readings now number count; those past the ones already plotted are added. Called once
    // per pass, never per reading.
    void readings_added(std::size_t count);
    // Shows readings summarised elsewhere (a file read on a thread of its own) in place of the
    // ones plotted; value_at gives each of them.
    void adopt(MinMaxPyramid summarised);
    // The markers come from the events of collection, which outlives the plot: a thin line where
    // the device asked for the sensor to be removed, a dashed one where the link was lost (so each
    // stretch of the line belongs to one link), and a dotted one with a flag where the operator
    // noted something, the note's text in its tooltip.
    void show_events_of(const Collection* collection);
    // The collection has events past those shown: their markers are drawn. Called once per pass.
    void events_added();
    // The readings the collection sets apart changed since they were drawn: they are drawn again,
    // grey over the line, with the legend that names them. Cheap when nothing changed; called
    // once per pass.
    void take_exclusions();
    // Where the line's points stand for readings set apart, as the plot draws them: runs of
    // points, first and last index into drawn_points(), inclusive.
    std::vector<std::pair<qsizetype, qsizetype>> excluded_points() const;
    // The legend's words for the readings set apart; empty while none are.
    QString excluded_legend() const;
    // What the legend names: the kinds of marker the plot holds, then the readings set apart.
    QStringList legend_texts() const;
    // Forgets the readings, and the markers with the collection's events.
    void clear();
    // What a publish() of shown changed: its new readings and markers are drawn, all of them
    // afresh after a clear or an adoption, from the summary the adopter made ahead when it
    // handed one over.
    void take_in(const Collection& shown, const Collection::Changes& changes);

    // Readings that will not grow (a saved file): the reading axis ends where they do, with no
    // room ahead for readings to come.
    void set_growing(bool growing) { growing_ = growing; }

    bool following() const { return following_; }
    void follow_newest();
    // Shows the readings [first, last) and stops following.
    void show_range(double first, double last);
    QPointF visible_range() const { return {first_, last_}; }
    QList<QPointF> drawn_points() const { return line_; }
    // The readings counts after which the sensor was to be removed, in order.
    const std::vector<std::size_t>& removal_markers() const {
        return places(EventKind::sensor_removal);
    }
    const std::vector<std::size_t>& link_losses() const { return places(EventKind::link_lost); }
    const std::vector<std::size_t>& note_markers() const { return places(EventKind::note); }
    // The notes whose marker is at the viewport's point, one a line, as typed; empty elsewhere.
    // The tooltip there shows them literally, markup and all.
    QString notes_at(QPoint viewport_point) const;
    QValueAxis* reading_axis() const { return x_axis_; }
    QValueAxis* capacitance_axis() const { return y_axis_; }
    // What the plot shows now as a PNG file's bytes; empty when it cannot be encoded.
    QByteArray png();
    // What the plot shows now, whole, at scale times its pixels. Null while it has no size.
    QImage picture(qreal scale);
    // What the plot shows now, laid out afresh for a place on paper of millimetres, and drawn
    // there at dots_per_inch: its title, axes, ticks, line, markers and legend as the window
    // lays them out at that size, its text at the point size the window gives it. The window
    // itself stays as it is.
    QImage picture_for_paper(QSizeF millimetres, int dots_per_inch);

    QSize sizeHint() const override;

  signals:
    // The operator asked, from the context menu, to save the plot as a picture.
    void save_requested();

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

  private:
    // What the view must draw again for the scene's changes since the last pass it drew.
    enum class Pending { nothing, new_stretch, everything };

    void redraw();
    // Gives the stretches the points of line; those before the point kept are the ones shown.
    void show_line(const QList<QPointF>& line, qsizetype kept);
    void add_stretch();
    // The scene changed in rects: the view draws them again, except the line's area when only
    // its newest stretch changed, which redraw() has asked to be drawn alone.
    void draw_changes(const QList<QRectF>& rects);
    // Asks for the plot area between the readings first and last to be drawn again.
    void draw_line_between(double first, double last);
    // Draws region of the viewport again, where it shows part of the plot area.
    void draw_in_plot(const QRegion& region);
    // The viewport's pixels that show the scene's rect, as far as the view shows it.
    QRect view_pixels(const QRectF& scene_rect) const;
    // Round tick steps for the axes' ranges and the room the plot has now.
    void place_ticks();
    std::size_t point_budget() const;
    double values_per_pixel() const;
    using Markers = std::span<const std::size_t>;
    const std::vector<std::size_t>& places(EventKind kind) const;
    // The newest marker of markers was added: its strip of the plot is drawn again.
    void draw_new_marker(Markers markers);
    // The markers drawn, those in the readings shown unless too many to tell apart.
    Markers shown_markers(Markers markers) const;
    static double marker_place(std::size_t readings);
    // Where reading lies across the view, in scene pixels.
    double scene_x(double reading) const;
    // Where the marker after readings is drawn across the view, in scene pixels.
    double marker_x(std::size_t readings) const;
    // The readings set apart, grey over the line, and the legend naming them.
    void draw_excluded(QPainter* painter);
    // Above the plot's right end: a short line of each marker's kind and of the excluded
    // readings, with its name.
    void draw_legend(QPainter* painter);
    QStringList legend_drawn_;
    // flag: a small one at the top of each line, as a note's marker has.
    void draw_markers(QPainter* painter, Markers markers, const QPen& pen, bool flag = false);

    ValueAt value_at_;
    MinMaxPyramid pyramid_;
    QValueAxis* x_axis_;
    QValueAxis* y_axis_;
    qsizetype stretch_length_;
    // The line as it is drawn, and the series that draw it: stretch i holds its points from
    // i * stretch_length_ to (i + 1) * stretch_length_, the last of one being the first of the
    // next.
    QList<QPointF> line_;
    std::vector<QLineSeries*> stretches_;
    std::size_t stretches_used_ = 0;
    // What the view is drawing now, in its viewport's pixels; empty when the plot is drawn other
    // than for a paint event, which then draws it whole.
    QRegion painting_;
    bool following_ = true;
    bool growing_ = true;
    double first_ = 0;
    double last_ = 1;
    // The capacitances the axis was last fitted to, margin included: a resize fits them again to
    // the room it leaves, so that a smaller plot takes a larger step and the whole steps around it.
    std::pair<double, double> capacitances_fitted_{0, 1};
    std::optional<QPointF> drag_from_;
    double drag_first_ = 0;
    const Collection* collection_ = nullptr;
    // How many places of each kind of event have been drawn: the collection's newer ones are new.
    std::array<std::size_t, event_kind_count> places_drawn_{};
    Pending pending_ = Pending::nothing;
    Collection::Listening listening_;
    std::uint64_t exclusions_drawn_ = 0;
};
