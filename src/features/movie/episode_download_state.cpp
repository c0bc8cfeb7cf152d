/*
 * Reduces the offline records to one download state per episode of a title. Records pass a title
 * filter, an owner filter and a label check, then compete by rank for their episode's entry. The
 * provider family applies this to the watched snapshot and the watched user id, so a change in
 * either gives a new map.
 */
#include "features/movie/episode_download_state.h"

#include "services/downloads/downloads_state_providers.h"
#include "features/movie/movie_providers.h"

#include <algorithm>

namespace kx {

namespace {

// Orders the copies of one episode: the higher rank wins the entry. Failed shares no rank with
// another status.
int rankOf(OfflineStatus status) {
    switch (status) {
    case OfflineStatus::completed:
        return 4;
    case OfflineStatus::downloading:
        return 3;
    case OfflineStatus::paused:
        return 2;
    case OfflineStatus::queued:
        return 1;
    case OfflineStatus::failed:
        break;
    }
    return 0;
}

// A missing key or a value that is not a string reads as empty text, which the owner filter treats
// as having no owner.
QString metaText(const OfflineItem& item, const QString& key) {
    const QJsonValue value = item.meta.value(key);
    return value.isString() ? value.toString() : QString();
}

}  // namespace

int EpisodeDownloadState::percent() const {
    if (totalBytes <= 0)
        return 0;
    // Whole-number division rounds down: 199 of 200 bytes is 99, not 100. The clamp holds the
    // result at 100 when more bytes arrive than the total announced.
    return int(std::clamp<qint64>(downloadedBytes * 100 / totalBytes, 0, 100));
}

std::optional<QString> EpisodeDownloadState::label() const {
    switch (status) {
    case OfflineStatus::completed:
        return QStringLiteral("Đã tải");
    case OfflineStatus::downloading:
        return QStringLiteral("Đang tải %1%").arg(percent());
    case OfflineStatus::queued:
        return QStringLiteral("Chờ tải");
    case OfflineStatus::paused:
        return QStringLiteral("Tạm dừng %1%").arg(percent());
    case OfflineStatus::failed:
        break;
    }
    return std::nullopt;
}

EpisodeDownloadStates episodeDownloadStates(const QList<OfflineItem>& records, const QString& movieId,
                                            const std::optional<QString>& userId) {
    const bool filterByUser = userId && !userId->isEmpty();
    EpisodeDownloadStates states;
    for (const OfflineItem& item : records) {
        if (metaText(item, QStringLiteral("movieId")) != movieId)
            continue;
        if (filterByUser) {
            const QString owner = metaText(item, QStringLiteral("userId"));
            if (!owner.isEmpty() && owner != *userId)
                continue;
        }
        const EpisodeDownloadState state{item.status, item.downloadedBytes, item.sizeBytes};
        // A failed download has no label and is dropped before ranking, so its episode gets no
        // entry unless another copy supplies one.
        if (!state.label())
            continue;
        const auto kept = states.constFind(item.episodeId);
        // Equal ranks keep the earlier record, so the order of the records decides between two
        // copies with the same status.
        if (kept != states.constEnd() && rankOf(state.status) <= rankOf(kept->status))
            continue;
        states.insert(item.episodeId, state);
    }
    return states;
}

const ProviderFamily<Provider<EpisodeDownloadStates>, QString> movieEpisodeDownloadsProvider =
    providerFamily<EpisodeDownloadStates, QString>(
        "movieEpisodeDownloadsProvider", [](Ref& ref, const QString& movieId) -> EpisodeDownloadStates {
            const AsyncValue<OfflineSnapshot> snapshot = ref.watch(offlineSnapshotProvider);
            // The empty id is stopped here because records without a title id also read as empty
            // and would match it.
            if (!snapshot.hasValue() || movieId.isEmpty())
                return {};
            return episodeDownloadStates(snapshot.value(), movieId, ref.watch(_movieUserIdProvider));
        });

}  // namespace kx
