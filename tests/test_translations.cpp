// The window in the operator's language: English exactly as it always was, German with no English
// left, and the values that files and the journal hold the same in both.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QJsonDocument>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/translations.h"
#include "journal/reading_journal.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_area.h"
#include "ui/text_variable.h"

namespace {

// Every text the window shows or gives a screen reader, each under a key that names where it
// stands; two windows built alike give the same keys.
QMap<QString, QString> window_texts(QWidget& root) {
    QMap<QString, QString> texts;
    const auto add = [&texts](const QString& key, const QString& text) {
        if (!text.isEmpty()) {
            texts.insert(key, text);
        }
    };
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        const QString key =
            QStringLiteral("%1 %2 %3")
                .arg(i)
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
        add(key + " accessible name", widget->accessibleName());
        add(key + " accessible description", widget->accessibleDescription());
        add(key + " tool tip", widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(key + " text", label->text());
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            add(key + " text", button->text());
        }
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            add(key + " title", menu->title());
        }
        if (auto* dropdown = qobject_cast<QComboBox*>(widget)) {
            for (int item = 0; item < dropdown->count(); ++item) {
                add(key + QStringLiteral(" item %1").arg(item), dropdown->itemText(item));
            }
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                add(key + QStringLiteral(" heading %1").arg(column),
                    model->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < model->rowCount(); ++row) {
                    add(key + QStringLiteral(" cell %1 %2").arg(row).arg(column),
                        model->index(row, column).data().toString());
                }
            }
        }
        if (auto* plot = qobject_cast<CapacitancePlot*>(widget)) {
            add(key + " title", plot->chart()->title());
            for (const QAbstractAxis* axis : plot->chart()->axes()) {
                add(key + " axis " + QString::number(static_cast<int>(axis->alignment())),
                    axis->titleText());
            }
        }
    }
    const QList<QAction*> actions = root.findChildren<QAction*>();
    for (int i = 0; i < actions.size(); ++i) {
        add(QStringLiteral("action %1 %2").arg(i).arg(actions[i]->objectName()),
            actions[i]->text());
    }
    return texts;
}

// A window with a few readings in its table and its summary, stopped.
void collect(AppHarness& harness) {
    harness.connect_and_start();
    harness.link()->deliver("Level 1,120,6700000");
    harness.link()->deliver("Level 2,130,6800000");
    harness.pass();
    harness.click_and_settle("stop_button");
}

