/*
 * Ties the main window's entries to a chosen study folder, whose tests and plan a StudyLoader
 * reads and hands back through callbacks. The plan fills a drop-down of persons and a line on how
 * the person entered stands in it; the tests decide the test number proposed and the question
 * asked before a repeated test is saved. A change of person leads to a new proposal, put off while
 * a reading is under way. Before a save ask_before_saving() is consulted, and afterwards saved()
 * reads the folder again so that the new test counts.
 */
#include "app/study_measuring.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "app/main_window.h"
#include "app/save_places.h"
#include "study/next_test.h"
#include "study/study_loader.h"
#include "study/study_plan_csv.h"
#include "ui/dialogs.h"
#include "ui/text_variable.h"
#include "ui/warning_line.h"

StudyMeasuring::StudyMeasuring(MainWindow& window, std::shared_ptr<Dialogs> dialogs,
                               EventLoop::Poster poster, std::shared_ptr<BackgroundWork> work,
                               const SavePlaces& places)
    : window_(window),
      dialogs_(std::move(dialogs)),
      poster_(std::move(poster)),
      work_(std::move(work)),
      places_(places) {
    // Must come before the rest: the handlers connected below, and the call that ends this
    // constructor, write to the warning lines made here.
    build();
    // The test number is left out, as propose() sets it. A number the operator types therefore
    // stands until one of these entries changes or a reading of the folder ends.
    for (TextVariable* variable :
         {window_.person_var(), window_.study_part1_var(), window_.study_part2_var(),
          window_.study_part3_var(), window_.study_part4_var(), window_.skin_type_var()}) {
        QObject::connect(variable, &TextVariable::changed, this, [this] { person_changed(); });
    }
    for (TextVariable* variable :
         {window_.study_part1_var(), window_.study_part2_var(), window_.study_part3_var(),
          window_.study_part4_var(), window_.operator_var()}) {
        QObject::connect(variable, &TextVariable::changed, this, [this] { show_quiet_warnings(); });
    }
    // Nothing has signalled a change yet, so the values the entries start with are judged here.
    show_quiet_warnings();
}

StudyMeasuring::~StudyMeasuring() = default;

void StudyMeasuring::build() {
    QWidget* column = window_.right_frame();
    // The column has to be laid out by a box layout, because the drop-down's place in it is given
    // by index.
    auto* layout = qobject_cast<QBoxLayout*>(column->layout());
    const QFont bold = window_.person_label()->font();

    // Above the person type, the label beside its drop-down, in the place of the person type's
    // label while a study is chosen: a laptop's screen has no room for one more row in the column.
    // The person type keeps its name for assistive technology.
    planned_frame_ = new QFrame(column);
    planned_frame_->setObjectName(QStringLiteral("planned_person_frame"));
    auto* planned_row = new QHBoxLayout(planned_frame_);
    planned_row->setContentsMargins(0, 0, 0, 0);
    planned_label_ = new QLabel(tr("Person:"), planned_frame_);
    planned_label_->setObjectName(QStringLiteral("planned_person_label"));
    planned_label_->setFont(bold);
    planned_dropdown_ = new QComboBox(planned_frame_);
    planned_dropdown_->setObjectName(QStringLiteral("planned_person_dropdown"));
    planned_dropdown_->setFont(bold);
    planned_dropdown_->setAccessibleName(tr("Person"));
    // Typed into, it offers the persons whose text holds what was typed; it adds none of its own.
    planned_dropdown_->setEditable(true);
    planned_dropdown_->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box brings its own completer, so these settings have to follow
    // setEditable(true).
    planned_dropdown_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    planned_dropdown_->completer()->setFilterMode(Qt::MatchContains);
    planned_dropdown_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    planned_dropdown_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    planned_label_->setBuddy(planned_dropdown_);
    planned_row->addWidget(planned_label_);
    planned_row->addWidget(planned_dropdown_);
    // Between the spaces of the label it stands in for.
    layout->insertWidget(layout->indexOf(window_.person_label()), planned_frame_, 0,
                         Qt::AlignHCenter);
    QObject::connect(planned_dropdown_, &QComboBox::currentIndexChanged, this,
                     [this](int index) { choose_planned_person(index); });

    // Over the table, which gives it its room: which study the tests go to, and the way out of it.
    study_frame_ = new QFrame(&window_);
    study_frame_->setObjectName(QStringLiteral("study_frame"));
    auto* row = new QHBoxLayout(study_frame_);
    row->setContentsMargins(10, 2, 10, 2);
    study_label_ = new QLabel(study_frame_);
    study_label_->setObjectName(QStringLiteral("study_label"));
    // A folder's name may hold characters that look like markup; as plain text they are shown as
    // they are.
    study_label_->setTextFormat(Qt::PlainText);
    leave_button_ = new QPushButton(tr("Leave Study"), study_frame_);
    leave_button_->setObjectName(QStringLiteral("leave_study_button"));
    row->addWidget(study_label_);
    row->addWidget(leave_button_);
    row->addStretch(1);
    QObject::connect(leave_button_, &QPushButton::clicked, this, [this] { leave(); });

    // Over the table, which gives them their room, as it does the reconnection line.
    QBoxLayout* lines = window_.warning_lines();
    lines->addWidget(study_frame_);
    plan_warning_ = new WarningLine(QStringLiteral("plan_warning"), &window_);
    study_id_warning_ = new WarningLine(QStringLiteral("study_id_warning"), &window_);
    operator_warning_ = new WarningLine(QStringLiteral("operator_warning"), &window_);
    for (WarningLine* line : {plan_warning_, study_id_warning_, operator_warning_}) {
        line->setContentsMargins(10, 0, 10, 0);
        lines->addWidget(line);
    }

    // Both stay hidden until measure_for() shows them.
    planned_frame_->setVisible(false);
    study_frame_->setVisible(false);
}

