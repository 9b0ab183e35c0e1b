/*
 * Shows one study folder in a window: a StudyLoader reads the folder, the window sorts what
 * arrives into tests and skipped files, and from the tests it derives a comparison, an answer,
 * repeatability figures and a plot. Batches land in take_in and the plan in take_plan; finish ends
 * the reading, whether done, failed or cancelled, and has compare_tests work everything out again.
 * Saving runs through begin_saving, a background job and saved, while the plan has a save path and
 * a flag of its own. The jobs work on copies and hold the window by a QPointer, checked once the
 * result is back.
 */
#include "study_window/study_window.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "files/regular_file.h"
#include "files/whole_file.h"
#include "report/report_pdf.h"
#include "report/study_report.h"
#include "study/answer_csv.h"
#include "study/overview_csv.h"
#include "study/repeatability.h"
#include "study/repeatability_model.h"
#include "study/study_answer.h"
#include "study/study_answer_model.h"
#include "study/study_comparison.h"
#include "study/study_comparison_model.h"
#include "study/study_plan_csv.h"
#include "study/study_plan_model.h"
#include "study/study_plot_data.h"
#include "study/study_tests_model.h"
#include "study_window/study_plan_dialog.h"
#include "study_window/study_plot.h"
#include "ui/dialogs.h"
#include "ui/plain_text.h"
#include "ui/row_copying.h"

namespace {

// The object name is set apart from the translated text, so the label can be found by the same
// name in any language.
QLabel* heading_label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A pane of the splitter: its heading above what it holds.
QVBoxLayout* pane(QSplitter* splitter, const QString& name) {
    auto* widget = new QWidget(splitter);
    widget->setObjectName(name);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    splitter->addWidget(widget);
    return layout;
}

// The File column's names shortened in their middle, as the table shows them; sorting, copying
// and the tooltip keep the whole name.
class FileNameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the drawn text goes through here; the model's value stays as it is. fit_columns calls
    // this as well, so the column is measured by the shortened name.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return shown_file_name(QStyledItemDelegate::displayText(value, locale));
    }
};

// Each column as wide as its heading and its widest text as shown. The texts are measured, not
// laid out as the view would lay out each cell: a study of hundreds of tests is fitted within a
// pass.
void fit_columns(QTableView* view) {
    const QAbstractItemModel* model = view->model();
    const QFontMetrics metrics = view->fontMetrics();
    // The room beside a text: the style's focus margin plus one pixel on both sides, and 8 pixels
    // more. With a focus margin of 2 that is 2 * (2 + 1) + 8 = 14, so a text 90 pixels wide asks
    // for a column of 104.
    const int margin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    for (int column = 0; column < model->columnCount(); ++column) {
        // A column's own delegate goes before the view's, as it does in drawing: the File column
        // has one. Should the delegate not be a QStyledItemDelegate, the cast gives null and the
        // plain value is measured instead.
        const auto* delegate = qobject_cast<const QStyledItemDelegate*>(
            view->itemDelegateForColumn(column) ? view->itemDelegateForColumn(column)
                                                : view->itemDelegate());
        // Starting from the heading's width keeps the heading whole in a table with no rows, where
        // the loop below never runs.
        int widest = view->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QVariant value = model->index(row, column).data();
            const QString shown =
                delegate ? delegate->displayText(value, view->locale()) : value.toString();
            widest = std::max(widest, metrics.horizontalAdvance(shown) + margin);
        }
        view->setColumnWidth(column, widest);
    }
}

// The tests as sorted, a file's path in its tooltip as the characters it holds: a name is outside
// text, and a tooltip would draw "<b>x</b>.csv" as bold.
class SortedTests : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Changes the tooltip role alone, so sorting, display and copying get the source's values
    // untouched. A null tooltip is passed on as null rather than turned into an empty text.
    QVariant data(const QModelIndex& index, int role) const override {
        QVariant value = QSortFilterProxyModel::data(index, role);
        if (role == Qt::ToolTipRole && !value.isNull()) {
            return plain_tooltip(value.toString());
        }
        return value;
    }
};

}  // namespace

