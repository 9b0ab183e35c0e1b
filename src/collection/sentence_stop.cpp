/*
 * Fills the pattern first, then drops its final stop only where the pattern ends in "%1." and the
 * typed text ends in ".", "!", "?" or "…".
 */
#include "collection/sentence_stop.h"

QString with_sentence_stop(const QString& pattern_with_stop, const QString& typed) {
    QString line = pattern_with_stop.arg(typed);
    const bool typed_ends_sentence =
        typed.endsWith(QLatin1Char('.')) || typed.endsWith(QLatin1Char('!')) ||
        typed.endsWith(QLatin1Char('?')) || typed.endsWith(QChar(0x2026));  // …
    if (typed_ends_sentence && pattern_with_stop.endsWith(QLatin1String("%1."))) {
        line.chop(1);
    }
    return line;
}
