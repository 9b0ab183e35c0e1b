// The operator's notes of a collection as a list, "after reading N, HH:MM:SS: text", in the order
// they were added: in the main window beside the controls and in a review window alike. It reads
// the notes from the collection, which outlives it, and keeps only where each one is.
#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <optional>
#include <vector>

#include "collection/collection.h"
#include "collection/event_lines.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListView;
class QWidget;

class NotesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // It listens to collection: each publish() brings its new notes.
    explicit NotesModel(const Collection& collection, QObject* parent = nullptr);

    // The collection changed: its new notes become rows, all of them after a clear or adoption.
    void take_in(const Collection::Changes& changes);

    // Every event in its place, and each sensor from where it took over, or the notes alone.
    void show_all_events(bool all);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    // A row: an event's index among the collection's events, or a sensor's among its sensors.
    struct Row {
        bool sensor = false;
        std::size_t index = 0;
    };
    bool shown(const CollectionEvent& event) const;
    void rebuild();

    const Collection& collection_;
    std::vector<Row> rows_;
    std::size_t events_seen_ = 0;
    std::size_t sensors_seen_ = 0;
    bool all_ = false;
    Collection::Listening listening_;
};

// The list that shows notes: named "Notes" for assistive technology, read-only, lines tall.
QListView* make_notes_list(NotesModel* model, int lines, QWidget* parent);
// "Show all events", off at first: the list then shows every event in its place.
QCheckBox* make_all_events_checkbox(NotesModel* model, QWidget* parent);
// The list's heading: its label, with the checkbox beside it at the far end, so that the window
// grows no taller for the checkbox.
QHBoxLayout* make_notes_heading(QLabel* label, QCheckBox* all_events);
