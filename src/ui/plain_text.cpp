#include "ui/plain_text.h"

QString plain_tooltip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // pre-wrap keeps a note's spaces and line breaks as typed and still wraps a long note.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
