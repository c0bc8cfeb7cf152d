/*
 * Turns key codes into values the player can act on, and values into the Vietnamese labels it
 * shows. The functions keep no state: the caller passes in the current volume, duration or style
 * and applies the result itself. An empty optional means the key or index is not one the function
 * handles, so the caller can try another rule.
 */
#include "services/player/win_player_rules.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kx {

namespace {

// The order is shared: list entries, winPlayerRateAt() and winPlayerSpeedIndex() all use positions
// in this array, and position 0 is also the fallback, so 1 must stay first.
const double winPlayerRates[] = {1, 1.25, 1.5, 2};

QString winPlayerDecimal(double value, int decimals) {
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

std::optional<double> seekDeltaForKey(int key, int seekStepSec) {
    switch (key) {
    case Qt::Key_Left: return -10.0;
    case Qt::Key_Right: return 10.0;
    case Qt::Key_J: return -double(seekStepSec);
    case Qt::Key_L: return double(seekStepSec);
    default: return std::nullopt;
    }
}

RemoteArrowAction remoteArrowAction(int key, bool controlsShown, bool autoRepeat) {
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    if (!horizontal && key != Qt::Key_Up && key != Qt::Key_Down)
        return RemoteArrowAction::nothing;
    // Tested before autoRepeat, so that a held arrow keeps moving the focus while the controls are
    // shown.
    if (controlsShown)
        return RemoteArrowAction::moveFocus;
    if (autoRepeat)
        return RemoteArrowAction::nothing;
    if (horizontal)
        return key == Qt::Key_Right ? RemoteArrowAction::seekForward : RemoteArrowAction::seekBack;
    return RemoteArrowAction::showControls;
}

std::optional<double> seekTargetForKey(int key, double durationSec) {
    if (key == Qt::Key_Home)
        return 0.0;
    // Written as a negation so that a NaN duration is refused along with zero and negative ones.
    if (key != Qt::Key_End || !(durationSec > 0))
        return std::nullopt;
    return durationSec > 1 ? durationSec - 1 : 0.0;
}

std::optional<int> volumeStepsForKey(int key) {
    if (key == Qt::Key_Up)
        return 1;
    if (key == Qt::Key_Down)
        return -1;
    return std::nullopt;
}

double volumeAfterSteps(int steps, double volume) {
    return std::clamp(volume + 5.0 * steps, 0.0, 100.0);
}

std::optional<SubtitleStyle> subtitleStyleForShortcut(const SubtitleStyle& style, int key) {
    // Steps start from the normalised style, so an out-of-range input is brought into range before
    // 0.1 or 2 is added.
    const SubtitleStyle base = style.normalized();
    SubtitleStyleChanges changes;
    switch (key) {
    case Qt::Key_BracketLeft: changes.timeOffsetSec = base.timeOffsetSec - 0.1; break;
    case Qt::Key_BracketRight: changes.timeOffsetSec = base.timeOffsetSec + 0.1; break;
    case Qt::Key_Equal:
    case Qt::Key_Plus: changes.fontSize = base.fontSize + 2; break;
    case Qt::Key_Minus: changes.fontSize = base.fontSize - 2; break;
    default: return std::nullopt;
    }
    const SubtitleStyle next = base.copyWith(changes);
    return next == base ? base : next;
}

QString subtitleShortcutLabel(int key, const SubtitleStyle& style) {
    if (key != Qt::Key_BracketLeft && key != Qt::Key_BracketRight)
        return QStringLiteral("Cỡ chữ ") + QString::number(qRound(style.fontSize));
    // Rounding to whole hundredths first hides the drift of repeated 0.1 steps:
    // 0.30000000000000004 becomes 30 and reads "0,3", while 0.25 becomes 25 and keeps two
    // decimals. The sign is chosen after rounding, so −0.004 reads "0,0" without a minus.
    const qint64 hundredths = qRound64(std::abs(style.timeOffsetSec) * 100);
    const QString sign = hundredths == 0 ? QString() : style.timeOffsetSec > 0 ? QStringLiteral("+") : QStringLiteral("−");
    const QString value = winPlayerDecimal(hundredths / 100.0, hundredths % 10 != 0 ? 2 : 1);
    return QStringLiteral("Lệch phụ đề ") + sign + value + QStringLiteral(" giây");
}

QString winPlayerHintText(int seekStepSec) {
    return QStringLiteral("Phím tắt: Space tạm dừng · ← → tua 10 giây · J L tua ") + QString::number(seekStepSec) +
           QStringLiteral(" giây · ↑ ↓ âm lượng · A đổi âm thanh · S bật/tắt phụ đề · M tắt tiếng · N tập kế · "
                          "P tập trước · Home/End về đầu/cuối · F toàn màn hình · Esc thoát toàn màn hình");
}

QVariantList winPlayerSpeedEntries() {
    QVariantList entries;
    for (double rate : winPlayerRates) {
        // 2 is whole and gives "2"; 1.5 × 10 is whole, so one decimal gives "1,5"; 1.25 × 10 is
        // 12.5, so two decimals give "1,25".
        const QString label = rate == std::floor(rate) ? QString::number(int(rate)) : winPlayerDecimal(rate, rate * 10 == std::floor(rate * 10) ? 1 : 2);
        entries.append(QVariantMap{{QStringLiteral("value"), rate}, {QStringLiteral("label"), label + QStringLiteral("x")}});
    }
    return entries;
}

std::optional<double> winPlayerRateAt(int index) {
    if (index < 0 || index >= int(std::size(winPlayerRates)))
        return std::nullopt;
    return winPlayerRates[index];
}

int winPlayerSpeedIndex(double rate) {
    for (int i = 0; i < int(std::size(winPlayerRates)); ++i) {
        // A tolerant comparison, as a rate that has been through other arithmetic may differ in
        // its last bits.
        if (qFuzzyCompare(winPlayerRates[i], rate))
            return i;
    }
    return 0;
}

}  // namespace kx
