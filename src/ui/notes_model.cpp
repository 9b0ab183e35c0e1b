/*
 * Turns a collection's notes, or all its events with its sensors between them, into rows for a
 * list view. rows_ holds only indexes, and data() fetches the text from the collection when the
 * view asks for it. rebuild() fills rows_ afresh inside a model reset, while take_in() appends
 * what is new since events_seen_, the mark that both keep up to date. The functions at the end
 * build the widgets around the model, and the checkbox drives show_all_events().
 */
#include "ui/notes_model.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>

#include "ui/plain_text.h"

// listening_ is declared last, so the rows and counters are ready before listen() gets a callback
// that uses them. events_seen_ starts at 0, so the first change taken in also brings the events
// that were there before it.
NotesModel::NotesModel(const Collection& collection, QObject* parent)
    : QAbstractListModel(parent),
      collection_(collection),
      listening_(collection.listen(
          [this](const Collection&, const Collection::Changes& changes) { take_in(changes); })) {}

bool NotesModel::shown(const CollectionEvent& event) const {
    return all_ || event.kind == EventKind::note;
}

void NotesModel::show_all_events(bool all) {
    // A reset makes the view drop its selection, so it is spared when nothing changes.
    if (all == all_) {
        return;
    }
    all_ = all;
    rebuild();
}

// Merges two lists in one pass, which relies on both being in reading order. With sensors from
// readings 0 and 5 and events after readings 3 and 5, the rows are sensor 0, event 0, sensor 1,
// event 1.
void NotesModel::rebuild() {
    beginResetModel();
    rows_.clear();
    const auto& events = collection_.events();
    const auto& sensors = collection_.sensors();
    std::size_t sensor = 0;
    for (std::size_t index = 0; index < events.size(); ++index) {
        // A sensor takes over before what happens at its first reading's place.
        while (all_ && sensor < sensors.size() &&
               sensors[sensor].from <= events[index].after_reading) {
            rows_.push_back({true, sensor++});
        }
        if (shown(events[index])) {
            rows_.push_back({false, index});
        }
    }
    // Sensors that took over after the last event's place still get their rows.
    while (all_ && sensor < sensors.size()) {
        rows_.push_back({true, sensor++});
    }
    // Counts the events the filter left out too, so take_in() does not look at them again.
    events_seen_ = events.size();
    sensors_seen_ = sensors.size();
    endResetModel();
}

void NotesModel::take_in(const Collection::Changes& changes) {
    const auto& events = collection_.events();
    // A sensor that changed puts the list in order again: it is rare, and may stand between
    // events already listed.
    if (changes.cleared || changes.adopted ||
        (all_ && (changes.sensors || sensors_seen_ != collection_.sensors().size()))) {
        rebuild();
        return;
    }
    // Gathered first, as beginInsertRows() must be told the exact range before rows_ changes: 3
    // new rows after 10 are rows 10 to 12.
    std::vector<Row> added;
    for (; events_seen_ < events.size(); ++events_seen_) {
        if (shown(events[events_seen_])) {
            added.push_back({false, events_seen_});
        }
    }
    // Without this, the range would end before it begins. events_seen_ has moved on all the same.
    if (added.empty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}

int NotesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant NotesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (row.sensor) {
        const CollectionSensor& sensor = collection_.sensors()[row.index];
        const QString line = sensor_line(sensor, collection_.arrival(sensor.from));
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? QVariant(line)
                                                                         : QVariant();
    }
    const CollectionEvent& event = collection_.events()[row.index];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return note_line(event);
        case Qt::ToolTipRole:
            // A note's tooltip is its bare text, without the place and time of the line.
            return plain_tooltip(event.kind == EventKind::note ? event.text : note_line(event));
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
    // With a line spacing of 16, 5 lines and a frame 1 wide: 80 + 2 + 4 = 86 pixels.
    list->setFixedHeight(list->fontMetrics().lineSpacing() * lines + 2 * list->frameWidth() + 4);
    return list;
}

QCheckBox* make_all_events_checkbox(NotesModel* model, QWidget* parent) {
    auto* box = new QCheckBox(QCoreApplication::translate("NotesModel", "Show all events"), parent);
    box->setObjectName(QStringLiteral("all_events_checkbox"));
    box->setAccessibleName(QCoreApplication::translate("NotesModel", "Show all events"));
    // The box starts unchecked and all_ starts false, so the two agree before the first toggle.
    QObject::connect(box, &QCheckBox::toggled, model, &NotesModel::show_all_events);
    return box;
}

QHBoxLayout* make_notes_heading(QLabel* label, QCheckBox* all_events) {
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(label);
    heading->addStretch(1);
    heading->addWidget(all_events);
    return heading;
}
