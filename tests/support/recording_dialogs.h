// Records every box and save dialog instead of showing it; a test scripts the dialog's answer.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "async/event_loop.h"
#include "ui/dialogs.h"

// Answers each call at once from a public field that the test sets, after adding the call's
// details to a public list or counter. over() hands a window its own Dialogs object, which
// forwards to this recorder and sets over_ for the length of the call, so calls made for different
// windows land in the same lists in the order they came. The while_ hooks run between recording
// and answering, where a real dialog would be open. Recording a box, or asking about another
// sensor, reads the current EventLoop, so a loop must exist by then.
class RecordingDialogs : public Dialogs {
  public:
    struct Box {
        QString kind;  // "error", "warning" or "info"
        QString title;
        QString message;
        bool inside_pass = false;
        // A QPointer also turns null when its window is destroyed later, so a test that wants to
        // know the window must compare it while that window is alive.
        QPointer<QWidget> over;  // the window it was shown over; empty for the main window's
    };

    // Records into this same object, noting the window each box and dialog was shown over.
    std::shared_ptr<Dialogs> over(QWidget* window) override {
        // The new object refers to this recorder without owning it, so the recorder must outlive
        // every pointer handed out here.
        return std::make_shared<Over>(*this, window);
    }

    void show_error(const QString& title, const QString& message) override {
        record("error", title, message);
    }
    void show_warning(const QString& title, const QString& message) override {
        record("warning", title, message);
    }
    void show_info(const QString& title, const QString& message) override {
        record("info", title, message);
    }
    std::optional<QString> ask_save_path(const SaveRequest& request) override {
        save_requests.push_back(request);
        save_requests_over.push_back(over_);
        // The request is already in the list and save_answer has not been read yet, so the hook
        // can inspect the request and still choose the answer. The check is needed because calling
        // an empty std::function throws.
        if (while_save_dialog_open) {
            while_save_dialog_open();
        }
        return save_answer;
    }

    std::optional<QString> ask_open_path(const OpenRequest& request) override {
        open_requests.push_back(request);
        open_requests_over.push_back(over_);
        return open_answer;
    }
    std::optional<QString> ask_open_folder(const QString& title,
                                           const QString& start_folder) override {
        // The + binds before the <<, so title and folder become one entry: "Open" and "/data" are
        // kept as "Open: /data". The window is not noted for this dialog, unlike for the save and
        // open paths.
        folder_requests << title + QStringLiteral(": ") + start_folder;
        return folder_answer;
    }
    void show_about(const QString& title, const QString& text) override {
        abouts << title + QStringLiteral(": ") + text;
    }
    void show_about_qt() override { ++about_qt; }

    void alert() override { ++alerts; }
    CloseAnswer ask_save_before_close(const QString& message) override {
        close_questions << message;
        return close_answer;
    }

    RecoverAnswer ask_recover(const QString& message) override {
        recover_questions << message;
        return recover_answer;
    }

    bool ask_clear(const QString& message) override {
        clear_questions << message;
        // Runs before clear_answer is read, so a hook that sets it decides the result of this very
        // question.
        if (while_clear_question_open) {
            while_clear_question_open();
        }
        return clear_answer;
    }

    bool ask_other_sensor(const QString& message) override {
        other_sensor_questions << message;
        // Sampled while the question is being asked, since the loop's state may differ by the time
        // the test looks. Entry i belongs to question i of other_sensor_questions.
        other_sensor_inside_pass << EventLoop::current()->in_pass();
        return other_sensor_answer;
    }

    std::optional<QString> ask_exclusion_reason(const QString& readings) override {
        ++exclusion_questions;
        exclusion_readings << readings;
        // As with the other hooks, the question is counted and its readings are listed before this
        // runs, and exclusion_answer is read only afterwards.
        if (while_exclusion_question_open) {
            while_exclusion_question_open();
        }
        return exclusion_answer;
    }

    CloseAnswer ask_save_exclusions(const QString& message) override {
        save_exclusions_questions << message;
        return save_exclusions_answer;
    }

    struct ChoiceQuestion {
        QString title;
        QString message;
        QStringList buttons;  // in the box's order, Cancel last
    };
    Choice ask_choice(const QString& title, const QString& message, const QString& first,
                      const QString& second, const QString& cancel) override {
        // The braces build the button list in the order of the parameters, so a test can compare
        // all three labels with one QStringList.
        choice_questions.push_back({title, message, {first, second, cancel}});
        return choice_answer;
    }

    // "kind: title: message" per box, for compact comparisons.
    QStringList summary() const {
        QStringList lines;
        for (const Box& box : boxes) {
            // The three texts go in with a single arg() call, so a "%1" inside a title or message
            // stays as it is and is not filled by a later argument.
            lines << QStringLiteral("%1: %2: %3").arg(box.kind, box.title, box.message);
        }
        return lines;
    }

