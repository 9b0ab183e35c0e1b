// The main window's column of selections that describe the measurement (who, the study ID, the
// skin type, the test number, the operator, the room) and, beside them, the operator's notes.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <limits>
#include <utility>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "app/window_packing.h"
#include "export/file_name.h"
#include "ui/notes_model.h"
#include "ui/text_variable.h"
#include "ui/warning_line.h"

using namespace window_packing;

namespace {

// The entry is parent's child and gets its font before it is measured, since both margins and
// character width feed the fixed width. Nothing here checks what is typed; a caller that wants a
// limit sets it afterwards, as the Operator's entry does.
QLineEdit* make_entry(const QString& name, int width_in_chars, const QFont& font, QWidget* parent) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(name);
    entry->setFont(font);
    // QLineEdit stops at 32767 characters by default, so the limit is raised explicitly.
    entry->setMaxLength(std::numeric_limits<int>::max());
    // A width in characters is the visible size only; the entry takes text of any length.
    const QFontMetrics metrics(font);
    // The width is counted in zeros of the entry's own font. With no text margins and a zero 8
    // pixels wide, an entry of 3 characters becomes 3 * 8 + 10 = 34 pixels; wider letters show
    // fewer at once and the text scrolls.
    const int margins = entry->textMargins().left() + entry->textMargins().right() + 10;
    entry->setFixedWidth(metrics.horizontalAdvance(QLatin1Char('0')) * width_in_chars + margins);
    return entry;
}

// A drop-down of values, each shown as its label; the values are what the program keeps.
QComboBox* make_dropdown(const QString& name, const QList<std::pair<QString, QString>>& items,
                         const QFont& font, QWidget* parent) {
    auto* dropdown = new QComboBox(parent);
    dropdown->setObjectName(name);
    for (const auto& [value, label] : items) {
        // The label is the item's visible text and the value its user data, so a translated label
        // never changes what is kept.
        dropdown->addItem(label, value);
    }
    dropdown->setFont(font);
    dropdown->view()->setFont(font);
    dropdown->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return dropdown;
}
}  // namespace

