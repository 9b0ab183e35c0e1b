/*
 * Puts a word joiner after each colon and hyphen of an address, either one given alone or those a
 * pattern finds in longer text, which is otherwise copied unchanged.
 */
#include "ui/unbroken_address.h"

#include <QRegularExpression>

QString unbroken_address(const QString& address) {
    QString shown;
    shown.reserve(address.size() * 2);
    for (const QChar c : address) {
        shown += c;
        if (c == u':' || c == u'-') {
            shown += word_joiner;
        }
    }
    return shown;
}

QString with_unbroken_addresses(const QString& text) {
    // The lookarounds keep six pairs from matching inside a longer run, such as seven pairs.
    static const QRegularExpression address(
        QStringLiteral(R"((?<![0-9A-Fa-f:])[0-9A-Fa-f]{2}(?::[0-9A-Fa-f]{2}){5}(?![0-9A-Fa-f:]))"
                       R"(|\{?[0-9A-Fa-f]{8}(?:-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\}?)"));
    QString shown;
    qsizetype done = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += QStringView(text).mid(done, match.capturedStart() - done);
        shown += unbroken_address(match.captured());
        done = match.capturedEnd();
    }
    // With no match, done is still 0 and the whole text is copied.
    shown += QStringView(text).mid(done);
    return shown;
}
