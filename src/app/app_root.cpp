#include "app/app_root.h"

#include "app/first_page_probe.h"
#include "app/startup_overrides.h"
#include "core/first_page_shown.h"
#include "core/offline/folder_hints.h"
#include "core/player/media_engine.h"
#include "features/auth/session_controller.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <iterator>
#include <utility>

namespace kx {

namespace {

constexpr int firstPageLatestMs = 3000;

}  // namespace

bool showRootView(QQuickView& window, const StartupServices& services, std::unique_ptr<ProviderContainer>& container,
                  ProviderSubscription& sessionUser, std::vector<Override> more) {
    sessionUser.reset();
    std::vector<Override> overrides = startupOverrides(services, macFolderHints());
    // Work the first page does not need waits for it; at the latest (a window never
    // shown, a page outside the shell) it starts a few seconds on.
    auto firstPageShown = Completion::make();
    overrides.push_back(firstPageShownProvider.overrideWithValue(firstPageShown));
    whenFirstPageShown(window, [firstPageShown] { firstPageShown->complete(); });
    QTimer::singleShot(firstPageLatestMs, qApp, [firstPageShown] { firstPageShown->complete(); });
    std::move(more.begin(), more.end(), std::back_inserter(overrides));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    ProviderContainer::setGlobal(container.get());
    sessionUser = feedSignedInUserId(*container);
    // The window keeps initial properties from view to view: those of the start-up error
    // view would be refused by the root view.
    window.setInitialProperties({});
    window.setSource(QUrl(QString::fromLatin1(AppRoot::rootViewUrl)));
    return window.status() == QQuickView::Ready;
}

AppRoot::AppRoot(QQuickView& window, StartupSteps steps, QObject* parent, std::function<void()> quit)
    : QObject(parent), m_window(&window) {
    m_startup = std::make_unique<AppStartup>(
        window, std::move(steps), [this](StartupServices services) { ready(services); }, std::move(quit));
    // The views in the window are gone by then.
    connect(&window, &QObject::destroyed, this, &AppRoot::release);
}

AppRoot::~AppRoot() {
    if (m_window && !m_window->source().isEmpty())
        m_window->setSource(QUrl());
    release();
}

void AppRoot::release() {
    delete m_rootViewTypes.data();
    m_waitingServices.reset();
    m_startup.reset();
    m_sessionUser.reset();
    if (m_container && ProviderContainer::global() == m_container.get())
        ProviderContainer::setGlobal(nullptr);
    m_container.reset();
}

void AppRoot::start() {
    if (!m_startup)
        return;
    // The root view's types compile on the engine's loader thread while the steps run,
    // so the UI thread stays free for the key store's answers meanwhile.
    if (m_window && !m_rootViewTypes) {
        QQmlEngine* engine = m_window->engine();
        m_rootViewTypes = new QQmlComponent(engine, QUrl(QString::fromLatin1(rootViewUrl)), QQmlComponent::Asynchronous,
                                            engine);
    }
    m_startup->start();
}

void AppRoot::ready(const StartupServices& services) {
    if (!m_window)
        return;
    traceStartup("start-up steps done");
    if (!m_rootViewTypes || !m_rootViewTypes->isLoading()) {
        showRoot(services);
        return;
    }
    // The view is made once its types are compiled (or have failed to, which the view
    // then reports).
    const bool alreadyWaiting = m_waitingServices.has_value();
    m_waitingServices = services;
    if (alreadyWaiting)
        return;
    connect(m_rootViewTypes.data(), &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading || !m_waitingServices)
            return;
        const StartupServices waiting = *std::exchange(m_waitingServices, std::nullopt);
        showRoot(waiting);
    });
}

void AppRoot::showRoot(const StartupServices& services) {
    if (!m_window)
        return;
    QQuickView& window = *m_window;
    traceStartup("root view types compiled");
    if (!showRootView(window, services, m_container, m_sessionUser)) {
        QTextStream(stderr) << "KORVANTA: không mở được giao diện\n";
        QCoreApplication::exit(1);
        return;
    }
    traceStartup("root view loaded");
    // The view holds the compiled types now. Let go on a later turn: this may run inside
    // the component's own signal.
    if (m_rootViewTypes)
        m_rootViewTypes->deleteLater();
    m_rootViewTypes.clear();
    // Opening the media library loads some two hundred shared libraries: after the
    // first page, so that it never holds the start back.
    whenFirstPageShown(window, [] { preloadMediaEngine(); });
    reportFirstPageWhenAsked(window);
}

}  // namespace kx
