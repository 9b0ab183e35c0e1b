/*
 * Builds the wording, colour and strike-out of excluded rows from the caller's values; the font is
 * changed only as a copy.
 */
#include "ui/excluded_rows.h"

#include <QCoreApplication>
#include <QPalette>

QString excluded_words(const QString& kept) {
    return QCoreApplication::translate("ExcludedRows", "Excluded: %1").arg(shown_reason(kept));
}

QColor excluded_text_colour(const QPalette& palette) {
    return palette.color(QPalette::Disabled, QPalette::Text);
}

QFont excluded_font(QFont font) {
    font.setStrikeOut(true);
    return font;
}
