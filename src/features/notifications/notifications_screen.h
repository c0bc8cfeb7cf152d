// The notification centre page ("/thong-bao") on every layout: what its body shows, the
// mark-all button, paging near the end, opening a notification and the preferences.
#pragma once

#include "features/notifications/notification_list_model.h"
#include "ui/screen_view_state.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class NotificationsScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // The status name, "-" and whether the list is empty: a new value places the TV's
    // first focus again.
    Q_PROPERTY(QString bodyKey READ bodyKey NOTIFY changed)
    Q_PROPERTY(kx::NotificationListModel* items READ items CONSTANT)
    Q_PROPERTY(int unread READ unread NOTIFY changed)
    // Ready, something unread and no mark-all running.
    Q_PROPERTY(bool markAllEnabled READ markAllEnabled NOTIFY changed)
    // What a reader is told once mark-all went through; empty before and while it runs.
    Q_PROPERTY(QString markAllTold READ markAllTold NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    // A pull-to-refresh runs.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The error is the network's: the wifi-off picture.
    Q_PROPERTY(bool errorOffline READ errorOffline NOTIFY changed)

public:
    // Closer to the end than this, the next page is asked for.
    static constexpr qreal loadMoreDistance = 300;
    static constexpr qreal tvLoadMoreDistance = 400;
    static constexpr int markAllFailedMs = 4000;

    explicit NotificationsScreenState(QObject* parent = nullptr);
    ~NotificationsScreenState() override;

    // Starts following the centre in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // The list's offset and its maximum, at every scroll movement.
    Q_INVOKABLE void scrolled(qreal offset, qreal maxExtent, qreal distance = loadMoreDistance);
    // Marks the row's notification read and opens its page over the centre, if it has one.
    Q_INVOKABLE void openItem(int row);
    // A failure shows "Không đánh dấu được. Thử lại sau." for four seconds; success is
    // told (`markAllTold`).
    Q_INVOKABLE void markAllRead();
    Q_INVOKABLE void refresh();
    // Pops when there is a page to pop, else the home page.
    Q_INVOKABLE void back();
    // The system's permission, asked once per installation after the next frame (the
    // TV view never calls it).
    Q_INVOKABLE void requestPermission();
    // The preferences dialog over the window; the TV's when `tv`.
    Q_INVOKABLE void openPrefs(bool tv = false);
    // True once each time the page becomes ready and empty: focus then moves to the
    // preferences button.
    Q_INVOKABLE bool claimEmptyFocus();
    // Gives `target` the focus once the next frame is drawn, if the page still shows.
    Q_INVOKABLE void focusAfterFrame(QQuickItem* target);

    QString bodyView() const;
    QString bodyKey() const;
    NotificationListModel* items() const;
    int unread() const;
    bool markAllEnabled() const;
    QString markAllTold() const;
    bool loadingMore() const;
    bool refreshing() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorOffline() const;

signals:
    void changed();

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

}  // namespace kx
