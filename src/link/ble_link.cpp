#include "link/ble_link.h"

#include <exception>

QString failure_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

namespace {

// Stands in until the program has a real Bluetooth layer: every scan fails with a clear text.
class UnavailableBLELayer : public BLELayer {
  public:
    Pending<std::vector<DeviceInfo>> scan() override {
        return Pending<std::vector<DeviceInfo>>::failed(std::make_exception_ptr(
            BLELinkError(std::string("Bluetooth is not available in this build"))));
    }
    std::shared_ptr<BLELink> create_link(const QString&) override {
        throw BLELinkError(std::string("Bluetooth is not available in this build"));
    }
};

}  // namespace

std::shared_ptr<BLELayer> make_default_ble_layer() {
    return std::make_shared<UnavailableBLELayer>();
}
