// The proposed name of a saved file: who was measured, the study and test numbers, the skin type
// and the time of saving, e.g. "PXX_Lesional1_1430_15_12_2026.csv".
#pragma once

#include <QDateTime>
#include <QString>
#include <array>

// Who can be measured, as the window offers them and the file name shortens them; the first is
// the one the window starts with, and anything else is taken for it.
struct PersonType {
    const char* name;
    const char* abbreviation;
};
inline constexpr std::array<PersonType, 3> person_types{{
    {"Patient", "P"},
    {"Volunteer", "V"},
    {"Control", "C"},
}};

// The skin a test measures; the first is the one the window starts with.
inline constexpr std::array<const char*, 2> skin_types{"Lesional", "Non-Lesional"};

QString person_abbreviation(const QString& person_type);

// Characters that cannot stand in a file name on Windows or Linux become "_", so that what the
// operator typed can never point the proposed name into another folder.
QString file_name_safe(const QString& text);

QString default_filename(const QString& person_type, const QString& study_number,
                         const QString& skin_type, const QString& test_number,
                         const QDateTime& local_time);
