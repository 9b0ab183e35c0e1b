// What a window holds where one of its widgets stands, as its passes drew it, to compare with the
// widget drawn whole: the offscreen screen grabs the window's store.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

inline QImage shown_in_window(const QWidget* window, const QWidget* widget) {
    // A view lays out rows inserted in a pass at the next turn of the event loop and is drawn at
    // the one after.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The widget drawn whole, in the same format.
inline QImage drawn_whole(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
