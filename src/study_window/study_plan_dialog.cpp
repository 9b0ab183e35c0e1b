/*
 * Edits a study plan in a table whose cells hold real controls. The constructor builds the table
 * and the buttons and fills a row per person with add_row(); from then on the controls are the
 * only store of the edits, and plan() reads them back. save() checks that plan and either shows
 * the problem or emits save_requested(); it neither writes a file nor closes the dialog. Whoever
 * does the writing reports through set_saving(), which holds back further saves. Whenever rows
 * come or go, name_rows() must run, as the controls' names carry the row number.
 */
#include "study_window/study_plan_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "export/file_name.h"
#include "ui/root_window.h"

StudyPlanDialog::StudyPlanDialog(const StudyPlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("study_plan_dialog"));
    setWindowTitle(tr("Edit Study Plan"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("&Persons of the study:"), this);
    heading->setObjectName(QStringLiteral("plan_persons_label"));
    layout->addWidget(heading);
    table_ = new QTableWidget(0, column_count, this);
    table_->setObjectName(QStringLiteral("plan_persons_table"));
    table_->setAccessibleName(tr("Persons of the study"));
    table_->setHorizontalHeaderLabels(
        {tr("Person Type"), tr("Study ID Part 1"), tr("Study ID Part 2"), tr("Study ID Part 3"),
         tr("Study ID Part 4"), tr("Lesional Tests"), tr("Non-Lesional Tests")});
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setStretchLastSection(false);
    heading->setBuddy(table_);
    layout->addWidget(table_, 1);

    // Each column as wide as its heading or its control, whichever is wider: a control of the
    // table sizes itself to nothing else.
    {
        // These three are only measured, never shown, and go at the end of the block. They are
        // filled and ranged as add_row() does it, so that their size hints fit the real ones.
        QComboBox types;
        for (const PersonType& type : person_types) {
            types.addItem(shown_person_type(type));
        }
        QLineEdit part;
        part.setText(QStringLiteral("0000000"));
        QSpinBox tests;
        tests.setRange(0, most_planned_tests);
        const int widths[] = {types.sizeHint().width(),
                              part.fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16,
                              tests.sizeHint().width()};
        for (int column = 0; column < column_count; ++column) {
            // Picks the width by the kind of control: column 0 takes the drop-down's, columns 1 to
            // 4 the entry's, columns 5 and 6 the count's.
            const int control = widths[column == person_type      ? 0
                                       : column <= study_id_part4 ? 1
                                                                  : 2] +
                                2;  // the grid line beside the cell
            table_->setColumnWidth(
                column, std::max(control, table_->horizontalHeader()->sectionSizeHint(column)));
        }
        table_->verticalHeader()->setDefaultSectionSize(
            std::max(
                {types.sizeHint().height(), part.sizeHint().height(), tests.sizeHint().height()}) +
            2);
    }
    auto* rows = new QHBoxLayout;
    add_ = new QPushButton(tr("&Add Person"), this);
    add_->setObjectName(QStringLiteral("add_person_button"));
    add_->setAccessibleName(tr("Add Person"));
    // A dialog's push buttons are auto-default unless told otherwise, and Enter in an entry could
    // then press this one and add a person.
    add_->setAutoDefault(false);
    connect(add_, &QPushButton::clicked, this, &StudyPlanDialog::add_person);
    rows->addWidget(add_);
    remove_ = new QPushButton(tr("&Remove Person"), this);
    remove_->setObjectName(QStringLiteral("remove_person_button"));
    remove_->setAccessibleName(tr("Remove Person"));
    remove_->setAutoDefault(false);
    connect(remove_, &QPushButton::clicked, this, &StudyPlanDialog::remove_person);
    rows->addWidget(remove_);
    rows->addStretch(1);
    layout->addLayout(rows);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("plan_problem_label"));
    problem_->setAccessibleName(tr("Why the plan cannot be saved"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->setVisible(false);
    layout->addWidget(problem_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("plan_buttons"));
    save_ = buttons->addButton(QDialogButtonBox::Save);
    save_->setObjectName(QStringLiteral("save_plan_button"));
    save_->setAccessibleName(tr("Save the study plan"));
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_->setObjectName(QStringLiteral("cancel_plan_button"));
    cancel_->setAccessibleName(tr("Cancel editing the study plan"));
    layout->addWidget(buttons);
    // Goes to save() and not to accept(): the dialog stays open after the click.
    connect(save_, &QPushButton::clicked, this, &StudyPlanDialog::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { enable_buttons(); });

    for (const PlannedPerson& person : plan.persons) {
        add_row(person);
    }
    name_rows();
    enable_buttons();
    // Wide enough that all columns show without scrolling sideways: the row header, both frame
    // edges, a vertical scroll bar and the columns as set above.
    int width = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth() +
                table_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < column_count; ++column) {
        width += table_->columnWidth(column);
    }
    table_->setMinimumWidth(width);
    fit_to_screen(this, QSize(width + 24, 480));
}

