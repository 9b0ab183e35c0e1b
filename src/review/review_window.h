// A saved file shown for review beside the live window: the same table, plot and summary as the
// main window, read-only, titled with the file's name. It never touches the live readings, the
// journal or the link. While the file is read a progress bar stands in for the readings; a file
// that is not a readings file shows nothing and closes its window.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "measure/reading.h"
#include "review/readings_file_reader.h"
#include "ui/readings_area.h"
#include "ui/root_window.h"

class EventLoop;
class QLabel;
class QProgressBar;

class ReviewWindow : public RootWindow {
    Q_OBJECT
  public:
    // Starts reading path at once; the window deletes itself when it closes.
    ReviewWindow(const QString& path, std::shared_ptr<EventLoop> loop);
    ~ReviewWindow() override;

    const QString& path() const { return path_; }
    bool is_reading() const { return reader_ != nullptr; }
    const std::vector<ReadingRecord>& readings() const { return records_; }
    const ReadingsArea& area() const { return area_; }
    QProgressBar* progress_bar() const { return progress_; }

  signals:
    // The file is not a readings file, or could not be read; the window closes after this.
    void unreadable(const QString& path, const QString& reason);

  private:
    void show_progress(qint64 read, qint64 size);
    void show_contents(ReadingsFileReader::Contents contents);

    QString path_;
    std::vector<ReadingRecord> records_;
    ReadingsArea area_;
    QProgressBar* progress_;
    QLabel* reading_count_label_;
    std::unique_ptr<ReadingsFileReader> reader_;
};
