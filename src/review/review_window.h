// A saved file shown for review beside the live window: the same table, plot and summary as the
// main window, read-only, titled with the file's name. It never touches the live readings, the
// journal or the link. While the file is read a progress bar stands in for the readings; a file
// that is not a readings file shows nothing and closes its window. With the record beside the file
// it also shows the sensors, whose readings they are and when they began, the notes, the markers
// on the plot and each reading's arrival; a record that does not belong to the file is said so.
#pragma once

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "collection/collection.h"
#include "collection/saved_record.h"
#include "measure/reading.h"
#include "review/readings_file_reader.h"
#include "review/record_resave.h"
#include "ui/exclusion_actions.h"
#include "ui/readings_area.h"
#include "ui/root_window.h"

class Dialogs;
class ExclusionActions;
class QAction;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QListView;
class NotesModel;
class QProgressBar;
class WarningLine;

class ReviewWindow : public RootWindow {
    Q_OBJECT
  public:
    // Starts reading path at once, as a task of work, with what it finds posted into the loop by
    // poster; the window deletes itself when it closes.
    ReviewWindow(const QString& path, EventLoop::Poster poster,
                 std::shared_ptr<BackgroundWork> work);
    ~ReviewWindow() override;

    const QString& path() const { return path_; }
    bool is_reading() const { return reader_ != nullptr; }
    const std::vector<ReadingRecord>& readings() const { return collection_.records(); }
    const Collection& collection() const { return collection_; }
    // What the record beside the file says, or why it is not used; empty without one.
    QLabel* record_label() const { return record_label_; }
    QLabel* record_problem_label() const { return record_problem_label_; }
    // What the review found the file to be, beside its record: changed since it was saved, with
    // capacitances that do not follow from their raw counts, or with no record at all.
    WarningLine* changed_warning() const { return changed_warning_; }
    WarningLine* capacitance_warning() const { return capacitance_warning_; }
    QLabel* no_record_label() const { return no_record_label_; }
    QListView* notes_list() const { return notes_list_; }
    const ReadingsArea& area() const { return area_; }
    QProgressBar* progress_bar() const { return progress_; }
    // Edit: setting the file's readings apart, where its record belongs to it.
    ExclusionActions* exclusions() const { return exclusions_; }
    QAction* save_record_action() const { return save_record_action_; }
    QAction* export_report_action() const { return export_report_action_; }
    // The record that belongs to the file, as read and as saved again here, without its arrival
    // times and events: the collection's are the file's. Empty without one.
    const std::optional<SavedRecord>& record() const { return record_; }

    // The boxes this window asks and tells through; without them it sets nothing apart.
    void use_dialogs(std::shared_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }
    const std::shared_ptr<Dialogs>& dialogs() const { return dialogs_; }
    // Who sets readings apart here: the main window's Operator entry as it stands, empty for
    // nobody named.
    void use_operator(std::function<QString()> operator_name) {
        operator_name_ = std::move(operator_name);
    }
    // File > Save Record: the record written again with the exclusions made here after the
    // events it holds on disk, the CSV file untouched. Read, checked and written as a task of
    // the background work; the window is told in a later pass: on its status line where the record
    // landed, or in a box why it was not written. True when a save began.
    bool save_record();
    bool is_saving() const { return saving_; }
    // The line under the table that says what a save did.
    QLabel* status_label() const { return status_; }
    // Says on that line, for a few seconds, what an operation of this window did.
    void tell(const QString& text);
    // Exclusions made here that are in no record yet.
    bool has_unsaved_exclusions() const { return collection_.has_unsaved(); }

  protected:
    // With exclusions not saved, asks whether to save them first; Cancel keeps the window.
    void closeEvent(QCloseEvent* event) override;

  signals:
    // The file is not a readings file, or could not be read; the window closes after this.
    void unreadable(const QString& path, const QString& reason);
    // File > Open in this window: another file, in a review window of its own.
    void open_requested();
    // File > Export Report: the report of the file, with what its record says.
    void export_report_requested();

  private:
    void show_progress(qint64 read, qint64 size);
    void show_contents(ReadingsFileReader::Contents contents);
    // The collection's changes as the window draws them beside its views, which take them in
    // themselves.
    void show_collection(const Collection& shown, const Collection::Changes& changes);
    void show_record(const SavedRecord& record);
    // The room's conditions the record tells, "21.5 °C, humidity 45 %, acclimatised 20 min";
    // empty when it tells none.
    static QString room_text(const RoomConditions& room, const QLocale& locale);
    // The readings under the table, and which of them are selected.
    void show_count();
    void build_finding_lines(QBoxLayout* layout);
    // Before the rows are shown: the table marks the capacitances found wrong as it draws them.
    void show_findings(ReadingsFileReader::Contents& contents);
    void build_menu_bar(QBoxLayout* layout);
    void make_exclusions(EventKind kind, const std::vector<ReadingRun>& runs,
                         const QString& reason);
    void take_resave(RecordResave resave, std::size_t events_saved);

    QString path_;
    EventLoop::Poster poster_;
    std::shared_ptr<BackgroundWork> work_;
    // Declared before the views that read it, so that it outlives them.
    Collection collection_;
    ReadingsArea area_;
    QLabel* record_label_;
    QLabel* record_problem_label_;
    WarningLine* changed_warning_;
    QLabel* no_record_label_;
    WarningLine* capacitance_warning_;
    QLabel* notes_label_;
    QCheckBox* all_events_checkbox_ = nullptr;
    QListView* notes_list_;
    NotesModel* notes_model_;
    QProgressBar* progress_;
    QLabel* reading_count_label_;
    QLabel* status_;
    std::unique_ptr<ReadingsFileReader> reader_;
    Collection::Listening listening_;
    ExclusionActions* exclusions_ = nullptr;
    QAction* save_record_action_ = nullptr;
    QAction* export_report_action_ = nullptr;
    // The record that belongs to the file, as read, then as this window last saved it, and the
    // events it held then: the collection's first ones, and after a save those another window
    // saved in it meanwhile.
    std::optional<SavedRecord> record_;
    RecordEvents record_events_;
    std::shared_ptr<Dialogs> dialogs_;
    std::function<QString()> operator_name_;
    bool saving_ = false;
    // Closed with Save: the window closes once the record is written.
    bool close_when_saved_ = false;
};
