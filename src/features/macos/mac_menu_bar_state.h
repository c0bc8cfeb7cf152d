// What the menu bar wrapper binds to: whether the menu bar is shown (a macOS host), and
// its menus as plain values for the view to draw once the first page is on screen.
// Selecting an item runs it by its key: navigation and "Quay lại" come back as signals
// for the wrapper's two callbacks.
#pragma once

#include "features/macos/mac_menu_bar.h"
#include "platform/provider/provider.h"

#include <QObject>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class WindowFullscreen;

class MacMenuBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown CONSTANT)
    // [{title, entries: [{separator: true} or {label, shortcut, shortcutText, key}]}]
    Q_PROPERTY(QVariantList menus READ menus CONSTANT)
    // Whether the view builds its menus now: their items are many objects that the first
    // page does not show, so they wait until it is on screen.
    Q_PROPERTY(bool menusDue READ menusDue NOTIFY menusDueChanged)

public:
    explicit MacMenuBarState(QObject* parent = nullptr);
    // Tests hand in their own container.
    MacMenuBarState(ProviderContainer& container, QObject* parent = nullptr);

    bool shown() const { return m_shown; }
    QVariantList menus() const { return m_menus; }
    bool menusDue() const { return m_menusDue; }

    // Runs the item with `key` (from `menus`); platform items act on `window`.
    Q_INVOKABLE void trigger(int key, QWindow* window);

signals:
    void navigateRequested(const QString& path);
    void backRequested();
    void menusDueChanged();

private:
    void build(ProviderContainer* container);
    void dueOnceFirstPageShown(ProviderContainer* container);

    bool m_shown = false;
    bool m_menusDue = true;
    QVariantList m_menus;
    std::vector<MacMenuEntry> m_entries;
    std::shared_ptr<WindowFullscreen> m_fullscreen;
};

}  // namespace kx
