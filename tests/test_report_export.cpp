// Export Report as the operator uses it: from the main window for the file Save Data just wrote,
// and from a review window for the file it shows; the PDF read back as text, and every failure in
// a box.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/translations.h"
#include "collection/exclusion_reasons.h"
#include "collection/saved_record.h"
#include "report/report_content.h"
#include "report/report_pdf.h"
#include "review/review_window.h"
#include "support/app_harness.h"
#include "support/file_permissions.h"
#include "support/pdf_pictures.h"
#include "support/pdf_text.h"
#include "support/small_disk.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_area.h"
#include "ui/summary_table_model.h"
#include "ui/text_variable.h"

namespace {

// Twelve readings of two levels, the study and the operator filled in, the second reading set
// apart, saved to csv_path.
void collect_and_save(AppHarness& harness, const QString& csv_path) {
    harness.app->findChild<TextVariable*>("person_var")->set_value("Volunteer");
    harness.app->findChild<TextVariable*>("study_part2_var")->set_value("AB");
    harness.app->findChild<TextVariable*>("skin_type_var")->set_value("Non-Lesional");
    harness.app->window().operator_entry()->setText(QStringLiteral("A. B."));
    harness.connect_and_start();
    for (int i = 0; i < 12; ++i) {
        harness.link()->deliver("Level " + QByteArray::number(1 + i / 6) + ", " +
                                QByteArray::number(100 + i) + "," +
                                QByteArray::number(6700000 + 1000 * i));
    }
    harness.pass();
    harness.app->make_exclusions(EventKind::excluded, {{1, 1}}, QStringLiteral("Sensor slipped"));
    harness.click_and_settle("stop_button");
    harness.dialogs->save_answer = csv_path;
    harness.click_and_settle("save_button");
}

SavedRecord record_beside(const QString& csv_path) {
    QFile file(record_path_for(csv_path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse_record(file.readAll());
}

// Each cell of the summary's row for all readings, as the window shows it.
QStringList all_readings_row(const SummaryTableModel& model) {
    QStringList cells;
    const int row = model.rowCount() - 1;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells << model.index(row, column).data().toString();
    }
    return cells;
}

// Runs action, and the passes until the report it starts is written and its outcome shown.
bool export_with(const AppHarness& harness, QAction* action) {
    action->trigger();
    const bool ended = harness.app->background_work()->wait(std::chrono::seconds(120));
    harness.pass(2);
    return ended;
}

QString last_box(const AppHarness& harness) {
    if (harness.dialogs->boxes.empty()) {
        return {};
    }
    const RecordingDialogs::Box& box = harness.dialogs->boxes.back();
    return box.kind + ": " + box.title + ": " + box.message;
}

// What every report of the saved file says: its record's facts and the summary's figures.
void check_report_text(const QString& text, const SavedRecord& record, const QStringList& all) {
    QVERIFY(!record.csv_sha256.isEmpty());
    for (const QString& expected :
         {record.csv_sha256, record.csv_file, record.study.study_id, QStringLiteral("Volunteer"),
          QStringLiteral("Non-Lesional"), QStringLiteral("A. B."),
          QStringLiteral("C0:FF:EE:00:12:34"), QStringLiteral("Reading 2: Sensor slipped"),
          QStringLiteral("Readings excluded: 1 of 12, left out of every figure.")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected));
    }
    // The summary's figures, each as the window shows it.
    QCOMPARE(all.size(), 7);
    for (const QString& figure : all) {
        QVERIFY2(text.contains(figure), qPrintable(figure));
    }
}

// Where picture stands on page, across at left: the top where the fewest of its pixels, tried on
// a coarse grid, differ from the page's.
int top_on_page(const QImage& page, const QImage& picture, int left) {
    int best_top = 0;
    long fewest = -1;
    for (int top = 0; top + picture.height() <= page.height(); ++top) {
        long differing = 0;
        for (int y = 0; y < picture.height(); y += 3) {
            const auto* on_page = reinterpret_cast<const QRgb*>(page.constScanLine(top + y)) + left;
            const auto* wanted = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); x += 3) {
                differing += std::abs(qGray(on_page[x]) - qGray(wanted[x])) > 40;
            }
        }
        if (fewest < 0 || differing < fewest) {
            fewest = differing;
            best_top = top;
        }
    }
    return best_top;
}

