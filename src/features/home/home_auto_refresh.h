// Keeps the home page fresh while it shows: on return to the foreground and every ten
// minutes it reloads, but only when the last network load is five minutes old or more.
// It also records loads that did not go through its own reloads.
#pragma once

#include "platform/provider/provider_container.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace kx {

class AppLifecycleSource;

class HomeAutoRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTickInterval{600'000};

    // Without a lifecycle source it follows the application turning active.
    explicit HomeAutoRefresh(ProviderContainer& container, std::unique_ptr<AppLifecycleSource> lifecycle = nullptr,
                             std::chrono::milliseconds tickInterval = defaultTickInterval, QObject* parent = nullptr);
    ~HomeAutoRefresh() override;

    // True while a reload this wrapper started runs.
    bool busy() const { return m_busy; }

private:
    void maybeRefresh();
    void markIfNetworkAnswer();

    ProviderContainer& m_container;
    std::unique_ptr<AppLifecycleSource> m_lifecycle;
    QTimer m_timer;
    ProviderSubscription m_homeSubscription;
    bool m_busy = false;
};

}  // namespace kx
