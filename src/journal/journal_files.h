// Where a journal lives and what its files are called: in the user's own data folder, readable
// by the user alone, each journal held by a lock while the program that writes it runs.
#pragma once

#include <QFileDevice>
#include <QLockFile>
#include <QString>
#include <memory>
#include <stdexcept>

#include "files/whole_file.h"
#include "journal/journal_format.h"

// A journal's files could not be made, written or removed. Made on the journal's threads, which
// may run on after the program let them go while its translations are destroyed: it keeps the
// text of the context "Journal" (%1 and %2 filled in by first and second) as written, and the
// operator's language is looked up where the reason is shown. what() is the text as written.
class JournalFault : public std::runtime_error {
  public:
    explicit JournalFault(const char* text, QString first = QString(), QString second = QString());
    // The reason as the operator should read it; on the GUI thread.
    std::string reason() const;

  private:
    friend JournalFault file_fault(const char* what, const QFileDevice& file);
    friend JournalFault whole_file_fault(const char* what, const QString& path,
                                         const WholeFileFailure& failure);
    const char* text_;
    QString first_;
    QString second_;
    bool second_unknown_ = false;  // the system gave no reason: "Unknown error", looked up
};

// The folder, in the user's data folder, that holds the journals: named here and not taken from
// the application's name, so that a program renamed still finds every journal its releases left.
inline constexpr char journal_home[] = "BLE Device Interface";

// The folder of the running user's journals.
QString default_journal_folder();

// Study data: the user alone may read or write it.
inline constexpr QFileDevice::Permissions PRIVATE_FILE =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The files of one journal, all named after its stem ("<folder>/journal-<id>").
struct JournalFiles {
    QString stem;

    QString readings() const { return stem + QStringLiteral(".csv"); }
    QString sent_texts() const { return stem + QStringLiteral(".texts"); }
    QString arrivals() const { return stem + QStringLiteral(".times"); }
    QString state() const { return stem + QStringLiteral(".json"); }
    QString lock() const { return stem + QStringLiteral(".lock"); }
    // A new stem in folder, unlike any other.
    static JournalFiles make_new(const QString& folder);
};

// The folder, made if need be and closed to other users.
void make_private_folder(const QString& path);  // throws JournalFault

// The journal's lock, held; nothing when a running program holds it. The lock of a program that
// died is taken over, however old it is; one that runs keeps its lock however long it runs.
std::unique_ptr<QLockFile> take_journal_lock(const JournalFiles& files);

// Replaces the state file as a whole with json, so that it is never seen half written.
void write_journal_state(const JournalFiles& files, const QByteArray& json);  // JournalFault

// The reason a file operation failed, for the operator: what, a text of the context "Journal" with
// %1 for the file and %2 for the system's reason ("cannot write %1: %2").
std::string fault_text(const char* what, const QFileDevice& file);
// The same as a fault, looked up only where it is shown; so is the "Unknown error" of a file the
// system gave no reason for (a sync refused).
JournalFault file_fault(const char* what, const QFileDevice& file);
// The same for a file written whole to path. The system's reasons are taken as it gave them,
// looked up nowhere on the thread.
JournalFault whole_file_fault(const char* what, const QString& path,
                              const WholeFileFailure& failure);
