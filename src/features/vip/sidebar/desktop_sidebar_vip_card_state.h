// The state behind DesktopSidebarVipCard: follows the session and the purchase block and
// gives the card's lines; a tap on a tappable card pushes "/mua-vip".
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class DesktopSidebarVipCardState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // False when no card is shown.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(bool tappable READ tappable NOTIFY changed)

public:
    explicit DesktopSidebarVipCardState(QObject* parent = nullptr);
    ~DesktopSidebarVipCardState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    // Opens the buy-VIP page; nothing when the card is not tappable.
    Q_INVOKABLE void buy();

    bool shown() const;
    QString title() const;
    QString line() const;
    bool tappable() const;

signals:
    void changed();

private:
    struct Held;
    void update();
    std::unique_ptr<Held> m_held;
};

}  // namespace kx
