// Hands back what pages that left a window held. A long page (a title of fifty episodes)
// raises the scene graph's pools of batches and buffers and the heap to its high-water
// mark; both stay there after the page goes unless asked. Once the pages a navigator
// dropped have slid out and been destroyed, the window's scene graph lets go of what it
// cached and malloc returns the freed heap.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace kx {

class LeftPageMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LeftPageMemory(QObject* parent = nullptr);

    // Pages of `window` are leaving: after a quiet spell (their slide, their destruction,
    // and any further navigation, which restarts the wait), one release.
    Q_INVOKABLE void pagesLeaving(QQuickWindow* window);

    void setQuietMs(int ms) { m_quiet.setInterval(ms); }
    int releases() const { return m_releases; }

private:
    void release();

    QTimer m_quiet;
    QPointer<QQuickWindow> m_window;
    int m_releases = 0;
};

}  // namespace kx
