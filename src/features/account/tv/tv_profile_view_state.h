// What the TV profile page shows of the signed-in account: who it is, the VIP lines and
// the balances. Nothing is edited on the TV.
#pragma once

#include "services/session/session_state.h"
#include "platform/provider/provider_container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Only pointers to it appear below, so a forward declaration is enough here.
class QQuickItem;

namespace kx {

// All properties are read-only and share the one `changed` signal, so a single emission makes QML
// read every bound text again.
class TvProfileViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString vipHeadline READ vipHeadline NOTIFY changed)
    Q_PROPERTY(QString vipDetail READ vipDetail NOTIFY changed)
    Q_PROPERTY(bool vipHighlight READ vipHighlight NOTIFY changed)
    Q_PROPERTY(QString tuviText READ tuviText NOTIFY changed)
    Q_PROPERTY(QString stonesText READ stonesText NOTIFY changed)

public:
    explicit TvProfileViewState(QObject* parent = nullptr);

    Q_INVOKABLE void open(QQuickItem* view);
    // Not invokable: QML enters through the overload that takes a view, while C++ code can pass a
    // container directly.
    void open(ProviderContainer* container);

    bool signedIn() const { return m_session.has_value(); }
    QString name() const;
    QString email() const;
    QString avatar() const;
    QString vipHeadline() const;
    QString vipDetail() const;
    bool vipHighlight() const;
    QString tuviText() const;
    QString stonesText() const;

signals:
    void changed();

private:
    ProviderSubscription m_watch;
    // Empty means signed out, which is exactly what `signedIn()` tests. Bindings re-read only on
    // `changed`, so an assignment here needs that signal after it.
    std::optional<SignedIn> m_session;
};

}  // namespace kx