// Needs right_frame_ and bold_font_ to be set already. Fields are packed as they are made, so the
// order of the steps below is the order on the screen, top to bottom. Widgets belong to the
// frames, but the variables belong to owner and go when it goes.
void MainWindow::build_selections(QObject* owner) {
    auto* right = column_layout(right_frame_);
    auto make_label = [&](const QString& name, const QString& text, QWidget* parent, bool bold) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        if (bold) {
            label->setFont(bold_font_);
        }
        return label;
    };
    // A bold label over its field. The field's accessible name is the label's text without its
    // colon, which is what a screen reader should say for it.
    auto add_labelled = [&](QLabel*& label, const QString& name, const QString& text,
                            QWidget* field) {
        // label is a reference to the window's member, so this assignment is what fills it.
        label = make_label(name, text, right_frame_, true);
        label->setBuddy(field);
        // Exactly one character is dropped, whatever it is: "Enter test number:" becomes "Enter
        // test number". A translation therefore has to end in its colon as well.
        field->setAccessibleName(text.chopped(1));
        pack(right, label, 5);
        pack(right, field, 5);
    };
    // A drop-down of values shown by their labels, under its label, with the variable that keeps
    // its value (the first to start with); their object names begin with name.
    auto add_selection = [&](const QString& name, const QList<std::pair<QString, QString>>& items,
                             const QString& text, TextVariable*& variable, QComboBox*& dropdown,
                             QLabel*& label) {
        // items must not be empty, because the first value is read without a check.
        variable = new TextVariable(name + QStringLiteral("_var"), items.front().first, owner);
        dropdown =
            make_dropdown(name + QStringLiteral("_dropdown"), items, bold_font_, right_frame_);
        variable->bind(dropdown);
        add_labelled(label, name + QStringLiteral("_label"), text, dropdown);
    };
    QList<std::pair<QString, QString>> people;
    for (const PersonType& type : person_types) {
        people.append({QLatin1String(type.name), shown_person_type(type)});
    }
    add_selection(QStringLiteral("person"), people, tr("Select patient, control or volunteer:"),
                  person_var_, person_dropdown_, person_label_);

    // Four entries share this heading, so it goes without a buddy and is packed by hand rather
    // than through add_labelled; each entry gets an accessible name of its own instead.
    study_id_label_ =
        make_label(QStringLiteral("study_id_label"), tr("Enter study ID:"), right_frame_, true);
    pack(right, study_id_label_, 5);
    study_id_frame_ = make_frame(QStringLiteral("study_id_frame"), right_frame_);
    study_id_frame_->setAccessibleName(tr("Study ID"));
    pack(right, study_id_frame_, 5);
    auto* study_row = row_layout(study_id_frame_);
    study_row->addWidget(make_label(QStringLiteral("study_prefix_label"), QStringLiteral("S -"),
                                    study_id_frame_, true));
    // Makes one part of the ID, numbered from 1 to 4; the number goes into the object names and
    // the accessible name. Entry and variable are returned together so that the caller can tie
    // them to their two members.
    auto add_study_part = [&](int part, int width, const QString& initial) {
        auto* entry = make_entry(QStringLiteral("study_part%1_entry").arg(part), width, bold_font_,
                                 study_id_frame_);
        auto* variable =
            new TextVariable(QStringLiteral("study_part%1_var").arg(part), initial, owner);
        variable->bind(entry);
        entry->setAccessibleName(tr("Study ID part %1").arg(part));
        study_row->addWidget(entry);
        // A dash follows the first three parts only, so the row starts out reading S - 00 - XX -
        // 000 - 00.
        if (part < 4) {
            study_row->addWidget(make_label(QStringLiteral("study_separator%1_label").arg(part),
                                            QStringLiteral("-"), study_id_frame_, false));
        }
        return std::pair{entry, variable};
    };
    // Each width is one character more than the part's starting text, such as 3 for "00" and 4 for
    // "000". It sets only the visible size, and a longer part is still accepted.
    std::tie(study_part1_entry_, study_part1_var_) = add_study_part(1, 3, QStringLiteral("00"));
    std::tie(study_part2_entry_, study_part2_var_) = add_study_part(2, 3, QStringLiteral("XX"));
    std::tie(study_part3_entry_, study_part3_var_) = add_study_part(3, 4, QStringLiteral("000"));
    std::tie(study_part4_entry_, study_part4_var_) = add_study_part(4, 3, QStringLiteral("00"));

    QList<std::pair<QString, QString>> skins;
    for (const char* skin : skin_types) {
        skins.append({QLatin1String(skin), shown_skin_type(skin)});
    }
    add_selection(QStringLiteral("skin_type"), skins, tr("Select skin type for measurement:"),
                  skin_type_var_, skin_type_dropdown_, skin_type_label_);

    // The test number is kept as text and is not checked to be a number here.
    test_number_var_ =
        new TextVariable(QStringLiteral("test_number_var"), QStringLiteral("1"), owner);
    test_number_entry_ =
        make_entry(QStringLiteral("test_number_entry"), 3, bold_font_, right_frame_);
    test_number_var_->bind(test_number_entry_);
    add_labelled(test_number_label_, QStringLiteral("test_number_label"), tr("Enter test number:"),
                 test_number_entry_);
    // Who measures: initials or a name, kept for the program's run like the selections.
    operator_var_ = new TextVariable(QStringLiteral("operator_var"), QString(), owner);
    operator_entry_ = make_entry(QStringLiteral("operator_entry"), 8, bold_font_, right_frame_);
    // Replaces the unlimited length make_entry gave; 8 characters show, and up to
    // max_operator_length can be typed.
    operator_entry_->setMaxLength(max_operator_length);
    operator_var_->bind(operator_entry_);
    // Made without add_labelled, which would pack the label above its field: build_room puts the
    // pair side by side in its grid, so both must exist before it is called.
    operator_label_ =
        make_label(QStringLiteral("operator_label"), tr("Operator:"), right_frame_, true);
    operator_label_->setBuddy(operator_entry_);
    operator_entry_->setAccessibleName(operator_label_->text().chopped(1));
    build_room(right, owner);
}

