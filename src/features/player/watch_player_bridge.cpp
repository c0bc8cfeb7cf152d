/*
 * Creates and drops the desktop player, and parks its video item in the page host so that the next
 * player can take it over.
 */
#include "features/player/watch_player_bridge.h"

#include "services/player/win_player_screen.h"
#include "ui/fill_host.h"

namespace kx {

void WatchPlayerBridge::holdVideo(QQuickItem* video) {
    QQuickItem* host = m_pageHost;
    // The first view held stays until takeHeldVideo() empties the slot; without a page host
    // nothing is held.
    if (!video || !host || m_pageVideo)
        return;
    m_pageVideo = video;
    fillHostWith(host, video);
}

QQuickItem* WatchPlayerBridge::takeHeldVideo() {
    QQuickItem* video = m_pageVideo;
    m_pageVideo = nullptr;
    return video;
}

bool WatchPlayerBridge::sync(bool wanted, bool keepPicture, const std::function<WinPlayerScreenArgs()>& args) {
    if (!wanted) {
        if (!m_player)
            return false;
        // Must come before the deletion, or the view would go with its player.
        if (keepPicture)
            holdVideo(m_player->releaseVideo());
        // The deletion waits for the event loop, while player() returns null from the next line
        // on.
        m_player->deleteLater();
        m_player = nullptr;
        return true;
    }
    if (m_player)
        return false;
    m_player = new WinPlayerScreen(args(), m_owner);
    return true;
}

void WatchPlayerBridge::drop() {
    if (m_player) {
        m_player->deleteLater();
        m_player = nullptr;
    }
}

}  // namespace kx
