#include "app/ble_app.h"

#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <exception>
#include <iostream>

#include "ui/dialogs.h"
#include "ui/readings_view.h"

void BLEApp::process_async_events() {
    try {
        loop->run_one_pass();
        scroll_table_if_requested();
    } catch (const std::exception& error) {
        *err_ << "Error processing the asynchronous event loop: " << error.what() << std::endl;
    } catch (...) {
        *err_ << "Error processing the asynchronous event loop: unknown error" << std::endl;
    }
    pump_timer_->start(pump_interval_ms);
}

void BLEApp::set_output_streams(std::ostream& out, std::ostream& err) {
    out_ = &out;
    err_ = &err;
    loop->set_error_stream(err);
}

void BLEApp::set_status(const QString& text, const QColor& colour) {
    status_label->setText(text);
    QPalette palette = status_label->palette();
    palette.setColor(QPalette::WindowText, colour);
    status_label->setPalette(palette);
}

void BLEApp::scroll_table_if_requested() {
    if (scroll_requested_) {
        scroll_requested_ = false;
        tree->scrollToBottom();
    }
}

void BLEApp::show_error(const QString& title, const QString& message) {
    scroll_table_if_requested();
    dialogs_->show_error(title, message);
}

void BLEApp::show_warning(const QString& title, const QString& message) {
    scroll_table_if_requested();
    dialogs_->show_warning(title, message);
}

void BLEApp::show_info(const QString& title, const QString& message) {
    scroll_table_if_requested();
    dialogs_->show_info(title, message);
}
