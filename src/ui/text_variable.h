// The text behind an entry or a drop-down, kept apart from the widget so that operations read the
// operator's choice without knowing which widget shows it. Bound both ways to its widget.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

class TextVariable : public QObject {
    Q_OBJECT
  public:
    TextVariable(const QString& name, const QString& initial, QObject* parent);

    QString value() const { return value_; }
    void set_value(const QString& value);

    void bind(QLineEdit* entry);
    // The drop-down's items hold their values as their data (Qt::UserRole).
    void bind(QComboBox* dropdown);

  signals:
    void changed(const QString& value);

  private:
    QString value_;
};
