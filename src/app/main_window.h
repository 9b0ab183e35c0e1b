// The main window: a column of controls, a column of selections, the notes and the summary beside
// the readings, the red notice line, and the table with the plot under it. main makes it empty,
// as the program's root window, and BLEApp builds it with the collection it shows. It holds its
// widgets and hands them out by name to the classes that draw them; what they do is its owner's,
// asked through Owner. Only the buttons' enabling by a row of the control-state table, the
// keyboard focus that goes with it, and the menu's Save Data following its button are the
// window's own.
#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QStringList>
#include <array>
#include <cstddef>

#include "app/control_states.h"
#include "collection/room_conditions.h"
#include "ui/exclusion_actions.h"
#include "ui/root_window.h"

class Collection;
class QAction;
class QBoxLayout;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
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
class NotesModel;
class ReadingsTableModel;
class ReadingsView;
class SummaryTableModel;
class SummaryView;
class TextVariable;
class WarningLine;

class MainWindow : public RootWindow {
    // Its texts are the application's, and are translated as such.
    Q_DECLARE_TR_FUNCTIONS(BLEApp)

  public:
    // What the window asks of the program behind it.
    class Owner {
      public:
        virtual ~Owner() = default;
        // The operator closes the window: whether it may close now (asking first when readings
        // would be lost). After a yes the program has ended its work.
        virtual bool may_close() = 0;
        // Saved files dropped on the window, to be opened for review.
        virtual void open_dropped(const QStringList& paths) = 0;
    };

    explicit MainWindow(QWidget* parent = nullptr);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Builds the window's widgets. The views' models and the variables behind the selections are
    // models_owner's children: they read the collection, and go with models_owner while it is
    // still there. The window asks owner from now on, until set_owner(nullptr).
    void build(const Collection& collection, QObject* models_owner, Owner* owner);
    void set_owner(Owner* owner) { owner_ = owner; }
    // Edit: setting readings apart, and taking them back, with the reason asked by ask_reason and
    // the events made by make; parent holds them.
    void add_exclusions(const Collection& collection, ExclusionActions::AskReason ask_reason,
                        ExclusionActions::Make make, QObject* parent);

    // The six buttons in the window's order, that of the control-state table.
    std::array<QPushButton*, button_count> buttons() const;
    // Applies one row of the control-state table. When it disables the button that held the
    // keyboard focus, the focus goes to next (or, disabled, the nearest enabled button), never on
    // to Disconnect by itself: a stray Space there would end the measurement.
    void apply(const ButtonStates& states, QPushButton* next = nullptr);

    // Initials or a name: room for any name, not for a pasted page.
    static constexpr int max_operator_length = 100;

