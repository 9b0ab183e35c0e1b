#include "study_window/study_window.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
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
#include <QTableView>
#include <algorithm>
#include <utility>

#include "files/whole_file.h"
#include "study/overview_csv.h"
#include "study/study_comparison.h"
#include "study/study_comparison_model.h"
#include "study/study_plot_data.h"
#include "study/study_tests_model.h"
#include "study_window/study_plot.h"
#include "ui/dialogs.h"
#include "ui/plain_text.h"
#include "ui/row_copying.h"

namespace {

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
    const int margin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    for (int column = 0; column < model->columnCount(); ++column) {
        const auto* delegate = qobject_cast<const QStyledItemDelegate*>(
            view->itemDelegateForColumn(column) ? view->itemDelegateForColumn(column)
                                                : view->itemDelegate());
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
    QVariant data(const QModelIndex& index, int role) const override {
        QVariant value = QSortFilterProxyModel::data(index, role);
        if (role == Qt::ToolTipRole && !value.isNull()) {
            return plain_tooltip(value.toString());
        }
        return value;
    }
};

}  // namespace

StudyWindow::StudyWindow(const QString& folder, EventLoop::Poster poster,
                         std::shared_ptr<BackgroundWork> work)
    : folder_(folder),
      poster_(poster),
      work_(std::move(work)),
      tests_model_(new StudyTestsModel(this)),
      sorted_tests_(new SortedTests(this)),
      comparison_model_(new StudyComparisonModel(this)),
      skipped_model_(new QStringListModel(this)) {
    setObjectName(QStringLiteral("study_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Study: %1").arg(QFileInfo(folder).fileName()));
    setWindowFilePath(folder);
    sorted_tests_->setSourceModel(tests_model_);
    sorted_tests_->setSortRole(StudyTestsModel::sort_role);
    sorted_tests_->setSortCaseSensitivity(Qt::CaseInsensitive);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    build_menu_bar(layout);
    auto* reading_row = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress_bar"));
    progress_->setAccessibleName(tr("Reading the folder"));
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
    splitter->addWidget(lower);
    QVBoxLayout* comparison_pane = pane(lower, QStringLiteral("comparison_pane"));
    comparison_view_ =
        make_table(QStringLiteral("comparison_table"), tr("Study comparison"), comparison_pane);
    comparison_view_->setModel(comparison_model_);
    offer_row_copying(comparison_view_);
    QVBoxLayout* plot_pane = pane(lower, QStringLiteral("plot_pane"));
    plot_pane->addWidget(heading_label(QStringLiteral("plot_label"), tr("Study plot"), this));
    plot_ = new StudyPlot(this);
    plot_pane->addWidget(plot_, 1);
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
    last_table_ = tests_view_;

    fit_to_screen(this, QSize(1280, 860));
    // What is shown already when the first results come: none is drawn with no plot.
    compare_tests();

    loader_ = std::make_unique<StudyLoader>(
        poster_, *work_, folder_,
        StudyLoader::Callbacks{
            .listed =
                [this](std::size_t files) {
                    files_ = files;
                    progress_->setRange(0, static_cast<int>(std::max<std::size_t>(files, 1)));
                    progress_->setValue(0);
                },
            .read = [this](std::vector<StudyFile> files) { take_in(std::move(files)); },
            .done = [this] { finish(tr("%Ln file(s) read.", nullptr, static_cast<int>(read_))); },
            .failed =
                [this](const QString& problem) {
                    finish(tr("The folder cannot be read: %1.").arg(problem));
                },
        });
}

StudyWindow::~StudyWindow() = default;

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
    label->setBuddy(view);
    layout->addWidget(view, 1);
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
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file_menu"));
    save_overview_ = file->addAction(tr("Save &Overview\u2026"));
    save_overview_->setObjectName(QStringLiteral("save_overview_action"));
    save_overview_->setShortcut(QKeySequence::Save);
    save_overview_->setEnabled(false);
    connect(save_overview_, &QAction::triggered, this, &StudyWindow::save_overview);
    file->addSeparator();
    add_close_action(file);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("edit_menu"));
    copy_ = edit->addAction(tr("&Copy"));
    copy_->setObjectName(QStringLiteral("copy_action"));
    copy_->setShortcut(QKeySequence::Copy);
    connect(copy_, &QAction::triggered, this, &StudyWindow::copy_rows);
}

