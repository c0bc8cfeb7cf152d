/*
 * Answers a client's notification requests from one list held in memory, which the routes share
 * with a hook on paid orders. The list and the preferences come from the service's data on first
 * use and are then changed in memory, so a handler has to load before it touches them. A paid
 * order puts an entry at the front of the list and pushes the same notice to the store's user.
 * Each route asks for a bearer token before it does anything else.
 */
#include "devservice/notification_routes.h"

#include "devservice/realtime_hub.h"
#include "devservice/route_support.h"

#include <QDateTime>
#include <QJsonArray>

#include <memory>

namespace devservice {

namespace {

struct NotificationState {
    bool loaded = false;
    QJsonArray items;
    QJsonObject prefs;

    // Reads the data on the first call and returns at once after that. A second read would bring
    // back the stored items and lose read marks, order notices and changed preferences.
    void load(const DevService& service) {
        if (loaded)
            return;
        const QJsonObject data = service.data(QStringLiteral("notifications")).object();
        items = data.value(QLatin1String("items")).toArray();
        prefs = data.value(QLatin1String("prefs")).toObject();
        loaded = true;
    }

    qint64 unread() const {
        qint64 count = 0;
        // An item whose "read" is missing or not a boolean counts as unread, since toBool() then
        // gives false.
        for (const QJsonValue item : items)
            count += item[QLatin1String("read")].toBool() ? 0 : 1;
        return count;
    }

    // Anything but an array, a missing "ids" included, marks the whole list as read; an empty
    // array marks nothing. For a list of a and b, ids ["a"] changes a alone. Unknown ids are
    // passed over.
    void markRead(const QJsonValue& ids) {
        const QJsonArray wanted = ids.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            // toObject() gives a copy, so the changed item has to be put back with replace().
            QJsonObject item = items.at(i).toObject();
            if (ids.isArray() && !wanted.contains(item.value(QLatin1String("id"))))
                continue;
            item.insert(QStringLiteral("read"), true);
            items.replace(i, item);
        }
    }
};

}  // namespace

void addNotificationRoutes(DevService& service) {
    DevService* s = &service;
    // Each handler holds a share of this state, which keeps it alive after this function returns.
    // The service is held as a plain pointer and must outlive the handlers.
    auto state = std::make_shared<NotificationState>();

    // A paid order brings its notification, and the account notice that makes the client poll.
    service.accountStore()->onOrderPaid = [s, state](const PaymentOrderRecord& order) {
        // The order may be paid before any route was asked. Without this load, the first one later
        // would overwrite the list and drop the entry added here.
        state->load(*s);
        const QString message = QStringLiteral("Đơn %1 đã được duyệt.").arg(order.code);
        state->items.prepend(QJsonObject{{QStringLiteral("id"), QStringLiteral("n-order-") + order.code},
                                         {QStringLiteral("type"), QStringLiteral("order_approved")},
                                         {QStringLiteral("message"), message},
                                         {QStringLiteral("read"), false},
                                         {QStringLiteral("createdAt"), nowText()}});
        const QString userId = s->accountStore()->user().value(QLatin1String("id")).toString();
        s->realtime().pushToUser(userId, QStringLiteral("account-notice"),
                                 {{QStringLiteral("kind"), QStringLiteral("order_approved")},
                                  {QStringLiteral("message"), message},
                                  {QStringLiteral("id"), QStringLiteral("n-order-") + order.code}});
    };

    service.route("GET", QStringLiteral("/api/v1/notifications"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        const PageRequest page = pageRequest(request, 20);
        // "unread" counts the whole list, not just the page that is sent.
        return DevReply::json(QJsonObject{{QStringLiteral("page"), page.page},
                                          {QStringLiteral("limit"), page.limit},
                                          {QStringLiteral("unread"), state->unread()},
                                          {QStringLiteral("items"), page.slice(state->items)}});
    });

    service.route("POST", QStringLiteral("/api/v1/notifications"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        state->markRead(request.jsonBody().value(QLatin1String("ids")));
        return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("unread"), state->unread()}});
    });

    service.route("GET", QStringLiteral("/api/v1/notifications/poll"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        std::optional<QDateTime> since;
        if (request.query.hasQueryItem(QStringLiteral("since"))) {
            // FullyDecoded turns an escape such as "%3A" back into the ":" that the ISO format
            // needs. Text that does not parse is answered with 400, not treated like a missing
            // "since".
            since = QDateTime::fromString(request.query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded),
                                          Qt::ISODateWithMs);
            if (!since->isValid())
                return DevReply::error(400, QStringLiteral("INVALID_SINCE"),
                                       QStringLiteral("Mốc thời gian không hợp lệ."));
        }
        QJsonArray fresh;
        for (const QJsonValue item : state->items) {
            const QDateTime created = QDateTime::fromString(item[QLatin1String("createdAt")].toString(), Qt::ISODateWithMs);
            // With "since", later items are sent whether read or not, and one created at exactly
            // that moment is left out. Without it, the unread items are sent.
            const bool isNew = since ? created > *since : !item[QLatin1String("read")].toBool();
            if (isNew)
                fresh.append(item);
        }
        return DevReply::json(QJsonObject{{QStringLiteral("unread"), state->unread()},
                                          {QStringLiteral("serverTime"), nowText()},
                                          {QStringLiteral("items"), fresh}});
    });

    service.route("GET", QStringLiteral("/api/v1/me/notification-prefs"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        return DevReply::json(QJsonObject{{QStringLiteral("prefs"), state->prefs}});
    });

    service.route("PATCH", QStringLiteral("/api/v1/me/notification-prefs"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        const QJsonObject body = request.jsonBody();
        // Just these four keys are taken, and just with boolean values; the rest of the body is
        // ignored without an error. {"vip": false, "reply": 1} changes vip alone.
        for (const char* key : {"newEpisode", "reply", "vip", "schedule"}) {
            const QJsonValue value = body.value(QLatin1String(key));
            if (value.isBool())
                state->prefs.insert(QLatin1String(key), value);
        }
        return DevReply::json(QJsonObject{{QStringLiteral("prefs"), state->prefs}});
    });
}

}  // namespace devservice