    // The widgets, by the names they are known by.
    QFrame* sidebar_frame() const { return sidebar_frame_; }
    QFrame* main_frame() const { return main_frame_; }
    QFrame* left_frame() const { return left_frame_; }
    QFrame* right_frame() const { return right_frame_; }
    QFrame* notes_frame() const { return notes_frame_; }
    QPushButton* connect_button() const { return connect_button_; }
    QLabel* status_label() const { return status_label_; }
    QPushButton* start_button() const { return start_button_; }
    QPushButton* stop_button() const { return stop_button_; }
    QPushButton* disconnect_button() const { return disconnect_button_; }
    QPushButton* save_button() const { return save_button_; }
    QPushButton* clear_button() const { return clear_button_; }
    QCheckBox* reconnect_checkbox() const { return reconnect_checkbox_; }
    QLabel* sensor_label() const { return sensor_label_; }
    QLabel* reconnect_label() const { return reconnect_label_; }
    // Under the reconnection line, over the table that gives them their room: lines that warn.
    QBoxLayout* warning_lines() const { return warning_lines_; }
    QLabel* person_label() const { return person_label_; }
    QComboBox* person_dropdown() const { return person_dropdown_; }
    QLabel* study_id_label() const { return study_id_label_; }
    QFrame* study_id_frame() const { return study_id_frame_; }
    QLineEdit* study_part1_entry() const { return study_part1_entry_; }
    QLineEdit* study_part2_entry() const { return study_part2_entry_; }
    QLineEdit* study_part3_entry() const { return study_part3_entry_; }
    QLineEdit* study_part4_entry() const { return study_part4_entry_; }
    QLabel* skin_type_label() const { return skin_type_label_; }
    QComboBox* skin_type_dropdown() const { return skin_type_dropdown_; }
    QLabel* test_number_label() const { return test_number_label_; }
    QLineEdit* test_number_entry() const { return test_number_entry_; }
    QLabel* operator_label() const { return operator_label_; }
    QLineEdit* operator_entry() const { return operator_entry_; }
    QLabel* notification_label() const { return notification_label_; }
    QLabel* note_label() const { return note_label_; }
    QLineEdit* note_entry() const { return note_entry_; }
    QPushButton* note_button() const { return note_button_; }
    QLabel* note_limit_label() const { return note_limit_label_; }
    QLabel* notes_label() const { return notes_label_; }
    QCheckBox* all_events_checkbox() const { return all_events_checkbox_; }
    QListView* notes_list() const { return notes_list_; }
    NotesModel* notes_model() const { return notes_model_; }
    QMenuBar* menu_bar() const { return menu_bar_; }
    QMenu* help_menu() const { return help_menu_; }
    ExclusionActions* exclusions() const { return exclusions_; }
    QAction* open_action() const { return open_action_; }
    QAction* open_study_action() const { return open_study_action_; }
    QAction* measure_study_action() const { return measure_study_action_; }
    QAction* save_data_action() const { return save_data_action_; }
    QAction* save_plot_action() const { return save_plot_action_; }
    QAction* export_report_action() const { return export_report_action_; }
    QAction* quit_action() const { return quit_action_; }
    QAction* about_action() const { return about_action_; }
    QAction* about_qt_action() const { return about_qt_action_; }
    ReadingsView* tree() const { return tree_; }
    QLabel* reading_count_label() const { return reading_count_label_; }
    QLabel* journal_label() const { return journal_label_; }
    CapacitancePlot* capacitance_plot() const { return capacitance_plot_; }
    ReadingsTableModel* tree_model() const { return tree_model_; }
    SummaryTableModel* summary_model() const { return summary_model_; }
    SummaryView* summary_view() const { return summary_view_; }
    TextVariable* person_var() const { return person_var_; }
    TextVariable* study_part1_var() const { return study_part1_var_; }
    TextVariable* study_part2_var() const { return study_part2_var_; }
    TextVariable* study_part3_var() const { return study_part3_var_; }
    TextVariable* study_part4_var() const { return study_part4_var_; }
    TextVariable* skin_type_var() const { return skin_type_var_; }
    TextVariable* test_number_var() const { return test_number_var_; }
    TextVariable* operator_var() const { return operator_var_; }

    // The room's entries under the Operator, each by the quantity it takes.
    QLabel* room_label(RoomQuantity quantity) const { return room_field(quantity).label; }
    QLineEdit* room_entry_field(RoomQuantity quantity) const { return room_field(quantity).entry; }
    TextVariable* room_var(RoomQuantity quantity) const { return room_field(quantity).variable; }
    // Over the table, the first of the entries' warnings.
    WarningLine* room_warning() const { return room_warning_; }
    // The entries' texts as typed, which the journal keeps and a recovery puts back.
    RoomConditions room_texts() const;
    void set_room_texts(const RoomConditions& texts);
    // Their values in the window's locale, which a record keeps.
    RoomConditions room_values() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The menu's Save Data follows the button, whatever changes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_window(const Collection& collection, QObject* owner);
    void build_menu_bar(QBoxLayout* layout);
    // The column of selections, with the variables behind them as owner's children.
    void build_selections(QObject* owner);
    // The note field, its button and the list of notes, beside the selections.
    void build_notes(const Collection& collection, QObject* owner);
    // The Operator's row and the room's entries under it at the foot of the selections, the room's
    // variables owner's children.
    void build_room(QBoxLayout* column, QObject* owner);
    void show_room_warning();
    // Says under the note field whether its text is as long as a note may be.
    void show_note_limit();
    void hand_focus_on(QWidget* focused, QPushButton* next);

    Owner* owner_ = nullptr;
    QFont bold_font_;

