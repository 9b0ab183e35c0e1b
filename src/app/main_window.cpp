// The window: a column of controls, a column of selections, the red notice line, and the table
// with the plot under it. Each widget keeps the same space above and below it, so the window
// reads as evenly spaced rows.
#include "app/main_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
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

// The local files among a drag's URLs; empty when it carries anything else.
QStringList local_files(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        paths << url.toLocalFile();
    }
    return paths;
}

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

MainWindow::MainWindow(QWidget* parent) : RootWindow(parent) {
    bold_font_.setBold(true);
}

void MainWindow::build(const Collection& collection, QObject* models_owner, Owner* owner) {
    build_window(collection, models_owner);
    owner_ = owner;
}

void MainWindow::add_exclusions(const Collection& collection,
                                ExclusionActions::AskReason ask_reason, ExclusionActions::Make make,
                                QObject* parent) {
    exclusions_ = new ExclusionActions(menu_bar_, help_menu_->menuAction(), tree_, collection,
                                       std::move(ask_reason), std::move(make), parent);
}

void MainWindow::build_menu_bar(QBoxLayout* layout) {
    auto* bar = menu_bar_ = new QMenuBar(this);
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
    open_action_ = add(file, QStringLiteral("open_action"), tr("&Open\u2026"), QKeySequence::Open);
    open_study_action_ = add(file, QStringLiteral("open_study_action"), tr("Open &Study\u2026"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    save_data_action_ =
        add(file, QStringLiteral("save_data_action"), tr("&Save Data\u2026"), QKeySequence::Save);
    save_plot_action_ = add(file, QStringLiteral("save_plot_action"), tr("Save &Plot\u2026"));
    export_report_action_ =
        add(file, QStringLiteral("export_report_action"), tr("&Export Report\u2026"));
    export_report_action_->setEnabled(false);
    file->addSeparator();
    quit_action_ = add(file, QStringLiteral("quit_action"), tr("&Quit"), QKeySequence::Quit);
    // Quitting is closing the main window, with the same questions first.
    QObject::connect(quit_action_, &QAction::triggered, this, &QWidget::close);
    QMenu* help = help_menu_ = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("help_menu"));
    about_action_ = add(help, QStringLiteral("about_action"), tr("&About"));
    about_qt_action_ = add(help, QStringLiteral("about_qt_action"), tr("About &Qt"));
}

void MainWindow::build_notes(const Collection& collection, QObject* owner) {
    auto* column = column_layout(notes_frame_);
    note_label_ = new QLabel(tr("Note:"), notes_frame_);
    note_label_->setObjectName(QStringLiteral("note_label"));
    note_label_->setFont(bold_font_);
    pack(column, note_label_, 5, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    note_entry_ = new QLineEdit(notes_frame_);
    note_entry_->setObjectName(QStringLiteral("note_entry"));
    note_entry_->setAccessibleName(tr("Note"));
    note_entry_->setMaxLength(BLEApp::longest_note);
    note_entry_->setMinimumWidth(note_entry_->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                 28);
    note_label_->setBuddy(note_entry_);
    note_button_ = new QPushButton(tr("Add Note"), notes_frame_);
    note_button_->setObjectName(QStringLiteral("note_button"));
    row->addWidget(note_entry_, 1);
    row->addWidget(note_button_);
    column->addSpacing(5);
    column->addLayout(row);
    // A paste past the limit is cut, and a key pressed there adds nothing: the line says why.
    note_limit_label_ = new QLabel(tr("A note holds at most %L1 characters: what goes past them "
                                      "is left out.")
                                       .arg(BLEApp::longest_note),
                                   notes_frame_);
    note_limit_label_->setObjectName(QStringLiteral("note_limit_label"));
    note_limit_label_->setTextFormat(Qt::PlainText);
    note_limit_label_->setWordWrap(true);
    // As wide as the field's row, so that the column keeps its width when the line shows.
    note_limit_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note_limit_label_->setContentsMargins(0, 3, 0, 0);
    note_limit_label_->setVisible(false);
    column->addWidget(note_limit_label_);
    QObject::connect(note_entry_, &QLineEdit::textChanged, note_entry_,
                     [this] { show_note_limit(); });
    column->addSpacing(5);
    notes_label_ = new QLabel(tr("Notes"), notes_frame_);
    notes_label_->setObjectName(QStringLiteral("notes_label"));
    notes_label_->setFont(bold_font_);
    notes_model_ = new NotesModel(collection, owner);
    // Beside the list's heading, so that the window grows no taller for it.
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(notes_label_);
    heading->addStretch(1);
    all_events_checkbox_ = make_all_events_checkbox(notes_model_, notes_frame_);
    heading->addWidget(all_events_checkbox_);
    column->addSpacing(5);
    column->addLayout(heading);
    column->addSpacing(5);
    notes_list_ = make_notes_list(notes_model_, 3, notes_frame_);
    notes_label_->setBuddy(notes_list_);
    pack(column, notes_list_, 5, {});
}

void MainWindow::build_window(const Collection& collection, QObject* owner) {
    auto* root_layout = column_layout(this);
    build_menu_bar(root_layout);
    // A saved file dropped on the window opens for review.
    this->setAcceptDrops(true);

    // Two columns: beside the readings, the controls, the notes and the summary; the readings
    // (the notice over the table, the plot under it) take the rest of the window, so that a
    // laptop's screen shows all of it and a larger one gives the table its rows.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root_layout->addLayout(body, 1);
    sidebar_frame_ = make_frame(QStringLiteral("sidebar_frame"), this);
    body->addWidget(sidebar_frame_, 0);
    auto* sidebar = column_layout(sidebar_frame_);
    sidebar->setContentsMargins(0, 0, 10, 0);
    auto* readings_column = new QVBoxLayout;
    readings_column->setContentsMargins(0, 0, 0, 0);
    readings_column->setSpacing(0);
    body->addLayout(readings_column, 1);

    main_frame_ = make_frame(QStringLiteral("main_frame"), sidebar_frame_);
    pack(sidebar, main_frame_, 5);
    auto* columns = row_layout(main_frame_);
    left_frame_ = make_frame(QStringLiteral("left_frame"), main_frame_);
    right_frame_ = make_frame(QStringLiteral("right_frame"), main_frame_);
    pack(columns, left_frame_, 5, Qt::AlignTop);
    pack(columns, right_frame_, 5, Qt::AlignTop);
    notes_frame_ = make_frame(QStringLiteral("notes_frame"), sidebar_frame_);
    notes_frame_->setContentsMargins(10, 0, 0, 0);
    sidebar->addWidget(notes_frame_);

    auto* left = column_layout(left_frame_);
    // A focus ring that every style shows the same way: the focused button is the one Space and
    // Enter press, and the operator must see which it is.
    left_frame_->setStyleSheet(QStringLiteral(
        "QPushButton { padding: 4px 14px; border: 1px solid palette(mid); border-radius: 3px;"
        " background: palette(button); }"
        "QPushButton:hover { background: palette(light); }"
        "QPushButton:pressed { background: palette(midlight); }"
        "QPushButton:disabled { color: palette(mid); }"
        "QPushButton:focus { border: 2px solid palette(highlight); padding: 3px 13px; }"));
    auto make_button = [&](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, left_frame_);
        button->setObjectName(name);
        // Enter presses the focused button, as Space does.
        button->setAutoDefault(true);
        pack(left, button, 5);
        return button;
    };
    connect_button_ = make_button(QStringLiteral("connect_button"), tr("Connect"));
    status_label_ = new QLabel(left_frame_);
    status_label_->setObjectName(QStringLiteral("status_label"));
    status_label_->setFont(bold_font_);
    status_label_->setTextFormat(Qt::PlainText);
    pack(left, status_label_, 5);
    // Two lines under the status, the address and the signal, so the operator can check the
    // sensor in hand against its label. Its name for a screen reader is its text.
    sensor_label_ = new QLabel(left_frame_);
    sensor_label_->setObjectName(QStringLiteral("sensor_label"));
    sensor_label_->setAlignment(Qt::AlignHCenter);
    sensor_label_->setAccessibleDescription(tr("The sensor"));
    // The address is the sensor's own text: shown as the characters it is, never as markup, as
    // are the lines below that say what the disk or a reconnection attempt reported.
    sensor_label_->setTextFormat(Qt::PlainText);
    sensor_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for its two lines whether it holds them or not, so the buttons under it never move.
    sensor_label_->setMinimumHeight(2 * sensor_label_->fontMetrics().lineSpacing());
    pack(left, sensor_label_, 2);
    start_button_ = make_button(QStringLiteral("start_button"), tr("Start"));
    stop_button_ = make_button(QStringLiteral("stop_button"), tr("Stop"));
    disconnect_button_ = make_button(QStringLiteral("disconnect_button"), tr("Disconnect"));
    save_button_ = make_button(QStringLiteral("save_button"), tr("Save Data"));
    clear_button_ = make_button(QStringLiteral("clear_button"), tr("Clear Data"));
    apply(control_states::window_built);
    // The menu's Save Data starts as the button does, and follows it from here on.
    save_data_action_->setEnabled(save_button_->isEnabled());
    save_button_->installEventFilter(this);
    reconnect_checkbox_ = new QCheckBox(tr("Reconnect automatically"), left_frame_);
    reconnect_checkbox_->setObjectName(QStringLiteral("reconnect_checkbox"));
    pack(left, reconnect_checkbox_, 5);

    auto* right = column_layout(right_frame_);
    auto make_label = [&](const QString& name, const QString& text, QWidget* parent, bool bold) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        if (bold) {
            label->setFont(bold_font_);
        }
        return label;
    };
    // A bold label over its field. The field's accessible name is the label's text without its
    // colon, which is what a screen reader should say for it.
    auto add_labelled = [&](QLabel*& label, const QString& name, const QString& text,
                            QWidget* field) {
        label = make_label(name, text, right_frame_, true);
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
        dropdown =
            make_dropdown(name + QStringLiteral("_dropdown"), items, bold_font_, right_frame_);
        variable->bind(dropdown);
        add_labelled(label, name + QStringLiteral("_label"), text, dropdown);
    };
    QList<std::pair<QString, QString>> people;
    for (const PersonType& type : person_types) {
        people.append({QLatin1String(type.name), shown_person_type(type)});
    }
    add_selection(QStringLiteral("person"), people, tr("Select patient, control or volunteer:"),
                  person_var_, person_dropdown_, person_label_);

    study_id_label_ =
        make_label(QStringLiteral("study_id_label"), tr("Enter study ID:"), right_frame_, true);
    pack(right, study_id_label_, 5);
    study_id_frame_ = make_frame(QStringLiteral("study_id_frame"), right_frame_);
    study_id_frame_->setAccessibleName(tr("Study ID"));
    pack(right, study_id_frame_, 5);
    auto* study_row = row_layout(study_id_frame_);
    study_row->addWidget(make_label(QStringLiteral("study_prefix_label"), QStringLiteral("S -"),
                                    study_id_frame_, true));
    auto add_study_part = [&](int part, int width, const QString& initial) {
        auto* entry = make_entry(QStringLiteral("study_part%1_entry").arg(part), width, bold_font_,
                                 study_id_frame_);
        auto* variable =
            new TextVariable(QStringLiteral("study_part%1_var").arg(part), initial, owner);
        variable->bind(entry);
        entry->setAccessibleName(tr("Study ID part %1").arg(part));
        study_row->addWidget(entry);
        if (part < 4) {
            study_row->addWidget(make_label(QStringLiteral("study_separator%1_label").arg(part),
                                            QStringLiteral("-"), study_id_frame_, false));
        }
        return std::pair{entry, variable};
    };
    std::tie(study_part1_entry_, study_part1_var_) = add_study_part(1, 3, QStringLiteral("00"));
    std::tie(study_part2_entry_, study_part2_var_) = add_study_part(2, 3, QStringLiteral("XX"));
    std::tie(study_part3_entry_, study_part3_var_) = add_study_part(3, 4, QStringLiteral("000"));
    std::tie(study_part4_entry_, study_part4_var_) = add_study_part(4, 3, QStringLiteral("00"));

    QList<std::pair<QString, QString>> skins;
    for (const char* skin : skin_types) {
        skins.append({QLatin1String(skin), shown_skin_type(skin)});
    }
    add_selection(QStringLiteral("skin_type"), skins, tr("Select skin type for measurement:"),
                  skin_type_var_, skin_type_dropdown_, skin_type_label_);

    test_number_var_ =
        new TextVariable(QStringLiteral("test_number_var"), QStringLiteral("1"), owner);
    test_number_entry_ =
        make_entry(QStringLiteral("test_number_entry"), 3, bold_font_, right_frame_);
    test_number_var_->bind(test_number_entry_);
    add_labelled(test_number_label_, QStringLiteral("test_number_label"), tr("Enter test number:"),
                 test_number_entry_);
    // Who measures: initials or a name, kept for the program's run like the selections.
    operator_var_ = new TextVariable(QStringLiteral("operator_var"), QString(), owner);
    operator_entry_ = make_entry(QStringLiteral("operator_entry"), 8, bold_font_, right_frame_);
    operator_entry_->setMaxLength(max_operator_length);
    operator_var_->bind(operator_entry_);
    add_labelled(operator_label_, QStringLiteral("operator_label"), tr("Operator:"),
                 operator_entry_);

    build_notes(collection, owner);

    notification_label_ = new QLabel(this);
    notification_label_->setObjectName(QStringLiteral("notification_label"));
    notification_label_->setTextFormat(Qt::PlainText);
    QPalette notice_palette = notification_label_->palette();
    // The red of a link that is down: the notice asks for the operator's hand as that does.
    notice_palette.setColor(QPalette::WindowText,
                            QColor(QLatin1String(status_lines::disconnected.colour)));
    notification_label_->setPalette(notice_palette);
    // The line keeps the height of one line of text whether it holds one or not, so nothing
    // below it moves when the notice comes or goes.
    notification_label_->setMinimumHeight(notification_label_->fontMetrics().height());
    pack(readings_column, notification_label_, 5);
    reconnect_label_ = new QLabel(this);
    reconnect_label_->setObjectName(QStringLiteral("reconnect_label"));
    reconnect_label_->setAccessibleDescription(tr("Reconnecting"));
    reconnect_label_->setTextFormat(Qt::PlainText);
    reconnect_label_->setWordWrap(true);
    reconnect_label_->setContentsMargins(10, 0, 10, 0);
    reconnect_label_->setVisible(false);
    readings_column->addWidget(reconnect_label_);

    const ReadingsArea area = make_readings_area(collection, this, owner);
    tree_model_ = area.table_model;
    tree_ = area.table;
    capacitance_plot_ = area.plot;
    summary_model_ = area.summary_model;
    summary_view_ = area.summary_view;
    // The summary goes with the controls; the table and the plot share the readings' column.
    sidebar->addSpacing(10);
    area.summary_frame->setContentsMargins(10, 0, 0, 5);
    sidebar->addWidget(area.summary_frame, 1);
    // Room to judge a set's shape, taken from the table where the window is small.
    capacitance_plot_->setMinimumSize(minimum_plot_size);
    readings_column->addSpacing(5);
    readings_column->addWidget(area.splitter, 1);
    readings_column->addSpacing(5);

    reading_count_label_ = new QLabel(this);
    reading_count_label_->setObjectName(QStringLiteral("reading_count_label"));
    // Its name is its text ("42 readings"), which is what a screen reader should say.
    reading_count_label_->setAccessibleDescription(tr("Readings in the table"));
    reading_count_label_->setTextFormat(Qt::PlainText);
    reading_count_label_->setContentsMargins(0, 0, 10, 0);
    // A size of its own, wide enough for any count: its text changes with every pass, and a label
    // whose size can change lays the whole window out again each time.
    reading_count_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reading_count_label_->setFixedSize(
        reading_count_label_->fontMetrics().horizontalAdvance(
            reading_count_text(999'999'999, {{999'999'997, 999'999'998}})) +
            14,
        reading_count_label_->fontMetrics().height());
    // Whether the readings are being kept on disk, said only when they are not, or are again.
    journal_label_ = new QLabel(this);
    journal_label_->setObjectName(QStringLiteral("journal_label"));
    journal_label_->setAccessibleDescription(tr("Whether readings are kept on disk"));
    journal_label_->setTextFormat(Qt::PlainText);
    journal_label_->setWordWrap(true);
    journal_label_->setContentsMargins(10, 0, 10, 0);
    auto* bottom_row = new QHBoxLayout;
    bottom_row->setContentsMargins(0, 0, 0, 0);
    bottom_row->addWidget(journal_label_, 1);
    bottom_row->addWidget(reading_count_label_, 0, Qt::AlignRight | Qt::AlignTop);
    readings_column->addLayout(bottom_row);
    readings_column->addSpacing(5);
}

