// The support channels of the remote configuration as buttons: on TV each shows its
// address as a QR code, elsewhere each opens it outside the app.
#pragma once

#include "core/config/app_config.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace kx {

struct SupportChannel {
    QString label;
    QString address;

    bool operator==(const SupportChannel&) const = default;
};

// "Nhóm Zalo" then "Facebook", each only when its address is set.
QList<SupportChannel> supportChannels(const ConfigSupport& support);

// What SupportLinks binds to: the channels of the loaded configuration.
class SupportLinksState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each entry: {label, address, key}.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY channelsChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY channelsChanged)

public:
    explicit SupportLinksState(QObject* parent = nullptr);
    // Tests hand in their own container.
    SupportLinksState(ProviderContainer* container, QObject* parent = nullptr);

    QVariantList channels() const;
    bool shown() const { return !m_channels.isEmpty(); }

    // The button of channel `index` pressed in `view`: a QR dialog on TV, else the link
    // opened outside the app.
    Q_INVOKABLE void activate(QQuickItem* view, int index);

signals:
    void channelsChanged();

private:
    void setSupport(const ConfigSupport& support);

    ProviderContainer* m_container;
    ProviderSubscription m_subscription;
    QList<SupportChannel> m_channels;
};

}  // namespace kx
