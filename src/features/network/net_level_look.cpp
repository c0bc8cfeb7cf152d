/*
 * Holds one network level, from which the getters derive label, bars and colours on each read, so
 * one signal covers them all.
 */
#include "features/network/net_level_look.h"

#include <algorithm>

namespace kx {

void NetLevelLook::setLevel(int level) {
    // Clamping before the cast keeps m_level a valid level: 7 becomes red, -1 green.
    const auto next = static_cast<NetLevel>(std::clamp(level, int(NetLevel::green), int(NetLevel::red)));
    if (next == m_level)
        return;
    m_level = next;
    emit levelChanged();
}

QString NetLevelLook::indicatorName() const {
    return QStringLiteral("Mạng: ") + label() + QStringLiteral(". Bấm để xem chi tiết");
}

}  // namespace kx