void StudyMeasuring::choose() {
    const auto folder = dialogs_->ask_open_folder(tr("Measure for Study"), places_.last_folder());
    // A cancelled dialog leaves a study chosen earlier as it is, with its plan and tests.
    if (folder) {
        measure_for(*folder);
    }
}

// Also moves straight from one study to another. What was known of the earlier folder is dropped
// before the drop-down is refilled, which empties it, and before the new reading starts. Until
// that reading is done read_ is false, so no number is proposed and a save goes on without a
// question about repeated tests.
void StudyMeasuring::measure_for(const QString& folder) {
    folder_ = QFileInfo(folder).absoluteFilePath();
    plan_.reset();
    plan_refused_.clear();
    tests_.clear();
    read_ = false;
    const QString shown = QDir::toNativeSeparators(folder_);
    // The folder's name, which tells one study from another; the whole path where it is asked for.
    study_label_->setText(tr("Study: %1").arg(QDir(folder_).dirName()));
    study_label_->setToolTip(shown);
    study_label_->setAccessibleName(tr("Study: %1").arg(shown));
    fill_planned_persons();
    planned_frame_->setVisible(true);
    window_.person_label()->setVisible(false);
    study_frame_->setVisible(true);
    // The person as the entries hold them now is the one the next test is for.
    propose_when_read_ = true;
    read_folder();
    show_standing();
}

// The entries and the test number keep what they hold. The drop-down is hidden with its items
// still in it, and measure_for() fills it anew for the next study. show_standing() comes last,
// once the plan and its refusal are gone, so that the line's text becomes empty.
void StudyMeasuring::leave() {
    loader_.reset();
    folder_.clear();
    plan_.reset();
    plan_refused_.clear();
    tests_.clear();
    read_ = false;
    planned_frame_->setVisible(false);
    window_.person_label()->setVisible(true);
    study_frame_->setVisible(false);
    show_standing();
}

