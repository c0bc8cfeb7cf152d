// Which of the desktop player's panels is open: the network panel, the subtitle panel,
// the controls row's overflow menu and the episode list, with the list's scroll and drag.
// Opening one closes those it would lie over.
#pragma once

#include "core/player/playback_request.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace kx {

class WinPlayerPanels {
public:
    static constexpr double episodeRowHeight = 52;

    bool networkOpen() const { return m_network; }
    bool subtitlesOpen() const { return m_subtitles; }
    bool barMenuOpen() const { return m_barMenu; }
    bool episodesOpen() const { return m_episodes; }
    bool anyOpen() const { return m_network || m_subtitles || m_barMenu || m_episodes; }
    // The panels that keep the controls from hiding (the episode list has its barrier).
    bool holdControls() const { return m_network || m_subtitles || m_barMenu; }

    // Opening closes the bar menu.
    void toggleNetwork();
    void closeNetwork() { m_network = false; }
    // Opening closes the network panel and the bar menu.
    void openSubtitles();
    // false when it was not open.
    bool closeSubtitles();
    // Opens only with a menu to show; opening closes the network panel.
    void toggleBarMenu(bool hasMenu);
    bool closeBarMenu();

    // Opens the list with the current episode about the middle of a player `screenHeight`
    // high; closes the network panel and the bar menu.
    void openEpisodes(const QList<PlayerEpisodeItem>& episodes, const std::optional<QString>& currentId,
                      double screenHeight);
    bool closeEpisodes();
    double episodeScrollY() const { return m_episodeScrollY; }
    double episodeDragOffset() const { return m_episodeDragOffset; }
    void episodeDragStart() { m_episodeDragOffset = 0; }
    // The panel follows the drag to the right, never past its own width.
    void episodeDragUpdate(double dx, double panelWidth);
    // true when the drag went far or fast enough to shut the list.
    bool episodeDragEnd(double velocity);
    // {id, title, current, accessibleName} per episode.
    static QVariantList episodeRows(const QList<PlayerEpisodeItem>& episodes, const std::optional<QString>& currentId);

private:
    bool m_network = false;
    bool m_subtitles = false;
    bool m_barMenu = false;
    bool m_episodes = false;
    double m_episodeDragOffset = 0;
    double m_episodeScrollY = 0;
};

}  // namespace kx
