/*
 * Turns the rows selected in a table view into tab-separated text on the clipboard.
 * offer_row_copying sets the view to select whole rows and puts an event filter on the view and
 * its viewport; the filter answers the Copy keys by copying and a context menu request with
 * row_copying_menu. Both ways end in copy_selected_rows, which reduces the selection to row spans,
 * has the text made from them and hands it to the clipboard. The spans have to be sorted and
 * disjoint, or rows would come out in the wrong order or twice.
 */
#include "ui/row_copying.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <algorithm>
#include <new>

#include "ui/excluded_rows.h"

// Columns are ignored: two ranges that cover different cells of one row give that row once. An
// empty selection, or one of invalid ranges only, gives an empty list.
std::vector<RowSpan> selected_row_spans(const QItemSelection& selection) {
    std::vector<RowSpan> spans;
    spans.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid()) {
            spans.push_back({range.top(), range.bottom()});
        }
    }
    // Sorted by first row, each span needs comparing only with the last merged one.
    std::sort(spans.begin(), spans.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    std::vector<RowSpan> merged;
    for (const RowSpan& span : spans) {
        // The + 1 joins spans that merely adjoin: {0, 2} and {3, 5} become {0, 5}, while {0, 2}
        // and {4, 5} stay two.
        if (!merged.empty() && span.first <= merged.back().last + 1) {
            // A span may lie inside the one before it: after {0, 9}, {2, 4} must leave the end at
            // 9.
            merged.back().last = std::max(merged.back().last, span.last);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

namespace {

// A cell a"b is written as "a""b"; a cell with none of the four characters goes out unchanged,
// without quotes.
void append_cell(QString& out, const QString& cell) {
    const bool needs_quotes = std::any_of(cell.begin(), cell.end(), [](QChar c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u'"';
    });
    if (!needs_quotes) {
        out += cell;
        return;
    }
    out += u'"';
    for (const QChar c : cell) {
        if (c == u'"') {
            out += u'"';
        }
        out += c;
    }
    out += u'"';
}

}  // namespace

QString tab_separated_rows(const QAbstractItemModel& model, const std::vector<RowSpan>& rows) {
    const int columns = model.columnCount();
    QString out;
    // Starts at 1 for the headings line.
    qsizetype row_total = 1;
    for (const RowSpan& span : rows) {
        row_total += span.last - span.first + 1;
    }
    // The first row's length as a guess for every row: one allocation for a million rows.
    auto line_length = [&](int row) {
        // One character per column for the separators: the tabs between the cells and the line
        // feed.
        qsizetype length = columns;
        for (int column = 0; column < columns; ++column) {
            length += model.data(model.index(row, column), Qt::DisplayRole).toString().size();
        }
        return length;
    };
    // Three columns with texts of 2, 4 and 5 characters guess 3 + 11 + 2 = 16 per line, so ten
    // rows reserve 11 × 16 = 176. Longer rows only make the string grow again; the guess is no
    // limit.
    out.reserve(row_total * (rows.empty() ? 1 : line_length(rows.front().first) + 2));
    // Rows set apart carry their reason in a column of their own, once any copied row is.
    std::vector<QString> reasons;
    // Whether the extra column exists must be known before the headings are written, hence a pass
    // of its own over the rows. Each row adds an entry to reasons, an empty one if it is not set
    // apart, so that every line gets the same number of cells.
    bool any_set_apart = false;
    for (const RowSpan& span : rows) {
        for (int row = span.first; row <= span.last; ++row) {
            const QVariant reason = model.data(model.index(row, 0), ExclusionReasonRole);
            any_set_apart = any_set_apart || reason.isValid();
            reasons.push_back(reason.toString());
        }
    }
    for (int column = 0; column < columns; ++column) {
        if (column > 0) {
            out += u'\t';
        }
        append_cell(out, model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    if (any_set_apart) {
        out += u'\t';
        append_cell(out, QCoreApplication::translate("RowCopying", "Excluded"));
    }
    out += u'\n';
    // Counts rows across all spans, in the order reasons was filled: for {2, 3} and {7, 7}, row 7
    // takes reasons[2].
    std::size_t copied = 0;
    for (const RowSpan& span : rows) {
        for (int row = span.first; row <= span.last; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (column > 0) {
                    out += u'\t';
                }
                append_cell(out, model.data(model.index(row, column), Qt::DisplayRole).toString());
            }
            if (any_set_apart) {
                out += u'\t';
                append_cell(out, reasons[copied]);
            }
            ++copied;
            out += u'\n';
        }
    }
    return out;
}

void copy_selected_rows(QAbstractItemView& view) {
    if (!view.model() || !view.selectionModel()) {
        return;
    }
    const std::vector<RowSpan> rows = selected_row_spans(view.selectionModel()->selection());
    if (rows.empty()) {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back on every way out; override cursors stack, so each one set needs its
    // own restore.
    const auto restore_cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try {
        // If memory runs out while the text is being made, setText is not reached and the
        // clipboard keeps what it held.
        QGuiApplication::clipboard()->setText(tab_separated_rows(*view.model(), rows));
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(&view, QCoreApplication::translate("RowCopying", "Copy"),
                             QCoreApplication::translate("RowCopying",
                                                         "The rows could not be copied: there is "
                                                         "not enough memory for them. Select "
                                                         "fewer rows and copy again."));
    }
}

namespace {

// Catches the Copy keys before the view itself, which would copy only the current cell.
class RowCopying : public QObject {
  public:
    // The view is the filter's parent, so the filter is deleted with it and needs no other owner.
    explicit RowCopying(QAbstractItemView* view)
        : QObject(view), view_(view), viewport_(view->viewport()) {}

  protected:
    // Events come here while the view is being taken apart too: nothing of the view is asked
    // for until the event is one this filter handles, which never comes then.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
            type != QEvent::ContextMenu) {
            return false;
        }
        if (watched != view_ && watched != viewport_) {
            return false;
        }
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy)) {
                // Accepting the ShortcutOverride claims the key, so that it arrives as a KeyPress
                // instead of setting off a shortcut elsewhere in the window. Copying waits for
                // that KeyPress, or one stroke would copy twice.
                event->accept();
                if (type == QEvent::KeyPress) {
                    copy_selected_rows(*view_);
                }
                return true;
            }
        }
        if (type == QEvent::ContextMenu) {
            auto* menu_event = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = row_copying_menu(view_, view_);
            // popup returns at once, so the menu has to outlive this call; it deletes itself on
            // closing rather than piling up under the view with each request.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(menu_event->globalPos());
            return true;
        }
        return false;
    }

  private:
    QAbstractItemView* view_;
    QObject* viewport_;  // only compared with
};

}  // namespace

