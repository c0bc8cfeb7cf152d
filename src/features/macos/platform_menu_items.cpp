/*
 * Gives the menu bar's platform items their labels, shortcuts and actions, each picked by a switch
 * on the item type. A provider wraps the offered set so that it can be overridden. The window
 * matters only when an item is triggered, and a full screen change runs as a detached coroutine,
 * so the menu call does not wait for it.
 */
#include "features/macos/platform_menu_items.h"

#include "services/player/window_fullscreen.h"
#include "platform/async/spawn.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QWindow>

namespace kx {

namespace {

// The holder is taken by value, so the coroutine frame owns a share of it and keeps it alive
// across the wait, after the caller has returned.
QCoro::Task<> toggleFullScreen(std::shared_ptr<WindowFullscreen> fullscreen, bool enter) {
    if (enter)
        co_await fullscreen->enter();
    else
        co_await fullscreen->exit();
}

}  // namespace

const Provider<QSet<PlatformMenuItemType>> platformMenuItemTypesProvider(
    "platformMenuItemTypesProvider", [](Ref&) { return offeredPlatformMenuItemTypes(); });

QSet<PlatformMenuItemType> offeredPlatformMenuItemTypes() {
    using T = PlatformMenuItemType;
    return {T::quit, T::toggleFullScreen, T::minimize, T::zoom};
}

QString platformMenuItemLabel(PlatformMenuItemType type) {
    switch (type) {
    case PlatformMenuItemType::quit:
        return QStringLiteral("Thoát KORVANTA");
    case PlatformMenuItemType::toggleFullScreen:
        return QStringLiteral("Toàn màn hình");
    case PlatformMenuItemType::minimize:
        return QStringLiteral("Thu nhỏ");
    case PlatformMenuItemType::zoom:
        return QStringLiteral("Phóng to");
    default:
        return {};
    }
}

// The variant's type matters: an int is a standard key, a string is a key sequence. Minimise gives
// "Ctrl+M"; zoom has a label but no shortcut, so it falls to the default.
QVariant platformMenuItemShortcut(PlatformMenuItemType type) {
    switch (type) {
    case PlatformMenuItemType::quit:
        return int(QKeySequence::Quit);
    case PlatformMenuItemType::toggleFullScreen:
        return int(QKeySequence::FullScreen);
    case PlatformMenuItemType::minimize:
        return QKeySequence(Qt::CTRL | Qt::Key_M).toString(QKeySequence::PortableText);
    default:
        return QString();
    }
}

void triggerPlatformMenuItem(PlatformMenuItemType type, QWindow* window,
                             const std::shared_ptr<WindowFullscreen>& fullscreen) {
    switch (type) {
    case PlatformMenuItemType::quit:
        QCoreApplication::quit();
        return;
    case PlatformMenuItemType::toggleFullScreen:
        // The direction is settled from the window's state at this moment: a full screen window
        // leaves, any other enters.
        if (window && fullscreen)
            spawnDetached(toggleFullScreen(fullscreen, !window->windowStates().testFlag(Qt::WindowFullScreen)));
        return;
    case PlatformMenuItemType::minimize:
        if (window)
            window->showMinimized();
        return;
    case PlatformMenuItemType::zoom:
        if (!window)
            return;
        if (window->windowStates().testFlag(Qt::WindowMaximized))
            window->showNormal();
        else
            window->showMaximized();
        return;
    default:
        return;
    }
}

}  // namespace kx
