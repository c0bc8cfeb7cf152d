// Episodes, places and records for the download confirmation tests.
#pragma once

#include "core/offline/offline_item.h"
#include "data/models/movie_detail.h"
#include "features/downloads/storage_locations.h"

namespace kxtest {

// Builders of plain value objects for the download tests: sources go into episodes, and episodes,
// places and records go into the sheet's inputs. None of them keeps shared state, so a test may
// change its copy freely. Sizes are written as multiples of this 2^30 constant, which keeps the
// arithmetic in 64 bits and lets expected texts such as "3,0 GB" come out exact.
inline constexpr qint64 sampleGb = 1024LL * 1024 * 1024;

// A Matroska source of the named variant: 1080 lines of SDR HEVC, or 4K Dolby Vision
// (profile 8.1) for "dv".
inline kx::EpisodeSource mkvSource(const QString& id, const QString& variant, qint64 sizeBytes,
                                   double durationSec = 1440) {
    kx::EpisodeSource source;
    source.id = id;
    source.kind = QStringLiteral("mkv");
    source.variant = variant;
    source.fps = 24;
    source.sizeBytes = sizeBytes;
    source.durationSec = durationSec;
    source.bitrateAvgKbps = 6000;
    kx::VideoInfo video;
    video.codec = QStringLiteral("hevc");
    // Any variant other than "dv" gets the 1080-line SDR picture, including the "1080p" that
    // hlsSource passes.
    const bool dv = variant == QLatin1String("dv");
    video.width = dv ? 3840 : 1920;
    video.height = dv ? 2160 : 1080;
    video.fps = 23.976;
    video.range = dv ? QStringLiteral("DV") : QStringLiteral("SDR");
    if (dv)
        video.dvProfile = QStringLiteral("8.1");
    source.video = video;
    return source;
}

inline kx::EpisodeSource hlsSource(const QString& id) {
    // The size of 1 GB and the HEVC video are kept, so a test that refuses this source cannot pass
    // merely because those are missing.
    kx::EpisodeSource source = mkvSource(id, QStringLiteral("1080p"), sampleGb);
    source.kind = QStringLiteral("hls");
    return source;
}

inline kx::Episode sampleEpisode(const QString& id, QList<kx::EpisodeSource> sources,
                                 const QString& session = QString()) {
    kx::Episode episode;
    episode.id = id;
    episode.title = QStringLiteral("Tập ") + id;
    episode.session = session;
    episode.sources = std::move(sources);
    return episode;
}

inline kx::MovieDetail sampleTitle() {
    kx::MovieDetail title;
    title.card.id = QStringLiteral("m1");
    title.card.alias = QStringLiteral("thu-vien-bi-an");
    title.card.title = QStringLiteral("Thư Viện Bí Ẩn");
    return title;
}

inline kx::StorageLocation samplePlace(const QString& id, const QString& name, const QString& folder,
                                       std::optional<qint64> freeBytes) {
    kx::StorageLocation place;
    place.id = id;
    // Only the exact id "internal" is built-in storage; any other id, such as "sd:/sd", becomes an
    // SD card.
    place.kind = id == QLatin1String("internal") ? kx::StorageKind::internal : kx::StorageKind::sdCard;
    place.name = name;
    place.folder = folder;
    // An empty optional means the free space is unknown, which is different from 0 bytes.
    place.freeBytes = freeBytes;
    return place;
}

inline kx::OfflineItem sampleRecord(const QString& episodeId, kx::OfflineStatus status, const QString& owner,
                                    const QString& folder, qint64 size = 0, qint64 done = 0) {
    kx::OfflineItem item;
    item.episodeId = episodeId;
    // Matches the ids the tests give their SDR sources: "e1" becomes "e1-sdr".
    item.sourceId = episodeId + QStringLiteral("-sdr");
    item.dirPath = folder;
    item.status = status;
    // The account is stored only in the metadata, under "userId".
    item.meta.insert(QStringLiteral("userId"), owner);
    item.sizeBytes = size;
    item.downloadedBytes = done;
    return item;
}

}  // namespace kxtest
