// One offline playback of one finished download: its files served on the loopback
// interface, since the engines take only network addresses. Whoever opens it closes it.
#pragma once

#include "core/player/playback_request.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kx {

class LoopbackFileService;
struct OfflineItem;

// The files of the record cannot be opened, or the file service cannot start.
class OfflinePlaybackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OfflinePlayback {
public:
    static inline const QString videoName = QStringLiteral("video.mkv");
    static inline const QString subtitleName = QStringLiteral("sub.ass");
    static inline const QString dialogName = QStringLiteral("thoai.ass");
    static inline const QString infoName = QStringLiteral("thong-tin.ass");

    // Serves the record's video and the subtitle files that exist (the dialog and info
    // files only together). Fails with OfflinePlaybackError.
    static std::unique_ptr<OfflinePlayback> open(const OfflineItem& item);
    ~OfflinePlayback();

    const QString& videoUrl() const { return m_videoUrl; }
    const std::optional<QString>& subtitleUrl() const { return m_subtitleUrl; }
    const std::optional<QString>& dialogSubtitleUrl() const { return m_dialogSubtitleUrl; }
    const std::optional<QString>& infoSubtitleUrl() const { return m_infoSubtitleUrl; }

    // Stops serving; the addresses are dead afterwards.
    void close();

private:
    OfflinePlayback() = default;

    std::unique_ptr<LoopbackFileService> m_service;
    QString m_videoUrl;
    std::optional<QString> m_subtitleUrl;
    std::optional<QString> m_dialogSubtitleUrl;
    std::optional<QString> m_infoSubtitleUrl;
};

// The engine request for a record played from the given addresses.
PlaybackRequest offlinePlaybackRequest(const OfflineItem& item, const QString& videoUrl,
                                       const std::optional<QString>& subtitleUrl,
                                       const std::optional<QString>& dialogSubtitleUrl,
                                       const std::optional<QString>& infoSubtitleUrl);

}  // namespace kx