// Texts that are the same in every language: the program's name, the study ID's prefix and
// separators, the unit, numbers and the sensor's own level texts.
bool same_in_every_language(const QString& text) {
    // The standard deviation is "SD" to a German clinician too (translations/GLOSSARY.md).
    static const QRegularExpression names_and_numbers(QStringLiteral(
        "^(BLE Device Interface|S -|pF|SD \\(pF\\)|Level \\d|[-0-9.,:\\s\u2014]*)$"));
    return names_and_numbers.match(text).hasMatch();
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void english_and_unset_locales_need_no_translation_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English, United Kingdom")
            << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("English, United States") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("no language (C)") << QLocale::c();
    }
    // The texts of the window in English are the ones the program has always shown.
    void english_and_unset_locales_need_no_translation() {
        QFETCH(QLocale, locale);
        const Translations translations(locale);
        QVERIFY(!translations.translated());
        AppHarness harness;
        collect(harness);
        QCOMPARE(harness.button("connect_button")->text(), QStringLiteral("Connect"));
        QCOMPARE(harness.button("start_button")->text(), QStringLiteral("Start"));
        QCOMPARE(harness.button("clear_button")->text(), QStringLiteral("Clear Data"));
        QCOMPARE(harness.status(), QStringLiteral("Status: Connected"));
        QCOMPARE(harness.label("person_label")->text(),
                 QStringLiteral("Select patient, control or volunteer:"));
        QCOMPARE(harness.label("skin_type_label")->text(),
                 QStringLiteral("Select skin type for measurement:"));
        QCOMPARE(harness.label("summary_label")->text(),
                 QStringLiteral("Summary by pressure level"));
        QCOMPARE(harness.label("reading_count_label")->text(), QStringLiteral("2 readings"));
        auto* person = harness.root.findChild<QComboBox*>(QStringLiteral("person_dropdown"));
        QCOMPARE(person->itemText(1), QStringLiteral("Volunteer"));
        QCOMPARE(harness.tree()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Pressure Level:"));
        auto* plot = harness.root.findChild<CapacitancePlot*>();
        QCOMPARE(plot->chart()->title(), QStringLiteral("Sensor Capacitance (pF)"));
        harness.click_and_settle("disconnect_button");
        harness.ble->devices.clear();
        harness.click_and_settle("connect_button");
        QCOMPARE(harness.dialogs->boxes.back().title, QStringLiteral("Device Not Found"));
        QCOMPARE(harness.dialogs->boxes.back().message,
                 QStringLiteral("Could not find device Vantrelo at C0:FF:EE:00:12:34, the sensor "
                                "of the readings in the table. Check that it is switched on and "
                                "near this computer, then press Connect again."));
    }

    // A counted text takes its language's form for the count, with the count grouped as the
    // locale groups digits: English as it always read, German in its own forms.
    void counted_texts_take_the_forms_of_their_language_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("clear_question");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("English, none") << english << 0 << "0 readings"
                                       << "Clear the 0 readings that are not saved?";
        QTest::newRow("English, one") << english << 1 << "1 reading"
                                      << "Clear the reading that is not saved?";
        QTest::newRow("English, two") << english << 2 << "2 readings"
                                      << "Clear the 2 readings that are not saved?";
        QTest::newRow("English, thousands") << english << 1234 << "1,234 readings"
                                            << "Clear the 1,234 readings that are not saved?";
        QTest::newRow("no language, one") << QLocale::c() << 1 << "1 reading"
                                          << "Clear the reading that is not saved?";
        QTest::newRow("no language, thousands") << QLocale::c() << 1234 << "1234 readings"
                                                << "Clear the 1234 readings that are not saved?";
        QTest::newRow("German, one") << german << 1 << "1 Messwert"
                                     << "Den nicht gespeicherten Messwert löschen?";
        QTest::newRow("German, thousands") << german << 1234 << "1.234 Messwerte"
                                           << "Die 1.234 nicht gespeicherten Messwerte löschen?";
    }
    void counted_texts_take_the_forms_of_their_language() {
        QFETCH(QLocale, locale);
        QFETCH(int, count);
        QFETCH(QString, readings);
        QFETCH(QString, clear_question);
        const QLocale before;
        QLocale::setDefault(locale);
        const Translations translations(locale);
        QCOMPARE(reading_count_text(static_cast<std::size_t>(count)), readings);
        QCOMPARE(QCoreApplication::translate("BLEApp", "Clear the %Ln readings that are not saved?",
                                             nullptr, count),
                 clear_question);
        QLocale::setDefault(before);
    }

    // Every text of the German window differs from the same place's English one, but for names
    // and numbers; the boxes and Qt's own buttons are German too.
    void the_german_window_has_no_english_text() {
        QMap<QString, QString> english;
        {
            AppHarness harness;
            collect(harness);
            english = window_texts(harness.root);
        }
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(translations.translated());
        AppHarness harness;
        collect(harness);
        const QMap<QString, QString> german = window_texts(harness.root);
        QCOMPARE(german.keys(), english.keys());
        int translated = 0;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            if (same_in_every_language(it.value())) {
                QCOMPARE(german.value(it.key()), it.value());
                continue;
            }
            QVERIFY2(german.value(it.key()) != it.value(),
                     qPrintable(it.key() + QStringLiteral(": \"") + it.value() +
                                QStringLiteral("\" is left in English")));
            ++translated;
        }
        // The texts above are the window's, not a handful that happen to be found.
        QVERIFY2(translated > 60, qPrintable(QString::number(translated)));
        QCOMPARE(harness.button("connect_button")->text(), QStringLiteral("Verbinden"));
        QCOMPARE(harness.status(), QStringLiteral("Status: Verbunden"));

        harness.click_and_settle("disconnect_button");
        harness.ble->devices.clear();
        harness.click_and_settle("connect_button");
        QCOMPARE(harness.dialogs->boxes.back().title, QStringLiteral("Gerät nicht gefunden"));
        QVERIFY2(harness.dialogs->boxes.back().message.startsWith(
                     QStringLiteral("Gerät Vantrelo mit der Adresse C0:FF:EE:00:12:34")),
                 qPrintable(harness.dialogs->boxes.back().message));
        // The buttons of Qt's own boxes come from Qt's translation.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }

    // Chosen by their German labels, the person and the skin type are kept, proposed and saved
    // by their values; the file is the file an English window writes.
    void german_labels_choose_the_values_files_hold() {
        const Translations translations(QLocale(QLocale::German, QLocale::Germany));
        AppHarness harness;
        auto* person = harness.root.findChild<QComboBox*>(QStringLiteral("person_dropdown"));
        auto* skin = harness.root.findChild<QComboBox*>(QStringLiteral("skin_type_dropdown"));
        person->setCurrentIndex(person->findText(QStringLiteral("Freiwillige(r)")));
        skin->setCurrentIndex(skin->findText(QStringLiteral("Nicht läsional")));
        QCOMPARE(person->currentText(), QStringLiteral("Freiwillige(r)"));
        QCOMPARE(skin->currentText(), QStringLiteral("Nicht läsional"));
        QCOMPARE(harness.app->window().person_var->value(), QStringLiteral("Volunteer"));
        QCOMPARE(harness.app->window().skin_type_var->value(), QStringLiteral("Non-Lesional"));

        collect(harness);
        // The journal keeps the values, so that a recovery in any language proposes the same name.
        const QString state_path =
            QString(harness.app->journal().readings_path()).replace(".csv", ".json");
        QTRY_COMPARE(
            QJsonDocument::fromJson(file_bytes(state_path))["study"]["person_type"].toString(),
            QStringLiteral("Volunteer"));
        QCOMPARE(QJsonDocument::fromJson(file_bytes(state_path))["study"]["skin_type"].toString(),
                 QStringLiteral("Non-Lesional"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("readings.csv"));
        harness.dialogs->save_answer = path;
        harness.click("save_button");
        QCOMPARE(harness.dialogs->save_requests.size(), std::size_t{1});
        const QString proposed = harness.dialogs->save_requests[0].proposed_name;
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^VXX_Non-Lesional1_\\d{4}_\\d{2}_\\d{2}_\\d{4}\\.csv$"))
                     .match(proposed)
                     .hasMatch(),
                 qPrintable(proposed));
        QCOMPARE(file_bytes(path),
                 QByteArray("PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n"
                            "Level 1,120,6700000,7.069528\n"
                            "Level 2,130,6800000,5.490941\n"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "test_translations.moc"