// Expects operator_label_ and operator_entry_ to be made already, and fills room_fields_, which
// the room's accessors and the functions below read without a null check.
void MainWindow::build_room(QBoxLayout* column, QObject* owner) {
    // Each label beside its entry, the Operator's first, so that the column grows by little more
    // than one labelled field and the summary under it keeps its rows on a laptop's screen.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(operator_label_, 0, 0, Qt::AlignLeft);
    grid->addWidget(operator_entry_, 0, 1, Qt::AlignLeft);
    column->addSpacing(5);
    column->addLayout(grid);
    column->addSpacing(5);
    // The rows must stand in the order of RoomQuantity and be as many as room_fields_ holds,
    // because room_field() finds an entry by using the quantity's number as the index.
    const struct {
        RoomQuantity quantity;
        const char* name;
        QString text;
        QString accessible;
    } fields[] = {
        {RoomQuantity::temperature, "room_celsius", tr("Room (°C):"), tr("Room temperature")},
        {RoomQuantity::humidity, "humidity_percent", tr("Humidity (%):"), tr("Relative humidity")},
        {RoomQuantity::acclimatisation, "acclimatised_min", tr("Acclimatised (min):"),
         tr("Acclimatisation")},
    };
    // Made before the loop because the connections there use it as their context. It is the
    // window's child and is not placed in this column.
    room_warning_ = new WarningLine(QStringLiteral("room_warning"), this);
    room_warning_->setContentsMargins(10, 0, 10, 0);
    for (std::size_t i = 0; i < room_fields_.size(); ++i) {
        const QString name = QLatin1String(fields[i].name);
        auto* label = new QLabel(fields[i].text, right_frame_);
        label->setObjectName(name + QStringLiteral("_label"));
        label->setFont(bold_font_);
        auto* entry = make_entry(name + QStringLiteral("_entry"), 5, bold_font_, right_frame_);
        entry->setAccessibleName(fields[i].accessible);
        label->setBuddy(entry);
        auto* variable = new TextVariable(name + QStringLiteral("_var"), QString(), owner);
        variable->bind(entry);
        // With room_warning_ as context the connection ends when the line is destroyed, even if
        // the variable lives on. The slot reads all three fields, so no variable may change before
        // the loop has filled the whole array.
        QObject::connect(variable, &TextVariable::changed, room_warning_,
                         [this] { show_room_warning(); });
        // Row 0 is the Operator's, so the room's entries take rows 1 to 3.
        grid->addWidget(label, static_cast<int>(i) + 1, 0, Qt::AlignLeft);
        grid->addWidget(entry, static_cast<int>(i) + 1, 1, Qt::AlignLeft);
        room_fields_[i] = {fields[i].quantity, label, entry, variable};
    }
}

// Runs on a change of any room variable and checks all three afresh. The line has room for one
// warning, while each entry carries its own: if humidity and acclimatisation are both wrong, the
// line shows humidity's and both entries describe theirs.
void MainWindow::show_room_warning() {
    QString warning;
    for (const RoomField& field : room_fields_) {
        // Overwritten on each pass, so when no field has a warning the text is empty after the
        // loop and the line is given that.
        warning = room_entry(field.quantity, field.variable->value(), locale()).warning;
        if (!warning.isEmpty()) {
            break;
        }
    }
    room_warning_->set_text(warning);
    // This pass doesn't stop at the first warning, so an entry that has been put right loses its
    // old description.
    for (const RoomField& field : room_fields_) {
        // A screen reader on an entry says what is wrong with it.
        field.entry->setAccessibleDescription(
            room_entry(field.quantity, field.variable->value(), locale()).warning);
    }
}

// Returns the raw texts, even those that carry a warning. The fields are filled by position:
// temperature, humidity, acclimatisation.
RoomConditions MainWindow::room_texts() const {
    return {room_fields_[0].variable->value(), room_fields_[1].variable->value(),
            room_fields_[2].variable->value()};
}

// Nothing is checked or reformatted, so a text that was wrong when typed comes back just as it
// was.
void MainWindow::set_room_texts(const RoomConditions& texts) {
    room_fields_[0].variable->set_value(texts.celsius);
    room_fields_[1].variable->set_value(texts.humidity_percent);
    room_fields_[2].variable->set_value(texts.acclimatised_min);
}

