#include "ui/notes_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QListView>

#include "ui/plain_text.h"

QString note_line(const CollectionEvent& note) {
    const QString when = note.at ? QDateTime::fromMSecsSinceEpoch(*note.at).toLocalTime().toString(
                                       QStringLiteral("HH:mm:ss"))
                                 : QStringLiteral("--:--:--");
    return QCoreApplication::translate("NotesModel", "after reading %1, %2: %3")
        .arg(QString::number(note.after_reading), when, note.text);
}

NotesModel::NotesModel(const Collection& collection, QObject* parent)
    : QAbstractListModel(parent),
      collection_(collection),
      listening_(collection.listen(
          [this](const Collection&, const Collection::Changes& changes) { take_in(changes); })) {}

void NotesModel::take_in(const Collection::Changes& changes) {
    const auto& events = collection_.events();
    if (changes.cleared || changes.adopted) {
        beginResetModel();
        notes_.clear();
        events_seen_ = 0;
        endResetModel();
    }
    std::vector<std::size_t> added;
    for (; events_seen_ < events.size(); ++events_seen_) {
        if (events[events_seen_].kind == EventKind::note) {
            added.push_back(events_seen_);
        }
    }
    if (added.empty()) {
        return;
    }
    const int first = static_cast<int>(notes_.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    notes_.insert(notes_.end(), added.begin(), added.end());
    endInsertRows();
}

int NotesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(notes_.size());
}

QVariant NotesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const CollectionEvent& note =
        collection_.events()[notes_[static_cast<std::size_t>(index.row())]];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return note_line(note);
        case Qt::ToolTipRole:
            return plain_tooltip(note.text);
        default:
            return {};
    }
}

QListView* make_notes_list(NotesModel* model, int lines, QWidget* parent) {
    auto* list = new QListView(parent);
    list->setObjectName(QStringLiteral("notes_list"));
    list->setAccessibleName(QCoreApplication::translate("NotesModel", "Notes"));
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line each: a thousand notes are laid out from the first.
    list->setUniformItemSizes(true);
    list->setFixedHeight(list->fontMetrics().lineSpacing() * lines + 2 * list->frameWidth() + 4);
    return list;
}
