/*
 * Builds one CSV line at the end of the caller's byte array: a call puts its comma before its
 * field, and returns the line so that calls chain. The destructor adds the line feed, so one line
 * must be destroyed before the next on the same array begins.
 */
#include "study/spreadsheet_line.h"

#include <string>

SpreadsheetLine& SpreadsheetLine::number(std::string_view field) {
    separate();
    quoted(field);
    return *this;
}

SpreadsheetLine& SpreadsheetLine::text(std::string_view field) {
    static constexpr std::string_view formula_starts = "=+-@\t\r";
    separate();
    // The empty check comes first, as front() needs at least one character.
    if (!field.empty() && formula_starts.find(field.front()) != std::string_view::npos) {
        quoted("'" + std::string(field));
    } else {
        quoted(field);
    }
    return *this;
}

SpreadsheetLine& SpreadsheetLine::text(const QString& field) {
    const QByteArray bytes = field.toUtf8();
    return text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

SpreadsheetLine& SpreadsheetLine::empty(int count) {
    for (int i = 0; i < count; ++i) {
        // The next field brings its own comma: "a", empty(2), "b" gives a,,,b.
        separate();
    }
    return *this;
}

void SpreadsheetLine::separate() {
    if (!first_) {
        csv_ += ',';
    }
    first_ = false;
}

void SpreadsheetLine::quoted(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        csv_.append(field.data(), static_cast<qsizetype>(field.size()));
        return;
    }
    csv_ += '"';
    for (const char c : field) {
        // A quote inside is doubled: a"b is written "a""b".
        if (c == '"') {
            csv_ += '"';
        }
        csv_ += c;
    }
    csv_ += '"';
}
