// The shared player's one picture. libmpv has one renderer per player, and freeing it
// while a file plays turns the video off: the inline frame, the mini window and the full
// screen player therefore pass one view between them, and whenever none shows it, it
// waits in a parking place in the same window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace kx {

class DesktopPlayerEngine;

class SharedVideoKeeper : public QObject {
    Q_OBJECT
public:
    SharedVideoKeeper();
    ~SharedVideoKeeper() override;

    // An item of the window that shows nothing; the host gives it.
    void setParking(QQuickItem* parking);
    // The picture of `engine`, built the first time; a picture of another engine is freed.
    QQuickItem* videoFor(DesktopPlayerEngine* engine);
    // Moves the picture of `engine` into `host`, filling it; a host outside the window is
    // refused. When a VideoHostItem host leaves the window, the picture goes back to the
    // latest other host that asked for it and is still in the window, else to the parking
    // place.
    void place(DesktopPlayerEngine* engine, QQuickItem* host);
    // `host` no longer wants the picture; if it holds it, it goes as when a host leaves.
    void park(QQuickItem* host);
    // The player is gone: the picture is freed.
    void drop();

    QQuickItem* video() const { return m_video; }
    QQuickItem* holder() const { return m_holder; }

private:
    void show(QQuickItem* host);
    void release(QQuickItem* host);

    QPointer<QQuickItem> m_parking;
    // Hosts that asked for the picture, the latest last.
    QList<QPointer<QQuickItem>> m_askers;
    QPointer<QQuickItem> m_video;
    QPointer<DesktopPlayerEngine> m_engine;
    QPointer<QQuickItem> m_holder;
    QMetaObject::Connection m_holderLinks[2];
};

}  // namespace kx
