/*
 * Holds one snapshot of the network reading, its advice and the action behind the hints, and turns
 * it into display texts on request. show() replaces the whole snapshot and signals once;
 * pressHint() hands the kind of the chosen hint to the stored action.
 */
#include "services/metered_warning/net_detail_panel_state.h"

#include "core/netquality/format_mbps.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <cmath>

namespace kx {

QString netKindDisplayName(NetKind kind) {
    switch (kind) {
    case NetKind::wifi:
        return QStringLiteral("Wi-Fi");
    case NetKind::ethernet:
        return QStringLiteral("Dây mạng");
    case NetKind::cellular:
        return QStringLiteral("Dữ liệu di động");
    case NetKind::other:
        return QStringLiteral("Mạng khác");
    // Leaves the switch for the text below, which also serves a value outside the enum.
    case NetKind::none:
        break;
    }
    return QStringLiteral("Không có mạng");
}

void NetDetailPanelState::show(const NetQualityReading& reading, const NetAdvice& advice, NetKind kind,
                               HintAction hintAction, const QString& serverLine) {
    m_reading = reading;
    m_advice = advice;
    m_kind = kind;
    m_hintAction = std::move(hintAction);
    m_serverLine = serverLine;
    // Sent after every field is set, so a listener never reads a mix of old and new values.
    emit changed();
}

QString NetDetailPanelState::kindName() const {
    return netKindDisplayName(m_kind);
}

QString NetDetailPanelState::throughputText() const {
    return formatMbps(m_reading.throughputKbps / 1000) + QStringLiteral(" Mbps");
}

QString NetDetailPanelState::needText() const {
    return formatMbps(m_reading.needKbps / 1000) + QStringLiteral(" Mbps");
}

QString NetDetailPanelState::bufferText() const {
    // Infinity and NaN become 0 first, as casting them to an integer is undefined. 12.5 s shows as
    // 13.
    const double seconds = std::isfinite(m_reading.bufferedSec) ? std::round(m_reading.bufferedSec) : 0.0;
    return QString::number(static_cast<qint64>(seconds)) + QStringLiteral(" giây");
}

QString NetDetailPanelState::stallsText() const {
    return QString::number(m_reading.stalls) + QStringLiteral(" lần");
}

QStringList NetDetailPanelState::hintTexts() const {
    QStringList texts;
    for (const NetHint& hint : m_advice.hints)
        texts.append(hint.text);
    return texts;
}

void NetDetailPanelState::pressHint(int index) {
    // The index is a position in hintTexts(), which lists the same hints in the same order.
    // Without an action a press does nothing.
    if (index < 0 || index >= m_advice.hints.size() || !m_hintAction)
        return;
    // An exception from the action is logged and stops here, so it does not reach whoever called
    // the press.
    try {
        m_hintAction(m_advice.hints.at(index).kind);
    } catch (...) {
        logThrottled(QStringLiteral("net.panel.hint"),
                     QStringLiteral("Lỗi khi làm theo gợi ý mạng: ") + describeException(std::current_exception()));
    }
}

}  // namespace kx
