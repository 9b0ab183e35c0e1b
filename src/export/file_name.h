// The proposed name of a saved file: who was measured, the study and test numbers, the skin type
// and the time of saving, e.g. "PXX_Lesional1_1430_15_12_2026.csv".
#pragma once

#include <QDateTime>
#include <QString>

QString person_abbreviation(const QString& person_type);

// Characters that cannot stand in a file name on Windows or Linux become "_", so that what the
// operator typed can never point the proposed name into another folder.
QString file_name_safe(const QString& text);

QString default_filename(const QString& person_type, const QString& study_number,
                         const QString& skin_type, const QString& test_number,
                         const QDateTime& local_time);
