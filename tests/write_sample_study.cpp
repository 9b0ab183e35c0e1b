// Writes a small study into the folder it is given, as Save Data leaves one: a patient's and a
// volunteer's tests of both skin types, each with its record. The window-manager check opens it.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "support/study_files.h"

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_sample_study FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::vector<std::string> levels{"Level 1", "Level 2", "Level 3"};
    const auto person = [](const char* type, const char* id, const char* skin, const char* number) {
        return RecordStudy{QString::fromLatin1(type), QString::fromLatin1(id),
                           QString::fromLatin1(skin), QString::fromLatin1(number),
                           QStringLiteral("Anna")};
    };
    const std::vector<SavedTest> tests{
        {QStringLiteral("P_L1.csv"), person("Patient", "01-AB-001-01", "Lesional", "1"),
         level_readings(levels, 8, 6'000'000)},
        {QStringLiteral("P_N1.csv"), person("Patient", "01-AB-001-01", "Non-Lesional", "1"),
         level_readings(levels, 8, 6'300'000)},
        {QStringLiteral("V_L1.csv"), person("Volunteer", "02-CD-002-02", "Lesional", "1"),
         level_readings(levels, 8, 6'100'000)},
        {QStringLiteral("V_N1.csv"), person("Volunteer", "02-CD-002-02", "Non-Lesional", "1"),
         level_readings(levels, 8, 6'400'000)},
    };
    for (const SavedTest& test : tests) {
        if (!write_saved_test(folder, test)) {
            std::fprintf(stderr, "write_sample_study: %s could not be written\n",
                         qPrintable(test.name));
            return 1;
        }
    }
    return 0;
}
