// The program's top-level window: a widget of its own type, so that assistive technology is
// told it is a window (a plain top-level widget is announced as a filler).
#pragma once

#include <QWidget>

class RootWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
};

// Resizes window to wanted, or less where the screen's free area, less a title bar and the
// frame's edges, is smaller: a laptop's screen then holds the whole window.
void fit_to_screen(QWidget* window, QSize wanted);
