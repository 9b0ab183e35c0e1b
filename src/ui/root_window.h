// The program's top-level window: a widget of its own type, so that assistive technology is
// told it is a window (a plain top-level widget is announced as a filler).
#pragma once

#include <QWidget>

class RootWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
};
