// Wraps a player screen: on a phone whose player is held in landscape it switches the
// system interface to the player mode while shown and back when removed; elsewhere (this
// desktop, tablets) it changes nothing. It lays out its children unchanged.
#pragma once

#include "platform/provider/provider.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class SystemChromeControl;

// True on an iOS phone; false on tablets and every other host, this one included.
extern const Provider<bool> mobileLandscapeLockProvider;

class MobileLandscapeScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MobileLandscapeScope(QQuickItem* parent = nullptr);
    // Leaves the player mode when it entered it.
    ~MobileLandscapeScope() override;

    // Shown: reads the lock once; later changes do not matter to this scope.
    void enter(ProviderContainer& container);
    bool holdsControl() const { return m_control != nullptr; }

protected:
    void componentComplete() override;

private:
    std::shared_ptr<SystemChromeControl> m_control;
    bool m_entered = false;
};

}  // namespace kx