void MainWindow::show_note_limit() {
    const bool full = note_entry_->text().size() >= BLEApp::longest_note;
    if (full == !note_limit_label_->isHidden()) {
        return;
    }
    note_limit_label_->setVisible(full);
    // A screen reader on the field says it too.
    note_entry_->setAccessibleDescription(full ? note_limit_label_->text() : QString());
}

std::array<QPushButton*, button_count> MainWindow::buttons() const {
    return {connect_button_,    start_button_, stop_button_,
            disconnect_button_, save_button_,  clear_button_};
}

void MainWindow::apply(const ButtonStates& states, QPushButton* next) {
    // Qt moves the focus on as soon as its button is disabled, so it is read before the changes.
    QWidget* const focused = focusWidget();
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
                    buttons[candidate] != disconnect_button_) {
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

void MainWindow::closeEvent(QCloseEvent* event) {
    if (owner_ && !owner_->may_close()) {
        event->ignore();
        return;
    }
    RootWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!local_files(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = local_files(event->mimeData());
    if (paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    if (owner_) {
        owner_->open_dropped(paths);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == save_button_ && event->type() == QEvent::EnabledChange) {
        save_data_action_->setEnabled(save_button_->isEnabled());
    }
    return RootWindow::eventFilter(watched, event);
}
