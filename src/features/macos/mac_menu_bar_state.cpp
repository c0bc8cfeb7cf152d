/*
 * On macOS, turns the menu model into variant lists for the view and keeps the matching entries to
 * act on. An item's key is its index in m_entries, and trigger() uses it to find the entry again.
 * The app's own items then emit a navigate or back signal, while platform items are carried out
 * with the window and the fullscreen service. On other systems the lists stay empty and trigger()
 * does nothing. Where a container exists, the menus can be held back until the first page is
 * shown.
 */
#include "features/macos/mac_menu_bar_state.h"

#include "core/layout/form_factor.h"
#include "features/macos/platform_menu_items.h"
#include "services/player/native_window_fullscreen.h"
#include "services/player/shared_player_providers.h"
#include "core/first_page_shown.h"
#include "platform/async/spawn.h"

#include <QPointer>

namespace kx {

namespace {

// The shortcut as the menu shows it beside the label: a standard key (a number) or a
// key sequence in portable text.
QString shortcutText(const QVariant& shortcut) {
    // The type decides: a standard key held as a number would otherwise be read as text, so that 9
    // would become the digit key 9.
    const QKeySequence keys = shortcut.typeId() == QMetaType::Int
                                  ? QKeySequence(QKeySequence::StandardKey(shortcut.toInt()))
                                  : QKeySequence::fromString(shortcut.toString(), QKeySequence::PortableText);
    return keys.toString(QKeySequence::NativeText);
}

}  // namespace

MacMenuBarState::MacMenuBarState(QObject* parent) : QObject(parent) {
    // build() has to run first, because it sets m_shown, which the next call tests.
    build(ProviderContainer::global());
    dueOnceFirstPageShown(ProviderContainer::global());
}

MacMenuBarState::MacMenuBarState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    build(&container);
    dueOnceFirstPageShown(&container);
}

void MacMenuBarState::dueOnceFirstPageShown(ProviderContainer* container) {
    if (!m_shown || !container)
        return;
    std::shared_ptr<Completion> firstPageShown = container->read(firstPageShownProvider);
    if (firstPageShown->isCompleted())
        return;
    // Cleared only once there is a wait that will set it again. No signal is needed, as this runs
    // inside the constructor, before anyone can connect.
    m_menusDue = false;
    spawn(
        completionOf(std::move(firstPageShown)),
        [self = QPointer<MacMenuBarState>(this)] {
            // Null when this object was destroyed before the first page was shown.
            if (!self)
                return;
            self->m_menusDue = true;
            emit self->menusDueChanged();
        },
        [](std::exception_ptr) {});
}

void MacMenuBarState::build(ProviderContainer* container) {
    // Without a container the host system, the offered items and the fullscreen service are
    // obtained directly instead of through providers.
    m_shown = (container ? container->read(hostOsProvider) : hostOsOf()) == HostOs::macos;
    if (!m_shown)
        return;
    const QSet<PlatformMenuItemType> offered =
        container ? container->read(platformMenuItemTypesProvider) : offeredPlatformMenuItemTypes();
    m_fullscreen = container ? container->read(sharedWindowFullscreenProvider) : std::make_shared<NativeWindowFullscreen>();

    QPointer<MacMenuBarState> self(this);
    const std::vector<MacMenu> menus = buildMacMenus(
        [self] {
            if (self)
                emit self->backRequested();
        },
        [self](const QString& path) {
            if (self)
                emit self->navigateRequested(path);
        },
        offered);

    for (const MacMenu& menu : menus) {
        QVariantList entries;
        for (const MacMenuGroup& group : menu.groups) {
            // A separator goes before a group only if rows precede it. buildMacMenus() leaves no
            // empty groups, so separators are neither doubled nor trailing.
            if (!entries.isEmpty())
                entries.append(QVariantMap{{QStringLiteral("separator"), true}});
            for (const MacMenuEntry& entry : group) {
                // The key is the index that the push_back below will fill, so the two must stay in
                // step. Keys run on across menus and separators take none: two groups of one item
                // give key 0, a separator and key 1, and the next menu starts at 2.
                QVariantMap shown{{QStringLiteral("separator"), false}, {QStringLiteral("key"), int(m_entries.size())}};
                if (const auto* item = std::get_if<MacMenuItem>(&entry)) {
                    shown.insert(QStringLiteral("label"), item->label);
                    shown.insert(QStringLiteral("shortcut"), item->shortcut.toString(QKeySequence::PortableText));
                } else {
                    const PlatformMenuItemType type = std::get<MacPlatformMenuItem>(entry).type;
                    shown.insert(QStringLiteral("label"), platformMenuItemLabel(type));
                    shown.insert(QStringLiteral("shortcut"), platformMenuItemShortcut(type));
                }
                // Derived from the value just inserted, which may be a number for platform items
                // but is text for the app's own.
                shown.insert(QStringLiteral("shortcutText"), shortcutText(shown.value(QStringLiteral("shortcut"))));
                entries.append(shown);
                m_entries.push_back(entry);
            }
        }
        m_menus.append(QVariantMap{{QStringLiteral("title"), menu.label}, {QStringLiteral("entries"), entries}});
    }
}

void MacMenuBarState::trigger(int key, QWindow* window) {
    // The negative test comes first, since the cast would turn a negative key into a huge index.
    // Unknown keys are ignored.
    if (key < 0 || size_t(key) >= m_entries.size())
        return;
    const MacMenuEntry& entry = m_entries[size_t(key)];
    if (const auto* item = std::get_if<MacMenuItem>(&entry)) {
        // Calling an empty std::function would throw.
        if (item->onSelected)
            item->onSelected();
    } else {
        triggerPlatformMenuItem(std::get<MacPlatformMenuItem>(entry).type, window, m_fullscreen);
    }
}

}  // namespace kx
