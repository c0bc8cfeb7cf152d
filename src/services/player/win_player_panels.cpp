/*
 * Holds each panel's open state as a flag; an opening method sets its own and clears those of the
 * panels it would cover. The closing methods with a bool result tell the caller whether there was
 * anything to close. The episode list adds a scroll position, worked out once on opening, and a
 * drag offset that goes back to zero when the drag ends.
 */
#include "services/player/win_player_panels.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kx {

void WinPlayerPanels::toggleNetwork() {
    m_network = !m_network;
    if (m_network)
        m_barMenu = false;
}

void WinPlayerPanels::openSubtitles() {
    m_subtitles = true;
    m_network = false;
    m_barMenu = false;
}

bool WinPlayerPanels::closeSubtitles() {
    if (!m_subtitles)
        return false;
    m_subtitles = false;
    return true;
}

void WinPlayerPanels::toggleBarMenu(bool hasMenu) {
    // With no menu to show, an open one still closes but a closed one stays closed.
    m_barMenu = !m_barMenu && hasMenu;
    if (m_barMenu)
        m_network = false;
}

bool WinPlayerPanels::closeBarMenu() {
    if (!m_barMenu)
        return false;
    m_barMenu = false;
    return true;
}

void WinPlayerPanels::openEpisodes(const QList<PlayerEpisodeItem>& episodes, const std::optional<QString>& currentId,
                                   double screenHeight) {
    int index = -1;
    for (int i = 0; i < episodes.size(); ++i) {
        if (currentId && episodes.at(i).id == *currentId) {
            index = i;
            break;
        }
    }
    const int rows = int(std::floor((screenHeight - 72) / episodeRowHeight));
    // Half the rows that fit go above the current episode: a height of 800 gives floor(728 / 52) =
    // 14 rows, so index 20 starts at row 13, a scroll of 676. No match starts at the top.
    const int first = index > 0 ? std::clamp(index - rows / 2, 0, int(episodes.size())) : 0;
    m_episodeScrollY = first * episodeRowHeight;
    m_episodes = true;
    m_episodeDragOffset = 0;
    m_network = false;
    m_barMenu = false;
}

bool WinPlayerPanels::closeEpisodes() {
    if (!m_episodes)
        return false;
    m_episodes = false;
    return true;
}

void WinPlayerPanels::episodeDragUpdate(double dx, double panelWidth) {
    m_episodeDragOffset = std::clamp(m_episodeDragOffset + dx, 0.0, std::max(0.0, panelWidth));
}

bool WinPlayerPanels::episodeDragEnd(double velocity) {
    // Only the verdict is returned; the list stays open until closeEpisodes().
    const bool shut = m_episodeDragOffset > 60 || velocity > 400;
    m_episodeDragOffset = 0;
    return shut;
}

QVariantList WinPlayerPanels::episodeRows(const QList<PlayerEpisodeItem>& episodes,
                                          const std::optional<QString>& currentId) {
    QVariantList rows;
    for (const PlayerEpisodeItem& episode : episodes) {
        // An empty currentId equals no id, so no row is marked then.
        const bool current = currentId == episode.id;
        rows.append(QVariantMap{
            {QStringLiteral("id"), episode.id},
            {QStringLiteral("title"), episode.title},
            {QStringLiteral("current"), current},
            {QStringLiteral("accessibleName"), current ? episode.title + QStringLiteral(", đang xem") : episode.title},
        });
    }
    return rows;
}

}  // namespace kx