// Builds from the inside out: models, then the menu and the widgets that show them, then a first
// comparison over no tests, and the loader last. The order counts, since compare_tests fills the
// views and the plot, and the loader's callbacks write to the progress bar, the status line and
// the models.
StudyWindow::StudyWindow(const QString& folder, EventLoop::Poster poster,
                         std::shared_ptr<BackgroundWork> work)
    : folder_(folder),
      poster_(poster),
      work_(std::move(work)),
      tests_model_(new StudyTestsModel(this)),
      sorted_tests_(new SortedTests(this)),
      comparison_model_(new StudyComparisonModel(this)),
      answer_model_(new StudyAnswerModel(this)),
      repeatability_model_(new RepeatabilityModel(this)),
      skipped_model_(new QStringListModel(this)),
      plan_model_(new StudyPlanModel(this)) {
    setObjectName(QStringLiteral("study_window"));
    // The window deletes itself when closed, so it has to be made with new, and a job that
    // outlasts it may find it gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Study: %1").arg(QFileInfo(folder).fileName()));
    setWindowFilePath(folder);
    sorted_tests_->setSourceModel(tests_model_);
    // Rows are ordered by the model's sort role instead of the displayed text. Where that role
    // gives text, case is ignored: "a.csv" comes before "B.csv", which a plain character
    // comparison would put the other way round.
    sorted_tests_->setSortRole(StudyTestsModel::sort_role);
    sorted_tests_->setSortCaseSensitivity(Qt::CaseInsensitive);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    build_menu_bar(layout);
    auto* reading_row = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress_bar"));
    progress_->setAccessibleName(tr("Reading the folder"));
    // A range from 0 to 0 makes the bar show that it is busy without a share done; the number of
    // files is not known until the loader has listed the folder.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    reading_row->addWidget(progress_, 1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel_button"));
    cancel_->setAccessibleName(tr("Cancel reading the folder"));
    connect(cancel_, &QPushButton::clicked, this, &StudyWindow::cancel);
    reading_row->addWidget(cancel_);
    layout->addLayout(reading_row);
    status_ = new QLabel(tr("Reading the folder\u2026"), this);
    status_->setObjectName(QStringLiteral("status_label"));
    status_->setAccessibleName(tr("Study status"));
    // The status line takes in paths and problem texts. As plain text, a folder whose name looks
    // like markup is shown by its characters.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("study_splitter"));
    splitter->setChildrenCollapsible(false);
    QVBoxLayout* tests_pane = pane(splitter, QStringLiteral("tests_pane"));
    tests_view_ = make_table(QStringLiteral("tests_table"), tr("Study tests"), tests_pane);
    tests_view_->setModel(sorted_tests_);
    tests_view_->setItemDelegateForColumn(StudyTestsModel::file, new FileNameDelegate(tests_view_));
    tests_view_->setSortingEnabled(true);
    tests_view_->sortByColumn(StudyTestsModel::file, Qt::AscendingOrder);
    offer_row_copying(tests_view_);
    connect(tests_view_, &QTableView::activated, this, &StudyWindow::open_test);

    auto* lower = comparison_splitter_ = new QSplitter(Qt::Horizontal, splitter);
    lower->setObjectName(QStringLiteral("comparison_splitter"));
    lower->setChildrenCollapsible(false);
    // Once the operator has moved the divide, it stays where they put it.
    connect(lower, &QSplitter::splitterMoved, this, [this] { comparison_sized_by_hand_ = true; });
    splitter->addWidget(lower);
    // The comparison, the answer and the repeatability in tabs: each of them as wide as its
    // figures, beside the plot they are read with.
    figures_tabs_ = new QTabWidget(lower);
    figures_tabs_->setObjectName(QStringLiteral("figures_tabs"));
    figures_tabs_->setAccessibleName(tr("Study figures"));
    figures_tabs_->setDocumentMode(true);
    lower->addWidget(figures_tabs_);
    // Makes a page with a headed table and adds it as a tab. Putting the table into the page's
    // layout also makes it the page's child, and fit_comparison relies on this when it searches
    // the current page for its table.
    const auto tab = [this](const QString& name, const QString& heading,
                            QAbstractItemModel* model) {
        auto* page = new QWidget(figures_tabs_);
        page->setObjectName(name + QStringLiteral("_page"));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 3, 0, 0);
        layout->setSpacing(3);
        QTableView* view = make_table(name, heading, layout);
        view->setModel(model);
        offer_row_copying(view);
        figures_tabs_->addTab(page, heading);
        return view;
    };
    comparison_view_ =
        tab(QStringLiteral("comparison_table"), tr("Study comparison"), comparison_model_);
    answer_view_ = tab(QStringLiteral("answer_table"), tr("Study answer"), answer_model_);
    repeatability_view_ =
        tab(QStringLiteral("repeatability_table"), tr("Repeatability"), repeatability_model_);
    // The tables differ in width, so the divide is set anew for the one that has come into view.
    connect(figures_tabs_, &QTabWidget::currentChanged, this, [this] { fit_comparison(); });
    QVBoxLayout* plot_pane = pane(lower, QStringLiteral("plot_pane"));
    auto* plot_heading = new QHBoxLayout;
    plot_heading->addWidget(heading_label(QStringLiteral("plot_label"), tr("Study plot"), this));
    plot_heading->addStretch(1);
    plot_view_ = new QComboBox(this);
    plot_view_->setObjectName(QStringLiteral("plot_view_choice"));
    plot_view_->setAccessibleName(tr("What the plot shows"));
    plot_view_->addItem(tr("Each test"));
    plot_view_->addItem(tr("Across persons"));
    plot_heading->addWidget(plot_view_);
    plot_pane->addLayout(plot_heading);
    plot_ = new StudyPlot(this);
    plot_pane->addWidget(plot_, 1);
    // The index stands for the order of the two addItem calls above. Whatever is not 1, the -1 of
    // an empty choice included, shows each test.
    connect(plot_view_, &QComboBox::currentIndexChanged, this, [this](int index) {
        plot_->set_view(index == 1 ? StudyPlot::View::across_persons : StudyPlot::View::each_test);
    });
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);

    QVBoxLayout* skipped_pane = pane(splitter, QStringLiteral("skipped_pane"));
    auto* skipped_label = heading_label(QStringLiteral("skipped_label"), tr("Skipped files"), this);
    skipped_pane->addWidget(skipped_label);
    skipped_view_ = new QListView(this);
    skipped_view_->setObjectName(QStringLiteral("skipped_list"));
    skipped_view_->setAccessibleName(tr("Skipped files"));
    skipped_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    skipped_view_->setModel(skipped_model_);
    skipped_view_->setUniformItemSizes(true);
    skipped_label->setBuddy(skipped_view_);
    skipped_pane->addWidget(skipped_view_, 1);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 4);
    splitter->setStretchFactor(2, 1);
    layout->addWidget(splitter, 1);
    // Copy needs a table to work on before any has had the focus: copy_rows dereferences this
    // pointer without a check.
    last_table_ = tests_view_;

    fit_to_screen(this, QSize(1280, 860));
    // What is shown already when the first results come: none is drawn with no plot.
    compare_tests();

    // Made after all the widgets, which its callbacks use. From here until finish resets it, a
    // loader held means that the folder is still being read.
    loader_ = std::make_unique<StudyLoader>(
        poster_, *work_, folder_,
        StudyLoader::Callbacks{
            .listed =
                [this](std::size_t files) {
                    files_ = files;
                    // At least 1, because an empty folder would otherwise give the range 0 to 0
                    // and bring back the busy bar.
                    progress_->setRange(0, static_cast<int>(std::max<std::size_t>(files, 1)));
                    progress_->setValue(0);
                },
            .read = [this](std::vector<StudyFile> files) { take_in(std::move(files)); },
            .done = [this] { finish(tr("%Ln file(s) read.", nullptr, static_cast<int>(read_))); },
            .failed =
                [this](const QString& problem) {
                    finish(tr("The folder cannot be read: %1.").arg(problem));
                },
            .plan = [this](StudyPlanFile file) { take_plan(std::move(file)); },
        });
}