// Uses the same room_entry call and locale as the warnings, so the value recorded and the warning
// shown come from one reading of the text. A different window locale can change the result for the
// same text.
RoomConditions MainWindow::room_values() const {
    const auto value = [this](const RoomField& field) {
        return room_entry(field.quantity, field.variable->value(), locale()).value;
    };
    return {value(room_fields_[0]), value(room_fields_[1]), value(room_fields_[2])};
}

// Needs notes_frame_ and bold_font_ to be set. The widgets belong to the frame but the model to
// owner, since it reads the collection and must not outlast it.
void MainWindow::build_notes(const Collection& collection, QObject* owner) {
    auto* column = column_layout(notes_frame_);
    note_label_ = new QLabel(tr("Note:"), notes_frame_);
    note_label_->setObjectName(QStringLiteral("note_label"));
    note_label_->setFont(bold_font_);
    pack(column, note_label_, 5, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    note_entry_ = new QLineEdit(notes_frame_);
    note_entry_->setObjectName(QStringLiteral("note_entry"));
    note_entry_->setAccessibleName(tr("Note"));
    note_entry_->setMaxLength(BLEApp::longest_note);
    note_entry_->setMinimumWidth(note_entry_->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                 28);
    note_label_->setBuddy(note_entry_);
    note_button_ = new QPushButton(tr("Add Note"), notes_frame_);
    note_button_->setObjectName(QStringLiteral("note_button"));
    // The stretch of 1 gives spare width to the field, which never shrinks below 28 zeros, while
    // the button keeps its own size.
    row->addWidget(note_entry_, 1);
    row->addWidget(note_button_);
    column->addSpacing(5);
    column->addLayout(row);
    // A paste past the limit is cut, and a key pressed there adds nothing: the line says why.
    note_limit_label_ = new QLabel(tr("A note holds at most %L1 characters: what goes past them "
                                      "is left out.")
                                       .arg(BLEApp::longest_note),
                                   notes_frame_);
    note_limit_label_->setObjectName(QStringLiteral("note_limit_label"));
    note_limit_label_->setTextFormat(Qt::PlainText);
    note_limit_label_->setWordWrap(true);
    // As wide as the field's row, so that the column keeps its width when the line shows.
    note_limit_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    note_limit_label_->setContentsMargins(0, 3, 0, 0);
    // Hidden explicitly before the connection is made, because show_note_limit takes this flag as
    // the line's current state.
    note_limit_label_->setVisible(false);
    column->addWidget(note_limit_label_);
    // textChanged also fires when the program sets or clears the text, so the line goes away when
    // the field is emptied by code and not only by typing.
    QObject::connect(note_entry_, &QLineEdit::textChanged, note_entry_,
                     [this] { show_note_limit(); });
    column->addSpacing(5);
    notes_label_ = new QLabel(tr("Notes"), notes_frame_);
    notes_label_->setObjectName(QStringLiteral("notes_label"));
    notes_label_->setFont(bold_font_);
    // The model comes first because the checkbox and the list are both built on it.
    notes_model_ = new NotesModel(collection, owner);
    all_events_checkbox_ = make_all_events_checkbox(notes_model_, notes_frame_);
    column->addSpacing(5);
    column->addLayout(make_notes_heading(notes_label_, all_events_checkbox_));
    column->addSpacing(5);
    notes_list_ = make_notes_list(notes_model_, 3, notes_frame_);
    notes_label_->setBuddy(notes_list_);
    pack(column, notes_list_, 5, {});
}
// The field cuts its text at longest_note, so being full means having exactly that length: one
// character fewer hides the line again.
void MainWindow::show_note_limit() {
    const bool full = note_entry_->text().size() >= BLEApp::longest_note;
    // Returns when the line already matches. isHidden() tells whether it was hidden explicitly,
    // whereas isVisible() would also be false while the window itself is not on the screen, and
    // the comparison would then go wrong.
    if (full == !note_limit_label_->isHidden()) {
        return;
    }
    note_limit_label_->setVisible(full);
    // A screen reader on the field says it too.
    note_entry_->setAccessibleDescription(full ? note_limit_label_->text() : QString());
}
