// A BLE layer scripted per test case: what a scan finds, which operations fail and how, when the
// link drops and which payloads arrive. Completions resume the awaiting task in a later pass, as
// a real stack would.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "link/ble_link.h"

class FakeBLELayer;

class FakeLink : public BLELink {
  public:
    FakeLink(FakeBLELayer& layer, QString address) : layer_(layer), address_(std::move(address)) {}

    QString address() const override { return address_; }
    Pending<> open() override;
    Pending<> close() override;
    bool is_connected() const override { return connected_; }
    void on_link_lost(LinkLostCallback callback) override;
    Pending<> subscribe(const QString& uuid, PayloadHandler handler) override;
    Pending<> unsubscribe(const QString& uuid) override;

    // Completes an open that the layer held back.
    void complete_open() {
        connected_ = true;
        held_open->resolve();
    }
    // The link goes down on the device's side; may be called from any thread.
    void drop();
    // A notification arrives for every subscribed handler, through the event loop.
    void deliver(const QByteArray& payload);

    int open_calls = 0;
    int close_calls = 0;
    std::vector<QString> subscribed_uuids;
    std::vector<QString> unsubscribed_uuids;
    std::vector<bool> connected_at_unsubscribe;
    std::vector<PayloadHandler> handlers;
    std::optional<Pending<>> held_open;  // set when the layer holds opens back

  private:
    FakeBLELayer& layer_;
    QString address_;
    std::atomic<bool> connected_ = false;
    LinkLostCallback link_lost_;
};

class FakeBLELayer : public BLELayer {
  public:
    Pending<std::vector<DeviceInfo>> scan() override;
    std::shared_ptr<BLELink> create_link(const QString& address) override;

    // Script.
    std::vector<DeviceInfo> devices;
    std::exception_ptr scan_failure;
    std::exception_ptr create_failure;
    std::exception_ptr open_failure;
    std::exception_ptr close_failure;
    std::exception_ptr subscribe_failure;
    std::exception_ptr unsubscribe_failure;
    bool hold_scans = false;  // scans complete only when the test resolves them
    bool hold_opens = false;
    bool close_reports_link_lost = false;
    std::exception_ptr registration_failure;  // on_link_lost throws
    bool retain_links = true;                 // false: only the program keeps links alive

    // What happened.
    int scans = 0;
    std::vector<Pending<std::vector<DeviceInfo>>> held_scans;
    std::vector<std::shared_ptr<FakeLink>> links;
    std::vector<std::weak_ptr<FakeLink>> created;
};

template <typename Error>
std::exception_ptr failure(const char* text) {
    return std::make_exception_ptr(Error(std::string(text)));
}
