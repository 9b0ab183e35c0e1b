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

// Why a file of the folder is no test although its name says CSV: it is a study overview of this
// program's (known by its heading line), as the operator reads it; empty for any other file.
QString own_file_reason(const QString& path);