StudyWindow::~StudyWindow() = default;

// Makes a read-only table that selects whole rows, with its heading above it in the given layout.
// Both start as children of the window and move to the widget that the layout belongs to. The
// caller sets the model, and fit_columns the widths.
QTableView* StudyWindow::make_table(const QString& name, const QString& heading,
                                    QBoxLayout* layout) {
    QLabel* label = heading_label(name + QStringLiteral("_label"), heading, this);
    layout->addWidget(label);
    auto* view = new QTableView(this);
    view->setObjectName(name);
    view->setAccessibleName(heading);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setWordWrap(false);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    // Each column as wide as its heading and figures: the table scrolls rather than cut one.
    view->horizontalHeader()->setStretchLastSection(false);
    // Ties the heading to the table it names: a shortcut in the label's text would move the focus
    // there.
    label->setBuddy(view);
    layout->addWidget(view, 1);
    // Remembers the table that last had the focus, for copy_rows. Opening a menu can take the
    // focus away, and a table that loses it stays remembered until another table gains it. With
    // the view as the connection's context, the connection ends with the view.
    connect(qApp, &QApplication::focusChanged, view, [this, view](QWidget*, QWidget* now) {
        if (now == view) {
            last_table_ = view;
        }
    });
    return view;
}

void StudyWindow::build_menu_bar(QBoxLayout* layout) {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menu_bar"));
    // Set as the layout's menu bar, it lies across the top, outside the layout's margins, and
    // takes no row of its own.
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    save_overview_ = file->addAction(tr("Save &Overview\u2026"));
    save_overview_->setObjectName(QStringLiteral("save_overview_action"));
    save_overview_->setShortcut(QKeySequence::Save);
    save_overview_->setEnabled(false);
    connect(save_overview_, &QAction::triggered, this, &StudyWindow::save_overview);
    save_answer_ = file->addAction(tr("Save &Answer\u2026"));
    save_answer_->setObjectName(QStringLiteral("save_answer_action"));
    save_answer_->setEnabled(false);
    connect(save_answer_, &QAction::triggered, this, &StudyWindow::save_answer);
    export_report_ = file->addAction(tr("Export Study &Report\u2026"));
    export_report_->setObjectName(QStringLiteral("export_study_report_action"));
    export_report_->setEnabled(false);
    connect(export_report_, &QAction::triggered, this, &StudyWindow::export_report);
    file->addSeparator();
    add_close_action(file);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("edit_menu"));
    copy_ = edit->addAction(tr("&Copy"));
    copy_->setObjectName(QStringLiteral("copy_action"));
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QAction::triggered, this, &StudyWindow::copy_rows);
    edit->addSeparator();
    edit_plan_ = edit->addAction(tr("Edit Study &Plan\u2026"));
    edit_plan_->setObjectName(QStringLiteral("edit_study_plan_action"));
    edit_plan_->setEnabled(false);
    connect(edit_plan_, &QAction::triggered, this, &StudyWindow::edit_plan);
}

