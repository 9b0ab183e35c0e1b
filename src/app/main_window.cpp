// The window: a column of controls, a column of selections, the red notice line, and the table
// with the plot under it. Each widget keeps the same space above and below it, so the window
// reads as evenly spaced rows.
#include "app/main_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/ble_app.h"
#include "export/file_name.h"
#include "ui/capacitance_plot.h"
#include "ui/exclusion_actions.h"
#include "ui/notes_model.h"
#include "ui/readings_area.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"
#include "ui/summary_view.h"
#include "ui/text_variable.h"

namespace {

// The smallest plot in which a set's shape can be told.
constexpr QSize minimum_plot_size(600, 240);

// Adds a widget to a box layout with padding on both sides along the layout's direction; the
// padding of two neighbours adds up, it does not collapse into one gap.
void pack(QBoxLayout* layout, QWidget* widget, int padding,
          Qt::Alignment alignment = Qt::AlignHCenter, int stretch = 0) {
    layout->addSpacing(padding);
    layout->addWidget(widget, stretch, alignment);
    layout->addSpacing(padding);
}

QVBoxLayout* column_layout(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* row_layout(QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QFrame* make_frame(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

QLineEdit* make_entry(const QString& name, int width_in_chars, const QFont& font, QWidget* parent) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(name);
    entry->setFont(font);
    entry->setMaxLength(std::numeric_limits<int>::max());
    // A width in characters is the visible size only; the entry takes text of any length.
    const QFontMetrics metrics(font);
    const int margins = entry->textMargins().left() + entry->textMargins().right() + 10;
    entry->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * width_in_chars + margins);
    return entry;
}

// A drop-down of values, each shown as its label; the values are what the program keeps.
QComboBox* make_dropdown(const QString& name, const QList<std::pair<QString, QString>>& items,
                         const QFont& font, QWidget* parent) {
    auto* dropdown = new QComboBox(parent);
    dropdown->setObjectName(name);
    for (const auto& [value, label] : items) {
        dropdown->addItem(label, value);
    }
    dropdown->setFont(font);
    dropdown->view()->setFont(font);
    dropdown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return dropdown;
}

}  // namespace

MainWindow::MainWindow(QWidget* master_window, const Collection& collection, QObject* owner)
    : master(master_window) {
    bold_font.setBold(true);
    build_window(collection, owner);
}

void MainWindow::build_menu_bar(QBoxLayout* layout) {
    auto* bar = menu_bar = new QMenuBar(master);
    bar->setObjectName(QStringLiteral("menu_bar"));
    layout->setMenuBar(bar);
    auto add = [](QMenu* menu, const QString& name, const QString& text,
                  const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        return action;
    };
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    open_action = add(file, QStringLiteral("open_action"), tr("&Open\u2026"), QKeySequence::Open);
    open_study_action = add(file, QStringLiteral("open_study_action"), tr("Open &Study\u2026"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    save_data_action =
        add(file, QStringLiteral("save_data_action"), tr("&Save Data\u2026"), QKeySequence::Save);
    save_plot_action = add(file, QStringLiteral("save_plot_action"), tr("Save &Plot\u2026"));
    export_report_action =
        add(file, QStringLiteral("export_report_action"), tr("&Export Report\u2026"));
    export_report_action->setEnabled(false);
    file->addSeparator();
    quit_action = add(file, QStringLiteral("quit_action"), tr("&Quit"), QKeySequence::Quit);
    QMenu* help = help_menu = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("help_menu"));
    about_action = add(help, QStringLiteral("about_action"), tr("&About"));
    about_qt_action = add(help, QStringLiteral("about_qt_action"), tr("About &Qt"));
}

void MainWindow::build_notes(const Collection& collection, QObject* owner) {
    auto* column = column_layout(notes_frame);
    note_label = new QLabel(tr("Note:"), notes_frame);
    note_label->setObjectName(QStringLiteral("note_label"));
    note_label->setFont(bold_font);
    pack(column, note_label, 5, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    note_entry = new QLineEdit(notes_frame);
    note_entry->setObjectName(QStringLiteral("note_entry"));
    note_entry->setAccessibleName(tr("Note"));
    note_entry->setMaxLength(BLEApp::longest_note);
    note_entry->setMinimumWidth(note_entry->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
    note_label->setBuddy(note_entry);
    note_button = new QPushButton(tr("Add Note"), notes_frame);
    note_button->setObjectName(QStringLiteral("note_button"));
    row->addWidget(note_entry, 1);
    row->addWidget(note_button);
    column->addSpacing(5);
    column->addLayout(row);
    // A paste past the limit is cut, and a key pressed there adds nothing: the line says why.
    note_limit_label = new QLabel(tr("A note holds at most %L1 characters: what goes past them "
                                     "is left out.")
                                      .arg(BLEApp::longest_note),
                                  notes_frame);
    note_limit_label->setObjectName(QStringLiteral("note_limit_label"));
    note_limit_label->setTextFormat(Qt::PlainText);
    note_limit_label->setWordWrap(true);
    // As wide as the field's row, so that the column keeps its width when the line shows.
    note_limit_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note_limit_label->setContentsMargins(0, 3, 0, 0);
    note_limit_label->setVisible(false);
    column->addWidget(note_limit_label);
    QObject::connect(note_entry, &QLineEdit::textChanged, note_entry,
                     [this] { show_note_limit(); });
    column->addSpacing(5);
    notes_label = new QLabel(tr("Notes"), notes_frame);
    notes_label->setObjectName(QStringLiteral("notes_label"));
    notes_label->setFont(bold_font);
    notes_model = new NotesModel(collection, owner);
    // Beside the list's heading, so that the window grows no taller for it.
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(notes_label);
    heading->addStretch(1);
    all_events_checkbox = make_all_events_checkbox(notes_model, notes_frame);
    heading->addWidget(all_events_checkbox);
    column->addSpacing(5);
    column->addLayout(heading);
    column->addSpacing(5);
    notes_list = make_notes_list(notes_model, 3, notes_frame);
    notes_label->setBuddy(notes_list);
    pack(column, notes_list, 5, {});
}

void MainWindow::build_window(const Collection& collection, QObject* owner) {
    auto* root_layout = column_layout(master);
    build_menu_bar(root_layout);
    // A saved file dropped on the window opens for review.
    master->setAcceptDrops(true);

    // Two columns: beside the readings, the controls, the notes and the summary; the readings
    // (the notice over the table, the plot under it) take the rest of the window, so that a
    // laptop's screen shows all of it and a larger one gives the table its rows.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root_layout->addLayout(body, 1);
    sidebar_frame = make_frame(QStringLiteral("sidebar_frame"), master);
    body->addWidget(sidebar_frame, 0);
    auto* sidebar = column_layout(sidebar_frame);
    sidebar->setContentsMargins(0, 0, 10, 0);
    auto* readings_column = new QVBoxLayout;
    readings_column->setContentsMargins(0, 0, 0, 0);
    readings_column->setSpacing(0);
    body->addLayout(readings_column, 1);

    main_frame = make_frame(QStringLiteral("main_frame"), sidebar_frame);
    pack(sidebar, main_frame, 5);
    auto* columns = row_layout(main_frame);
    left_frame = make_frame(QStringLiteral("left_frame"), main_frame);
    right_frame = make_frame(QStringLiteral("right_frame"), main_frame);
    pack(columns, left_frame, 5, Qt::AlignTop);
    pack(columns, right_frame, 5, Qt::AlignTop);
    notes_frame = make_frame(QStringLiteral("notes_frame"), sidebar_frame);
    notes_frame->setContentsMargins(10, 0, 0, 0);
    sidebar->addWidget(notes_frame);

    auto* left = column_layout(left_frame);
    // A focus ring that every style shows the same way: the focused button is the one Space and
    // Enter press, and the operator must see which it is.
    left_frame->setStyleSheet(QStringLiteral(
        "QPushButton { padding: 4px 14px; border: 1px solid palette(mid); border-radius: 3px;"
        " background: palette(button); }"
        "QPushButton:hover { background: palette(light); }"
        "QPushButton:pressed { background: palette(midlight); }"
        "QPushButton:disabled { color: palette(mid); }"
        "QPushButton:focus { border: 2px solid palette(highlight); padding: 3px 13px; }"));
    auto make_button = [&](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, left_frame);
        button->setObjectName(name);
        // Enter presses the focused button, as Space does.
        button->setAutoDefault(true);
        pack(left, button, 5);
        return button;
    };
    connect_button = make_button(QStringLiteral("connect_button"), tr("Connect"));
    status_label = new QLabel(left_frame);
    status_label->setObjectName(QStringLiteral("status_label"));
    status_label->setFont(bold_font);
    status_label->setTextFormat(Qt::PlainText);
    pack(left, status_label, 5);
    // Two lines under the status, the address and the signal, so the operator can check the
    // sensor in hand against its label. Its name for a screen reader is its text.
    sensor_label = new QLabel(left_frame);
    sensor_label->setObjectName(QStringLiteral("sensor_label"));
    sensor_label->setAlignment(Qt::AlignHCenter);
    sensor_label->setAccessibleDescription(tr("The sensor"));
    // The address is the sensor's own text: shown as the characters it is, never as markup, as
    // are the lines below that say what the disk or a reconnection attempt reported.
    sensor_label->setTextFormat(Qt::PlainText);
    sensor_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for its two lines whether it holds them or not, so the buttons under it never move.
    sensor_label->setMinimumHeight(2 * sensor_label->fontMetrics().lineSpacing());
    pack(left, sensor_label, 2);
    start_button = make_button(QStringLiteral("start_button"), tr("Start"));
    stop_button = make_button(QStringLiteral("stop_button"), tr("Stop"));
    disconnect_button = make_button(QStringLiteral("disconnect_button"), tr("Disconnect"));
    save_button = make_button(QStringLiteral("save_button"), tr("Save Data"));
    clear_button = make_button(QStringLiteral("clear_button"), tr("Clear Data"));
    apply(control_states::window_built);
    // The menu's Save Data starts as the button does; BLEApp keeps it following the button.
    save_data_action->setEnabled(save_button->isEnabled());
    reconnect_checkbox = new QCheckBox(tr("Reconnect automatically"), left_frame);
    reconnect_checkbox->setObjectName(QStringLiteral("reconnect_checkbox"));
    pack(left, reconnect_checkbox, 5);

    auto* right = column_layout(right_frame);
    auto make_label = [&](const QString& name, const QString& text, QWidget* parent, bool bold) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        if (bold) {
            label->setFont(bold_font);
        }
        return label;
    };
    // A bold label over its field. The field's accessible name is the label's text without its
    // colon, which is what a screen reader should say for it.
    auto add_labelled = [&](QLabel*& label, const QString& name, const QString& text,
                            QWidget* field) {
        label = make_label(name, text, right_frame, true);
        label->setBuddy(field);
        field->setAccessibleName(text.chopped(1));
        pack(right, label, 5);
        pack(right, field, 5);
    };
    // A drop-down of values shown by their labels, under its label, with the variable that keeps
    // its value (the first to start with); their object names begin with name.
    auto add_selection = [&](const QString& name, const QList<std::pair<QString, QString>>& items,
                             const QString& text, TextVariable*& variable, QComboBox*& dropdown,
                             QLabel*& label) {
        variable = new TextVariable(name + QStringLiteral("_var"), items.front().first, owner);
        dropdown = make_dropdown(name + QStringLiteral("_dropdown"), items, bold_font, right_frame);
        variable->bind(dropdown);
        add_labelled(label, name + QStringLiteral("_label"), text, dropdown);
    };
    QList<std::pair<QString, QString>> people;
    for (const PersonType& type : person_types) {
        people.append({QLatin1String(type.name), shown_person_type(type)});
    }
    add_selection(QStringLiteral("person"), people, tr("Select patient, control or volunteer:"),
                  person_var, person_dropdown, person_label);

    study_id_label =
        make_label(QStringLiteral("study_id_label"), tr("Enter study ID:"), right_frame, true);
    pack(right, study_id_label, 5);
    study_id_frame = make_frame(QStringLiteral("study_id_frame"), right_frame);
    study_id_frame->setAccessibleName(tr("Study ID"));
    pack(right, study_id_frame, 5);
    auto* study_row = row_layout(study_id_frame);
    study_row->addWidget(make_label(QStringLiteral("study_prefix_label"), QStringLiteral("S -"),
                                    study_id_frame, true));
    auto add_study_part = [&](int part, int width, const QString& initial) {
        auto* entry = make_entry(QStringLiteral("study_part%1_entry").arg(part), width, bold_font,
                                 study_id_frame);
        auto* variable =
            new TextVariable(QStringLiteral("study_part%1_var").arg(part), initial, owner);
        variable->bind(entry);
        entry->setAccessibleName(tr("Study ID part %1").arg(part));
        study_row->addWidget(entry);
        if (part < 4) {
            study_row->addWidget(make_label(QStringLiteral("study_separator%1_label").arg(part),
                                            QStringLiteral("-"), study_id_frame, false));
        }
        return std::pair{entry, variable};
    };
    std::tie(study_part1_entry, study_part1_var) = add_study_part(1, 3, QStringLiteral("00"));
    std::tie(study_part2_entry, study_part2_var) = add_study_part(2, 3, QStringLiteral("XX"));
    std::tie(study_part3_entry, study_part3_var) = add_study_part(3, 4, QStringLiteral("000"));
    std::tie(study_part4_entry, study_part4_var) = add_study_part(4, 3, QStringLiteral("00"));

    QList<std::pair<QString, QString>> skins;
    for (const char* skin : skin_types) {
        skins.append({QLatin1String(skin), shown_skin_type(skin)});
    }
    add_selection(QStringLiteral("skin_type"), skins, tr("Select skin type for measurement:"),
                  skin_type_var, skin_type_dropdown, skin_type_label);

    test_number_var =
        new TextVariable(QStringLiteral("test_number_var"), QStringLiteral("1"), owner);
    test_number_entry = make_entry(QStringLiteral("test_number_entry"), 3, bold_font, right_frame);
    test_number_var->bind(test_number_entry);
    add_labelled(test_number_label, QStringLiteral("test_number_label"), tr("Enter test number:"),
                 test_number_entry);
    // Who measures: initials or a name, kept for the program's run like the selections.
    operator_var = new TextVariable(QStringLiteral("operator_var"), QString(), owner);
    operator_entry = make_entry(QStringLiteral("operator_entry"), 8, bold_font, right_frame);
    operator_entry->setMaxLength(max_operator_length);
    operator_var->bind(operator_entry);
    add_labelled(operator_label, QStringLiteral("operator_label"), tr("Operator:"), operator_entry);

    build_notes(collection, owner);

    notification_label = new QLabel(master);
    notification_label->setObjectName(QStringLiteral("notification_label"));
    notification_label->setTextFormat(Qt::PlainText);
    QPalette notice_palette = notification_label->palette();
    // The red of a link that is down: the notice asks for the operator's hand as that does.
    notice_palette.setColor(QPalette::WindowText,
                            QColor(QLatin1String(status_lines::disconnected.colour)));
    notification_label->setPalette(notice_palette);
    // The line keeps the height of one line of text whether it holds one or not, so nothing
    // below it moves when the notice comes or goes.
    notification_label->setMinimumHeight(notification_label->fontMetrics().height());
    pack(readings_column, notification_label, 5);
    reconnect_label = new QLabel(master);
    reconnect_label->setObjectName(QStringLiteral("reconnect_label"));
    reconnect_label->setAccessibleDescription(tr("Reconnecting"));
    reconnect_label->setTextFormat(Qt::PlainText);
    reconnect_label->setWordWrap(true);
    reconnect_label->setContentsMargins(10, 0, 10, 0);
    reconnect_label->setVisible(false);
    readings_column->addWidget(reconnect_label);

    const ReadingsArea area = make_readings_area(collection, master, owner);
    tree_model = area.table_model;
    tree = area.table;
    capacitance_plot = area.plot;
    summary_model = area.summary_model;
    summary_view = area.summary_view;
    // The summary goes with the controls; the table and the plot share the readings' column.
    sidebar->addSpacing(10);
    area.summary_frame->setContentsMargins(10, 0, 0, 5);
    sidebar->addWidget(area.summary_frame, 1);
    // Room to judge a set's shape, taken from the table where the window is small.
    capacitance_plot->setMinimumSize(minimum_plot_size);
    readings_column->addSpacing(5);
    readings_column->addWidget(area.splitter, 1);
    readings_column->addSpacing(5);

    reading_count_label = new QLabel(master);
    reading_count_label->setObjectName(QStringLiteral("reading_count_label"));
    // Its name is its text ("42 readings"), which is what a screen reader should say.
    reading_count_label->setAccessibleDescription(tr("Readings in the table"));
    reading_count_label->setTextFormat(Qt::PlainText);
    reading_count_label->setContentsMargins(0, 0, 10, 0);
    // A size of its own, wide enough for any count: its text changes with every pass, and a label
    // whose size can change lays the whole window out again each time.
    reading_count_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reading_count_label->setFixedSize(
        reading_count_label->fontMetrics().horizontalAdvance(
            reading_count_text(999'999'999, {{999'999'997, 999'999'998}})) +
            14,
        reading_count_label->fontMetrics().height());
    // Whether the readings are being kept on disk, said only when they are not, or are again.
    journal_label = new QLabel(master);
    journal_label->setObjectName(QStringLiteral("journal_label"));
    journal_label->setAccessibleDescription(tr("Whether readings are kept on disk"));
    journal_label->setTextFormat(Qt::PlainText);
    journal_label->setWordWrap(true);
    journal_label->setContentsMargins(10, 0, 10, 0);
    auto* bottom_row = new QHBoxLayout;
    bottom_row->setContentsMargins(0, 0, 0, 0);
    bottom_row->addWidget(journal_label, 1);
    bottom_row->addWidget(reading_count_label, 0, Qt::AlignRight | Qt::AlignTop);
    readings_column->addLayout(bottom_row);
    readings_column->addSpacing(5);
}

void MainWindow::show_note_limit() {
    const bool full = note_entry->text().size() >= BLEApp::longest_note;
    if (full == !note_limit_label->isHidden()) {
        return;
    }
    note_limit_label->setVisible(full);
    // A screen reader on the field says it too.
    note_entry->setAccessibleDescription(full ? note_limit_label->text() : QString());
}

QWidget* MainWindow::focused_widget() const {
    return master->window()->focusWidget();
}

std::array<QPushButton*, button_count> MainWindow::buttons() const {
    return {connect_button,    start_button, stop_button,
            disconnect_button, save_button,  clear_button};
}

void MainWindow::apply(const ButtonStates& states, QPushButton* next) {
    // Qt moves the focus on as soon as its button is disabled, so it is read before the changes.
    QWidget* const focused = focused_widget();
    const auto all = buttons();
    for (std::size_t i = 0; i < button_count; ++i) {
        if (states[i] != Change::keep) {
            all[i]->setEnabled(states[i] == Change::on);
        }
    }
    hand_focus_on(focused, next);
}

void MainWindow::hand_focus_on(QWidget* focused, QPushButton* next) {
    const auto buttons = this->buttons();
    const int count = static_cast<int>(buttons.size());
    const auto held = std::find(buttons.begin(), buttons.end(), focused);
    if (held == buttons.end() || focused->isEnabled()) {
        return;
    }
    if (!next || !next->isEnabled()) {
        // The nearest enabled button, above first at equal distance.
        next = nullptr;
        const auto index = static_cast<int>(held - buttons.begin());
        for (int distance = 1; distance < count && !next; ++distance) {
            for (const int candidate : {index - distance, index + distance}) {
                if (candidate >= 0 && candidate < count && buttons[candidate]->isEnabled() &&
                    buttons[candidate] != disconnect_button) {
                    next = buttons[candidate];
                    break;
                }
            }
        }
    }
    if (next) {
        next->setFocus(Qt::OtherFocusReason);
    }
}
