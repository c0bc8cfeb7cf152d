/*
 * Decides what back does in the TV shell and keeps the focus steady while it acts. Keys reach
 * sidebarKey() through the window filter while the focus is in the sidebar; contentKey() takes
 * back from the page to its opener or to the sidebar. In the sidebar, back away from home requests
 * the home entry and holds the focus on it for a time; at home it first arms the exit, and a
 * second back before the timer runs out leaves the app. Focus reaching the page disarms the exit
 * again.
 */
#include "ui/nav/tv_shell_state.h"

#include "ui/nav/app_exit.h"
#include "ui/nav/back_keys.h"
#include "ui/nav/nav_destination.h"
#include "ui/nav/tv_sidebar_state.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

#include <QKeyEvent>
#include <QQuickWindow>

#include <utility>

namespace kx {

// The path under the top one is the opener: "/", "/tai-khoan", "/ho-so" gives true, while
// "/tai-khoan" alone has nothing beneath it and gives false.
bool tvBackReturnsToOpener(int selectedIndex, const QStringList& stackPaths) {
    return selectedIndex < 0 && stackPaths.size() >= 2 && stackPaths.at(stackPaths.size() - 2) == u"/tai-khoan";
}

QStringList tvShellStackPaths(const Router& router) {
    const RouteNavigator* at = router.rootNavigator();
    // Follows the top entry down to the innermost navigator; only that one's paths are returned,
    // so the routes wrapped around it are not taken for openers.
    while (at && !at->entries().empty() && at->entries().back().nested)
        at = at->entries().back().nested;
    QStringList paths;
    if (at) {
        for (const RouteEntry& entry : at->entries())
            paths.append(entry.state.path);
    }
    return paths;
}

TvShellState::TvShellState(QObject* parent) : QObject(parent) {
    // Precise: a coarse timer may end the exit window or the hold noticeably early.
    m_exitTimer.setTimerType(Qt::PreciseTimer);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    m_exitTimer.setSingleShot(true);
    m_exitTimer.setInterval(exitWindowMs);
    connect(&m_exitTimer, &QTimer::timeout, this, &TvShellState::disarmExit);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(holdMs);
    connect(&m_holdTimer, &QTimer::timeout, this, &TvShellState::stopHold);
}

void TvShellState::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    // Without this, the old view moving to another window would still redirect the key watch.
    disconnect(m_windowWatch);
    m_view = view;
    if (view)
        m_windowWatch = connect(view, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) { m_keys.watch(w); });
    m_keys.watch(view ? view->window() : nullptr);
    emit viewChanged();
}

void TvShellState::setSidebar(QQuickItem* sidebar) {
    if (sidebar == m_sidebar)
        return;
    m_sidebar = sidebar;
    emit sidebarChanged();
}

bool TvShellState::focusInSidebar() const {
    QQuickItem* focused = m_keys.window() ? m_keys.window()->activeFocusItem() : nullptr;
    return focused && m_sidebar && (focused == m_sidebar || m_sidebar->isAncestorOf(focused));
}

bool TvShellState::eventFilter(QObject* watched, QEvent* event) {
    // The window sees each key first; the entries would use arrows before a listener
    // around them could end the hold.
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!isKey || watched != m_keys.window() || !focusInSidebar())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return sidebarKey(key->key(), event->type() == QEvent::KeyPress, key->isAutoRepeat());
}

void TvShellState::setSelectedIndex(int index) {
    if (index == m_selectedIndex)
        return;
    // Read before the change, so atHomeChanged goes out only when the answer differs.
    const bool wasHome = atHome();
    m_selectedIndex = index;
    emit selectedIndexChanged();
    if (wasHome != atHome())
        emit atHomeChanged();
}

void TvShellState::setDestinations(const QVariantList& destinations) {
    if (destinations == m_destinations)
        return;
    const bool wasHome = atHome();
    m_destinations = destinations;
    m_homeIndex = indexOfId(fromVariantList(destinations), QStringLiteral("home"));
    emit destinationsChanged();
    if (wasHome != atHome())
        emit atHomeChanged();
}

void TvShellState::setRouter(Router* router) {
    m_router = router;
}

Router* TvShellState::router() const {
    // A router set explicitly wins over the one found through the view.
    if (m_router)
        return m_router;
    return m_view ? ScreenContext::of(m_view).router() : nullptr;
}

bool TvShellState::mounted() const {
    return m_view && m_view->window();
}

