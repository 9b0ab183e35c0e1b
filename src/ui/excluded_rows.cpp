#include "ui/excluded_rows.h"

#include <QCoreApplication>
#include <QPalette>

QString exclusion_text(std::size_t reason, const QString& details) {
    if (reason >= exclusion_reasons.size()) {
        return {};
    }
    QString said = details;
    said.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    said = said.trimmed();
    const QString chosen = QString::fromLatin1(exclusion_reasons[reason]);
    if (said.isEmpty()) {
        return reason == other_reason ? QString() : chosen;
    }
    return chosen + QStringLiteral(": ") + said;
}

QString shown_reason(const QString& kept) {
    for (const char* reason : exclusion_reasons) {
        const QString english = QString::fromLatin1(reason);
        if (kept == english || kept.startsWith(english + QStringLiteral(": "))) {
            return QCoreApplication::translate("ExcludedRows", reason) + kept.mid(english.size());
        }
    }
    return kept;
}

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
