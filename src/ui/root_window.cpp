/*
 * Small services for top-level windows: a size is cut down to what the screen can hold, a label
 * shows a message and then its former text, and a menu gains a Close action whose keys hold no
 * duplicate.
 */
#include "ui/root_window.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// What a window manager adds around a window: a title bar above, thin edges at the sides.
constexpr QSize window_frame_allowance(16, 40);

}  // namespace

void fit_to_screen(QWidget* window, QSize wanted) {
    if (const QScreen* shown_on = window->screen()) {
        wanted = wanted.boundedTo(shown_on->availableSize() - window_frame_allowance);
    }
    window->resize(wanted);
}

void tell_for_a_while(QLabel* line, const QString& text) {
    const QString before = line->text();
    line->setText(text);
    // With line as its context the timer's call is dropped if the label is destroyed first, so the
    // captured pointer is not used afterwards.
    QTimer::singleShot(told_for, line, [line, text, before] {
        if (line->text() == text) {
            line->setText(before);
        }
    });
}

QAction* RootWindow::add_close_action(QMenu* menu) {
    QAction* close_window = menu->addAction(tr("&Close"));
    close_window->setObjectName(QStringLiteral("close_action"));
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        // Where the platform's own Close keys include Ctrl+W, it is not listed twice.
        if (!keys.contains(key)) {
            keys << key;
        }
    }
    close_window->setShortcuts(keys);
    connect(close_window, &QAction::triggered, this, &QWidget::close);
    return close_window;
}
