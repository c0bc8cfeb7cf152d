// What AppShell binds to: for the router's current location and layout, the bottom bar
// and banner flags, the current entry, the three trimmed destination lists with the
// current entry's index in each, and the shared player's bottom inset. Choosing an
// entry or searching goes through the app's router.
#pragma once

#include "app/shell_frame.h"
#include "platform/provider/provider.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

class AppShellState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The router's full location (path and query).
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)
    // A FormFactor layout value.
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY layoutChanged)
    Q_PROPERTY(qreal safeAreaBottom READ safeAreaBottom WRITE setSafeAreaBottom NOTIFY safeAreaBottomChanged)

    // The shared player's mini window: whether it shows over the page, and its height.
    Q_PROPERTY(bool miniPlayerShown READ miniPlayerShown WRITE setMiniPlayerShown NOTIFY miniPlayerChanged)
    Q_PROPERTY(qreal miniPlayerHeight READ miniPlayerHeight WRITE setMiniPlayerHeight NOTIFY miniPlayerChanged)
    // The room added after the page's scrolling content, so that its last controls can be
    // scrolled clear of the mini window; 0 without one.
    Q_PROPERTY(qreal pageEndPadding READ pageEndPadding NOTIFY miniPlayerChanged)

    Q_PROPERTY(QString path READ path NOTIFY frameChanged)
    Q_PROPERTY(bool showBottomBar READ showBottomBar NOTIFY frameChanged)
    Q_PROPERTY(bool bannerEnabled READ bannerEnabled NOTIFY frameChanged)
    Q_PROPERTY(qreal bottomInset READ bottomInset NOTIFY frameChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY frameChanged)
    Q_PROPERTY(QVariantList phoneDestinations READ phoneDestinations NOTIFY listsChanged)
    Q_PROPERTY(QVariantList desktopDestinations READ desktopDestinations NOTIFY listsChanged)
    Q_PROPERTY(QVariantList tvDestinations READ tvDestinations NOTIFY listsChanged)

public:
    explicit AppShellState(QObject* parent = nullptr);

    QString location() const { return m_location; }
    void setLocation(const QString& location);
    int layout() const { return int(m_layout); }
    void setLayout(int layout);
    qreal safeAreaBottom() const { return m_safeAreaBottom; }
    void setSafeAreaBottom(qreal inset);

    // The mini window floats this far above the bottom inset; the page's last control
    // keeps the same gap above the window.
    static constexpr qreal miniPlayerGap = 16;

    bool miniPlayerShown() const { return m_miniShown; }
    void setMiniPlayerShown(bool shown);
    qreal miniPlayerHeight() const { return m_miniHeight; }
    void setMiniPlayerHeight(qreal height);
    qreal pageEndPadding() const;

    const ShellFrame& frame() const { return m_frame; }
    QString path() const { return m_frame.path; }
    bool showBottomBar() const { return m_frame.showBottomBar; }
    bool bannerEnabled() const { return m_frame.bannerEnabled(); }
    qreal bottomInset() const { return m_frame.bottomInset; }
    QString currentId() const { return m_frame.currentId; }
    QVariantList phoneDestinations() const { return m_phone; }
    QVariantList desktopDestinations() const { return m_desktop; }
    QVariantList tvDestinations() const { return m_tv; }

    // A navigation entry chosen: go to its page (replacing the current location), reload
    // the home page when it already shows, or nothing.
    Q_INVOKABLE void select(const QString& id);
    // The search page for the text, as typed.
    Q_INVOKABLE void search(const QString& text);

signals:
    void locationChanged();
    void layoutChanged();
    void safeAreaBottomChanged();
    void miniPlayerChanged();
    void frameChanged();
    void listsChanged();

private:
    void recompute();
    void go(const QString& location);

    QString m_location;
    AppLayout m_layout = AppLayout::phone;
    qreal m_safeAreaBottom = 0;
    bool m_miniShown = false;
    qreal m_miniHeight = 0;
    ShellSwitches m_switches;
    ShellFrame m_frame;
    QVariantList m_phone;
    QVariantList m_desktop;
    QVariantList m_tv;
    ProviderSubscription m_switchesSubscription;
};

}  // namespace kx
