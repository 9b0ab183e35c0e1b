// A window on a fake BLE layer and recording dialogs, driven as an operator would: click a button
// found by its objectName, let the pump run a pass, look at what the window shows.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <sstream>
#include <thread>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "fake_ble.h"
#include "recording_dialogs.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/root_window.h"
#include "window_contents.h"

struct AppHarness {
    AppHarness() : AppHarness(std::make_shared<FakeBLELayer>()) {}
    // With nullptr the window runs on the program's real Bluetooth layer. The journal goes to a
    // folder of the harness's own unless one is given.
    explicit AppHarness(std::shared_ptr<BLELayer> layer, const QString& journal_folder = {},
                        DiskSync journal_sync = {})
        : ble(std::dynamic_pointer_cast<FakeBLELayer>(layer)),
          dialogs(std::make_shared<RecordingDialogs>()) {
        app = std::make_unique<BLEApp>(&root, std::move(layer), dialogs,
                                       journal_folder.isEmpty()
                                           ? own_folder.filePath(QStringLiteral("journal"))
                                           : journal_folder,
                                       std::move(journal_sync));
        // The window's start size on a screen tall enough for it (the test's screen is small).
        root.resize(root.sizeHint());
        app->set_output_streams(out, err);
        root.show();
    }
    ~AppHarness() { app.reset(); }

    QPushButton* button(const char* name) const {
        return root.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Clicks like an operator: a disabled button ignores the click.
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void pass(int count = 1) const {
        for (int i = 0; i < count; ++i) {
            app->process_async_events();
        }
    }
    void click_and_settle(const char* name, int passes = 6) const {
        click(name);
        pass(passes);
    }

    // The six buttons as "Connect Start Stop Disconnect Save Clear" with on/off, e.g.
    // "on off off off off off".
    QString buttons() const {
        QStringList states;
        for (const char* name : {"connect_button", "start_button", "stop_button",
                                 "disconnect_button", "save_button", "clear_button"}) {
            states << (button(name)->isEnabled() ? "on" : "off");
        }
        return states.join(' ');
    }
    QString status() const { return label("status_label")->text(); }
    QColor status_colour() const {
        return label("status_label")->palette().color(QPalette::WindowText);
    }
    // What the window holds now where widget stands, as the last passes drew it.
    QImage shown_in_window(QWidget* widget) const { return ::shown_in_window(&root, widget); }
    QLabel* label(const char* name) const {
        return root.findChild<QLabel*>(QString::fromLatin1(name));
    }
    ReadingsView* tree() const { return root.findChild<ReadingsView*>(QStringLiteral("tree")); }
    int rows() const { return tree()->model()->rowCount(); }
    QString cell(int row, int column) const {
        return tree()->model()->index(row, column).data().toString();
    }
    FakeLink* link(std::size_t index = 0) const {
        return index < ble->links.size() ? ble->links[index].get() : nullptr;
    }
    // The sensor drops the link, reported from a BLE thread as a stack reports it; two passes let
    // the window take it in.
    void lose_link(FakeLink* link) const {
        std::thread ble_thread([link] { link->drop(); });
        ble_thread.join();
        pass(2);
    }
    bool all_boxes_shown_inside_a_pass() const {
        return std::all_of(dialogs->boxes.begin(), dialogs->boxes.end(),
                           [](const RecordingDialogs::Box& box) { return box.inside_pass; });
    }

    // Connects to a single matching device; leaves the window connected and idle.
    void connect_to_sensor() {
        ble->devices = {{QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")}};
        click_and_settle("connect_button");
    }
    void connect_and_start() {
        connect_to_sensor();
        click_and_settle("start_button");
    }
    // Connected and collecting, with readings more readings in the table.
    void collect(int readings) {
        if (!app->is_collecting()) {
            connect_and_start();
        }
        for (int i = 0; i < readings; ++i) {
            link()->deliver("Level 1, " + QByteArray::number(100 + i) + ",6700000");
        }
        pass();
    }

    QTemporaryDir own_folder;
    MainWindow root;
    std::shared_ptr<FakeBLELayer> ble;
    std::shared_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<BLEApp> app;
    std::ostringstream out;
    std::ostringstream err;
};