void StudyWindow::take_in(std::vector<StudyFile> files) {
    std::vector<StudyTest> tests;
    QStringList skipped = skipped_model_->stringList();
    const qsizetype skipped_before = skipped.size();
    for (StudyFile& file : files) {
        ++read_;
        if (file.test) {
            tests.push_back(std::move(*file.test));
        } else {
            skipped << tr("%1: %2").arg(file.name, file.skipped_reason);
        }
    }
    tests_model_->add(std::move(tests));
    if (skipped.size() != skipped_before) {
        skipped_model_->setStringList(skipped);
    }
    progress_->setValue(static_cast<int>(read_));
    status_->setText(tr("Reading the folder: %1 of %2 files read.").arg(read_).arg(files_));
}

void StudyWindow::finish(const QString& status) {
    loader_.reset();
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

void StudyWindow::compare_tests() {
    const std::vector<TestStanding> standings = standings_of(tests_model_->tests());
    comparison_model_->set_rows(compare(tests_model_->tests(), standings));
    plot_->set_data(plot_data(tests_model_->tests(), standings));
    tests_model_->set_standings(standings);
    save_overview_->setEnabled(!is_loading() && !saving_);
    for (QTableView* view : {tests_view_, comparison_view_}) {
        fit_columns(view);
    }
    fit_comparison();
}

void StudyWindow::fit_comparison() {
    const int wanted = comparison_view_->horizontalHeader()->length() +
                       2 * comparison_view_->frameWidth() +
                       comparison_view_->verticalScrollBar()->sizeHint().width();
    const int room = comparison_splitter_->width() - comparison_splitter_->handleWidth();
    // The smallest plot in which the tests' lines can still be told apart.
    const int smallest_plot = std::min(360, room / 2);
    const int plot = std::max(room - wanted, smallest_plot);
    comparison_splitter_->setSizes({room - plot, plot});
}

void StudyWindow::resizeEvent(QResizeEvent* event) {
    RootWindow::resizeEvent(event);
    fit_comparison();
}

void StudyWindow::open_test(const QModelIndex& index) {
    const QModelIndex test = sorted_tests_->mapToSource(index);
    if (test.isValid()) {
        emit open_requested(tests_model_->tests()[static_cast<std::size_t>(test.row())].path);
    }
}

void StudyWindow::copy_rows() {
    QTableView* view = comparison_view_->hasFocus() ? comparison_view_
                       : tests_view_->hasFocus()    ? tests_view_
                                                    : last_table_;
    copy_selected_rows(*view);
}

void StudyWindow::save_overview() {
    if (!dialogs_ || saving_ || is_loading()) {
        return;
    }
    // Beside the study's folder, not in it: the folder holds the tests, and the next Open Study
    // reads every CSV file there.
    const QFileInfo study(QDir::cleanPath(folder_));
    const std::optional<QString> path = dialogs_->ask_save_path(
        {.proposed_name = study.fileName() + QStringLiteral("_overview.csv"),
         .default_suffix = QStringLiteral("csv"),
         .filter_name = tr("CSV files"),
         .filter_pattern = QStringLiteral("*.csv"),
         .start_folder = study.absolutePath()});
    if (!path) {
        return;
    }
    saving_ = true;
    save_overview_->setEnabled(false);
    status_before_save_ = status_->text();
    status_->setText(tr("Saving the overview\u2026"));
    // Written off the GUI thread: a slow disk never holds the window, nor the collection beside
    // it.
    work_->start([poster = poster_, window = QPointer<StudyWindow>(this), path = *path,
                  bytes = overview_csv(comparison_model_->rows())] {
        std::optional<QString> problem = write_whole_file(path, bytes);
        poster.post([window, path, problem = std::move(problem)] {
            if (window) {
                window->saved(path, problem);
            }
        });
    });
}

void StudyWindow::saved(const QString& path, const std::optional<QString>& problem) {
    saving_ = false;
    save_overview_->setEnabled(true);
    status_->setText(status_before_save_);
    if (!problem) {
        tell_for_a_while(status_, tr("Overview saved to %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (dialogs_) {
        dialogs_->show_error(tr("Save Overview"),
                             tr("The overview could not be saved to %1: %2.")
                                 .arg(QDir::toNativeSeparators(path), *problem));
    }
}
