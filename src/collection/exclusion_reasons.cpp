/*
 * Builds the English text kept for an exclusion from a listed reason and typed details, and turns
 * such a text back into the operator's language.
 */
#include "collection/exclusion_reasons.h"

#include <QCoreApplication>

QString exclusion_text(std::size_t reason, const QString& details) {
    if (reason >= exclusion_reasons.size()) {
        return {};
    }
    QString said = details;
    said.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Trimmed after the line breaks became spaces, so details of nothing but breaks count as
    // empty.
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
            // Only the listed reason is translated; the colon and details follow as typed.
            return QCoreApplication::translate("ExcludedRows", reason) + kept.mid(english.size());
        }
    }
    return kept;
}
