// The main window's widgets: a column of controls, a column of selections, the notes and the
// summary beside the readings, the red notice line, and the table with the plot under it. It
// builds them into the window's root and holds them; what they do is BLEApp's, which wires their
// signals to its operations and draws its state into them. Only the buttons' enabling by a row of
// the control-state table, and the keyboard focus that goes with it, are the window's own.
#pragma once

#include <QCoreApplication>
#include <QFont>
#include <array>

#include "app/control_states.h"

class Collection;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QObject;
class QPushButton;
class QWidget;
class CapacitancePlot;
class ExclusionActions;
class NotesModel;
class ReadingsTableModel;
class ReadingsView;
class SummaryTableModel;
class SummaryView;
class TextVariable;

class MainWindow {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // Builds the window into master. The views' models and the variables behind the selections
    // are owner's children: they read the collection, and go with owner while it is still there.
    MainWindow(QWidget* master, const Collection& collection, QObject* owner);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The six buttons in the window's order, that of the control-state table.
    std::array<QPushButton*, button_count> buttons() const;
    // Applies one row of the control-state table. When it disables the button that held the
    // keyboard focus, the focus goes to next (or, disabled, the nearest enabled button), never on
    // to Disconnect by itself: a stray Space there would end the measurement.
    void apply(const ButtonStates& states, QPushButton* next = nullptr);

    // The window's root.
    QWidget* const master;

    QFont bold_font;
    QFrame* sidebar_frame = nullptr;
    QFrame* main_frame = nullptr;
    QFrame* left_frame = nullptr;
    QFrame* right_frame = nullptr;
    QFrame* notes_frame = nullptr;
    QPushButton* connect_button = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* start_button = nullptr;
    QPushButton* stop_button = nullptr;
    QPushButton* disconnect_button = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* clear_button = nullptr;
    QCheckBox* reconnect_checkbox = nullptr;
    // Which sensor the link is to, or the readings in the table came from.
    QLabel* sensor_label = nullptr;
    // When the link was lost and how reconnecting goes.
    QLabel* reconnect_label = nullptr;
    QLabel* person_label = nullptr;
    QComboBox* person_dropdown = nullptr;
    QLabel* study_id_label = nullptr;
    QFrame* study_id_frame = nullptr;
    QLineEdit* study_part1_entry = nullptr;
    QLineEdit* study_part2_entry = nullptr;
    QLineEdit* study_part3_entry = nullptr;
    QLineEdit* study_part4_entry = nullptr;
    QLabel* skin_type_label = nullptr;
    QComboBox* skin_type_dropdown = nullptr;
    QLabel* test_number_label = nullptr;
    QLineEdit* test_number_entry = nullptr;
    QLabel* operator_label = nullptr;
    QLineEdit* operator_entry = nullptr;
    // Initials or a name: room for any name, not for a pasted page.
    static constexpr int max_operator_length = 100;
    QLabel* notification_label = nullptr;
    QLabel* note_label = nullptr;
    QLineEdit* note_entry = nullptr;
    QPushButton* note_button = nullptr;
    // Under the note field while its text is as long as a note may be.
    QLabel* note_limit_label = nullptr;
    QLabel* notes_label = nullptr;
    QCheckBox* all_events_checkbox = nullptr;
    // The operator's notes, "after reading N, HH:MM:SS: text".
    QListView* notes_list = nullptr;
    NotesModel* notes_model = nullptr;
    QMenuBar* menu_bar = nullptr;
    QMenu* help_menu = nullptr;
    // Edit: setting readings apart, and taking them back; BLEApp's, which makes the events.
    ExclusionActions* exclusions = nullptr;
    // The menu bar's entries; Save Data is on exactly when its button is.
    QAction* open_action = nullptr;
    QAction* open_study_action = nullptr;
    QAction* save_data_action = nullptr;
    QAction* save_plot_action = nullptr;
    // The report of the file just saved, until the collection changes.
    QAction* export_report_action = nullptr;
    QAction* quit_action = nullptr;
    QAction* about_action = nullptr;
    QAction* about_qt_action = nullptr;
    ReadingsView* tree = nullptr;
    QLabel* reading_count_label = nullptr;
    QLabel* journal_label = nullptr;
    CapacitancePlot* capacitance_plot = nullptr;
    ReadingsTableModel* tree_model = nullptr;
    // Beside the plot: count, mean, deviation, least and most of each pressure level.
    SummaryTableModel* summary_model = nullptr;
    SummaryView* summary_view = nullptr;

    TextVariable* person_var = nullptr;
    TextVariable* study_part1_var = nullptr;
    TextVariable* study_part2_var = nullptr;
    TextVariable* study_part3_var = nullptr;
    TextVariable* study_part4_var = nullptr;
    TextVariable* skin_type_var = nullptr;
    TextVariable* test_number_var = nullptr;
    TextVariable* operator_var = nullptr;

  private:
    void build_window(const Collection& collection, QObject* owner);
    void build_menu_bar(QBoxLayout* layout);
    // The note field, its button and the list of notes, beside the selections.
    void build_notes(const Collection& collection, QObject* owner);
    // Says under the note field whether its text is as long as a note may be.
    void show_note_limit();
    QWidget* focused_widget() const;
    void hand_focus_on(QWidget* focused, QPushButton* next);
};
