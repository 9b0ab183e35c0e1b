#include "review/review_window.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <utility>

#include "async/event_loop.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_table_model.h"
#include "ui/summary_table_model.h"

ReviewWindow::ReviewWindow(const QString& path, std::shared_ptr<EventLoop> loop)
    : path_(path), area_(make_readings_area(records_, this, this)) {
    setObjectName(QStringLiteral("review_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(path).fileName());
    setWindowFilePath(path);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress_bar"));
    progress_->setAccessibleName(tr("Reading the file"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    layout->addWidget(area_.splitter, 1);
    // Nothing of the file shows until all of it has been read.
    area_.splitter->setVisible(false);
    reading_count_label_ = new QLabel(this);
    reading_count_label_->setObjectName(QStringLiteral("reading_count_label"));
    reading_count_label_->setAccessibleDescription(tr("Readings in the file"));
    layout->addWidget(reading_count_label_, 0, Qt::AlignRight);

    const QSize wanted = area_.splitter->sizeHint() + QSize(20, 40);
    if (const QScreen* shown_on = screen()) {
        resize(wanted.boundedTo(shown_on->availableSize()));
    } else {
        resize(wanted);
    }

    reader_ = std::make_unique<ReadingsFileReader>(
        std::move(loop), path, [this](qint64 read, qint64 size) { show_progress(read, size); },
        [this](ReadingsFileReader::Contents contents) { show_contents(std::move(contents)); });
}

ReviewWindow::~ReviewWindow() = default;

void ReviewWindow::show_progress(qint64 read, qint64 size) {
    progress_->setValue(size > 0 ? static_cast<int>(read * 1000 / size) : 0);
}

void ReviewWindow::show_contents(ReadingsFileReader::Contents contents) {
    reader_.reset();
    if (!contents.reason.isEmpty()) {
        emit unreadable(path_, contents.reason);
        close();
        return;
    }
    records_ = std::move(contents.records);
    progress_->setVisible(false);
    area_.splitter->setVisible(true);
    area_.table_model->show_rows(records_.size());
    area_.plot->adopt(std::move(contents.capacitances));
    area_.summary_model->adopt(std::move(contents.summary));
    reading_count_label_->setText(reading_count_text(records_.size()));
}
