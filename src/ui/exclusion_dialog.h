// The box that asks why readings are set apart: a reason from a short list, and details, which
// "Other" needs before "Exclude" is on. What it gives back is the text the exclusion keeps.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

class ExclusionDialog : public QDialog {
    Q_OBJECT
  public:
    // readings: which are set apart, as the box names them.
    explicit ExclusionDialog(const QString& readings, QWidget* parent = nullptr);

    // The reason as the exclusion keeps it ("Other: cable pulled"); empty while incomplete.
    QString chosen() const;

    QComboBox* reason_dropdown() const { return reason_; }
    QLineEdit* details_entry() const { return details_; }
    QPushButton* exclude_button() const { return exclude_; }

  private:
    void enable_exclude();

    QComboBox* reason_;
    QLineEdit* details_;
    QPushButton* exclude_;
};
