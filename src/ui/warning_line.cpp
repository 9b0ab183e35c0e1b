#include "ui/warning_line.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>

WarningLine::WarningLine(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    icon_ = new QLabel(this);
    icon_->setObjectName(name + QStringLiteral("_icon"));
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon_->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    icon_->setAccessibleName(tr("Warning"));
    layout->addWidget(icon_, 0, Qt::AlignTop);
    text_ = new QLabel(this);
    text_->setObjectName(name + QStringLiteral("_text"));
    // File names and counts from outside the program show as the characters they are.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    text_->setPalette(palette);
    text_->setAccessibleDescription(tr("Warning"));
    layout->addWidget(text_, 1);
    setVisible(false);
}

void WarningLine::set_text(const QString& text) {
    text_->setText(text);
    // Said as it is shown: a screen reader reads the name, not the pixels.
    text_->setAccessibleName(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
}

QString WarningLine::text() const {
    return text_->text();
}
