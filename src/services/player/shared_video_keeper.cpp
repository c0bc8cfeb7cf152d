#include "services/player/shared_video_keeper.h"

#include "core/player/player_engine.h"
#include "services/player/video_host_item.h"

namespace kx {

SharedVideoKeeper::SharedVideoKeeper() = default;

SharedVideoKeeper::~SharedVideoKeeper() {
    drop();
}

void SharedVideoKeeper::setParking(QQuickItem* parking) {
    m_parking = parking;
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
    // A host outside the window (a page that has left it, built again as it goes) must not
    // take the picture: out of the window its renderer is freed and the video goes black.
    if (!video || !host || !host->window())
        return;
    const bool asked = m_askers.removeAll(host) > 0;
    m_askers.append(host);
    auto* lender = qobject_cast<VideoHostItem*>(host);
    if (lender && !asked)
        connect(lender, &VideoHostItem::leaving, this, [this, host] { release(host); }, Qt::DirectConnection);
    show(host);
}

void SharedVideoKeeper::park(QQuickItem* host) {
    if (host)
        release(host);
    else if (m_video && !m_holder && m_parking)
        m_video->setParentItem(m_parking);
}

void SharedVideoKeeper::show(QQuickItem* host) {
    QQuickItem* video = m_video;
    for (auto& link : m_holderLinks)
        disconnect(link);
    m_holder = host;
    video->setParentItem(host);
    video->setPosition({0, 0});
    video->setSize(host->size());
    video->setVisible(true);
    m_holderLinks[0] = connect(host, &QQuickItem::widthChanged, video, [video, host] { video->setWidth(host->width()); });
    m_holderLinks[1] = connect(host, &QQuickItem::heightChanged, video, [video, host] { video->setHeight(host->height()); });
}

void SharedVideoKeeper::release(QQuickItem* host) {
    m_askers.removeAll(host);
    m_askers.removeAll(nullptr);
    if (!m_video || m_holder != host)
        return;
    for (auto& link : m_holderLinks)
        disconnect(link);
    m_holder = nullptr;
    // The move happens while the leaving host is still in the window, so the picture
    // never leaves it and its renderer lives on.
    for (auto it = m_askers.crbegin(); it != m_askers.crend(); ++it) {
        if ((*it)->window()) {
            show(*it);
            return;
        }
    }
    if (m_parking)
        m_video->setParentItem(m_parking);
}

void SharedVideoKeeper::drop() {
    for (auto& link : m_holderLinks)
        disconnect(link);
    m_holder = nullptr;
    m_askers.clear();
    if (m_video) {
        m_video->setParentItem(nullptr);
        delete m_video.data();
    }
    m_engine = nullptr;
}

}  // namespace kx
