/*
 * Follows one episode's download state within its title's map. Setting either id stores it,
 * announces the target and subscribes afresh; each map received goes through one method, which
 * picks out the episode's entry and signals only a real difference. Label and colour are derived
 * from that stored entry.
 */
#include "features/movie/episode_download_watch.h"

#include "theme/palette.h"

#include <QLoggingCategory>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcEpisodeDownloads, "korvanta.movie.downloads")
}

EpisodeDownloadWatch::EpisodeDownloadWatch(QObject* parent)
    : EpisodeDownloadWatch(ProviderContainer::global(), parent) {}

EpisodeDownloadWatch::EpisodeDownloadWatch(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {}

void EpisodeDownloadWatch::setMovieId(const QString& movieId) {
    if (movieId == m_movieId)
        return;
    m_movieId = movieId;
    emit targetChanged();
    resubscribe();
}

void EpisodeDownloadWatch::setEpisodeId(const QString& episodeId) {
    if (episodeId == m_episodeId)
        return;
    m_episodeId = episodeId;
    emit targetChanged();
    resubscribe();
}

QColor EpisodeDownloadWatch::color() const {
    return episodeDownloadColor(m_state ? std::optional<OfflineStatus>(m_state->status) : std::nullopt);
}

// Failed falls under the default and looks the same as having no download.
QColor episodeDownloadColor(std::optional<OfflineStatus> status) {
    if (!status)
        return palette::color(palette::textMuted);
    switch (*status) {
    case OfflineStatus::completed:
        return palette::color(palette::green);
    case OfflineStatus::downloading:
        return palette::color(palette::gold);
    default:
        return palette::color(palette::textMuted);
    }
}

void EpisodeDownloadWatch::resubscribe() {
    // The old subscription goes first, so the previous title's map no longer feeds this object,
    // whichever way the method ends.
    m_subscription.reset();
    if (!m_container || m_movieId.isEmpty() || m_episodeId.isEmpty()) {
        take({});
        return;
    }
    try {
        m_subscription = m_container->listen(
            movieEpisodeDownloadsProvider(m_movieId), [this](const EpisodeDownloadStates& states) { take(states); },
            true);
    } catch (const std::exception& e) {
        // Without the engine's records the fallback stays.
        qCWarning(lcEpisodeDownloads) << "no offline states:" << e.what();
        // Clears the entry kept from the previous target, which would otherwise stay on show for
        // the new one.
        take({});
    }
}

void EpisodeDownloadWatch::take(const EpisodeDownloadStates& states) {
    const auto found = states.constFind(m_episodeId);
    const std::optional<EpisodeDownloadState> next =
        found == states.constEnd() ? std::nullopt : std::optional<EpisodeDownloadState>(*found);
    // The comparison covers status and both byte counts, so progress on this episode signals even
    // when the rounded percentage stays the same, while changes to other episodes stop here.
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged();
}

}  // namespace kx
