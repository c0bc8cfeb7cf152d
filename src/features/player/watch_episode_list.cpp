/*
 * Tracks two positions in a title: the episode id asked for, which may run ahead, and the episode
 * last opened from a loaded detail. Opening brings the second up to the first. Neighbours are
 * looked up from the asked-for id, while the playback target and the title line describe the
 * opened episode.
 */
#include "features/player/watch_episode_list.h"

#include "services/settings/app_settings.h"
#include "services/player/play_source_rules.h"

#include <QStringList>

namespace kx {

std::optional<QString> WatchEpisodeList::openedTitle() const {
    return m_opened ? std::optional<QString>(m_opened->title) : std::nullopt;
}

bool WatchEpisodeList::open(const MovieDetail& detail) {
    if (!m_currentId)
        return false;
    for (const Episode& episode : detail.episodes) {
        if (episode.id == *m_currentId) {
            // Detail and episode are replaced together, so the opened episode is one that the
            // stored detail contains.
            m_detail = detail;
            m_opened = episode;
            return true;
        }
    }
    return false;
}

std::optional<Episode> WatchEpisodeList::other(const QString& id) const {
    if (!m_detail || isCurrent(id))
        return std::nullopt;
    for (const Episode& episode : m_detail->episodes) {
        if (episode.id == id)
            return episode;
    }
    return std::nullopt;
}

std::optional<Episode> WatchEpisodeList::next() const {
    if (!m_detail || !m_currentId)
        return std::nullopt;
    // Counted from the asked-for episode: with 2 still open and 3 already asked for, this looks
    // for the one after 3.
    return nextEpisodeOf(*m_detail, *m_currentId);
}

PlaybackTarget WatchEpisodeList::target(const AppSettings& settings) const {
    PlaybackTarget target;
    // Before an episode was opened the target stays at its defaults, without the viewer's
    // settings.
    if (!m_detail || !m_opened)
        return target;
    target.movieId = m_detail->card.id;
    target.title = m_detail->card.title;
    target.episodeId = m_opened->id;
    target.episodeTitle = m_opened->title;
    target.skipIntroSec = m_opened->skipIntroSec;
    target.skipIntro = settings.skipIntro();
    target.preferredAudio =
        settings.preferredAudio() == PreferredAudio::dub ? AudioPreference::dub : AudioPreference::original;
    // Counted from the opened episode, unlike next(), so the title fits the episode this target
    // describes.
    if (const auto next = nextEpisodeOf(*m_detail, m_opened->id))
        target.nextEpisodeTitle = next->title;
    target.autoplayNext = settings.autoplayNext();
    for (const Episode& item : m_detail->episodes)
        target.episodes.append(PlayerEpisodeItem{item.id, item.title});
    return target;
}

QString WatchEpisodeList::titleLine() const {
    QStringList parts;
    // Empty parts are skipped before joining, so title "A" with an unnamed episode gives "A"
    // without a stray separator.
    if (m_detail && !m_detail->card.title.isEmpty())
        parts << m_detail->card.title;
    if (m_opened && !m_opened->title.isEmpty())
        parts << m_opened->title;
    return parts.join(QStringLiteral(" · "));
}

}  // namespace kx
