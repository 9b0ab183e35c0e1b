// A line of a window that warns: the desktop's warning icon before a text in a warning colour,
// so that the eye finds it among the quiet lines; the text is also what assistive technology
// reads for it. Hidden until it is given a text.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

class WarningLine : public QWidget {
    Q_OBJECT
  public:
    // name is the objectName of the line; its text's label is name + "_text".
    WarningLine(const QString& name, QWidget* parent);

    // Shows the line with text; an empty text hides it.
    void set_text(const QString& text);
    QString text() const;
    QLabel* text_label() const { return text_; }
    QLabel* icon_label() const { return icon_; }

    // Dark enough to read on a light window (about 5:1 against white), and apart from the red of
    // a link that is down.
    static constexpr QRgb colour = 0xffa04600;

  private:
    QLabel* icon_;
    QLabel* text_;
};
