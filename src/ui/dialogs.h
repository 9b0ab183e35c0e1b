// Every modal box, the save-file dialog and the alert go through this seam: the program shows
// real Qt dialogs, tests record what would have been shown.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QWidget;

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // The same boxes and dialogs, each modal to window: when one closes, window is the active one
    // again, not the window these were made for. Once window is gone they show over that one.
    virtual std::shared_ptr<Dialogs> over(QWidget* window) = 0;

    virtual void show_error(const QString& title, const QString& message) = 0;
    virtual void show_warning(const QString& title, const QString& message) = 0;
    virtual void show_info(const QString& title, const QString& message) = 0;

    struct SaveRequest {
        QString proposed_name;   // file name only, in the dialog's start folder
        QString default_suffix;  // without the dot, added when the chosen name has none
        QString filter_name;
        QString filter_pattern;
        QString start_folder = {};  // empty: wherever the dialog starts by itself
    };
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> ask_save_path(const SaveRequest& request) = 0;

    // The file to open, or nothing when the operator cancelled.
    struct OpenRequest {
        QString filter_name;
        QString filter_pattern;
        QString start_folder = {};  // empty: wherever the dialog starts by itself
    };
    virtual std::optional<QString> ask_open_path(const OpenRequest& request) = 0;
    // The folder to open, or nothing when the operator cancelled; start_folder as above.
    virtual std::optional<QString> ask_open_folder(const QString& title,
                                                   const QString& start_folder) = 0;

    // The program's About box (text is rich text), and Qt's own.
    virtual void show_about(const QString& title, const QString& text) = 0;
    virtual void show_about_qt() = 0;

    // Asked when the window is closed while it holds readings or notes not yet saved; message
    // says which.
    enum class CloseAnswer { save, discard, cancel };
    virtual CloseAnswer ask_save_before_close(const QString& message) = 0;

    // Asked at start-up for the readings of a program that ended before they were saved. A box
    // closed without an answer recovers them: nothing is thrown away unasked.
    enum class RecoverAnswer { recover, discard };
    virtual RecoverAnswer ask_recover(const QString& message) = 0;

    // Asked when the sensor of the readings in the table did not answer and another sensor of its
    // name did: true connects to the other one, whose readings then join the same table.
    virtual bool ask_other_sensor(const QString& message) = 0;

    // Asked before Clear Data throws away readings or notes not yet saved: true clears them.
    // Cancel, the default, keeps them.
    virtual bool ask_clear(const QString& message) = 0;

    // Asked before readings are set apart, readings saying which ("Readings 151 to 180 (30
    // readings)"): the reason as the exclusion keeps it ("Other: cable pulled"), or nothing when
    // the operator cancelled.
    virtual std::optional<QString> ask_exclusion_reason(const QString& readings) = 0;

    // A question with two ways to go on and Cancel, the first the default; Escape or a box closed
    // without an answer cancels.
    enum class Choice { first, second, cancel };
    virtual Choice ask_choice(const QString& title, const QString& message, const QString& first,
                              const QString& second, const QString& cancel) = 0;

    // Asked when a review window with exclusions not saved closes: message names the file.
    virtual CloseAnswer ask_save_exclusions(const QString& message) = 0;

    // Draws the operator's eye to the window without a box: the taskbar entry flashes and the
    // desktop's alert sound plays.
    virtual void alert() = 0;
};
