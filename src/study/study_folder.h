// The readings files of a study's folder: those in it and in its subfolders one level down.
#pragma once

#include <QString>
#include <optional>
#include <vector>

struct StudyEntry {
    QString path;
    QString name;  // within the folder: "test.csv", or "subfolder/test.csv"
};

struct StudyListing {
    std::vector<StudyEntry> entries;  // by name
    QString problem;                  // why the folder could not be read, as the operator reads it
};

// The files whose names end in ".csv", in any letter case; a record beside one is not listed.
StudyListing list_study_folder(const QString& folder);
