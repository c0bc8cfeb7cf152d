// Watches the download records wherever the user is on the TV layout: a download paused
// for lack of space is freed room for by itself (when automatic deletion is on) or asked
// about with the no-space dialog over this item. One download at a time; each download
// once per run of the app. Its errors are swallowed.
#pragma once

#include "core/offline/offline_store.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace kx {

class ProviderContainer;

class TvNoSpaceListenerItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvNoSpaceListenerBase)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit TvNoSpaceListenerItem(QQuickItem* parent = nullptr);
    ~TvNoSpaceListenerItem() override;

    bool busy() const { return m_busy; }

signals:
    void busyChanged();

protected:
    void componentComplete() override;

private:
    void onChanged(const OfflineItem& item);
    void setBusy(bool busy);
    static QCoro::Task<> handle(QPointer<TvNoSpaceListenerItem> self, ProviderContainer* container, QString id);

    ProviderContainer* m_container = nullptr;
    OfflineChangeSubscription m_subscription;
    bool m_busy = false;
};

}  // namespace kx