bool TvShellState::sidebarBack() {
    // Returns false only for a back while the exit is already armed; the caller must then exit the
    // app.
    if (atHome()) {
        if (m_exitArmed)
            return false;
        setExitArmed(true);
        m_exitTimer.start();
        return true;
    }
    disarmExit();
    // Copied before the signal, whose handlers may replace the destinations and with them the home
    // index.
    const int home = m_homeIndex;
    emit selectRequested(home);
    setHoldIndex(home);
    m_holdTimer.start();
    TvSidebarState::focusIndex(home);
    // Focused a second time after a frame, in case showing the requested page took the focus away.
    // A hold ended meanwhile leaves the index at -1 and cancels this.
    afterNextFrame([this] {
        if (mounted() && m_holdIndex >= 0)
            TvSidebarState::focusIndex(m_holdIndex);
    });
    return true;
}

bool TvShellState::sidebarKey(int key, bool press, bool autoRepeat) {
    if (isBackKey(key)) {
        // Only a fresh press acts, so holding the key down cannot arm the exit and then confirm
        // it. Repeats and releases are still swallowed below.
        if (press && !autoRepeat && !sidebarBack()) {
            disarmExit();
            requestAppExit();
        }
        return true;
    }
    // Any other key press means the user is moving on, so the hold must not pull the focus back;
    // the key itself passes through.
    if (press)
        stopHold();
    return false;
}

bool TvShellState::contentKey(int key, bool press, bool autoRepeat) {
    if (!press || autoRepeat || !isBackKey(key))
        return false;
    // Only a page without an entry can have been opened from another page.
    if (m_selectedIndex < 0) {
        if (Router* shown = router(); shown && tvBackReturnsToOpener(m_selectedIndex, tvShellStackPaths(*shown)))
            return shown->pop();
    }
    // From the page, back goes to the sidebar first; arming the exit happens only there.
    return TvSidebarState::focusSelected();
}

void TvShellState::setContentFocused(bool focused) {
    if (focused) {
        // The exit needs both backs without a visit to the page in between.
        disarmExit();
        if (m_holdIndex >= 0) {
            // The value is compared a frame later, so a hold that ended or moved to another entry
            // in the meantime is not revived.
            const int held = m_holdIndex;
            afterNextFrame([this, held] {
                if (mounted() && m_holdIndex == held)
                    TvSidebarState::focusIndex(held);
            });
        }
    }
    if (focused != m_contentFocused && mounted()) {
        m_contentFocused = focused;
        emit contentFocusedChanged();
    }
}

bool TvShellState::systemBack() {
    // Returns true only here, where the app is asked to exit; a back that just moves within the
    // shell returns false.
    if (!m_contentFocused && atHome() && m_exitArmed) {
        disarmExit();
        requestAppExit();
        return true;
    }
    // The result of sidebarBack() can be dropped: it is false only when armed at home, which the
    // branch above has already taken.
    if (m_contentFocused)
        TvSidebarState::focusSelected();
    else
        sidebarBack();
    return false;
}

void TvShellState::disarmExit() {
    m_exitTimer.stop();
    if (m_exitArmed && mounted())
        setExitArmed(false);
}

void TvShellState::stopHold() {
    m_holdTimer.stop();
    // -1 stands for no hold.
    setHoldIndex(-1);
}

void TvShellState::setHoldIndex(int index) {
    if (index == m_holdIndex)
        return;
    m_holdIndex = index;
    emit holdIndexChanged();
}

void TvShellState::setExitArmed(bool armed) {
    if (armed == m_exitArmed)
        return;
    m_exitArmed = armed;
    emit exitArmedChanged();
}

void TvShellState::afterNextFrame(std::function<void()> action) {
    // Without a window no frame will come, and the action is dropped.
    QQuickWindow* window = m_view ? m_view->window() : nullptr;
    if (!window)
        return;
    // The frame may be drawn on the render thread: the call comes back to this one.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Shared because the lambda outlives this call and needs its own connection, which is known
    // only once connect() has returned.
    auto done = std::make_shared<bool>(false);
    *connection = connect(window, &QQuickWindow::frameSwapped, this, [connection, done, action = std::move(action)] {
        // Makes the connection serve a single frame.
        QObject::disconnect(*connection);
        // Two frames may have queued a call each before the first runs.
        if (std::exchange(*done, true))
            return;
        action();
    }, Qt::QueuedConnection);
    // An idle window draws nothing by itself, so the signal waited for might not come without this
    // request.
    window->update();
}

}  // namespace kx
