// What the title pages show of the offline downloads: each episode's download state and
// its label, read from the engine's record snapshot for one title and one user.
#pragma once

#include "core/offline/offline_item.h"
#include "platform/provider/providers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct EpisodeDownloadState {
    OfflineStatus status = OfflineStatus::queued;
    qint64 downloadedBytes = 0;
    qint64 totalBytes = 0;

    // 0..100; 0 while the total is unknown.
    int percent() const;
    // "Đã tải", "Đang tải 40%", "Chờ tải", "Tạm dừng 25%"; none for a failed download.
    std::optional<QString> label() const;

    bool operator==(const EpisodeDownloadState&) const = default;
};

using EpisodeDownloadStates = QHash<QString, EpisodeDownloadState>;

// One state per episode of the title. With a user, records that belong to someone else
// are left out (records without an owner count); without one, every record counts. A
// completed copy outranks a running, paused or queued one of the same episode.
EpisodeDownloadStates episodeDownloadStates(const QList<OfflineItem>& records, const QString& movieId,
                                            const std::optional<QString>& userId);

// Per title id; rebuilt once per offline snapshot and when the signed-in user changes.
extern const ProviderFamily<Provider<EpisodeDownloadStates>, QString> movieEpisodeDownloadsProvider;

}  // namespace kx
