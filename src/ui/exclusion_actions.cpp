/*
 * Turns the table's selection or current row into runs of readings and hands them to the host's
 * callback; nothing here changes the collection itself. Selection and current-row signals lead to
 * enable(), which decides what can be triggered. A triggered entry checks availability again,
 * works out its runs, asks for a reason when excluding, and only then calls make_. Runs are
 * 0-based and inclusive throughout and become 1-based only in the texts. No signal for arriving
 * rows is connected here, so enable() must also be called when the rows change.
 */
#include "ui/exclusion_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <utility>

#include "ui/readings_area.h"
#include "ui/readings_view.h"
#include "ui/row_copying.h"

// With removals {150, 180} and 205 readings, reading 160 gives {150, 179}, shown as 151 to 180.
// Reading 150 belongs to that set too: the search is for a count strictly above the index, since a
// notice after 150 readings precedes index 150.
ReadingRun reading_set_around(const std::vector<std::size_t>& removals, std::size_t reading,
                              std::size_t readings) {
    // A notice after count readings ends the set of the readings before it.
    const auto next = std::upper_bound(removals.begin(), removals.end(), reading);
    const std::size_t first = next == removals.begin() ? 0 : *std::prev(next);
    const std::size_t end = next == removals.end() ? readings : std::min(*next, readings);
    // The maximum keeps the run at least one reading long, so that the unsigned subtraction cannot
    // wrap when end is 0 or not beyond first.
    return {first, std::max(first + 1, end) - 1};
}

// One asked run can give several results, or none; each carries its own copy of the reason, so the
// result does not depend on excluded staying unchanged.
std::vector<ReadingRun> runs_to_include(const ExcludedReadings& excluded,
                                        const std::vector<ReadingRun>& asked) {
    std::vector<ReadingRun> runs;
    for (const ReadingRun& run : asked) {
        for (const ExcludedReadings::Run& set_apart : excluded.runs_between(run.first, run.last)) {
            runs.push_back({set_apart.first, set_apart.last, *set_apart.reason});
        }
    }
    return runs;
}

// Runs {4, 8} and {11, 11} give the parts "5 to 9" and "12" and a count of 5 + 1 = 6. Runs are
// named in the order given and are not merged, so overlapping ones would be counted twice. No runs
// give an empty string.
QString readings_named(const std::vector<ReadingRun>& runs) {
    std::size_t count = 0;
    QStringList parts;
    for (const ReadingRun& run : runs) {
        count += run.last - run.first + 1;
        parts << (run.first == run.last
                      ? QString::number(run.first + 1)
                      : QCoreApplication::translate("ExclusionActions", "%1 to %2")
                            .arg(run.first + 1)
                            .arg(run.last + 1));
    }
    if (count == 0) {
        return {};
    }
    if (count == 1) {
        return QCoreApplication::translate("ExclusionActions", "Reading %1").arg(parts.front());
    }
    QString listed = parts.back();
    // The last part is joined by "and", those before it by commas: three parts read "1, 3 and 5".
    if (parts.size() > 1) {
        listed = QCoreApplication::translate("ExclusionActions", "%1 and %2")
                     .arg(parts.mid(0, parts.size() - 1)
                              .join(QCoreApplication::translate("ExclusionActions", ", ")),
                          parts.back());
    }
    const int n = static_cast<int>(count);
    return QCoreApplication::translate("ExclusionActions", "Readings %1 (%Ln readings)", nullptr, n)
        .arg(listed);
}

QString reading_count_text(std::size_t count, const std::vector<ReadingRun>& selected) {
    const QString all = reading_count_text(count);
    if (selected.empty()) {
        return all;
    }
    // Several runs are summed up as a number of rows, while a single run is named by its place:
    // {150, 179} becomes "151 to 180 selected".
    if (selected.size() > 1) {
        std::size_t rows = 0;
        for (const ReadingRun& run : selected) {
            rows += run.last - run.first + 1;
        }
        const int n = static_cast<int>(rows);
        return QCoreApplication::translate("ExclusionActions", "%1, %Ln selected", nullptr, n)
            .arg(all);
    }
    const ReadingRun& run = selected.front();
    return run.first == run.last
               ? QCoreApplication::translate("ExclusionActions", "%1, reading %2 selected")
                     .arg(all)
                     .arg(run.first + 1)
               : QCoreApplication::translate("ExclusionActions", "%1, %2 to %3 selected")
                     .arg(all)
                     .arg(run.first + 1)
                     .arg(run.last + 1);
}

namespace {

// Ctrl+E in a text entry is the entry's (the end of the line, where the platform says so), not
// Exclude Readings: the entry is told that it may take the key before any shortcut sees it.
class EntriesKeepCtrlE : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
             qobject_cast<QPlainTextEdit*>(watched))) {
            // The cast relies on the type check above: a ShortcutOverride event is a QKeyEvent.
            // The modifiers must match exactly, so Ctrl+Shift+E is left alone.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
                event->accept();
            }
        }
        // The event is passed on even when accepted; accepting it is what makes Qt deliver an
        // ordinary key press to the entry instead of running the shortcut.
        return false;
    }
};

QMenu* edit_menu_in(QMenuBar* bar, QAction* before) {
    auto* menu = new QMenu(QCoreApplication::translate("ExclusionActions", "&Edit"), bar);
    bar->insertMenu(before, menu);
    return menu;
}

}  // namespace

