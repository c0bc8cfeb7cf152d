// A network that never changes: every read gives the same kind and metering, and the
// change stream stays silent until cancelled.
#pragma once

#include "core/netquality/network_info_source.h"

#include <memory>

namespace kxtest {

class SteadyNetwork : public kx::NetworkInfoSource {
public:
    explicit SteadyNetwork(kx::NetworkInfo network = kx::NetworkInfo{kx::NetKind::wifi, false}) : m_network(network) {}

    QCoro::Task<kx::NetworkInfo> current() const override {
        const kx::NetworkInfo network = m_network;
        co_return network;
    }
    std::unique_ptr<kx::NetworkInfoChanges> changes() const override { return std::make_unique<Silent>(); }

private:
    class Silent : public kx::NetworkInfoChanges {
    public:
        void cancel() override {}
    };

    kx::NetworkInfo m_network;
};

}  // namespace kxtest
