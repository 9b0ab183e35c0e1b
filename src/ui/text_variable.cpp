#include "ui/text_variable.h"

#include <QComboBox>
#include <QLineEdit>

TextVariable::TextVariable(const QString& name, const QString& initial, QObject* parent)
    : QObject(parent), value_(initial) {
    setObjectName(name);
}

void TextVariable::set_value(const QString& value) {
    if (value != value_) {
        value_ = value;
        emit changed(value_);
    }
}

void TextVariable::bind(QLineEdit* entry) {
    entry->setText(value_);
    connect(entry, &QLineEdit::textChanged, this, &TextVariable::set_value);
    connect(this, &TextVariable::changed, entry, [entry](const QString& value) {
        if (entry->text() != value) {
            entry->setText(value);
        }
    });
}

void TextVariable::bind(QComboBox* dropdown) {
    // The value is the item's data, not its shown text: what files and the journal hold stays
    // the same whatever the item is labelled.
    const auto show = [dropdown](const QString& value) {
        const int index = dropdown->findData(value);
        if (index >= 0 && index != dropdown->currentIndex()) {
            dropdown->setCurrentIndex(index);
        }
    };
    show(value_);
    connect(dropdown, &QComboBox::currentIndexChanged, this,
            [this, dropdown] { set_value(dropdown->currentData().toString()); });
    connect(this, &TextVariable::changed, dropdown, show);
}
