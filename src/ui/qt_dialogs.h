// The real dialogs: QMessageBox and QFileDialog, modal to the window they were made for.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/dialogs.h"

// Implements the Dialogs interface with Qt widgets, for code that knows only the interface. It
// owns neither widget it is given, and looks up which of them to use at each call, so an object
// kept longer than its window still works. over() hands out a further object for another window,
// with this one's current widget to fall back on.
class QtDialogs : public Dialogs {
  public:
    // Over parent; over fallback once parent is gone.
    explicit QtDialogs(QWidget* parent, QWidget* fallback = nullptr)
        : parent_(parent), fallback_(fallback) {}

    std::shared_ptr<Dialogs> over(QWidget* window) override;

    void show_error(const QString& title, const QString& message) override;
    void show_warning(const QString& title, const QString& message) override;
    void show_info(const QString& title, const QString& message) override;
    std::optional<QString> ask_save_path(const SaveRequest& request) override;
    std::optional<QString> ask_open_path(const OpenRequest& request) override;
    std::optional<QString> ask_open_folder(const QString& title,
                                           const QString& start_folder) override;
    void show_about(const QString& title, const QString& text) override;
    void show_about_qt() override;
    CloseAnswer ask_save_before_close(const QString& message) override;
    RecoverAnswer ask_recover(const QString& message) override;
    bool ask_other_sensor(const QString& message) override;
    bool ask_clear(const QString& message) override;
    std::optional<QString> ask_exclusion_reason(const QString& readings) override;
    CloseAnswer ask_save_exclusions(const QString& message) override;
    Choice ask_choice(const QString& title, const QString& message, const QString& first,
                      const QString& second, const QString& cancel) override;
    void alert() override;

  private:
    // Null when both are gone or no fallback was given; the boxes then open without a parent, and
    // callers that use the widget itself must check it first.
    QWidget* parent() const { return parent_ ? parent_.data() : fallback_.data(); }

    // A QPointer turns null when its widget is destroyed, which is what lets parent() notice and
    // move on.
    QPointer<QWidget> parent_;
    QPointer<QWidget> fallback_;
};
