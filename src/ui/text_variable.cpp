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
    dropdown->setCurrentText(value_);
    connect(dropdown, &QComboBox::currentTextChanged, this, &TextVariable::set_value);
    connect(this, &TextVariable::changed, dropdown, [dropdown](const QString& value) {
        if (dropdown->currentText() != value) {
            dropdown->setCurrentText(value);
        }
    });
}
