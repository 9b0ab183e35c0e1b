// How the main window packs its widgets: each keeps the same space above and below it, so that the
// window reads as evenly spaced rows.
#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QString>
#include <QWidget>

namespace window_packing {

// Adds a widget to a box layout with padding on both sides along the layout's direction; the
// padding of two neighbours adds up, it does not collapse into one gap.
inline void pack(QBoxLayout* layout, QWidget* widget, int padding,
                 Qt::Alignment alignment = Qt::AlignHCenter, int stretch = 0) {
    layout->addSpacing(padding);
    layout->addWidget(widget, stretch, alignment);
    layout->addSpacing(padding);
}

inline QVBoxLayout* column_layout(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

inline QHBoxLayout* row_layout(QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

inline QFrame* make_frame(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

}  // namespace window_packing