// Takes one batch from the loader and sorts each file into the tests or the skipped list. The
// figures are left alone here: they are worked out once, in finish, rather than for each batch.
void StudyWindow::take_in(std::vector<StudyFile> files) {
    std::vector<StudyTest> tests;
    QStringList skipped = skipped_model_->stringList();
    const qsizetype skipped_before = skipped.size();
    for (StudyFile& file : files) {
        // Counts each file, skipped ones too, so the bar can reach its end: with 10 files listed
        // and 2 of them skipped, read_ still comes to 10.
        ++read_;
        if (file.test) {
            // The plan lies among the tests but is none, so it gets a line of its own in place of
            // a skip reason. The text follows plan_state_ as it stands now; if the plan's outcome
            // comes later, take_plan replaces the line.
            tests.push_back(std::move(*file.test));
        } else if (file.name == study_plan_file_name) {
            skipped << plan_file_text();
        } else {
            skipped << tr("%1: %2").arg(file.name, file.skipped_reason);
        }
    }
    tests_model_->add(std::move(tests));
    // Setting the list resets the model, which costs the view its selection, so a batch without
    // skipped files leaves it alone.
    if (skipped.size() != skipped_before) {
        skipped_model_->setStringList(skipped);
    }
    progress_->setValue(static_cast<int>(read_));
    status_->setText(tr("Reading the folder: %1 of %2 files read.").arg(read_).arg(files_));
}

// The single end of reading, for success, failure and cancel alike. The tests read up to then are
// kept and compared, so a cancelled study still shows figures for its part of the files.
void StudyWindow::finish(const QString& status) {
    // Dropped first: compare_tests calls enable_saving, which keeps the actions off while the
    // folder is loading. After this, a second cancel finds no loader and does nothing.
    loader_.reset();
    read_at_ = QDateTime::currentDateTime();
    progress_->setVisible(false);
    cancel_->setVisible(false);
    status_->setText(status);
    compare_tests();
}

void StudyWindow::cancel() {
    if (!loader_) {
        return;
    }
    finish(tr("Reading stopped: %1 of %2 files read.").arg(read_).arg(files_));
}

