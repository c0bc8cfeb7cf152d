/*
 * Keeps one engine's video item alive while it moves between the hosts that show it and a parking
 * item. Placing builds or reuses the item, moves it under the host and ties its size to the
 * host's; parking cuts those ties and hands it to the parking item. Asking for another engine's
 * picture destroys the previous one first.
 */
#include "features/player/shared_video_keeper.h"

#include "core/player/player_engine.h"
#include "features/player/video_host_item.h"

namespace kx {

SharedVideoKeeper::SharedVideoKeeper() = default;

SharedVideoKeeper::~SharedVideoKeeper() {
    drop();
}

void SharedVideoKeeper::setParking(QQuickItem* parking) {
    m_parking = parking;
    // A picture that no host shows moves to the new parking item at once; a shown one stays where
    // it is.
    if (m_video && !m_holder)
        park(nullptr);
}

QQuickItem* SharedVideoKeeper::videoFor(DesktopPlayerEngine* engine) {
    if (!engine)
        return nullptr;
    if (m_video && m_engine == engine)
        return m_video;
    drop();
    m_engine = engine;
    m_video = engine->buildVideo();
    // The keeper owns it: no host that shows it may free it.
    if (m_video)
        m_video->setParent(this);
    return m_video;
}

void SharedVideoKeeper::place(DesktopPlayerEngine* engine, QQuickItem* host) {
    QQuickItem* video = videoFor(engine);
    if (!video || !host)
        return;
    for (auto& link : m_holderLinks)
        disconnect(link);
    m_holder = host;
    video->setParentItem(host);
    video->setPosition({0, 0});
    video->setSize(host->size());
    video->setVisible(true);
    m_holderLinks[0] = connect(host, &QQuickItem::widthChanged, video, [video, host] { video->setWidth(host->width()); });
    m_holderLinks[1] = connect(host, &QQuickItem::heightChanged, video, [video, host] { video->setHeight(host->height()); });
    // The direct connection runs park() inside the host's emit, so the picture has already moved
    // out when the emit returns.
    if (auto* lender = qobject_cast<VideoHostItem*>(host))
        m_holderLinks[2] = connect(lender, &VideoHostItem::leaving, this, [this, host] { park(host); }, Qt::DirectConnection);
}

void SharedVideoKeeper::park(QQuickItem* host) {
    // A late call from a former host is ignored: after placing in A and then in B, A's leaving
    // finds B as the holder. Null parks the picture whoever holds it.
    if (!m_video || (host && m_holder != host))
        return;
    for (auto& link : m_holderLinks)
        disconnect(link);
    m_holder = nullptr;
    if (m_parking)
        m_video->setParentItem(m_parking);
}

void SharedVideoKeeper::drop() {
    for (auto& link : m_holderLinks)
        disconnect(link);
    m_holder = nullptr;
    if (m_video) {
        m_video->setParentItem(nullptr);
        delete m_video.data();
    }
    m_engine = nullptr;
}

}  // namespace kx
