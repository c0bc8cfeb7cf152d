/*
 * Turns the player status and the playback request into strings, flags and variant maps, keeping
 * no state between calls. The centre overlay hangs on one decision: winPlayerOverlayKind() picks a
 * kind by fixed priority, and the text and button functions branch on that string, so a new kind
 * has to be handled in both. The list functions come in pairs: the index function answers a
 * position in the rows its entries function builds, so both must walk the list in the same order.
 */
#include "features/player/win_player_status_view.h"

#include "core/player/audio_track_rules.h"

#include <QStringList>
#include <QVariantMap>

namespace kx {

QString winPlayerTitle(const PlaybackRequest& request) {
    QStringList parts;
    for (const QString& part : {request.title, request.episodeTitle}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString winPlayerSourceLine(bool offline, const PlaybackRequest& request, const DesktopPlayerStatus& current) {
    // An offline copy answers before the request or the status is looked at, so variant, output
    // and audio track play no part in its line.
    if (offline)
        return QStringLiteral("Bản đã tải · phát offline");
    QStringList parts;
    if (request.kind == SourceKind::hls)
        parts.append(QStringLiteral("HLS · phụ đề chỉnh được"));
    else
        parts.append(request.variant.isEmpty() ? QStringLiteral("MKV") : QStringLiteral("MKV ") + request.variant);
    if (!current.outputLabel.isEmpty())
        parts.append(current.outputLabel);
    // The number passed on is the track's position counted from 1, as in winPlayerAudioEntries(),
    // so the second track is numbered 2 both here and in the list.
    if (const auto track = current.currentAudioTrack())
        parts.append(audioTrackLabel(*track, int(current.audioTracks.indexOf(*track)) + 1));
    return parts.join(QStringLiteral(" · "));
}

bool winPlayerPlaying(const DesktopPlayerStatus& status) {
    return status.state == PlayerState::playing || status.state == PlayerState::buffering;
}

// The order of the checks is the rule: a stop message hides an error, and an error hides opening
// or buffering. A stop message counts by being set, even when it is empty.
QString winPlayerOverlayKind(const DesktopPlayerStatus& current) {
    if (current.stopMessage)
        return QStringLiteral("stop");
    if (current.error)
        return current.error->linkExpired ? QStringLiteral("linkExpired") : QStringLiteral("error");
    if (current.state == PlayerState::opening)
        return QStringLiteral("opening");
    if (current.state == PlayerState::buffering)
        return QStringLiteral("buffering");
    return QStringLiteral("none");
}

QString winPlayerOverlayText(const DesktopPlayerStatus& current) {
    const QString kind = winPlayerOverlayKind(current);
    // stopMessage and error are dereferenced below without a check because the kind already proves
    // them set. An empty stop message gets the default sentence.
    if (kind == QLatin1String("stop"))
        return current.stopMessage->isEmpty() ? QStringLiteral("Đã dừng phát.") : *current.stopMessage;
    if (kind == QLatin1String("linkExpired"))
        return QStringLiteral("Đang lấy link mới…");
    if (kind == QLatin1String("error"))
        return current.error->message;
    if (kind == QLatin1String("opening"))
        return QStringLiteral("Đang mở phim…");
    if (kind == QLatin1String("buffering"))
        return QStringLiteral("Đang tải…");
    return {};
}

QVariantList winPlayerOverlayButtons(const DesktopPlayerStatus& status, bool canSwitch) {
    const QString kind = winPlayerOverlayKind(status);
    auto button = [](const QString& key, const QString& label, bool primary) {
        return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("primary"), primary}};
    };
    QVariantList buttons;
    // An error gives retry, then switch where possible, then exit; a stop gives exit alone; an
    // expired link gives no button.
    if (kind == QLatin1String("error")) {
        buttons.append(button(QStringLiteral("retry"), QStringLiteral("Thử lại"), false));
        if (canSwitch)
            buttons.append(button(QStringLiteral("switch"), QStringLiteral("Đổi bản phát"), false));
    }
    if (kind == QLatin1String("error") || kind == QLatin1String("stop"))
        buttons.append(button(QStringLiteral("exit"), QStringLiteral("Quay lại"), true));
    return buttons;
}

bool winPlayerShowsCenterPlay(const DesktopPlayerStatus& current, bool controlsShown, bool panelOver) {
    return controlsShown && !current.stopMessage && !current.error && current.state != PlayerState::opening &&
           current.state != PlayerState::buffering && !panelOver;
}

bool winPlayerShowsTuLuyen(const DesktopPlayerStatus& current) {
    return !current.stopMessage && (!current.error || current.error->linkExpired);
}

QVariantList winPlayerQualityEntries(const QList<PlayerVariantOption>& variants) {
    QVariantList entries;
    for (const PlayerVariantOption& option : variants)
        entries.append(QVariantMap{{QStringLiteral("value"), option.id}, {QStringLiteral("label"), option.label}});
    return entries;
}

int winPlayerQualityIndex(const QList<PlayerVariantOption>& variants, const std::optional<QString>& selectedId) {
    // An unset selection ends the loop before the dereference and gives 0, as an unknown id does.
    // An empty list gives 0 too, though it has no such row.
    for (int i = 0; selectedId && i < variants.size(); ++i) {
        if (variants.at(i).id == *selectedId)
            return i;
    }
    return 0;
}

QVariantList winPlayerAudioEntries(const DesktopPlayerStatus& status) {
    QVariantList entries;
    const auto& tracks = status.audioTracks;
    for (int i = 0; i < tracks.size(); ++i)
        entries.append(QVariantMap{{QStringLiteral("value"), tracks.at(i).id},
                                   {QStringLiteral("label"), audioTrackLabel(tracks.at(i), i + 1)}});
    return entries;
}

int winPlayerAudioIndex(const DesktopPlayerStatus& current) {
    for (int i = 0; current.audioTrackId && i < current.audioTracks.size(); ++i) {
        if (current.audioTracks.at(i).id == *current.audioTrackId)
            return i;
    }
    return 0;
}

}  // namespace kx
