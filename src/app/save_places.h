// Where the operator's files go: each save dialog of a run starts in the folder the last
// successful save went to (readings, plots and reports alike), and a plot is written there whole.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

#include "ui/dialogs.h"

class Collection;

class SavePlaces {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // Boxes show collection as it stands: it is published before each.
    explicit SavePlaces(Collection& collection) : collection_(collection) {}

    // Asks where to save, over over's window, starting in the request's folder, or else in the last
    // folder saved to.
    std::optional<QString> ask_save_path(Dialogs::SaveRequest request, Dialogs& over) const;
    // A save to path succeeded: the next dialog starts in its folder.
    void saved_to(const QString& path);
    // The folder of the last successful save; empty before the first.
    const QString& last_folder() const { return last_folder_; }

    // Saves a plot as a picture; source is the file it shows, empty for the live readings.
    // picture gives the PNG's bytes once a path is chosen, or nothing when the plot is gone by
    // then (its review window was closed while the dialog was open). The dialog and its box are
    // over's window's; tell, where given, says on that window's status line where it landed.
    void save_plot(const QString& source, const std::function<std::optional<QByteArray>()>& picture,
                   Dialogs& over, const std::function<void(const QString& text)>& tell = {});

  private:
    Collection& collection_;
    QString last_folder_;
};