QComboBox* StudyPlanDialog::person_type_box(int row) const {
    return qobject_cast<QComboBox*>(table_->cellWidget(row, person_type));
}

// Counts parts from 1: part 3 is column study_id_part1 + 2, which relies on the four part columns
// standing together in Column.
QLineEdit* StudyPlanDialog::study_id_entry(int row, int part) const {
    return part >= 1 && part <= 4
               ? qobject_cast<QLineEdit*>(table_->cellWidget(row, study_id_part1 + part - 1))
               : nullptr;
}

QSpinBox* StudyPlanDialog::tests_box(int row, bool lesional) const {
    return qobject_cast<QSpinBox*>(
        table_->cellWidget(row, lesional ? lesional_tests : non_lesional_tests));
}

// Appends a row and gives its controls to the table, which deletes them with the row. The controls
// are left unnamed: the caller runs name_rows() afterwards.
void StudyPlanDialog::add_row(const PlannedPerson& person) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* types = new QComboBox;
    for (const PersonType& type : person_types) {
        // The shown text is translated while the item's data is the plain name; plan() reads the
        // data, so the window's language does not reach the plan.
        types->addItem(shown_person_type(type), QString::fromLatin1(type.name));
    }
    // findData() gives -1 for a type the list does not have; the first one is selected then.
    types->setCurrentIndex(std::max(0, types->findData(person.person_type)));
    types->installEventFilter(this);
    table_->setCellWidget(row, person_type, types);
    for (int part = 0; part < 4; ++part) {
        auto* entry = new QLineEdit(person.study_id_parts[std::size_t(part)]);
        table_->setCellWidget(row, study_id_part1 + part, entry);
    }
    for (const bool lesional : {true, false}) {
        auto* tests = new QSpinBox;
        // The range has to come first, since setValue() cuts the value to the range in force, 0 to
        // 99 by default.
        tests->setRange(0, most_planned_tests);
        tests->setValue(lesional ? person.lesional_tests : person.non_lesional_tests);
        tests->installEventFilter(this);
        table_->setCellWidget(row, lesional ? lesional_tests : non_lesional_tests, tests);
    }
}

