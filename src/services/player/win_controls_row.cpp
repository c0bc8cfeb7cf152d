/*
 * Keeps the last measured widths and works out anew on each query which controls stand in the bar
 * and which in the menu. The presence flags become an ordered list in controls, fit hands it to
 * fitWinPlayerBar, and places and menuRows reshape the result into QVariant maps. Nothing derived
 * is stored, so an answer follows from the last measure and the presence passed in.
 */
#include "services/player/win_controls_row.h"

#include <QMap>

namespace kx {

bool WinControlsRow::measure(double rowWidth, const QVariantMap& widths) {
    // Widths are compared exactly, so a fraction of a pixel counts as a change. A first call with
    // width 0 and an empty map equals the initial state and gives false.
    if (rowWidth == m_rowWidth && widths == m_widths)
        return false;
    m_rowWidth = rowWidth;
    m_widths = widths;
    return true;
}

QList<WinBarControl> WinControlsRow::controls(const WinBarPresence& presence) const {
    // A key that was not measured gives 0: the control then adds no width of its own but still
    // counts for the spacing.
    const auto width = [this](const QString& key) { return m_widths.value(key).toDouble(); };
    QList<WinBarControl> controls;
    const auto add = [&](const QString& key, bool present, bool left) {
        if (present)
            controls.append(WinBarControl{key, width(key), left});
    };
    // The order of these calls is the bar order that the fit and the menu keep. Each key must be
    // spelt as in winBarLeaveOrder, or its control could never move to the menu.
    add(QStringLiteral("play"), true, true);
    add(QStringLiteral("seek-back"), true, true);
    add(QStringLiteral("seek-forward"), true, true);
    add(QStringLiteral("volume"), true, true);
    add(QStringLiteral("quality"), presence.quality, false);
    add(QStringLiteral("audio"), presence.audio, false);
    add(QStringLiteral("subtitles"), presence.subtitles, false);
    add(QStringLiteral("subtitle-menu"), presence.subtitleMenu, false);
    add(QStringLiteral("speed"), true, false);
    add(QStringLiteral("episodes"), presence.episodes, false);
    add(QStringLiteral("next"), presence.next, false);
    add(QStringLiteral("fullscreen"), true, false);
    return controls;
}

WinBarFit WinControlsRow::fit(const WinBarPresence& presence) const {
    return fitWinPlayerBar(controls(presence), m_rowWidth, m_widths.value(QStringLiteral("menu")).toDouble());
}

QVariantMap WinControlsRow::places(const WinBarPresence& presence) const {
    const WinBarFit fitted = fit(presence);
    // The map sorts by key, so bar order is lost here; a control that is not present has no entry.
    QVariantMap places;
    for (const QString& key : fitted.inBar)
        places.insert(key, QStringLiteral("bar"));
    for (const QString& key : fitted.inMenu)
        places.insert(key, QStringLiteral("menu"));
    return places;
}

QVariantList WinControlsRow::menuRows(const WinBarPresence& presence, const QString& fullscreenLabel) const {
    // "play" needs no label because it never leaves the bar. Any other key added to the leave
    // order needs one here, or its row shows empty text.
    const QMap<QString, QString> labels{
        {QStringLiteral("seek-back"), QStringLiteral("Lùi 10 giây")},
        {QStringLiteral("seek-forward"), QStringLiteral("Tới 10 giây")},
        {QStringLiteral("volume"), QStringLiteral("Âm lượng")},
        {QStringLiteral("quality"), QStringLiteral("Chất lượng")},
        {QStringLiteral("audio"), QStringLiteral("Âm thanh")},
        {QStringLiteral("subtitles"), QStringLiteral("Phụ đề")},
        {QStringLiteral("subtitle-menu"), QStringLiteral("Cài đặt phụ đề")},
        {QStringLiteral("speed"), QStringLiteral("Tốc độ")},
        {QStringLiteral("episodes"), QStringLiteral("Danh sách tập")},
        {QStringLiteral("next"), QStringLiteral("Tập kế")},
        {QStringLiteral("fullscreen"), fullscreenLabel},
    };
    QVariantList rows;
    for (const QString& key : fit(presence).inMenu)
        rows.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), labels.value(key)}});
    return rows;
}

}  // namespace kx