// Serves the first reading and the one after each save into the study. On a second reading tests_,
// plan_ and read_ keep their earlier values until the callbacks replace them, so
// ask_before_saving() can still compare with the tests known so far.
void StudyMeasuring::read_folder() {
    reading_.clear();
    loader_ = std::make_unique<StudyLoader>(
        poster_, *work_, folder_,
        StudyLoader::Callbacks{
            .listed = [](std::size_t) {},
            .read =
                [this](std::vector<StudyFile> files) {
                    // Files arrive in groups and are gathered over the calls; one that holds no
                    // test is passed over.
                    for (StudyFile& file : files) {
                        if (file.test) {
                            reading_.push_back(std::move(*file.test));
                        }
                    }
                },
            .done =
                [this] {
                    // The list is replaced whole at the end, so tests_ does not hold half a
                    // folder.
                    tests_ = std::move(reading_);
                    reading_.clear();
                    read_ = true;
                    loader_.reset();
                    if (propose_when_read_) {
                        propose_when_read_ = false;
                        propose();
                    }
                },
            .failed =
                [this](const QString& problem) {
                    loader_.reset();
                    // Shares the plan's field, which show_standing() puts before the plan's own
                    // text. read_ is left alone: after a failed first reading it is still false,
                    // and saves go on unasked.
                    plan_refused_ = tr("The study folder cannot be read: %1.").arg(problem);
                    show_standing();
                },
            .plan =
                [this](StudyPlanFile file) {
                    using Outcome = FileContents::Outcome;
                    if (file.outcome == Outcome::read && file.read.plan) {
                        take_plan(&*file.read.plan, {});
                    } else if (file.outcome == Outcome::read) {
                        // The file was read but gave no plan, so its problem is put into words for
                        // the operator.
                        take_plan(nullptr, plan_problem_text(file.read.problem));
                    } else if (file.outcome == Outcome::too_large) {
                        take_plan(nullptr,
                                  plan_problem_text({.kind = PlanProblem::Kind::too_large}));
                    } else if (file.outcome == Outcome::failed) {
                        take_plan(nullptr, file.reason);
                    } else if (file.outcome != Outcome::stopped) {
                        // What remains, apart from a stopped reading, counts as a study without a
                        // plan: the old one is dropped and no refusal is shown. A stopped reading
                        // says nothing about the plan, so plan_ stays as it was.
                        take_plan(nullptr, {});
                    }
                },
        });
}

// plan may be null, for no usable plan, and is copied, so it need not outlive the call. An empty
// refused clears an earlier refusal.
void StudyMeasuring::take_plan(const StudyPlan* plan, const QString& refused) {
    // The plans are compared only when both exist: with one missing, the first test is already
    // true. An equal plan, as when the folder is read again after a save, leaves the drop-down
    // alone, and with it the person the operator chose there.
    const bool changed = (plan == nullptr) != !plan_ || (plan && *plan != *plan_);
    plan_ = plan ? std::optional(*plan) : std::nullopt;
    plan_refused_ =
        refused.isEmpty() ? QString() : tr("The study plan cannot be used: %1").arg(refused);
    if (changed) {
        fill_planned_persons();
    }
    show_standing();
}

void StudyMeasuring::fill_planned_persons() {
    // Adding items to an empty combo box selects the first, which would signal a choice and write
    // that person into the entries. The flag makes choose_planned_person() ignore the signals sent
    // while the list is rebuilt.
    filling_ = true;
    planned_dropdown_->clear();
    if (plan_) {
        planned_dropdown_->addItems(planned_person_texts(*plan_));
    }
    // No one is chosen until the operator chooses: the entries may hold someone else.
    planned_dropdown_->setCurrentIndex(-1);
    planned_dropdown_->setEditText({});
    filling_ = false;
}

// The row is used as an index into plan_->persons, so the drop-down has to list the persons in the
// plan's order. An index of -1, meaning no choice, changes nothing.
void StudyMeasuring::choose_planned_person(int index) {
    if (filling_ || !plan_ || index < 0 ||
        static_cast<std::size_t>(index) >= plan_->persons.size()) {
        return;
    }
    const PlannedPerson& person = plan_->persons[static_cast<std::size_t>(index)];
    // Each set_value() may signal a change. Without the flag the first would propose a number for
    // the new person type with the previous person's study ID; with it, person_changed() runs
    // once, after the fifth value.
    filling_ = true;
    window_.person_var()->set_value(person.person_type);
    window_.study_part1_var()->set_value(person.study_id_parts[0]);
    window_.study_part2_var()->set_value(person.study_id_parts[1]);
    window_.study_part3_var()->set_value(person.study_id_parts[2]);
    window_.study_part4_var()->set_value(person.study_id_parts[3]);
    filling_ = false;
    person_changed();
}

