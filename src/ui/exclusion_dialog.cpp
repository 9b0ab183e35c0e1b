/*
 * Asks for a reason and details and joins them into one text through chosen(), which also decides
 * whether the box can be accepted. Each change to either input runs enable_exclude(), so the
 * button follows the text; the caller reads chosen() after acceptance.
 */
#include "ui/exclusion_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/excluded_rows.h"

ExclusionDialog::ExclusionDialog(const QString& readings, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("exclusion_dialog"));
    setWindowTitle(tr("Exclude Readings"));
    auto* layout = new QVBoxLayout(this);
    // Which readings, in the numbers the notes and events use: what the operator confirms.
    auto* which = new QLabel(readings, this);
    which->setObjectName(QStringLiteral("exclusion_readings_label"));
    // Plain text keeps any characters in the given words from being read as markup.
    which->setTextFormat(Qt::PlainText);
    which->setWordWrap(true);
    layout->addWidget(which);
    auto* form = new QFormLayout;
    reason_ = new QComboBox(this);
    reason_->setObjectName(QStringLiteral("exclusion_reason"));
    reason_->setAccessibleName(tr("Reason"));
    // The entries must stay in the order of exclusion_reasons, because chosen() passes on the
    // position in the list, not the translated words.
    for (const char* reason : exclusion_reasons) {
        reason_->addItem(QCoreApplication::translate("ExcludedRows", reason));
    }
    details_ = new QLineEdit(this);
    details_->setObjectName(QStringLiteral("exclusion_details"));
    details_->setAccessibleName(tr("Details"));
    details_->setMaxLength(200);
    details_->setMinimumWidth(details_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    form->addRow(tr("&Reason:"), reason_);
    form->addRow(tr("&Details:"), details_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("exclusion_buttons"));
    exclude_ = buttons->addButton(tr("Exclude"), QDialogButtonBox::AcceptRole);
    exclude_->setObjectName(QStringLiteral("exclude_button"));
    exclude_->setAccessibleName(tr("Exclude"));
    exclude_->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    cancel->setAccessibleName(cancel->text());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Checked again on acceptance, so an incomplete reason leaves the box open however the
        // signal came about.
        if (!chosen().isEmpty()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reason_, &QComboBox::currentIndexChanged, this, [this] { enable_exclude(); });
    connect(details_, &QLineEdit::textChanged, this, [this] { enable_exclude(); });
    // Sets the button for the reason selected at the start, since filling the list came before the
    // signals were connected.
    enable_exclude();
}

QString ExclusionDialog::chosen() const {
    // A list without a current entry reports -1, which would become a huge index as an unsigned
    // number; it counts as the first reason instead.
    return exclusion_text(static_cast<std::size_t>(std::max(0, reason_->currentIndex())),
                          details_->text());
}

void ExclusionDialog::enable_exclude() {
    exclude_->setEnabled(!chosen().isEmpty());
}