// The initialisers add the entries to edit_menu_, so it must stay declared before the actions in
// the class. The collection is held by reference and the table by pointer; both must outlive the
// use of these actions.
ExclusionActions::ExclusionActions(QMenuBar* bar, QAction* before, ReadingsView* table,
                                   const Collection& collection, AskReason ask_reason, Make make,
                                   QObject* parent)
    : QObject(parent),
      edit_menu_(edit_menu_in(bar, before)),
      exclude_action_(edit_menu_->addAction(tr("&Exclude Readings\u2026"))),
      include_action_(edit_menu_->addAction(tr("&Include Readings"))),
      exclude_set_action_(edit_menu_->addAction(tr("Exclude &Set\u2026"))),
      table_(table),
      collection_(collection),
      ask_reason_(std::move(ask_reason)),
      make_(std::move(make)) {
    edit_menu_->setObjectName(QStringLiteral("edit_menu"));
    exclude_action_->setObjectName(QStringLiteral("exclude_action"));
    include_action_->setObjectName(QStringLiteral("include_action"));
    exclude_set_action_->setObjectName(QStringLiteral("exclude_set_action"));
    // A text entry keeps Ctrl+E for itself where the platform gives it one; everywhere else in
    // the window it excludes.
    exclude_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // The filter sits on the application because the entries can be anywhere in it; as a child of
    // this object it goes when this object does.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(new EntriesKeepCtrlE(this));
    }
    connect(exclude_action_, &QAction::triggered, this, &ExclusionActions::exclude_selected);
    connect(include_action_, &QAction::triggered, this, &ExclusionActions::include_selected);
    connect(exclude_set_action_, &QAction::triggered, this, &ExclusionActions::exclude_set);
    // The table's context menu offers them after Copy and Select All.
    table->addActions({exclude_action_, include_action_, exclude_set_action_});
    // A table has a selection model only once it has a model, and only the one present now is
    // connected. The current row is followed separately, because it can move without the selection
    // changing and Exclude Set depends on it.
    if (QItemSelectionModel* selection = table->selectionModel()) {
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { enable(); });
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { enable(); });
    }
    enable();
}

void ExclusionActions::set_available(bool available, const QString& why_not) {
    available_ = available;
    for (QAction* action : {exclude_action_, include_action_, exclude_set_action_}) {
        // text() returns a copy, so removing the mnemonic's ampersand leaves the entry's own text
        // as it is.
        action->setToolTip(available ? action->text().remove(QLatin1Char('&')) : why_not);
    }
    edit_menu_->setToolTipsVisible(!available);
    enable();
}

void ExclusionActions::enable() {
    QItemSelectionModel* selection = table_->selectionModel();
    const bool rows = available_ && selection && selection->hasSelection();
    exclude_action_->setEnabled(rows);
    // This asks whether anything in the collection is excluded, not whether the selection is;
    // include_selected() does nothing when the selected rows hold no excluded reading.
    include_action_->setEnabled(rows && !collection_.excluded().empty());
    exclude_set_action_->setEnabled(available_ && selection && selection->currentIndex().isValid());
}

std::vector<ReadingRun> ExclusionActions::selected_runs() const {
    std::vector<ReadingRun> runs;
    if (!table_->selectionModel()) {
        return runs;
    }
    const std::size_t held = collection_.records().size();
    for (const RowSpan& span : selected_row_spans(table_->selectionModel()->selection())) {
        const auto first = static_cast<std::size_t>(span.first);
        // Rows beyond the readings held are cut off: with 205 held, rows 200 to 210 give {200,
        // 204}, and a span starting at 205 is dropped. With none held, held - 1 wraps to a huge
        // number, which the check for held > 0 keeps from being used.
        const auto last = std::min(static_cast<std::size_t>(span.last), held - 1);
        if (held > 0 && first <= last) {
            runs.push_back({first, last});
        }
    }
    return runs;
}

void ExclusionActions::exclude_selected() {
    if (!available_) {
        return;
    }
    const std::vector<ReadingRun> runs = selected_runs();
    if (runs.empty()) {
        return;
    }
    // The rows chosen now are the ones excluded, whatever arrives while the box is open.
    if (const std::optional<QString> reason = ask_reason_(runs)) {
        make_(EventKind::excluded, runs, *reason);
    }
}

void ExclusionActions::include_selected() {
    if (!available_) {
        return;
    }
    const std::vector<ReadingRun> runs = runs_to_include(collection_.excluded(), selected_runs());
    if (!runs.empty()) {
        // The reason is left empty because each run already carries the one it was set apart for.
        make_(EventKind::included, runs, {});
    }
}

void ExclusionActions::exclude_set() {
    QItemSelectionModel* selection = table_->selectionModel();
    if (!available_ || !selection || !selection->currentIndex().isValid() ||
        collection_.records().empty()) {
        return;
    }
    // The current row alone picks the set, whatever is selected. It is worked out before the box
    // opens, so readings arriving meanwhile do not widen it.
    const ReadingRun set = reading_set_around(
        collection_.places(EventKind::sensor_removal),
        static_cast<std::size_t>(selection->currentIndex().row()), collection_.records().size());
    if (const std::optional<QString> reason = ask_reason_({set})) {
        make_(EventKind::excluded, {set}, *reason);
    }
}