void StudyMeasuring::person_changed() {
    // The entries are filled one by one from the drop-down: the person is whole after the last.
    if (filling_ || !in_study()) {
        return;
    }
    propose();
    show_standing();
}

// Overwrites the test number with the one that follows from the tests read and the current person,
// study ID and skin type.
void StudyMeasuring::propose() {
    if (!in_study()) {
        return;
    }
    // Tests missing or being read again cannot give a number yet. The wish is noted and the done
    // callback proposes then, from the entries as they stand at that moment, so several changes
    // during one reading lead to one proposal.
    if (!read_ || loader_) {
        propose_when_read_ = true;
        return;
    }
    window_.test_number_var()->set_value(
        QString::number(proposed_test_number(tests_, person_type(), study_id(), skin_type())));
}

// A refusal goes first, even when a plan from an earlier reading is still held. With no study, or
// a study that has no plan and no refusal, the text is empty, which clears what was said before.
void StudyMeasuring::show_standing() {
    QString text;
    if (in_study() && !plan_refused_.isEmpty()) {
        text = plan_refused_;
    } else if (in_study() && plan_) {
        text = plan_standing_text(plan_standing(*plan_, person_type(), study_id()), person_type(),
                                  study_id());
    }
    plan_warning_->set_text(text);
}

// Runs with or without a study. Both texts start empty, so a warning that no longer applies is
// removed from its line.
void StudyMeasuring::show_quiet_warnings() {
    QString study_id_text;
    QString operator_text;
    const auto warnings =
        quiet_warnings({window_.study_part1_var()->value(), window_.study_part2_var()->value(),
                        window_.study_part3_var()->value(), window_.study_part4_var()->value()},
                       window_.operator_var()->value());
    for (const QuietWarning warning : warnings) {
        (warning == QuietWarning::placeholder_study_id ? study_id_text : operator_text) =
            quiet_warning_text(warning);
    }
    study_id_warning_->set_text(study_id_text);
    operator_warning_->set_text(operator_text);
}

// True lets the save go on. There is a question only when the tests have been read and one of them
// already has this person, study ID, skin type and typed number.
bool StudyMeasuring::ask_before_saving() {
    if (!in_study() || !read_) {
        return true;
    }
    const QString typed = window_.test_number_var()->value();
    const auto saved = saved_test_file(tests_, person_type(), study_id(), skin_type(), typed);
    if (!saved) {
        return true;
    }
    const int proposed = proposed_test_number(tests_, person_type(), study_id(), skin_type());
    const RepeatedTestQuestion question =
        repeated_test_question(skin_type(), typed, proposed, *saved);
    switch (dialogs_->ask_choice(tr("Save Data"), question.text, question.save_as_proposed,
                                 question.save_as_typed, question.cancel)) {
        case Dialogs::Choice::first:
            // The number changes before the save continues, so the caller has to read the
            // selections after this returns, or the proposed file name would still carry the
            // number typed.
            window_.test_number_var()->set_value(QString::number(proposed));
            return true;
        case Dialogs::Choice::second:
            return true;
        case Dialogs::Choice::cancel:
            break;
    }
    return false;
}

// A file saved elsewhere does not change the study's tests and starts no reading.
void StudyMeasuring::saved(const QString& path) {
    if (!in_study()) {
        return;
    }
    const QString saved_folder = QFileInfo(path).absolutePath();
    // Its tests are those in it and in its subfolders one level down.
    const bool inside =
        saved_folder == folder_ || QFileInfo(saved_folder).absolutePath() == folder_;
    if (inside) {
        propose_when_read_ = true;
        read_folder();
    }
}

QString StudyMeasuring::person_type() const {
    return window_.person_var()->value();
}

QString StudyMeasuring::study_id() const {
    // Parts 01, 02, 003 and 4 give 01-02-003-4. An empty part keeps its hyphens, so IDs that lack
    // different parts stay distinct.
    return QStringList{window_.study_part1_var()->value(), window_.study_part2_var()->value(),
                       window_.study_part3_var()->value(), window_.study_part4_var()->value()}
        .join(QLatin1Char('-'));
}

QString StudyMeasuring::skin_type() const {
    return window_.skin_type_var()->value();
}