    QFrame* sidebar_frame_ = nullptr;
    QFrame* main_frame_ = nullptr;
    QFrame* left_frame_ = nullptr;
    QFrame* right_frame_ = nullptr;
    QFrame* notes_frame_ = nullptr;
    QPushButton* connect_button_ = nullptr;
    QLabel* status_label_ = nullptr;
    QPushButton* start_button_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QPushButton* disconnect_button_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QPushButton* clear_button_ = nullptr;
    QCheckBox* reconnect_checkbox_ = nullptr;
    // Which sensor the link is to, or the readings in the table came from.
    QLabel* sensor_label_ = nullptr;
    // When the link was lost and how reconnecting goes.
    QLabel* reconnect_label_ = nullptr;
    QBoxLayout* warning_lines_ = nullptr;
    QLabel* person_label_ = nullptr;
    QComboBox* person_dropdown_ = nullptr;
    QLabel* study_id_label_ = nullptr;
    QFrame* study_id_frame_ = nullptr;
    QLineEdit* study_part1_entry_ = nullptr;
    QLineEdit* study_part2_entry_ = nullptr;
    QLineEdit* study_part3_entry_ = nullptr;
    QLineEdit* study_part4_entry_ = nullptr;
    QLabel* skin_type_label_ = nullptr;
    QComboBox* skin_type_dropdown_ = nullptr;
    QLabel* test_number_label_ = nullptr;
    QLineEdit* test_number_entry_ = nullptr;
    QLabel* operator_label_ = nullptr;
    QLineEdit* operator_entry_ = nullptr;
    QLabel* notification_label_ = nullptr;
    QLabel* note_label_ = nullptr;
    QLineEdit* note_entry_ = nullptr;
    QPushButton* note_button_ = nullptr;
    // Under the note field while its text is as long as a note may be.
    QLabel* note_limit_label_ = nullptr;
    QLabel* notes_label_ = nullptr;
    QCheckBox* all_events_checkbox_ = nullptr;
    // The operator's notes, "after reading N, HH:MM:SS: text".
    QListView* notes_list_ = nullptr;
    NotesModel* notes_model_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    QMenu* help_menu_ = nullptr;
    // Edit: setting readings apart, and taking them back; BLEApp's, which makes the events.
    ExclusionActions* exclusions_ = nullptr;
    // The menu bar's entries; Save Data is on exactly when its button is.
    QAction* open_action_ = nullptr;
    QAction* open_study_action_ = nullptr;
    QAction* measure_study_action_ = nullptr;
    QAction* save_data_action_ = nullptr;
    QAction* save_plot_action_ = nullptr;
    // The report of the file just saved, until the collection changes.
    QAction* export_report_action_ = nullptr;
    QAction* quit_action_ = nullptr;
    QAction* about_action_ = nullptr;
    QAction* about_qt_action_ = nullptr;
    ReadingsView* tree_ = nullptr;
    QLabel* reading_count_label_ = nullptr;
    QLabel* journal_label_ = nullptr;
    CapacitancePlot* capacitance_plot_ = nullptr;
    ReadingsTableModel* tree_model_ = nullptr;
    // Beside the plot: count, mean, deviation, least and most of each pressure level.
    SummaryTableModel* summary_model_ = nullptr;
    SummaryView* summary_view_ = nullptr;

    TextVariable* person_var_ = nullptr;
    TextVariable* study_part1_var_ = nullptr;
    TextVariable* study_part2_var_ = nullptr;
    TextVariable* study_part3_var_ = nullptr;
    TextVariable* study_part4_var_ = nullptr;
    TextVariable* skin_type_var_ = nullptr;
    TextVariable* test_number_var_ = nullptr;
    TextVariable* operator_var_ = nullptr;
    // The room's entries in the order of RoomQuantity.
    struct RoomField {
        RoomQuantity quantity;
        QLabel* label;
        QLineEdit* entry;
        TextVariable* variable;
    };
    const RoomField& room_field(RoomQuantity quantity) const {
        return room_fields_[static_cast<std::size_t>(quantity)];
    }
    std::array<RoomField, 3> room_fields_ = {};
    WarningLine* room_warning_ = nullptr;
};
