// The height of a row in the window's tables, the readings' and the summary's alike: a line of
// text with room above and below it.
#pragma once

#include <QFontMetrics>

inline int table_row_height(const QFontMetrics& metrics) {
    return metrics.height() + 6;
}
