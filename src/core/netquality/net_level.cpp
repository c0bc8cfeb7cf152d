#include "core/netquality/net_level.h"

namespace kx {

namespace {

QColor netLevelFill(QRgb rgb) {
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(0.92f);
    return color;
}

}  // namespace

QString netLevelLabel(NetLevel level) {
    switch (level) {
    case NetLevel::green:
        return QStringLiteral("Ổn định");
    case NetLevel::orange:
        return QStringLiteral("Chập chờn");
    case NetLevel::red:
        return QStringLiteral("Không đủ");
    }
    return {};
}

int netLevelLitBars(NetLevel level) {
    switch (level) {
    case NetLevel::green:
        return 3;
    case NetLevel::orange:
        return 2;
    case NetLevel::red:
        return 1;
    }
    return 0;
}

QString toString(NetLevel level) {
    switch (level) {
    case NetLevel::green:
        return QStringLiteral("NetLevel.green");
    case NetLevel::orange:
        return QStringLiteral("NetLevel.orange");
    case NetLevel::red:
        return QStringLiteral("NetLevel.red");
    }
    return {};
}

NetLevelColors netLevelColors(NetLevel level) {
    switch (level) {
    case NetLevel::green:
        return {QColor(0x6B, 0xD3, 0x4E), netLevelFill(0x11261A), QColor(0x2E, 0x6B, 0x35), QColor(0xA9, 0xE5, 0x9A)};
    case NetLevel::orange:
        return {QColor(0xFF, 0xA5, 0x3A), netLevelFill(0x2A1A08), QColor(0x8A, 0x5A, 0x1C), QColor(0xFF, 0xC2, 0x7A)};
    case NetLevel::red:
        break;
    }
    return {QColor(0xFF, 0x5A, 0x4E), netLevelFill(0x300E0C), QColor(0x9A, 0x2E, 0x26), QColor(0xFF, 0xB0, 0xA8)};
}

}  // namespace kx
