// The desktop account view's tabs and what its panes show: the tab labels, the
// auto-fitting grid, each pane's rows built from its summary, where a row's tap leads,
// and the pane error's texts.
#pragma once

#include "data/models/favorite.h"
#include "data/models/history.h"
#include "data/models/notification.h"
#include "data/models/payment.h"
#include "services/session/auth_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <exception>

namespace kx {

enum class AccountTab { history, favorites, notifications, payments, devices };

inline constexpr int accountTabCount = 5;
QString accountTabLabel(AccountTab tab);  // "Lịch sử xem", "Yêu thích", …
QString toString(AccountTab tab);         // "AccountTab.history"

struct AutoGrid {
    int columns = 1;
    double tileWidth = 0;
    friend bool operator==(const AutoGrid&, const AutoGrid&) = default;
};

// As many columns of at least `minWidth` as fit with `gap` between them (1 to 99), each
// the same width, filling `width`.
AutoGrid autoGrid(double width, double minWidth, double gap);

// What a pane shows: its rows (maps the pane's view reads), where each row's tap leads
// (empty: not tappable) and whether the summary was empty.
struct PaneContent {
    QVariantList rows;
    QStringList routes;
    bool empty = false;
};

// At most 12 tiles: "title", "meta", "image" (the thumbnail, else the poster),
// "progress" (0..1).
PaneContent historyPane(const HistoryPage& page, const QDateTime& now = QDateTime::currentDateTimeUtc());
// The first 18: "title", "poster".
PaneContent favoritesPane(const QList<FavoriteItem>& items);
// The first 10 of the page: "message", "read", "time" (relative, may be empty).
PaneContent notificationsPane(const NotificationPage& page, const QDateTime& now = QDateTime::currentDateTimeUtc());
// Every order: "plan", "amount", "date", "source", "status".
PaneContent paymentsPane(const QList<PaymentOrder>& orders);
// accountDeviceView values, this device first; an empty list is not an empty state.
PaneContent devicesPane(const QList<AuthDevice>& devices);

// "/xem?phim=…&tap=…" with an episode, "/phim/<alias>" without; empty without an alias.
QString historyRoute(const HistoryItem& item);
// "Web" only for exactly "web".
QString paymentSourceLabel(const QString& source);

struct PaneError {
    QString title;
    QString message;
    bool network = false;
};

// "Không có kết nối mạng" for a service error of the network, else "Không tải được dữ
// liệu"; the message of any service error, none for other errors.
PaneError paneError(const std::exception_ptr& error);

}  // namespace kx