    std::vector<Box> boxes;
    std::vector<SaveRequest> save_requests;
    // Grows together with save_requests, so the same index gives a request and its window.
    std::vector<QPointer<QWidget>> save_requests_over;  // each request's window, as Box::over
    std::vector<OpenRequest> open_requests;
    std::vector<QPointer<QWidget>> open_requests_over;
    // Without a value until a test sets one, and then returned for each later request as well,
    // since answering does not use it up.
    std::optional<QString> open_answer;
    QStringList folder_requests;  // each "title: start folder"
    std::optional<QString> folder_answer;
    QStringList abouts;
    int about_qt = 0;
    int alerts = 0;
    QStringList close_questions;
    CloseAnswer close_answer = CloseAnswer::cancel;
    QStringList recover_questions;
    RecoverAnswer recover_answer = RecoverAnswer::recover;
    // Holds no value by default, so a test that expects a file to be saved has to put a path here
    // first.
    std::optional<QString> save_answer;
    QStringList clear_questions;
    // A test that clicks Clear Data means it, unless it is about the question.
    bool clear_answer = true;
    std::function<void()> while_clear_question_open;
    QStringList other_sensor_questions;
    QList<bool> other_sensor_inside_pass;
    bool other_sensor_answer = false;
    int exclusion_questions = 0;
    QStringList exclusion_readings;  // which readings each question named
    QStringList save_exclusions_questions;
    CloseAnswer save_exclusions_answer = CloseAnswer::cancel;
    std::optional<QString> exclusion_answer;
    std::vector<ChoiceQuestion> choice_questions;
    // As a box closed without an answer.
    Choice choice_answer = Choice::cancel;
    std::function<void()> while_exclusion_question_open;
    // Shared by errors, warnings and infos; a hook that cares which one is open can look at
    // boxes.back().kind.
    std::function<void()> while_box_open;
    std::function<void()> while_save_dialog_open;

  private:
    // What a window's dialogs are: every call recorded by the one object, over that window.
    class Over : public Dialogs {
        // As the real ones do, a window's dialogs show over the main window once it is gone.
        template <typename Call>
        auto as_mine(Call call) {
            // The former window is kept, not assumed to be null, because a hook may call through
            // another window's dialogs while this call is still running. With windows A and B,
            // over_ then goes from null to A, to B, back to A and back to null.
            const QPointer<QWidget> before = all_.over_;
            all_.over_ = window_;
            // A destructor puts the window back on a normal return and on an exception alike. It
            // also lets the return below serve calls that give a value and calls that give none.
            struct Restore {
                RecordingDialogs& all;
                QPointer<QWidget> before;
                ~Restore() { all.over_ = before; }
            } restore{all_, before};
            return call();
        }

      public:
        Over(RecordingDialogs& all, QWidget* window) : all_(all), window_(window) {}
        // Asks the recorder for a new object over the given window, so wrappers do not nest and
        // this object's own window plays no part.
        std::shared_ptr<Dialogs> over(QWidget* window) override { return all_.over(window); }
        void show_error(const QString& title, const QString& message) override {
            // Capturing by reference holds because as_mine runs the lambda before it returns.
            as_mine([&] { all_.show_error(title, message); });
        }
        void show_warning(const QString& title, const QString& message) override {
            as_mine([&] { all_.show_warning(title, message); });
        }
        void show_info(const QString& title, const QString& message) override {
            as_mine([&] { all_.show_info(title, message); });
        }
        std::optional<QString> ask_save_path(const SaveRequest& request) override {
            return as_mine([&] { return all_.ask_save_path(request); });
        }
        std::optional<QString> ask_open_path(const OpenRequest& request) override {
            return as_mine([&] { return all_.ask_open_path(request); });
        }
        std::optional<QString> ask_open_folder(const QString& title,
                                               const QString& start_folder) override {
            return as_mine([&] { return all_.ask_open_folder(title, start_folder); });
        }
        void show_about(const QString& title, const QString& text) override {
            as_mine([&] { all_.show_about(title, text); });
        }
        void show_about_qt() override {
            as_mine([&] { all_.show_about_qt(); });
        }
        CloseAnswer ask_save_before_close(const QString& message) override {
            return as_mine([&] { return all_.ask_save_before_close(message); });
        }
        RecoverAnswer ask_recover(const QString& message) override {
            return as_mine([&] { return all_.ask_recover(message); });
        }
        bool ask_other_sensor(const QString& message) override {
            return as_mine([&] { return all_.ask_other_sensor(message); });
        }
        bool ask_clear(const QString& message) override {
            return as_mine([&] { return all_.ask_clear(message); });
        }
        std::optional<QString> ask_exclusion_reason(const QString& readings) override {
            return as_mine([&] { return all_.ask_exclusion_reason(readings); });
        }
        CloseAnswer ask_save_exclusions(const QString& message) override {
            return as_mine([&] { return all_.ask_save_exclusions(message); });
        }
        Choice ask_choice(const QString& title, const QString& message, const QString& first,
                          const QString& second, const QString& cancel) override {
            return as_mine([&] { return all_.ask_choice(title, message, first, second, cancel); });
        }
        void alert() override {
            as_mine([&] { all_.alert(); });
        }

      private:
        RecordingDialogs& all_;
        QPointer<QWidget> window_;
    };

    // The window of the call in progress. It is null outside calls made through Over, which is why
    // a call on the recorder itself counts as the main window's.
    QPointer<QWidget> over_;

    void record(const char* kind, const QString& title, const QString& message) {
        const auto loop = EventLoop::current();
        boxes.push_back({QString::fromLatin1(kind), title, message, loop->in_pass(), over_});
        // The box is stored first, so the hook finds it at the end of boxes. The hook stays set
        // while it runs, so one that shows a box itself is entered again for that box and needs
        // its own way to stop.
        if (while_box_open) {
            while_box_open();
        }
    }
};
