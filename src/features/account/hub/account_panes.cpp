/*
 * Turns account data into the rows of the hub's panes, with functions that keep no state between
 * calls. Each pane builder appends a row and its route in the same pass, so both lists have equal
 * length and matching indexes; an empty route marks a row that opens nothing. History, favorites
 * and notifications are cut to a fixed number of rows, while payments and devices are listed in
 * full. `paneError` supplies the texts for a failed load.
 */
#include "features/account/hub/account_panes.h"

#include "core/network/api_exception.h"
#include "data/format.h"
#include "features/account/account_data.h"
#include "features/account/widgets/account_card_views.h"
#include "features/account/widgets/account_texts.h"
#include "ui/nav/routes.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kx {

QString accountTabLabel(AccountTab tab) {
    switch (tab) {
    case AccountTab::history:
        return QStringLiteral("Lịch sử xem");
    case AccountTab::favorites:
        return QStringLiteral("Yêu thích");
    case AccountTab::notifications:
        return QStringLiteral("Thông báo");
    case AccountTab::payments:
        return QStringLiteral("Thanh toán");
    case AccountTab::devices:
        return QStringLiteral("Thiết bị");
    }
    // Reached only by a value outside the enum. Without a default case the compiler can warn when
    // a new tab has no label.
    return {};
}

QString toString(AccountTab tab) {
    // Indexed by the enum's value, so the names must keep its order and a new tab needs an entry
    // here.
    static const char* const names[] = {"history", "favorites", "notifications", "payments", "devices"};
    return QStringLiteral("AccountTab.") + QLatin1String(names[int(tab)]);
}

AutoGrid autoGrid(double width, double minWidth, double gap) {
    // N columns need N minimum widths but only N - 1 gaps; adding one gap to the width evens that
    // out. Width 1000, minimum 180 and gap 20 give 1020 / 200 = 5.1, so 5 columns.
    const double fit = std::floor((width + gap) / (minWidth + gap));
    // A zero divisor gives infinity or NaN, which must not be cast to int, so one column is used.
    // The lower bound of 1 also keeps the next division from dividing by zero.
    const int columns = std::isfinite(fit) ? int(std::clamp(fit, 1.0, 99.0)) : 1;
    // The space left over is shared among the tiles: (1000 - 4 * 20) / 5 = 184. When even one
    // minimum doesn't fit, the single tile takes the whole width and is narrower than `minWidth`.
    return AutoGrid{columns, (width - (columns - 1) * gap) / columns};
}

QString historyRoute(const HistoryItem& item) {
    // Both routes below are built on the alias, so without it the row can't be opened, even with a
    // known episode.
    if (item.movie.alias.isEmpty())
        return {};
    if (!item.episode.id.isEmpty())
        return Routes::watchEpisode(item.movie.alias, item.episode.id);
    return Routes::movie(item.movie.alias);
}

QString paymentSourceLabel(const QString& source) {
    // Every source other than exactly "web", an empty one included, counts as the app.
    return source == u"web" ? QStringLiteral("Web") : QStringLiteral("App");
}

PaneContent historyPane(const HistoryPage& page, const QDateTime& now) {
    PaneContent pane;
    pane.empty = page.items.isEmpty();
    for (const HistoryItem& item : page.items.mid(0, 12)) {
        // A completed item is full whatever its position. Otherwise 300 of 1200 seconds gives
        // 0.25, a position past the end is held at 1, and an unknown duration of 0 stays at 0
        // without a division.
        double progress = 0;
        if (item.completed)
            progress = 1;
        else if (item.durationSec > 0)
            progress = std::clamp(double(item.positionSec) / double(item.durationSec), 0.0, 1.0);
        pane.rows.append(QVariantMap{
            {QStringLiteral("title"), hub::historyTitle(item)},
            {QStringLiteral("meta"), hub::historyMeta(item, now)},
            {QStringLiteral("image"), item.episode.thumb.isEmpty() ? item.movie.poster : item.episode.thumb},
            {QStringLiteral("progress"), progress},
        });
        pane.routes.append(historyRoute(item));
    }
    return pane;
}

PaneContent favoritesPane(const QList<FavoriteItem>& items) {
    PaneContent pane;
    pane.empty = items.isEmpty();
    for (const FavoriteItem& item : items.mid(0, 18)) {
        pane.rows.append(QVariantMap{{QStringLiteral("title"), item.movie.title},
                                     {QStringLiteral("poster"), item.movie.poster}});
        pane.routes.append(item.movie.alias.isEmpty() ? QString() : Routes::movie(item.movie.alias));
    }
    return pane;
}

PaneContent notificationsPane(const NotificationPage& page, const QDateTime& now) {
    PaneContent pane;
    // Only the items decide: a page without items is empty whatever its unread count.
    pane.empty = page.items.isEmpty();
    for (const AppNotification& item : page.items.mid(0, 10)) {
        pane.rows.append(QVariantMap{
            {QStringLiteral("message"), item.message},
            {QStringLiteral("read"), item.read},
            {QStringLiteral("time"), item.createdAt ? formatRelative(*item.createdAt, now) : QString()},
        });
        // The optional is tested before its alias is read, since a notification may have no movie.
        const bool linked = item.movie && !item.movie->alias.isEmpty();
        pane.routes.append(linked ? Routes::movie(item.movie->alias) : QString());
    }
    return pane;
}

PaneContent paymentsPane(const QList<PaymentOrder>& orders) {
    PaneContent pane;
    pane.empty = orders.isEmpty();
    for (const PaymentOrder& order : orders) {
        pane.rows.append(QVariantMap{
            {QStringLiteral("plan"), QStringLiteral("VIP ") + QString::number(order.months) + QStringLiteral(" tháng")},
            {QStringLiteral("amount"), formatThousands(order.amount) + QStringLiteral(" đ")},
            {QStringLiteral("date"), order.createdAt ? formatDateVi(*order.createdAt) : QStringLiteral("—")},
            {QStringLiteral("source"), paymentSourceLabel(order.source)},
            // The service lists paid orders only.
            {QStringLiteral("status"), QStringLiteral("Thành công")},
        });
        pane.routes.append(QString());
    }
    return pane;
}

PaneContent devicesPane(const QList<AuthDevice>& devices) {
    PaneContent pane;
    // Rows follow the order of `sortDevices`, not that of the incoming list.
    for (const AuthDevice& device : hub::sortDevices(devices)) {
        pane.rows.append(QVariant::fromValue(AccountDeviceView::of(device)));
        pane.routes.append(QString());
    }
    return pane;
}

PaneError paneError(const std::exception_ptr& error) {
    PaneError shown{QStringLiteral("Không tải được dữ liệu"), QString(), false};
    try {
        // Rethrowing a null pointer is undefined, so a missing error simply keeps the general
        // title.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        // Only an ApiException supplies a message, and a network failure also replaces the title.
        // Other exceptions end in the catch-all, with the general title and an empty message.
        shown.message = failure.message();
        if (failure.isNetwork()) {
            shown.title = QStringLiteral("Không có kết nối mạng");
            shown.network = true;
        }
    } catch (...) {
    }
    return shown;
}

}  // namespace kx