// Works out every figure afresh from the tests in the model. The standings and rows are computed
// once and shared by the answer, the repeatability, the plot and the comparison, so all of them
// speak of the same tests. An empty study goes the same way, as the constructor's call shows.
void StudyWindow::compare_tests() {
    const std::vector<TestStanding> standings = standings_of(tests_model_->tests());
    std::vector<ComparisonRow> rows = compare(tests_model_->tests(), standings);
    answer_model_->set_rows(study_answer(rows));
    repeatability_model_->set_rows(repeatability(rows));
    plot_->set_data(plot_data(tests_model_->tests(), standings), across_persons(rows));
    // The rows are moved away here, so this has to stay after the answer, the repeatability and
    // the plot, which read them.
    comparison_model_->set_rows(std::move(rows));
    // Needed before show_plan_rows below, which reads the standings back from the model.
    tests_model_->set_standings(standings);
    enable_saving();
    for (QTableView* view : {tests_view_, comparison_view_, answer_view_, repeatability_view_}) {
        fit_columns(view);
    }
    // Called last, since it ends in fit_comparison, which measures the columns just fitted.
    show_plan_rows();
}

// Sets the actions from the current flags. The three exports share saving_, so one of them runs at
// a time; the plan has saving_plan_, so it can be written while an export is under way.
void StudyWindow::enable_saving() {
    for (QAction* action : {save_overview_, save_answer_, export_report_}) {
        action->setEnabled(!is_loading() && !saving_);
    }
    // The plan can be edited when the folder has none or when it was read. A refused plan cannot:
    // editing would start without its contents, and saving would write over a file the operator
    // may still want to mend.
    edit_plan_->setEnabled(!is_loading() && !saving_plan_ &&
                           (plan_state_ == PlanState::absent || plan_state_ == PlanState::read));
}

// The plan's line in the skipped list, made from plan_state_ and plan_refused_. take_plan also
// searches the list for this exact text, so the same state has to give the same words each time.
QString StudyWindow::plan_file_text() const {
    if (plan_state_ == PlanState::refused) {
        return tr("%1: the study plan, refused: %2").arg(study_plan_file_name, plan_refused_);
    }
    // These words are translated in the "StudyFolder" context, not in this class's own, so both
    // the context and the text have to match the entry there.
    return tr("%1: %2").arg(study_plan_file_name,
                            QCoreApplication::translate("StudyFolder", "the study plan"));
}

// Turns the outcome of reading the plan file into plan_state_, with either the plan or the reason
// for its refusal. A stopped reading says nothing about the file, so the state then stays as it
// was.
void StudyWindow::take_plan(StudyPlanFile file) {
    using Outcome = FileContents::Outcome;
    // Taken before the state changes: it is the line take_in would have added under the old state,
    // and it is what the search below looks for.
    const QString listed = plan_file_text();
    switch (file.outcome) {
        case Outcome::stopped:
            return;
        case Outcome::absent:
            plan_state_ = PlanState::absent;
            break;
        case Outcome::read:
            // The file could be read, but its contents may still not make a plan; then the problem
            // found in them becomes the reason.
            if (file.read.plan) {
                plan_state_ = PlanState::read;
                plan_ = std::move(file.read.plan);
            } else {
                plan_state_ = PlanState::refused;
                plan_refused_ = plan_problem_text(file.read.problem);
            }
            break;
        case Outcome::too_large:
            plan_state_ = PlanState::refused;
            plan_refused_ = plan_problem_text({.kind = PlanProblem::Kind::too_large});
            break;
        case Outcome::link:
        case Outcome::not_regular:
        case Outcome::failed:
            plan_state_ = PlanState::refused;
            plan_refused_ = unread_file_reason({file.outcome, {}, file.reason});
            break;
    }
    // The plan's line among the skipped files says why it is refused, whichever came first.
    QStringList skipped = skipped_model_->stringList();
    // With the file listed before its outcome, the old text is found and replaced in place, so the
    // list keeps its order. With the outcome first, indexOf gives -1 and take_in adds the right
    // text later. An unchanged text is not set again, which spares a reset of the model.
    if (const qsizetype at = skipped.indexOf(listed); at >= 0 && listed != plan_file_text()) {
        skipped[at] = plan_file_text();
        skipped_model_->setStringList(skipped);
    }
    show_plan_rows();
    enable_saving();
}