// Of the pixels inked in wanted (text, lines, ticks), the share inked in picture too.
double ink_kept(const QImage& picture, const QImage& wanted) {
    long inked = 0;
    long kept = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            if (qGray(wanted.pixel(x, y)) < 160) {
                ++inked;
                kept += qGray(picture.pixel(x, y)) < 220;
            }
        }
    }
    return inked == 0 ? 0 : double(kept) / double(inked);
}

// Pixels of a colour, not grey: the line's.
int coloured_pixels(const QImage& picture, const QRect& part) {
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            count += colour.hsvSaturation() > 100 && colour.value() > 60;
        }
    }
    return count;
}

int dark_pixels(const QImage& picture, const QRect& part) {
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            count += qGray(picture.pixel(x, y)) < 100;
        }
    }
    return count;
}

}  // namespace

class TestReportExport : public QObject {
    Q_OBJECT

  private slots:
    void from_the_main_window() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        AppHarness harness;
        QAction* action = harness.app->window().export_report_action();
        QCOMPARE(action->text(), QStringLiteral("&Export Report\u2026"));
        QVERIFY(!action->isEnabled());
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("PAB_test.csv"));
        collect_and_save(harness, csv);
        QVERIFY(action->isEnabled());
        const QString pdf = folder.filePath(QStringLiteral("chosen.pdf"));
        harness.dialogs->save_answer = pdf;
        QVERIFY(export_with(harness, action));
        const Dialogs::SaveRequest& asked = harness.dialogs->save_requests.back();
        QCOMPARE(asked.proposed_name, QStringLiteral("PAB_test.pdf"));
        QCOMPARE(asked.default_suffix, QStringLiteral("pdf"));
        QCOMPARE(asked.start_folder, QFileInfo(csv).absolutePath());
        QCOMPARE(last_box(harness), "info: Export Report: The report was saved to " +
                                        QDir::toNativeSeparators(pdf) + ".");
        check_report_text(pdf_text(pdf), record_beside(csv),
                          all_readings_row(*harness.app->window().summary_model()));
    }

    // The plot on paper is the whole plot as the window draws it at the size of its place on
    // the page: title, axes with their ticks and titles, line, markers and legend; at the
    // resolution of print, without loss.
    void the_whole_plot_on_paper() {
        if (!can_read_pdf_pictures()) {
            QSKIP("pdfimages and pdftoppm (poppler-utils) are not installed");
        }
        AppHarness harness;
        QTemporaryDir folder;
        collect_and_save(harness, folder.filePath(QStringLiteral("PAB_plot.csv")));
        // The window's plot at the size of its place on paper, in the window's pixels.
        CapacitancePlot* plot = harness.app->window().capacitance_plot();
        const double pixels_per_mm = plot->logicalDpiX() / 25.4;
        plot->setFixedSize(qRound(plot_width_mm * pixels_per_mm),
                           qRound(plot_height_mm * pixels_per_mm));
        harness.pass(2);
        QCOMPARE(plot->size(), QSize(qRound(plot_width_mm * pixels_per_mm),
                                     qRound(plot_height_mm * pixels_per_mm)));
        // The chart lays out the ticks its new plot area asked for in a pass of its own.
        QApplication::processEvents();
        const QImage in_window = plot->picture(1);
        const QString pdf = folder.filePath(QStringLiteral("plot.pdf"));
        harness.dialogs->save_answer = pdf;
        QVERIFY(export_with(harness, harness.app->window().export_report_action()));

        const std::vector<PdfImage> images = pdf_images(pdf);
        QCOMPARE(images.size(), std::size_t(1));
        QCOMPARE(images[0].page, 1);
        QCOMPARE(images[0].type, QStringLiteral("image"));
        QVERIFY2(images[0].encoding != QStringLiteral("jpeg"), qPrintable(images[0].encoding));
        QVERIFY2(
            images[0].x_ppi >= 290 && images[0].y_ppi >= 290,
            qPrintable(QStringLiteral("%1 x %2 ppi").arg(images[0].x_ppi).arg(images[0].y_ppi)));
        const QImage held = first_pdf_image(pdf);
        QCOMPARE(held.size(), QSize(images[0].width, images[0].height));
        const double alike = agreeing_share(
            held.scaled(in_window.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            in_window);
        QVERIFY2(alike >= 0.95, qPrintable(QString::number(alike)));
        // Mostly white ground agrees however little of the plot is there: its ink must be too.
        const double inked =
            ink_kept(held.scaled(in_window.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     in_window);
        QVERIFY2(inked >= 0.85, qPrintable(QString::number(inked)));

        // On the printed page, across the page's text from its left margin.
        constexpr int page_dpi = 150;
        const QImage page = rendered_pdf_page(pdf, 1, page_dpi);
        QVERIFY(!page.isNull());
        const QSize placed(qRound(plot_width_mm / 25.4 * page_dpi),
                           qRound(plot_height_mm / 25.4 * page_dpi));
        const QImage wanted =
            in_window.scaled(placed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int left = qRound(18 / 25.4 * page_dpi);
        const int top = top_on_page(page, wanted, left);
        const QImage printed = page.copy(QRect(QPoint(left, top), placed));
        const double printed_alike = agreeing_share(printed, wanted);
        QVERIFY2(printed_alike >= 0.95, qPrintable(QString::number(printed_alike)));
        const double printed_ink = ink_kept(printed, wanted);
        QVERIFY2(printed_ink >= 0.7, qPrintable(QString::number(printed_ink)));
        // The line runs on into the plot's right half, the reading axis is labelled to its right
        // end, and the capacitance axis down to its lowest ticks.
        const int width = placed.width();
        const int height = placed.height();
        QVERIFY(coloured_pixels(printed, QRect(width / 2, height / 6, width / 2, height * 2 / 3)) >
                20);
        QVERIFY(dark_pixels(printed,
                            QRect(width * 9 / 10, height * 3 / 4, width / 10, height / 8)) > 10);
        QVERIFY(dark_pixels(printed, QRect(0, height / 2, width / 10, height * 3 / 8)) > 20);
        // The window's own plot is left as it was shown.
        QCOMPARE(plot->picture(1), in_window);
    }

    // In the window's language: its headings, its fields and the foot of its pages.
    void in_german() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        QString text;
        QStringList headings;  // of the summary's columns, and its last row's ("All readings")
        {
            AppHarness harness;
            QTemporaryDir folder;
            collect_and_save(harness, folder.filePath(QStringLiteral("PAB_de.csv")));
            QAction* action = harness.app->window().export_report_action();
            QCOMPARE(action->text(), QStringLiteral("Bericht e&xportieren\u2026"));
            const QString pdf = folder.filePath(QStringLiteral("bericht.pdf"));
            harness.dialogs->save_answer = pdf;
            QVERIFY(export_with(harness, action));
            text = pdf_text(pdf);
            const ReportContent content = report_content(Collection(), SavedRecord{});
            headings = QStringList(content.summary_columns.begin(), content.summary_columns.end());
            headings << content.summary_rows.back().front();
        }
        QLocale::setDefault(before);
        for (const QString& expected :
             {QStringLiteral("Bericht zu PAB_de.csv"), QStringLiteral("Proband(in)"),
              QStringLiteral("Messende Person"), QStringLiteral("Übersicht nach Druckstufe"),
              QStringLiteral("Messwert 2: Sensor verrutscht"),
              QStringLiteral("Messwert 2 ausgeschlossen: Sensor verrutscht"),
              QStringLiteral("PAB_de.csv \u2014 Seite 1 von ")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        for (const char* reason : exclusion_reasons) {
            QVERIFY2(!text.contains(QString::fromLatin1(reason) + ':') &&
                         !text.contains(QString::fromLatin1(reason) + '\n'),
                     reason);
        }
        // Each word of the summary's headings whole, wherever a heading wraps.
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString& heading : headings) {
            for (const QString& word : heading.split(QLatin1Char(' '))) {
                QVERIFY2(words.contains(word), qPrintable(heading));
            }
        }
    }

    // On from a successful Save Data until the collection changes: the report is of the file.
    void enabled_while_the_file_is_the_collection_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("a reading") << "a reading" << false;
        QTest::newRow("a note") << "a note" << false;
        QTest::newRow("an exclusion") << "an exclusion" << false;
        QTest::newRow("Clear Data") << "Clear Data" << false;
    }
    void enabled_while_the_file_is_the_collection() {
        QFETCH(QString, after);
        QFETCH(bool, enabled);
        AppHarness harness;
        QTemporaryDir folder;
        collect_and_save(harness, folder.filePath(QStringLiteral("saved.csv")));
        QAction* action = harness.app->window().export_report_action();
        QVERIFY(action->isEnabled());
        if (after == "a reading") {
            harness.click_and_settle("start_button");
            harness.link()->deliver("Level 3, 130,6800000");
            harness.pass();
        } else if (after == "a note") {
            harness.app->window().note_entry()->setText(QStringLiteral("patient moved"));
            harness.app->add_note();
            harness.pass();
        } else if (after == "an exclusion") {
            harness.app->make_exclusions(EventKind::excluded, {{3, 4}},
                                         QStringLiteral("Patient moved"));
            harness.pass();
        } else if (after == "Clear Data") {
            harness.click_and_settle("clear_button");
        } else {
            harness.pass(3);
        }
        QCOMPARE(action->isEnabled(), enabled);
    }

    void from_a_review_window() {
        if (!can_read_pdf_text()) {
            QSKIP("pdftotext (poppler-utils) is not installed");
        }
        AppHarness harness;
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("PAB_review.csv"));
        collect_and_save(harness, csv);
        const QStringList all = all_readings_row(*harness.app->window().summary_model());
        harness.click_and_settle("clear_button");
        const QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 30000));
        QVERIFY(window);
        QAction* action = window->export_report_action();
        QVERIFY(action->isEnabled());
        QCOMPARE(all_readings_row(*window->area().summary_model()), all);
        const QString pdf = folder.filePath(QStringLiteral("review.pdf"));
        harness.dialogs->save_answer = pdf;
        QVERIFY(export_with(harness, action));
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name,
                 QStringLiteral("PAB_review.pdf"));
        check_report_text(pdf_text(pdf), record_beside(csv), all);
    }

    // A file without its record says nothing of whose test it is: no report of it.
    void not_from_a_file_without_its_record() {
        AppHarness harness;
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("alone.csv"));
        collect_and_save(harness, csv);
        QVERIFY(QFile::remove(record_path_for(csv)));
        const QPointer<ReviewWindow> window = harness.app->open_review(csv);
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 30000));
        QVERIFY(window);
        QVERIFY(!window->export_report_action()->isEnabled());
    }

    // Cancelled, nothing is written and nothing is said.
    void cancelled() {
        AppHarness harness;
        QTemporaryDir folder;
        collect_and_save(harness, folder.filePath(QStringLiteral("saved.csv")));
        const std::size_t boxes = harness.dialogs->boxes.size();
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        harness.dialogs->save_answer = std::nullopt;
        QVERIFY(export_with(harness, harness.app->window().export_report_action()));
        QCOMPARE(harness.dialogs->boxes.size(), boxes);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    }

    // A report that cannot be written is a box that says where and why, and no file is left.
    void failed_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("folder not writable") << "read-only folder";
        QTest::newRow("disk full") << "full disk";
    }
    void failed() {
        QFETCH(QString, where);
        AppHarness harness;
        QTemporaryDir saved;
        collect_and_save(harness, saved.filePath(QStringLiteral("saved.csv")));
        std::optional<SmallDisk> disk;
        QTemporaryDir plain;
        QString folder = plain.path();
        if (where == "full disk") {
            disk.emplace(64 * 1024);
            if (!disk->mounted()) {
                QSKIP(qPrintable(disk->why_not()));
            }
            QVERIFY(disk->leave_free(8192));
            folder = disk->folder();
        } else {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QString pdf = QDir(folder).filePath(QStringLiteral("report.pdf"));
        harness.dialogs->save_answer = pdf;
        {
            // The writing thread starts without the override, as a user's program runs.
            WithoutFileOverride not_even_root;
            QVERIFY(export_with(harness, harness.app->window().export_report_action()));
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString box = last_box(harness);
        QVERIFY2(box.startsWith("error: Export Report: The report could not be saved to " +
                                QDir::toNativeSeparators(pdf) + ": "),
                 qPrintable(box));
        QVERIFY2(disk ? box.contains(QStringLiteral("No space left on device"))
                      : box.contains(QDir::toNativeSeparators(folder)),
                 qPrintable(box));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        // From a pass, like every box the window's work shows.
        QVERIFY(harness.dialogs->boxes.back().inside_pass);
    }
};

QTEST_MAIN(TestReportExport)
#include "test_report_export.moc"
