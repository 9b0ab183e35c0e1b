// The proposed name of a saved file: who was measured, the study and test numbers, the skin type
// and the time of saving, e.g. "PXX_Lesional1_1430_15_12_2026.csv".
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <array>

// Who can be measured, as the window offers them and the file name shortens them; the first is
// the one the window starts with, and anything else is taken for it. The names are what the file
// name and the journal hold, in every language; the window shows them translated.
struct PersonType {
    const char* name;
    const char* abbreviation;
};
inline constexpr std::array<PersonType, 3> person_types{{
    {QT_TRANSLATE_NOOP("Selections", "Patient"), "P"},
    {QT_TRANSLATE_NOOP("Selections", "Volunteer"), "V"},
    {QT_TRANSLATE_NOOP("Selections", "Control"), "C"},
}};

// The skin a test measures; the first is the one the window starts with.
inline constexpr std::array<const char*, 2> skin_types{
    QT_TRANSLATE_NOOP("Selections", "Lesional"), QT_TRANSLATE_NOOP("Selections", "Non-Lesional")};

// What the drop-downs show for a person type and a skin type: the name in the operator's language.
inline QString shown_person_type(const PersonType& type) {
    return QCoreApplication::translate("Selections", type.name);
}
inline QString shown_skin_type(const char* skin_type) {
    return QCoreApplication::translate("Selections", skin_type);
}

QString person_abbreviation(const QString& person_type);

// Characters that cannot stand in a file name on Windows or Linux become "_", so that what the
// operator typed can never point the proposed name into another folder.
QString file_name_safe(const QString& text);

QString default_filename(const QString& person_type, const QString& study_number,
                         const QString& skin_type, const QString& test_number,
                         const QDateTime& local_time);
