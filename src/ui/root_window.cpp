#include "ui/root_window.h"

#include <QScreen>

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
