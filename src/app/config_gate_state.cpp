#include "app/config_gate_state.h"

#include "app/first_page_probe.h"

#include "core/config/app_config_provider.h"
#include "core/config/config_error_detail.h"
#include "core/first_page_shown.h"
#include "features/notifications/background_poll_bootstrap.h"
#include "features/notifications/system_notify_bootstrap.h"
#include "features/downloads/downloads_bootstrap.h"
#include "core/realtime/realtime_controller.h"
#include "services/session/session_controller.h"
#include "features/vip/purchase/vip_notice_refresh.h"
#include "platform/async/spawn.h"

#include <QLoggingCategory>
#include <QPointer>

#include <variant>

namespace kx {

namespace {

bool signedIn(const AsyncValue<SessionState>& session) {
    return session.hasValue() && std::holds_alternative<SignedIn>(session.value());
}

// Subscribes while `wanted`, so the provider is made; stopping does not dispose it.
template <typename P>
void keepWatching(ProviderContainer& container, ProviderSubscription& subscription, const P& provider, bool wanted) {
    if (!wanted) {
        subscription.reset();
    } else if (!subscription.active()) {
        subscription = container.listen(provider, [](const auto&) {});
    }
}

}  // namespace

ConfigGateState::ConfigGateState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

ConfigGateState::ConfigGateState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void ConfigGateState::attach(ProviderContainer* container) {
    if (!container) {
        qWarning() << "configuration gate without a provider container";
        return;
    }
    m_container = container;
    try {
        // The realtime connection and the downloads engine (each with its own calls to
        // the service) start once the first page is on screen, so they never hold it back.
        const std::shared_ptr<Completion> firstPageShown = container->read(firstPageShownProvider);
        m_firstPageShown = firstPageShown->isCompleted();
        if (!m_firstPageShown) {
            spawn(
                completionOf(firstPageShown),
                [self = QPointer<ConfigGateState>(this)] {
                    if (!self)
                        return;
                    self->m_firstPageShown = true;
                    self->update();
                },
                [](std::exception_ptr) {});
        }
        keepWatching(*container, m_backgroundPoll, backgroundPollBootstrapProvider, true);
        keepWatching(*container, m_systemNotify, systemNotifyBootstrapProvider, true);
        keepWatching(*container, m_vipNotices, vipNoticeRefreshProvider, true);
        m_config = container->listen(appConfigProvider, [this](const auto&) { update(); });
        m_session = container->listen(sessionControllerProvider, [this](const auto&) { update(); });
    } catch (const std::exception& e) {
        qWarning() << "configuration gate cannot start:" << e.what();
        return;
    }
    update();
}

void ConfigGateState::update() {
    try {
        const AsyncValue<LoadedConfig> config = m_container->read(appConfigProvider);
        const bool loaded = config.hasValue();
        const bool servicesMayStart = loaded && m_firstPageShown;
        const bool realtimeWanted = servicesMayStart && signedIn(m_container->read(sessionControllerProvider));
        const bool realtimeWatched = m_realtime.active();
        keepWatching(*m_container, m_realtime, realtimeControllerProvider, realtimeWanted);
        // Nothing rebuilds a provider that nobody reads: after a sign-out the controller
        // is read once, so it is made again without the old user's client and poller,
        // which are disposed on the way.
        if (realtimeWatched && !realtimeWanted)
            m_container->read(realtimeControllerProvider);
        keepWatching(*m_container, m_downloads, downloadsBootstrapProvider, servicesMayStart);

        // An error wins over a value; a reload keeps showing the error or the pages.
        const int next = config.hasError() ? Error : loaded ? Data : Splash;
        const QString detail = config.hasError() ? configErrorDetail(config.errorPtr()) : QString();
        if (config.hasError() && (next != m_phase || detail != m_errorDetail))
            logConfigLoadError(config.errorPtr());
        if (detail != m_errorDetail) {
            m_errorDetail = detail;
            emit errorDetailChanged();
        }
        if (next != m_phase) {
            if (next == Data)
                traceStartup("configuration ready");
            m_phase = next;
            emit phaseChanged();
        }
    } catch (const std::exception& e) {
        qWarning() << "configuration gate:" << e.what();
    }
}

void ConfigGateState::retry() {
    if (!m_container)
        return;
    try {
        spawn(m_container->notifier(appConfigProvider).refresh(), [](bool) {}, &logConfigLoadError);
    } catch (const std::exception& e) {
        qWarning() << "configuration retry:" << e.what();
    }
}

}  // namespace kx
