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
#include "app/window_packing.h"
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
#include "ui/warning_line.h"

using namespace window_packing;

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
    measure_study_action_ =
        add(file, QStringLiteral("measure_study_action"), tr("&Measure for Study\u2026"));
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

    build_selections(owner);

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
    warning_lines_ = new QVBoxLayout;
    warning_lines_->setContentsMargins(0, 0, 0, 0);
    warning_lines_->setSpacing(0);
    readings_column->addLayout(warning_lines_);
    warning_lines_->addWidget(room_warning_);

    const ReadingsArea area = make_readings_area(collection, this, owner);
    tree_model_ = area.table_model();
    tree_ = area.table();
    capacitance_plot_ = area.plot();
    summary_model_ = area.summary_model();
    summary_view_ = area.summary_view();
    // The summary goes with the controls; the table and the plot share the readings' column.
    sidebar->addSpacing(6);
    area.summary_frame()->setContentsMargins(10, 0, 0, 5);
    sidebar->addWidget(area.summary_frame(), 1);
    // Room to judge a set's shape, taken from the table where the window is small.
    capacitance_plot_->setMinimumSize(minimum_plot_size);
    readings_column->addSpacing(5);
    readings_column->addWidget(area.splitter(), 1);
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
