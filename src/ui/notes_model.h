// The operator's notes of a collection as a list, "after reading N, HH:MM:SS: text", in the order
// they were added: in the main window beside the controls and in a review window alike. It reads
// the notes from the collection, which outlives it, and keeps only where each one is.
#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <vector>

#include "collection/collection.h"

// One note's line in the list.
QString note_line(const CollectionEvent& note);

class QListView;
class QWidget;

class NotesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // It listens to collection: each publish() brings its new notes.
    explicit NotesModel(const Collection& collection, QObject* parent = nullptr);

    // The collection changed: its new notes become rows, all of them after a clear or adoption.
    void take_in(const Collection::Changes& changes);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const Collection& collection_;
    std::vector<std::size_t> notes_;  // the index of each note among the collection's events
    std::size_t events_seen_ = 0;
    Collection::Listening listening_;
};

// The list that shows notes: named "Notes" for assistive technology, read-only, lines tall.
QListView* make_notes_list(NotesModel* model, int lines, QWidget* parent);
