// The bytes counted in one playback, and the chip's text for them.
#pragma once

#include "core/netquality/network_info.h"

#include <QString>

#include <optional>

namespace kx {

class SessionDataCounter {
public:
    // Adds `bytes` when above 0.
    void addBytes(qint64 bytes);
    qint64 total() const { return m_total; }
    // Nothing on an unmetered network; else "<prefix> · đã dùng <size>".
    std::optional<QString> label(const NetworkInfo& network, const QString& prefix) const;

private:
    qint64 m_total = 0;
};

}  // namespace kx
