// The TV shell's handling of Back. Back in a page that does not use it moves focus to
// the sidebar; Back in the sidebar goes Home and keeps focus on the Home entry for a
// moment (so the page that opens cannot take it); Back in the sidebar on Home arms an
// exit with a hint, and a second Back within 2 s closes the app.
//
// The view reports keys that reach the sidebar's and the page's listeners and whether
// focus is inside the page; the state answers whether a key was used, asks for Home
// through `selectRequested`, and moves focus through the sidebar's helpers.
#pragma once

#include "ui/nav/window_key_watch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kx {

class Router;

// Whether Back in a page that has no sidebar entry (`selectedIndex` -1) takes that page
// away and returns to the page beneath: so it does when the account hub opened it
// (`stackPaths`, the paths of the shell's pages bottom first), as "Quay lại" would.
bool tvBackReturnsToOpener(int selectedIndex, const QStringList& stackPaths);

// The paths of the pages in the innermost stack of the router, bottom first.
QStringList tvShellStackPaths(const Router& router);

class TvShellState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvShellState)
    // The shell's view: while it is in a window the shell counts as mounted.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    // The sidebar: keys pressed while focus is in it run the sidebar key rule before
    // the entries see them.
    Q_PROPERTY(QQuickItem* sidebar READ sidebar WRITE setSidebar NOTIFY sidebarChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QVariantList destinations READ destinations WRITE setDestinations NOTIFY destinationsChanged)

    Q_PROPERTY(int homeIndex READ homeIndex NOTIFY destinationsChanged)
    Q_PROPERTY(bool atHome READ atHome NOTIFY atHomeChanged)
    Q_PROPERTY(bool exitArmed READ exitArmed NOTIFY exitArmedChanged)
    Q_PROPERTY(bool contentFocused READ contentFocused NOTIFY contentFocusedChanged)
    // The sidebar entry kept focused while a hold lasts; -1 when none.
    Q_PROPERTY(int holdIndex READ holdIndex NOTIFY holdIndexChanged)
    // The hint shown while the exit is armed.
    Q_PROPERTY(QString exitHint READ exitHint CONSTANT)

public:
    static constexpr int exitWindowMs = 2000;
    static constexpr int holdMs = 800;

    explicit TvShellState(QObject* parent = nullptr);

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    QQuickItem* sidebar() const { return m_sidebar; }
    void setSidebar(QQuickItem* sidebar);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    QVariantList destinations() const { return m_destinations; }
    void setDestinations(const QVariantList& destinations);

    int homeIndex() const { return m_homeIndex; }
    QString exitHint() const { return QStringLiteral("Bấm Back lần nữa để thoát"); }
    // With no "home" entry every page counts as home.
    bool atHome() const { return m_homeIndex < 0 || m_selectedIndex == m_homeIndex; }
    bool exitArmed() const { return m_exitArmed; }
    bool contentFocused() const { return m_contentFocused; }
    int holdIndex() const { return m_holdIndex; }
    bool exitTimerRunning() const { return m_exitTimer.isActive(); }
    bool holdTimerRunning() const { return m_holdTimer.isActive(); }

    // A key pressed or released while focus is on a sidebar entry; whether it was used. Back presses run sidebar Back (closing the app when it declines); Back
    // releases and repeats are swallowed; any other press ends the hold and goes on.
    Q_INVOKABLE bool sidebarKey(int key, bool press, bool autoRepeat);
    // A key the page did not use: a Back press returns to the account hub when the page
    // came from there (see tvBackReturnsToOpener), else moves focus to the selected entry.
    Q_INVOKABLE bool contentKey(int key, bool press, bool autoRepeat);
    // Focus entered (true) or left the page.
    Q_INVOKABLE void setContentFocused(bool focused);
    // A back request that came as no key (the system's own); true when it closed the app.
    Q_INVOKABLE bool systemBack();

    // Back in the sidebar; false when it is not used (on Home with the exit armed).
    bool sidebarBack();
    // The router Back may pop; by default the app's router of the view.
    void setRouter(Router* router);

signals:
    void viewChanged();
    void sidebarChanged();
    void selectedIndexChanged();
    void destinationsChanged();
    void atHomeChanged();
    void exitArmedChanged();
    void contentFocusedChanged();
    void holdIndexChanged();
    // Go to the entry at the index (Home).
    void selectRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mounted() const;
    Router* router() const;
    bool focusInSidebar() const;
    void disarmExit();
    void stopHold();
    void setHoldIndex(int index);
    void setExitArmed(bool armed);
    // Runs once after the next frame of the view's window is drawn.
    void afterNextFrame(std::function<void()> action);

    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_sidebar;
    QPointer<Router> m_router;
    WindowKeyWatch m_keys{this};
    QMetaObject::Connection m_windowWatch;
    int m_selectedIndex = -1;
    QVariantList m_destinations;
    int m_homeIndex = -1;
    bool m_exitArmed = false;
    bool m_contentFocused = false;
    int m_holdIndex = -1;
    QTimer m_exitTimer;
    QTimer m_holdTimer;
};

}  // namespace kx
