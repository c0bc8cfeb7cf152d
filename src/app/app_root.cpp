#include "app/app_root.h"

#include "app/first_page_probe.h"
#include "app/launch_arguments.h"
#include "app/route_table.h"
#include "app/startup_overrides.h"
#include "core/first_page_shown.h"
#include "core/offline/folder_hints.h"
#include "services/session/session_controller.h"
#include "features/downloads/plain_save_records.h"
#include "platform/memory/freed_heap_return.h"
#include "ui/nav/app_router.h"

#include <QCoreApplication>
#include <QQuickView>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <iterator>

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
    // Plain files go to the download folder that the desktop downloads screen shows.
    overrides.push_back(desktopPlainDirectoryOverride());
    const auto started = [firstPageShown] {
        if (firstPageShown->isCompleted())
            return;
        firstPageShown->complete();
        // Not before: while the window starts, the graphics driver's many short-lived
        // large buffers cost far less reused in the heap than mapped, zeroed and unmapped
        // each time.
        keepLargeBlocksMapped();
    };
    whenFirstPageShown(window, started);
    QTimer::singleShot(firstPageLatestMs, qApp, started);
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
    QList<QUrl> views{QUrl(QString::fromLatin1(rootViewUrl))};
    views.append(firstPageViews());
    m_startup->setViewsToLoadAhead(std::move(views));
    // The views in the window are gone by then.
    connect(&window, &QObject::destroyed, this, &AppRoot::release);
}

AppRoot::~AppRoot() {
    if (m_window && !m_window->source().isEmpty())
        m_window->setSource(QUrl());
    release();
}

void AppRoot::release() {
    handleLaunchArguments({});
    m_startup.reset();
    m_sessionUser.reset();
    if (m_container && ProviderContainer::global() == m_container.get())
        ProviderContainer::setGlobal(nullptr);
    m_container.reset();
}

void AppRoot::start() {
    if (m_startup)
        m_startup->start();
}

void AppRoot::ready(const StartupServices& services) {
    if (!m_window)
        return;
    QQuickView& window = *m_window;
    traceStartup("start-up steps done");
    if (!showRootView(window, services, m_container, m_sessionUser)) {
        QTextStream(stderr) << "KORVANTA: không mở được giao diện\n";
        QCoreApplication::exit(1);
        return;
    }
    traceStartup("root view loaded");
    // A later start on this profile hands its location to this one.
    QPointer<AppRoot> self(this);
    handleLaunchArguments([self]() -> Router* {
        return self && self->m_container ? self->m_container->read(routerProvider) : nullptr;
    });
    reportFirstPageWhenAsked(window);
    reportHomeSettledWhenAsked(window);
}

}  // namespace kx
