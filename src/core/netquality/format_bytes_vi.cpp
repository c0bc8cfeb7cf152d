#include "core/netquality/format_bytes_vi.h"

namespace kx {

namespace {

// n / unit rounded half away from zero, for n >= 0, without overflow near the top.
std::int64_t formatBytesRounded(std::int64_t n, std::int64_t unit) {
    return n / unit + ((n % unit) * 2 >= unit ? 1 : 0);
}

}  // namespace

QString formatBytesVi(std::int64_t bytes) {
    constexpr std::int64_t kilo = 1000;
    constexpr std::int64_t mega = 1000 * kilo;
    constexpr std::int64_t giga = 1000 * mega;
    if (bytes < kilo)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mega)
        return QString::number(formatBytesRounded(bytes, kilo)) + QStringLiteral(" KB");
    if (bytes < giga)
        return QString::number(formatBytesRounded(bytes, mega)) + QStringLiteral(" MB");
    if (bytes < 10 * giga) {
        const std::int64_t tenths = formatBytesRounded(bytes, giga / 10);
        return QStringLiteral("%1,%2 GB").arg(tenths / 10).arg(tenths % 10);
    }
    return QString::number(formatBytesRounded(bytes, giga)) + QStringLiteral(" GB");
}

}  // namespace kx
