// The window of a program that starts again on a journal folder, answering the recovery question
// as a test says; the question has been asked (or not) once the constructor returns.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>

#include "app_harness.h"

struct NextStart : AppHarness {
    explicit NextStart(const QString& journal_folder,
                       Dialogs::RecoverAnswer answer = Dialogs::RecoverAnswer::recover)
        : AppHarness(std::make_shared<FakeBLELayer>(), journal_folder) {
        dialogs->recover_answer = answer;
        // The question comes once the window's event loop runs.
        QCoreApplication::processEvents();
    }
};

// The journal's files in folder: none once a collection was saved whole or discarded.
inline QStringList journal_files(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("journal-*")}, QDir::Files);
}
