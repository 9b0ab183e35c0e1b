// The program's top-level window: a widget of its own type, so that assistive technology is
// told it is a window (a plain top-level widget is announced as a filler).
#pragma once

#include <QWidget>
#include <chrono>

class QAction;
class QLabel;
class QMenu;

class RootWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // "Close" at the end of menu: Ctrl+W everywhere, and whatever else the desktop closes a
    // window with.
    QAction* add_close_action(QMenu* menu);
};

// How long a window's status line says what a save did: read at a glance, then out of the way.
inline constexpr std::chrono::milliseconds told_for = std::chrono::seconds(5);

// Says text on line for told_for, then gives the line back what it said before, unless something
// else was written there meanwhile.
void tell_for_a_while(QLabel* line, const QString& text);

// Resizes window to wanted, or less where the screen's free area, less a title bar and the
// frame's edges, is smaller: a laptop's screen then holds the whole window.
void fit_to_screen(QWidget* window, QSize wanted);
