// The router's whole view on a device, as the app shows it: shell pages inside the
// phone, desktop or TV shell, on a TV stretched from the design canvas to the screen.
#pragma once

#include "qml_view_fixture.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

namespace shelltest {

// Views that went (an old shell, a bar) are deleted later; finish that so that lookups
// see only what is on screen.
inline void flushShellDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Waits for the stack views of a loaded shell to finish their transitions and the shells
// to be built.
inline void settleShellView(kxtest::QmlViewFixture& fixture) {
    kxtest::runUntil([&] {
        if (!fixture.root())
            return true;
        for (QQuickItem* item : fixture.root()->findChildren<QQuickItem*>()) {
            if (item->property("busy").toBool())
                return false;
        }
        return true;
    });
    kxtest::runFor(30);
    flushShellDeletes();
}

class RoutedShell {
public:
    RoutedShell(kx::DeviceKind kind, QSize size, std::optional<kx::ConfigFeatures> config = features(true, true),
                std::vector<kx::Override> more = {})
        : device(kind, config, std::move(more)), fixture(size) {
        kx::applyAppFont();
        loaded = fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("AppFrame.qml")));
        settle();
    }

    // Waits for the stack views to finish their transitions and the shells to be built.
    void settle() { settleShellView(fixture); }

    static void flushDeletes() { flushShellDeletes(); }

    void go(const QString& location) {
        device.router().go(location);
        settle();
    }

    QQuickItem* find(const QString& objectName) const { return fixture.find(objectName); }
    QQuickWindow* window() { return &fixture.view(); }
    QQuickItem* focused() { return fixture.view().activeFocusItem(); }
    QString location() { return device.router().location(); }

    // Whether `item` has focus or holds the focused item.
    bool holdsFocus(const QString& objectName) {
        QQuickItem* item = find(objectName);
        QQuickItem* f = focused();
        return item && f && (item == f || item->isAncestorOf(f));
    }

    ShellDevice device;
    kxtest::QmlViewFixture fixture;
    bool loaded = false;
};

}  // namespace shelltest
