// The desktop player screen the watch screen shows while a granted session plays, and
// the picture's view kept in the page between two players: a view made afresh would
// come after the next file and libmpv would have no renderer.
#pragma once

#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace kx {

class WinPlayerScreen;
struct WinPlayerScreenArgs;

class WatchPlayerBridge {
public:
    // The players are children of `owner`.
    explicit WatchPlayerBridge(QObject* owner) : m_owner(owner) {}

    WinPlayerScreen* player() const { return m_player; }

    // The page's place for the picture while no player shows it.
    void setPageHost(QQuickItem* host) { m_pageHost = host; }
    bool holdsVideo() const { return !m_pageVideo.isNull(); }
    // Keeps `video` drawing in the page until the next player takes it.
    void holdVideo(QQuickItem* video);
    // The view held in the page, handed over once to a new player.
    QQuickItem* takeHeldVideo();

    // Builds the player when it is wanted and none shows, drops it when it is not, its
    // picture kept in the page when `keepPicture`. True when the player came or went.
    bool sync(bool wanted, bool keepPicture, const std::function<WinPlayerScreenArgs()>& args);
    // The player goes with its picture.
    void drop();

private:
    QObject* m_owner;
    WinPlayerScreen* m_player = nullptr;
    QPointer<QQuickItem> m_pageVideo;
    QPointer<QQuickItem> m_pageHost;
};

}  // namespace kx