void offer_row_copying(QAbstractItemView* view) {
    // Modes that already allow several rows are left as they are.
    if (view->selectionMode() == QAbstractItemView::NoSelection ||
        view->selectionMode() == QAbstractItemView::SingleSelection) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The keys reach the view; a click for the menu reaches the viewport under it.
    auto* copying = new RowCopying(view);
    view->installEventFilter(copying);
    view->viewport()->installEventFilter(copying);
}

QMenu* row_copying_menu(QAbstractItemView* view, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("row_copying_menu"));
    // Passing view as the context ends the connection with the view, so the captured pointer is
    // not used after it.
    QAction* copy = menu->addAction(QCoreApplication::translate("RowCopying", "Copy"), view,
                                    [view] { copy_selected_rows(*view); });
    copy->setShortcut(QKeySequence::Copy);
    // What is enabled is settled here, when the menu is made, and does not follow later changes of
    // the selection or the model. The filter therefore makes a new menu for each request.
    copy->setEnabled(view->selectionModel() && view->selectionModel()->hasSelection());
    QAction* select_all = menu->addAction(QCoreApplication::translate("RowCopying", "Select All"),
                                          view, [view] { view->selectAll(); });
    select_all->setShortcut(QKeySequence::SelectAll);
    select_all->setEnabled(view->model() && view->model()->rowCount() > 0);
    // What else the window does with the rows (setting them apart) follows.
    if (!view->actions().isEmpty()) {
        menu->addSeparator();
        // The view's actions are shared, not handed over: deleting the menu leaves them in place.
        menu->addActions(view->actions());
    }
    return menu;
}