bool StudyPlanDialog::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the table past a drop-down or a count it does not edit: a planned count
    // is never changed by scrolling over it.
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Wheel && control && !control->hasFocus()) {
        QApplication::sendEvent(table_->viewport(), event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Rows count from 0 and persons from 1. After the second of three is removed, the controls named
// with 3 are renamed to 2. Every row must have all its controls by now, since each is looked up
// and used directly.
void StudyPlanDialog::name_rows() {
    for (int row = 0; row < table_->rowCount(); ++row) {
        const int person = row + 1;
        QComboBox* types = person_type_box(row);
        types->setObjectName(QStringLiteral("plan_person_type_%1").arg(person));
        types->setAccessibleName(tr("Person type of person %1").arg(person));
        for (int part = 1; part <= 4; ++part) {
            QLineEdit* entry = study_id_entry(row, part);
            entry->setObjectName(QStringLiteral("plan_study_id_part%1_%2").arg(part).arg(person));
            entry->setAccessibleName(tr("Study ID part %1 of person %2").arg(part).arg(person));
        }
        QSpinBox* lesional = tests_box(row, true);
        lesional->setObjectName(QStringLiteral("plan_lesional_tests_%1").arg(person));
        lesional->setAccessibleName(tr("Lesional tests of person %1").arg(person));
        QSpinBox* non_lesional = tests_box(row, false);
        non_lesional->setObjectName(QStringLiteral("plan_non_lesional_tests_%1").arg(person));
        non_lesional->setAccessibleName(tr("Non-lesional tests of person %1").arg(person));
    }
}

// Taken from the controls at each call, so that it holds what was typed up to now, unchecked;
// save() does the checking.
StudyPlan StudyPlanDialog::plan() const {
    StudyPlan plan;
    for (int row = 0; row < table_->rowCount(); ++row) {
        PlannedPerson person;
        person.person_type = person_type_box(row)->currentData().toString();
        for (int part = 1; part <= 4; ++part) {
            person.study_id_parts[std::size_t(part - 1)] = study_id_entry(row, part)->text();
        }
        person.lesional_tests = tests_box(row, true)->value();
        person.non_lesional_tests = tests_box(row, false)->value();
        plan.persons.push_back(std::move(person));
    }
    return plan;
}

// Copies from the last row, not the current one. The study ID stays empty, since a person is
// planned once; with no row yet, the first person type and zero tests are used.
void StudyPlanDialog::add_person() {
    PlannedPerson person{QString::fromLatin1(person_types.front().name), {}, 0, 0};
    if (const int last = table_->rowCount() - 1; last >= 0) {
        person.person_type = person_type_box(last)->currentData().toString();
        person.lesional_tests = tests_box(last, true)->value();
        person.non_lesional_tests = tests_box(last, false)->value();
    }
    add_row(person);
    name_rows();
    const int row = table_->rowCount() - 1;
    // Also turns Remove on, through the table's currentCellChanged signal.
    table_->setCurrentCell(row, study_id_part1);
    table_->scrollToBottom();
    study_id_entry(row, 1)->setFocus();
    // The problem shown was about the plan before this change.
    tell({});
}

void StudyPlanDialog::remove_person() {
    const int row = table_->currentRow();
    if (row < 0 || row >= table_->rowCount()) {
        return;
    }
    table_->removeRow(row);
    name_rows();
    if (table_->rowCount() > 0) {
        // Selects the row that moved up into the gap, or the new last row: removing index 2 of
        // three gives min(2, 1) = 1.
        table_->setCurrentCell(std::min(row, table_->rowCount() - 1), person_type);
    }
    // Called here too because with no row left no cell is made current above, and Remove has to go
    // off.
    enable_buttons();
    tell({});
}

void StudyPlanDialog::save() {
    // The disabled button stops clicks, but save() is public and can be called directly.
    if (saving_) {
        return;
    }
    // One copy is both checked and emitted, so the plan handed on is exactly the one that passed.
    const StudyPlan shown = plan();
    if (const std::optional<PlanProblem> problem = plan_problem(shown)) {
        // The file's lines are the rows after its headings.
        const int row = static_cast<int>(problem->line) - 1;
        if (problem->kind == PlanProblem::Kind::person_twice) {
            tell(tr("Persons %1 and %2 are both %3: a person is planned once.")
                     .arg(static_cast<int>(problem->first_line) - 1)
                     .arg(row)
                     .arg(problem->piece));
        } else {
            tell(tr("Person %1 cannot be saved: %2.").arg(row).arg(plan_problem_text(*problem)));
        }
        if (row >= 1 && row <= table_->rowCount()) {
            table_->setCurrentCell(row - 1, study_id_part1);
            table_->scrollTo(table_->currentIndex());
        }
        return;
    }
    tell({});
    emit save_requested(shown);
}

void StudyPlanDialog::set_saving(bool saving) {
    saving_ = saving;
    enable_buttons();
}

void StudyPlanDialog::enable_buttons() {
    save_->setEnabled(!saving_);
    remove_->setEnabled(table_->currentRow() >= 0);
}

// An empty text hides the label, so that it takes no room in the layout.
void StudyPlanDialog::tell(const QString& problem) {
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
}
