// The readings files of a study's folder: those in it and in its subfolders one level down.
#pragma once

#include <QString>
#include <optional>
#include <vector>

struct StudyEntry {
    QString path;
    QString name;  // within the folder: "test.csv", or "subfolder/test.csv"
    // Why the file is listed without being read, untranslated (the folder is listed on a worker
    // thread): its name is not one the program can open, it stands in a hidden folder, it is the
    // study's plan. Null for a file to read.
    const char* skipped_because = nullptr;
};

// The entry's reason for being skipped, as the operator reads it; empty for a file to read.
QString skipped_reason(const StudyEntry& entry);

struct StudyListing {
    std::vector<StudyEntry> entries;  // by name
    bool unreadable = false;          // the folder itself could not be read
};

// Why folder could not be listed, as the operator reads it.
QString unreadable_folder_reason(const QString& folder);

// The files whose names end in ".csv", in any letter case; a record beside one is not listed.
// Every such file is listed, also those that are not read: a name that is not valid UTF-8
// (shown with each byte outside a character as "\xHH") and the files of a hidden subfolder.
StudyListing list_study_folder(const QString& folder);

// A file's name as the operator reads it: its characters as they are, and each byte that is no
// part of a UTF-8 character as "\xHH".
QString shown_file_name(const QByteArray& name);

// Why a file of the folder is no test although its name says CSV: it is a study overview of this
// program's (known by its heading line). Untranslated; null for any other file.
const char* own_file_reason(const QString& path);
