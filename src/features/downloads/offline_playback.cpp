/*
 * Checks a record's files on disk, serves the usable ones through a loopback file service and
 * turns the resulting addresses into an engine request. open() decides what is served and fills in
 * addresses for just those files, so an empty optional means that the track is not offered.
 * offlinePlaybackRequest() opens nothing itself; the caller has to keep the OfflinePlayback open
 * for as long as the engine reads from the addresses.
 */
#include "features/downloads/offline_playback.h"

#include "core/offline/offline_item.h"
#include "features/downloads/downloads_display.h"
#include "platform/net/loopback_file_service.h"

#include <QFileInfo>

#include <cmath>

namespace kx {

namespace {

// A directory or an unreadable file counts as missing.
bool offlinePlaybackFileUsable(const std::optional<QString>& path) {
    if (!path)
        return false;
    const QFileInfo info(*path);
    return info.isFile() && info.isReadable();
}

}  // namespace

std::unique_ptr<OfflinePlayback> OfflinePlayback::open(const OfflineItem& item) {
    const std::optional<QString> video = item.filePath();
    if (!offlinePlaybackFileUsable(video))
        throw OfflinePlaybackError("the downloaded video file is missing or unreadable");
    LoopbackFileService::Files files{{videoName, *video}};
    const std::optional<QString> subtitle = item.subtitlePath();
    const bool hasSubtitle = offlinePlaybackFileUsable(subtitle);
    if (hasSubtitle)
        files.append({subtitleName, *subtitle});
    const std::optional<QString> dialog = item.dialogSubtitlePath();
    const std::optional<QString> info = item.infoSubtitlePath();
    // If the dialog file exists but the info file does not, neither is served and both addresses
    // stay empty.
    const bool hasSplit = offlinePlaybackFileUsable(dialog) && offlinePlaybackFileUsable(info);
    if (hasSplit) {
        files.append({dialogName, *dialog});
        files.append({infoName, *info});
    }
    std::unique_ptr<LoopbackFileService> service = LoopbackFileService::start(files);
    if (!service)
        throw OfflinePlaybackError("the loopback file service could not start");

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<OfflinePlayback> playback(new OfflinePlayback());
    playback->m_videoUrl = service->urlOf(videoName);
    if (hasSubtitle)
        playback->m_subtitleUrl = service->urlOf(subtitleName);
    if (hasSplit) {
        playback->m_dialogSubtitleUrl = service->urlOf(dialogName);
        playback->m_infoSubtitleUrl = service->urlOf(infoName);
    }
    // Moved last, since the urlOf() calls above still need the local pointer.
    playback->m_service = std::move(service);
    return playback;
}

// Defined here because the unique_ptr member needs the complete LoopbackFileService to delete it.
OfflinePlayback::~OfflinePlayback() = default;

void OfflinePlayback::close() {
    if (m_service)
        m_service->close();
}

PlaybackRequest offlinePlaybackRequest(const OfflineItem& item, const QString& videoUrl,
                                       const std::optional<QString>& subtitleUrl,
                                       const std::optional<QString>& dialogSubtitleUrl,
                                       const std::optional<QString>& infoSubtitleUrl) {
    PlaybackRequest request;
    request.movieId = metaString(item, QStringLiteral("movieId"));
    request.episodeId = item.episodeId;
    request.sourceId = item.sourceId;
    request.kind = SourceKind::mkv;
    request.url = videoUrl;
    request.subtitleUrl = subtitleUrl;
    request.dialogSubtitleUrl = dialogSubtitleUrl;
    request.infoSubtitleUrl = infoSubtitleUrl;
    request.title = movieTitleOf(item);
    request.episodeTitle = episodeTitleOf(item);
    request.resumeSec = resumeSecOf(item);
    // Rounded down to whole seconds: 89.7 becomes 89.
    request.skipIntroSec = qint64(std::floor(metaDouble(item, QStringLiteral("skipIntroSec"))));
    request.variant = metaString(item, QStringLiteral("variant"));
    request.preferredAudio = AudioPreference::original;
    request.autoplayNext = false;
    request.gestures = PlayerGestureSettings{};
    return request;
}

}  // namespace kx
