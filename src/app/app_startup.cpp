#include "app/app_startup.h"

#include "app/first_page_probe.h"
#include "app/view_modules.h"

#include "core/device/device_identity.h"
#include "core/network/cert_pinning.h"
#include "core/network/platform_transport.h"
#include "core/player/media_engine.h"
#include "platform/async/spawn.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

namespace kx {

Q_LOGGING_CATEGORY(lcStartup, "korvanta.startup")

QCoro::Task<StartupServices> StartupSteps::run() const {
    // Copies: the steps object may go away while this runs.
    const StartupSteps steps = *this;
    initMediaEngine();
    // While the key store answers: the first requests need the trusted roots.
    preloadPlatformTrust();
    readPinnedSecurityContext();
    StartupServices services;
    services.secureStore = steps.secureStore;
    // Each task is named before it is awaited: temporaries inside an awaited expression
    // are not safe with this compiler.
    QCoro::Task<DeviceIdentity> loadingIdentity = DeviceIdentity::load(steps.secureStore);
    services.identity = std::make_shared<const DeviceIdentity>(co_await std::move(loadingIdentity));
    traceStartup("device identity read");
    // Without a keeper (no application-support folder, say) the app starts all the same:
    // nothing remembered is restored and chosen folders are not remembered.
    try {
        QCoro::Task<std::shared_ptr<MacFolderAccess>> makingAccess = steps.makeFolderAccess();
        services.folderAccess = co_await std::move(makingAccess);
    } catch (const std::exception& error) {
        qCWarning(lcStartup).noquote() << "no folder-access keeper:" << error.what();
    } catch (...) {
        qCWarning(lcStartup) << "no folder-access keeper";
    }
    const std::shared_ptr<MacFolderAccess> access = services.folderAccess;
    if (!access)
        co_return services;
    QCoro::Task<QStringList> restoring = steps.restore ? steps.restore(access) : access->restoreAll();
    QCoro::Task<> restoringAtMost = awaitAtMost(std::move(restoring), steps.limit);
    co_await std::move(restoringAtMost);
    co_return services;
}

AppStartup::AppStartup(QQuickView& window, StartupSteps steps, OnReady onReady, std::function<void()> quit,
                       QObject* parent)
    : QObject(parent),
      m_window(&window),
      m_steps(std::move(steps)),
      m_onReady(std::move(onReady)),
      m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); }) {
    // Queued: a start-up that ends at once replaces the error view, whose button handler
    // must have returned by then.
    connect(&m_errorState, &StartupErrorState::retryRequested, this, &AppStartup::start, Qt::QueuedConnection);
    connect(&m_errorState, &StartupErrorState::quitRequested, this, [this] { m_quit(); });
}

void AppStartup::start() {
    // A window shown but not drawn yet draws its first frame empty: that frame holds this
    // thread until it is on screen, and with the splash in it that wait would also cover
    // the splash's drawing. The splash, and then what the steps made, follow it at once.
    if (m_window && m_window->isVisible() && !m_window->isExposed() && !m_awaitingFirstFrame)
        awaitFirstFrame();
    // The steps start first: the key store answers on its own thread meanwhile. Their
    // results come back through this thread's loop, so never before the splash is in
    // place, unless they need no waiting at all.
    QPointer<AppStartup> self(this);
    spawn(
        m_steps.run(),
        [self](StartupServices services) {
            if (!self)
                return;
            if (self->m_awaitingFirstFrame)
                self->m_pending = std::move(services);
            else
                self->m_onReady(std::move(services));
        },
        [self](std::exception_ptr error) {
            if (self)
                self->showError(error);
        });
    if (!m_awaitingFirstFrame)
        showSplash();
}

void AppStartup::awaitFirstFrame() {
    m_awaitingFirstFrame = true;
    loadViewsAhead();
    m_firstFrame = connect(m_window, &QQuickWindow::frameSwapped, this, &AppStartup::firstFrameDrawn,
                           Qt::QueuedConnection);
    // A window that is never drawn (shown minimised, say) does not hold the app back.
    QTimer::singleShot(firstFrameLatestMs, this, &AppStartup::firstFrameDrawn);
}

void AppStartup::loadViewsAhead() {
    // The loader's thread reads the compiled views and resolves their imports and types
    // while this one waits; making a view later finds them in the engine's type cache.
    // The components stay as long as this object so that nothing drops them meanwhile.
    // Their modules are loaded here first: the loader would otherwise stop at the first
    // plug-in's set-up, which runs on this thread, until the first frame lets it go.
    importViewModules(*m_window->engine());
    QList<QUrl> views{QUrl(QString::fromLatin1(splashViewUrl))};
    views.append(m_viewsAhead);
    for (const QUrl& view : views)
        new QQmlComponent(m_window->engine(), view, QQmlComponent::Asynchronous, this);
}

void AppStartup::firstFrameDrawn() {
    if (!m_awaitingFirstFrame)
        return;
    m_awaitingFirstFrame = false;
    disconnect(m_firstFrame);
    // Steps that ended meanwhile put the app in the window at once: a splash made now
    // would never be drawn.
    if (!m_pending) {
        showSplash();
        return;
    }
    StartupServices services = std::move(*m_pending);
    m_pending.reset();
    m_onReady(std::move(services));
}

void AppStartup::showSplash() {
    // The steps may wait on the system (the key store asking for its password): the
    // splash shows meanwhile, until the error view or the app takes the window. Steps
    // that already ended have put their own view there.
    if (m_window && m_window->source().isEmpty())
        m_window->setSource(QUrl(QString::fromLatin1(splashViewUrl)));
    traceStartup("splash view loaded");
}

void AppStartup::showError(const std::exception_ptr& error) {
    m_errorState.showFailure(error);
    // The system's text names what is missing; it never holds a stored value.
    qCWarning(lcStartup).noquote() << "start-up failed:" << m_errorState.detail();
    if (m_errorShown || !m_window)
        return;
    m_errorShown = true;
    m_window->setInitialProperties({{QStringLiteral("errorState"), QVariant::fromValue(&m_errorState)}});
    m_window->setSource(QUrl(QString::fromLatin1(errorViewUrl)));
}

}  // namespace kx
