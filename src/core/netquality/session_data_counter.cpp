/*
 * Sums positive amounts, ignoring the rest, and formats the total after the caller's prefix while
 * the network is metered.
 */
#include "core/netquality/session_data_counter.h"

#include "core/netquality/format_bytes_vi.h"

namespace kx {

void SessionDataCounter::addBytes(qint64 bytes) {
    if (bytes > 0)
        m_total += bytes;
}

std::optional<QString> SessionDataCounter::label(const NetworkInfo& network, const QString& prefix) const {
    if (!network.metered)
        return std::nullopt;
    return prefix + QStringLiteral(" · đã dùng ") + formatBytesVi(m_total);
}

}  // namespace kx
