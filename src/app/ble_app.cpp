#include "app/ble_app.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <exception>
#include <iostream>

#include "journal/reading_journal.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/notes_model.h"
#include "ui/readings_area.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"

void BLEApp::process_async_events() {
    if (ended_) {
        return;
    }
    try {
        loop->run_one_pass();
        take_in_new_readings();
    } catch (const std::exception& error) {
        *err_ << "Error processing the asynchronous event loop: " << error.what() << std::endl;
    } catch (...) {
        *err_ << "Error processing the asynchronous event loop: unknown error" << std::endl;
    }
    // A close answered during the pass (its box, or a box it opened) ended the passes for good.
    if (!ended_) {
        pump_timer_->start(pump_interval_ms);
    }
}

void BLEApp::set_output_streams(std::ostream& out, std::ostream& err) {
    out_ = &out;
    err_ = &err;
    loop->set_error_stream(err);
}

void BLEApp::show_status(const StatusLine& line) {
    status_label->setText(QCoreApplication::translate("StatusLine", line.text));
    QPalette palette = status_label->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(line.colour)));
    status_label->setPalette(palette);
}

void BLEApp::take_in_new_readings() {
    collection.publish();
}

void BLEApp::show_collection(const Collection& shown, const Collection::Changes& changes) {
    if (!changes.any) {
        return;
    }
    if (changes.cleared) {
        tree_model->clear();
        capacitance_plot->clear();
        summary_model->clear();
    }
    if (tree_model->show_rows(shown.records.size())) {
        tree->scrollToBottom();
    }
    notes_model_->take_in(changes);
    if (changes.first_event < shown.events().size() || changes.adopted) {
        notes_list->scrollToBottom();
    }
    update_reading_count();
    // The notice stands while the collection holds one: cleared with it, and back with a
    // recovery.
    const QString notice = shown.places(EventKind::sensor_removal).empty()
                               ? QString()
                               : QCoreApplication::translate("ReadingField", NOTICE_TEXT);
    if (notification_label->text() != notice) {
        notification_label->setText(notice);
    }
    capacitance_plot->readings_added(shown.records.size());
    capacitance_plot->events_added();
    summary_model->take_in(shown.records);
    enable_notes();
}

void BLEApp::show_journal_state() {
    const QString& problem = journal().problem();
    // A fault says more than a slow disk: readings are then not being kept at all.
    const std::size_t lagging = problem.isEmpty() ? journal().lagging() : 0;
    if (problem == shown_journal_problem_ && lagging == shown_journal_lag_) {
        return;
    }
    if (!problem.isEmpty()) {
        journal_label->setText(
            tr("Readings are not being kept on disk (%1). They are all in the table: "
               "save them with Save Data.")
                .arg(problem));
    } else if (lagging > 0) {
        journal_label->setText(tr("The disk is slow: the last %Ln readings are not on disk yet.",
                                  nullptr, static_cast<int>(lagging)));
    } else if (!shown_journal_problem_.isEmpty()) {
        journal_label->setText(tr("Readings are being kept on disk again."));
    } else {
        journal_label->clear();  // the disk caught up
    }
    shown_journal_problem_ = problem;
    shown_journal_lag_ = lagging;
}

void BLEApp::show_error(const QString& title, const QString& message) {
    take_in_new_readings();
    dialogs_->show_error(title, message);
}

void BLEApp::show_warning(const QString& title, const QString& message) {
    take_in_new_readings();
    dialogs_->show_warning(title, message);
}

bool BLEApp::ask_clear(const QString& question) {
    return dialogs_->ask_clear(question);
}

BLEApp::CloseAnswer BLEApp::ask_save_before_close() {
    switch (dialogs_->ask_save_before_close()) {
        case Dialogs::CloseAnswer::save:
            return CloseAnswer::save;
        case Dialogs::CloseAnswer::discard:
            return CloseAnswer::discard;
        case Dialogs::CloseAnswer::cancel:
            break;
    }
    return CloseAnswer::cancel;
}

BLEApp::RecoverAnswer BLEApp::ask_recover(const QString& question) {
    return dialogs_->ask_recover(question) == Dialogs::RecoverAnswer::recover
               ? RecoverAnswer::recover
               : RecoverAnswer::discard;
}

void BLEApp::show_info(const QString& title, const QString& message) {
    take_in_new_readings();
    dialogs_->show_info(title, message);
}

void BLEApp::update_reading_count() {
    if (counted_readings_ == data.size()) {
        return;
    }
    counted_readings_ = data.size();
    reading_count_label->setText(reading_count_text(counted_readings_));
}

bool BLEApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == master && event->type() == QEvent::Close) {
        if (!may_close()) {
            event->ignore();
            return true;
        }
        // The program ends with its main window, review windows and all.
        close_reviews();
        return false;
    }
    if (watched == master &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        return take_drop(event);
    }
    if (watched == save_button && event->type() == QEvent::EnabledChange) {
        save_data_action->setEnabled(save_button->isEnabled());
    }
    return QObject::eventFilter(watched, event);
}

QWidget* BLEApp::focused_widget() const {
    return master->window()->focusWidget();
}

std::array<QPushButton*, button_count> BLEApp::buttons() const {
    return {connect_button,    start_button, stop_button,
            disconnect_button, save_button,  clear_button};
}

void BLEApp::apply(const ButtonStates& states, QPushButton* next) {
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

void BLEApp::hand_focus_on(QWidget* focused, QPushButton* next) {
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
