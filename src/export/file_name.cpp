/*
 * Puts together the proposed file name from the operator's choices and the given time, cleaning
 * the parts that come from outside.
 */
#include "export/file_name.h"

QString person_abbreviation(const QString& person_type) {
    for (const PersonType& type : person_types) {
        if (person_type == QLatin1String(type.name)) {
            return QLatin1String(type.abbreviation);
        }
    }
    // An unknown person type gets the first entry's abbreviation, so the name always starts with
    // one.
    return QLatin1String(person_types.front().abbreviation);
}

QString file_name_safe(const QString& text) {
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        // Covers both control ranges as well as the reserved characters. Each is replaced one for
        // one, so "a/b:c" becomes "a_b_c".
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || QStringView(u"/\\:*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    return safe;
}

QString default_filename(const QString& person_type, const QString& study_number,
                         const QString& skin_type, const QString& test_number,
                         const QDateTime& local_time) {
    // Same fields as strftime's "%H%M_%d_%m_%Y".
    const QString timestamp = local_time.toString(QStringLiteral("HHmm_dd_MM_yyyy"));
    // The abbreviation needs no cleaning, as it comes from person_types and not from the text
    // passed in.
    return person_abbreviation(person_type) + file_name_safe(study_number) + QLatin1Char('_') +
           file_name_safe(skin_type) + file_name_safe(test_number) + QLatin1Char('_') + timestamp +
           QStringLiteral(".csv");
}