// Adds the Plan tab the first time there is a plan to show, read or refused. Later calls return at
// once, as plan_view_ marks the tab as made; until then it is null, and users of it have to allow
// for that.
void StudyWindow::show_plan_tab() {
    if (plan_view_) {
        return;
    }
    auto* page = new QWidget(figures_tabs_);
    page->setObjectName(QStringLiteral("plan_table_page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 3, 0, 0);
    layout->setSpacing(3);
    plan_problem_ = new QLabel(page);
    plan_problem_->setObjectName(QStringLiteral("plan_problem_label"));
    plan_problem_->setAccessibleName(tr("Study plan problem"));
    // The reason for a refusal can speak of the file's contents, so it is shown by its characters,
    // never as markup.
    plan_problem_->setTextFormat(Qt::PlainText);
    plan_problem_->setWordWrap(true);
    plan_problem_->setVisible(false);
    layout->addWidget(plan_problem_);
    plan_view_ = make_table(QStringLiteral("plan_table"), tr("Study plan"), layout);
    plan_view_->setModel(plan_model_);
    offer_row_copying(plan_view_);
    figures_tabs_->addTab(page, tr("Plan"));
}

// Brings the Plan tab up to date with the plan, the tests and their standings, so it is called
// when any of these changes. Without a plan held, the table gets no rows and the label above it
// gives the reason for a refusal.
void StudyWindow::show_plan_rows() {
    if (plan_state_ == PlanState::read || plan_state_ == PlanState::refused) {
        show_plan_tab();
        plan_problem_->setText(plan_state_ == PlanState::refused
                                   ? tr("The study plan is refused: %1.").arg(plan_refused_)
                                   : QString());
        plan_problem_->setVisible(plan_state_ == PlanState::refused);
        plan_model_->set_rows(
            plan_ ? plan_rows(*plan_, tests_model_->tests(), tests_model_->standings())
                  : std::vector<PlanRow>{});
        fit_columns(plan_view_);
    }
    // Outside the condition on purpose: compare_tests counts on this call to set the divide even
    // for a study that has no plan.
    fit_comparison();
}

// Opens the plan's dialog, one at a time, on the plan held or on an empty one if there is none.
// The enabled state is asked again here, so a direct call keeps to the same rule as the menu. The
// dialog stays open until plan_saved accepts it or the operator closes it.
void StudyWindow::edit_plan() {
    if (!edit_plan_->isEnabled() || plan_dialog_) {
        return;
    }
    plan_dialog_ = new StudyPlanDialog(plan_.value_or(StudyPlan{}), this);
    plan_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    plan_dialog_->setWindowModality(Qt::WindowModal);
    connect(plan_dialog_, &StudyPlanDialog::save_requested, this, &StudyWindow::save_plan);
    plan_dialog_->show();
}

// Writes the plan in the background; plan_saved takes the result. plan_ is not touched yet, so the
// window goes on showing the old plan until the new one is on disk.
void StudyWindow::save_plan(const StudyPlan& plan) {
    if (saving_plan_) {
        return;
    }
    // Set before enable_saving, which reads it to switch the edit action off, and cleared in
    // plan_saved on success and failure alike.
    saving_plan_ = true;
    enable_saving();
    if (plan_dialog_) {
        plan_dialog_->set_saving(true);
    }
    const QString path = QDir(folder_).filePath(study_plan_file_name);
    // Written off the GUI thread, as the overview is; beside the tests, whole or not at all.
    work_->start([poster = poster_, window = QPointer<StudyWindow>(this), path, plan,
                  bytes = study_plan_csv(plan)] {
        std::optional<WholeFileFailure> failure =
            write_file_whole(path, [&bytes](const WritePiece& write) {
                return write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            });
        poster.post([window, path, plan, failure = std::move(failure)] {
            if (window) {
                window->plan_saved(plan, path, failure);
            }
        });
    });
}

// Ends a save of the plan. On failure the plan and its state stay as they were, and the dialog is
// not closed, so the operator's entries are still there for another try.
void StudyWindow::plan_saved(const StudyPlan& plan, const QString& path,
                             const std::optional<WholeFileFailure>& failure) {
    saving_plan_ = false;
    if (plan_dialog_) {
        plan_dialog_->set_saving(false);
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (failure) {
        enable_saving();
        if (dialogs_) {
            dialogs_->show_error(tr("Edit Study Plan"),
                                 tr("The study plan could not be saved to %1: %2.")
                                     .arg(shown, whole_file_reason(*failure)));
        }
        return;
    }
    // What was written is what the folder now holds: read back, these bytes give this plan.
    const bool new_plan = plan_state_ == PlanState::absent;
    plan_state_ = PlanState::read;
    plan_ = plan;
    if (new_plan) {
        QStringList skipped = skipped_model_->stringList();
        skipped << plan_file_text();
        skipped_model_->setStringList(skipped);
    }
    show_plan_rows();
    enable_saving();
    if (plan_dialog_) {
        plan_dialog_->accept();
    }
    tell_for_a_while(status_, tr("Study plan saved to %1.").arg(shown));
}

// Gives the table in view the width its columns need and the plot the rest, but never less than
// the smallest plot. With room for 1000 and 500 wanted, both get 500. With 800 wanted, the plot
// keeps 360 and the table scrolls in 640. With room for only 600, the smallest plot is 300, half
// of it.
void StudyWindow::fit_comparison() {
    if (comparison_sized_by_hand_) {
        return;
    }
    // The table in view, as wide as its columns.
    const auto* shown = qobject_cast<QTableView*>(
        figures_tabs_->currentWidget() ? figures_tabs_->currentWidget()->findChild<QTableView*>()
                                       : nullptr);
    const QTableView* table = shown ? shown : comparison_view_;
    // The columns, the frame on both sides and the vertical scroll bar. The bar is counted even
    // when hidden, so its appearing does not cover the last column.
    const int wanted = table->horizontalHeader()->length() + 2 * table->frameWidth() +
                       table->verticalScrollBar()->sizeHint().width();
    const int room = comparison_splitter_->width() - comparison_splitter_->handleWidth();
    // The smallest plot in which the tests' lines can still be told apart.
    const int smallest_plot = std::min(360, room / 2);
    const int plot = std::max(room - wanted, smallest_plot);
    comparison_splitter_->setSizes({room - plot, plot});
}

// The base class handles the event first; then the divide is set for the new width, as its shares
// depend on the room there is.
void StudyWindow::resizeEvent(QResizeEvent* event) {
    RootWindow::resizeEvent(event);
    fit_comparison();
}

// The view's index counts rows as sorted, while tests() is in the model's own order, so it is
// mapped back first: the top row may well be the eighth test. An invalid index opens nothing.
void StudyWindow::open_test(const QModelIndex& index) {
    const QModelIndex test = sorted_tests_->mapToSource(index);
    if (test.isValid()) {
        emit open_requested(tests_model_->tests()[static_cast<std::size_t>(test.row())].path);
    }
}

// Copies from the table that has the focus, or else from the one that had it last, as when Copy is
// picked from the menu.
void StudyWindow::copy_rows() {
    QTableView* view = last_table_;
    for (QTableView* table :
         {tests_view_, comparison_view_, answer_view_, repeatability_view_, plan_view_}) {
        // plan_view_ is null until its tab is made, hence the check before asking for the focus.
        if (table && table->hasFocus()) {
            view = table;
        }
    }
    copy_selected_rows(*view);
}

// Proposes a name made from the folder's own. cleanPath drops a trailing slash, after which
// fileName would be empty: "/data/skin/" gives "skin_overview.csv".
void StudyWindow::save_overview() {
    // Beside the study's folder, not in it: the folder holds the tests, and the next Open Study
    // reads every CSV file there.
    const QFileInfo study(QDir::cleanPath(folder_));
    save_csv(Saving::overview, study.fileName() + QStringLiteral("_overview.csv"),
             overview_csv(comparison_model_->rows()));
}

// One file holds both the answer and the repeatability. Only the name is taken from
// answer_file_path; the starting folder comes from begin_saving.
void StudyWindow::save_answer() {
    save_csv(Saving::answer, QFileInfo(answer_file_path(folder_)).fileName(),
             answer_csv(answer_model_->rows(), repeatability_model_->rows()));
}

// Shared by the two CSV exports. The bytes are made by the caller before the dialog opens, so the
// file holds the figures as they stood when saving was asked for. The checks apply to direct calls
// too, whatever state the actions are in.
void StudyWindow::save_csv(Saving what, const QString& proposed_name, QByteArray bytes) {
    if (!dialogs_ || saving_ || is_loading()) {
        return;
    }
    const std::optional<QString> path = begin_saving(what, proposed_name);
    if (!path) {
        return;
    }
    // Written off the GUI thread: a slow disk never holds the window, nor the collection beside
    // it.
    work_->start([poster = poster_, window = QPointer<StudyWindow>(this), path = *path,
                  bytes = std::move(bytes), what] {
        std::optional<WholeFileFailure> failure =
            write_file_whole(path, [&bytes](const WritePiece& write) {
                return write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            });
        poster.post([window, path, failure = std::move(failure), what] {
            if (window) {
                // A failure is turned into its text here, as saved takes a reason in words from
                // the report and the CSV files alike; no text means success.
                window->saved(
                    what, path,
                    failure ? std::optional<QString>(whole_file_reason(*failure)) : std::nullopt);
            }
        });
    });
}

// Gathers the whole report as copies, so the background job needs nothing from the window or its
// models while it writes.
void StudyWindow::export_report() {
    if (!dialogs_ || saving_ || is_loading()) {
        return;
    }
    // Taken before the dialog: the study as shown when the report was asked for.
    StudyReportInput input{folder_,
                           read_at_,
                           program_,
                           tests_model_->tests(),
                           tests_model_->standings(),
                           comparison_model_->rows(),
                           answer_model_->rows(),
                           repeatability_model_->rows(),
                           {}};
    // The pictures are drawn here, before the job starts, because the plot is a widget and belongs
    // to the GUI thread. An empty list of groups gives a report without plots.
    for (const AcrossPersonsGroup& group : plot_->across().groups) {
        input.plots.emplace_back(
            StudyPlot::group_text(group),
            plot_->group_picture_for_paper(group, QSizeF(plot_width_mm, plot_height_mm),
                                           plot_dots_per_inch));
    }
    const std::optional<QString> path =
        begin_saving(Saving::report,
                     QFileInfo(QDir::cleanPath(folder_)).fileName() + QStringLiteral("_study.pdf"));
    if (!path) {
        return;
    }
    write_study_report_in_background(
        poster_, *work_, *path, std::move(input),
        [window = QPointer<StudyWindow>(this), path = *path](std::optional<QString> problem) {
            if (window) {
                window->saved(Saving::report, path, problem);
            }
        });
}

// Asks where to save and, given a path, marks the save as running. Cancelling the dialog changes
// nothing. Once a path is returned, the caller has to see to it that saved is called, since that
// is where saving_ is cleared and the status put back. The caller also checks dialogs_ beforehand,
// as it is used here unchecked.
std::optional<QString> StudyWindow::begin_saving(Saving what, const QString& proposed_name) {
    const bool pdf = what == Saving::report;
    const std::optional<QString> path = dialogs_->ask_save_path(
        {.proposed_name = proposed_name,
         .default_suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("csv"),
         .filter_name = pdf ? tr("PDF files") : tr("CSV files"),
         .filter_pattern = pdf ? QStringLiteral("*.pdf") : QStringLiteral("*.csv"),
         .start_folder = QFileInfo(QDir::cleanPath(folder_)).absolutePath()});
    if (!path) {
        return path;
    }
    saving_ = true;
    enable_saving();
    // Kept so that saved can put it back: the result of the reading, such as the number of files
    // read, would otherwise be lost to the text about saving.
    status_before_save_ = status_->text();
    status_->setText(what == Saving::overview ? tr("Saving the overview\u2026")
                     : what == Saving::answer ? tr("Saving the answer\u2026")
                                              : tr("Writing the study's report\u2026"));
    return path;
}

// Ends each export, with or without a problem. The flag and the status are reset before the
// outcome is looked at, so a failed save leaves the actions ready for another try and no text that
// says it is still running.
void StudyWindow::saved(Saving what, const QString& path, const std::optional<QString>& problem) {
    saving_ = false;
    enable_saving();
    status_->setText(status_before_save_);
    const QString shown = QDir::toNativeSeparators(path);
    if (!problem) {
        tell_for_a_while(status_, what == Saving::overview ? tr("Overview saved to %1.").arg(shown)
                                  : what == Saving::answer ? tr("Answer saved to %1.").arg(shown)
                                                           : tr("Report saved to %1.").arg(shown));
        return;
    }
    if (!dialogs_) {
        return;
    }
    switch (what) {
        case Saving::overview:
            dialogs_->show_error(
                tr("Save Overview"),
                tr("The overview could not be saved to %1: %2.").arg(shown, *problem));
            break;
        case Saving::answer:
            dialogs_->show_error(
                tr("Save Answer"),
                tr("The answer could not be saved to %1: %2.").arg(shown, *problem));
            break;
        case Saving::report:
            dialogs_->show_error(
                tr("Export Study Report"),
                tr("The report could not be saved to %1: %2.").arg(shown, *problem));
            break;
    }
}
