/*
 * Builds one ShellFrame from the location, layout, safe-area inset and navigation switches, and
 * announces only the groups of values that changed. The setters for these inputs store the value,
 * emit their own signal and then call recompute(). The mini player's setters stop at their signal,
 * as the frame does not depend on them. select() and search() leave this object's state alone:
 * they send the router to a location, and the frame follows once setLocation() receives it.
 */
#include "app/app_shell_state.h"

#include "app/home_refresh.h"
#include "app/shell_switches.h"
#include "ui/nav/app_router.h"

#include <QLoggingCategory>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcShell, "korvanta.shell")
}

AppShellState::AppShellState(QObject* parent) : QObject(parent) {
    if (ProviderContainer* container = ProviderContainer::global()) {
        try {
            m_switchesSubscription = container->listen(
                shellSwitchesProvider,
                [this](const ShellSwitches& switches) {
                    m_switches = switches;
                    recompute();
                },
                true);
        } catch (const std::exception& e) {
            qCWarning(lcShell) << "navigation switches unavailable:" << e.what();
        }
    }
    // Runs without a container or after a failed listen too, so a frame built from the default
    // switches exists from the start.
    recompute();
}

void AppShellState::setLocation(const QString& location) {
    if (location == m_location)
        return;
    m_location = location;
    emit locationChanged();
    recompute();
}

void AppShellState::setLayout(int layout) {
    // The range check comes before the cast, so m_layout never holds a number outside phone to
    // desktop.
    if (layout < int(AppLayout::phone) || layout > int(AppLayout::desktop) || layout == int(m_layout))
        return;
    m_layout = AppLayout(layout);
    emit layoutChanged();
    recompute();
}

void AppShellState::setSafeAreaBottom(qreal inset) {
    // qFuzzyCompare is relative, so a comparison with 0 would match nothing but 0; adding 1 to
    // both sides makes it usable there.
    if (qFuzzyCompare(inset + 1, m_safeAreaBottom + 1))
        return;
    m_safeAreaBottom = inset;
    emit safeAreaBottomChanged();
    recompute();
}

void AppShellState::setMiniPlayerShown(bool shown) {
    if (shown == m_miniShown)
        return;
    m_miniShown = shown;
    emit miniPlayerChanged();
}

void AppShellState::setMiniPlayerHeight(qreal height) {
    if (qFuzzyCompare(height + 1, m_miniHeight + 1))
        return;
    m_miniHeight = height;
    emit miniPlayerChanged();
}

qreal AppShellState::pageEndPadding() const {
    // A window 90 high needs 90 + 2 * 16 = 122: its height, the gap below it and the gap above.
    // Until a height is known the padding stays 0.
    return m_miniShown && m_miniHeight > 0 ? m_miniHeight + 2 * miniPlayerGap : 0;
}

void AppShellState::recompute() {
    // The old frame's current entry is an input as well, so this must run before m_frame is
    // replaced.
    ShellFrame next = shellFrameFor(m_location, m_layout, m_switches, m_safeAreaBottom, m_frame.currentId);
    const bool listsDiffer = next.phone != m_frame.phone || next.desktop != m_frame.desktop || next.tv != m_frame.tv;
    const bool frameDiffers = next.path != m_frame.path || next.showBottomBar != m_frame.showBottomBar ||
                              next.tabPage != m_frame.tabPage || next.bottomInset != m_frame.bottomInset ||
                              next.currentId != m_frame.currentId;
    // Stored before either signal goes out, so handlers reading the getters see the new frame.
    m_frame = std::move(next);
    if (listsDiffer) {
        m_phone = toVariantList(m_frame.phone);
        m_desktop = toVariantList(m_frame.desktop);
        m_tv = toVariantList(m_frame.tv);
        emit listsChanged();
    }
    if (frameDiffers)
        emit frameChanged();
}

void AppShellState::select(const QString& id) {
    const ShellSelection selection = shellSelectionFor(id, m_frame.path);
    switch (selection.action) {
    case ShellSelection::Action::none:
        break;
    case ShellSelection::Action::refreshHome:
        if (ProviderContainer* container = ProviderContainer::global()) {
            try {
                container->read(homeRefresherProvider)(*container);
            } catch (const std::exception& e) {
                qCWarning(lcShell) << "home refresh failed:" << e.what();
            }
        }
        break;
    case ShellSelection::Action::go:
        go(selection.location);
        break;
    }
}

void AppShellState::search(const QString& text) {
    go(searchLocation(text));
}

void AppShellState::go(const QString& location) {
    ProviderContainer* container = ProviderContainer::global();
    if (!container)
        return;
    try {
        if (Router* router = container->read(routerProvider))
            router->go(location);
    } catch (const std::exception& e) {
        qCWarning(lcShell) << "navigation to" << location << "failed:" << e.what();
    }
}

}  // namespace kx
