// GET /vip/status, POST /vip/buy (with stones) and the VIP payment orders: create, status
// and history. No order pays by itself: POST "/__payments/<code>" settles a pending one, and
// "/__bank" is a page that does it with a button, as a banking app would. POST "/__account/vip"
// moves the membership's end.
#include "devservice/account_routes.h"

#include <QUrl>

namespace devservice {

namespace {

// Orders keep their status in lower case. The status and settle answers send it in upper case
// ("PAID"), while the history sends it as stored.
QString upperStatus(const PaymentOrderRecord& order) {
    return order.status.toUpper();
}

QJsonObject historyJson(const PaymentOrderRecord& order) {
    QJsonObject json{{QStringLiteral("orderId"), order.code},
                     {QStringLiteral("months"), order.months},
                     {QStringLiteral("amount"), order.amount},
                     {QStringLiteral("source"), order.source},
                     {QStringLiteral("status"), order.status}};
    // An order without a valid creation time is listed without the field.
    if (order.createdAt.isValid())
        json.insert(QStringLiteral("createdAt"), isoUtc(order.createdAt));
    // The stones of an unpaid order are left out unless the order itself asks for them through
    // listsStones. The membership end it led to is given for paid orders that recorded one.
    const bool paid = order.status == QLatin1String("paid");
    if (paid || order.listsStones)
        json.insert(QStringLiteral("linhthach"), order.linhthach);
    if (paid && order.vipUntilAfter)
        json.insert(QStringLiteral("vipUntilAfter"), isoUtc(*order.vipUntilAfter));
    return json;
}

// The plan whose length the body's "months" names; empty when none is on sale.
QJsonObject requestedPlan(const AccountStore& store, const DevRequest& request) {
    // A missing "months" ends like an unknown plan: the empty object makes both callers answer
    // with invalidMonths.
    const std::optional<qint64> months = wholeNumber(request.jsonBody().value(QLatin1String("months")));
    return months ? store.plan(*months) : QJsonObject();
}

DevReply invalidMonths() {
    return DevReply::error(400, QStringLiteral("INVALID_MONTHS"), QStringLiteral("Gói VIP không hợp lệ."));
}

DevReply orderNotFound() {
    return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy đơn hàng."));
}

// The gateway's checkout page of an app order: "checkoutBase" followed by the order code;
// null without a base.
QJsonValue checkoutUrl(const QJsonObject& settings, const PaymentOrderRecord& order) {
    // The code is added directly behind the base, so the base has to bring its own closing slash
    // or "=". Encoding keeps a code with special characters in one piece.
    const QString base = settings.value(QLatin1String("checkoutBase")).toString();
    if (base.isEmpty())
        return QJsonValue::Null;
    return base + QString::fromLatin1(QUrl::toPercentEncoding(order.code));
}

// Puts a dot before each group of three digits, working from the right so that an insertion does
// not shift the places still to come. 1250000 has seven digits: a dot at 4 gives 1250.000, one at
// 1 gives 1.250.000, and -2 ends the loop. 999 starts at 0 and gets no dot.
QString bankAmount(qint64 amount) {
    QString digits = QString::number(amount);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char('.'));
    return digits + QStringLiteral(" đ");
}

// The sample user's pending orders with a pay and a cancel button each; the buttons post
// to the settle hook and reload the page.
QByteArray bankPage(AccountStore& store) {
    // One time for the whole page, so that all orders are judged at the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString rows;
    // By reference, because advance works on the stored order; just showing the page can therefore
    // change orders. It runs before the status check so that the check sees the result.
    for (PaymentOrderRecord& order : store.orders()) {
        store.advance(order, now);
        if (order.status != QLatin1String("pending"))
            continue;
        const QString code = order.code.toHtmlEscaped();
        // %1 stands here three times, and the one arg call fills each place with the order code.
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3 tháng</td><td>"
                               "<button onclick=\"settle('%1','paid')\">Thanh toán</button> "
                               "<button onclick=\"settle('%1','cancelled')\">Hủy</button></td></tr>\n")
                    .arg(code, bankAmount(order.amount).toHtmlEscaped())
                    .arg(order.months);
    }
    if (rows.isEmpty())
        rows = QStringLiteral("<tr><td colspan=\"4\">Không có đơn nào đang chờ thanh toán.</td></tr>\n");
    // The rows go in last through %1. A further %1 in the page text would be filled with the rows
    // too. The script sends the same status words that the settle route accepts and reloads the
    // page when the request ends, so a settled order drops out of the table.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"vi\"><head><meta charset=\"utf-8\"><title>Ngân hàng thử</title></head>\n"
        "<body><h1>Ngân hàng thử</h1>\n"
        "<table border=\"1\" cellpadding=\"6\"><tr><th>Mã đơn</th><th>Số tiền</th><th>Gói</th><th></th></tr>\n%1"
        "</table>\n<p><button onclick=\"location.reload()\">Tải lại</button></p>\n"
        "<script>\nfunction settle(code, status) {\n"
        "  fetch('/__payments/' + encodeURIComponent(code), {method: 'POST', headers: {'Content-Type': 'application/json'},\n"
        "         body: JSON.stringify({status: status})}).then(() => location.reload());\n}\n</script>\n"
        "</body></html>\n").arg(rows);
    return page.toUtf8();
}

}  // namespace

// Each handler keeps its own share of the store, which lives as long as the routes do. A handler
// takes the time once and passes it on, so one answer never mixes two moments. The "/api" routes
// need a bearer token; those starting with "/__" stand in for the bank and the test controls and
// work without one.
void addPaymentRoutes(DevService& service, const std::shared_ptr<AccountStore>& store) {
    service.route("GET", QStringLiteral("/api/v1/vip/status"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        // The membership, the "now" field and the plans are worked out for the same moment, so a
        // client can count the time left from "now" without trusting its own clock.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QJsonObject answer = store->vipJson(now);
        answer.insert(QStringLiteral("now"), isoUtc(now));
        answer.insert(QStringLiteral("plans"), store->plansJson(now));
        return DevReply::json(answer);
    });

    service.route("POST", QStringLiteral("/api/v1/vip/buy"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject plan = requestedPlan(*store, request);
        if (plan.isEmpty())
            return invalidMonths();
        const int months = plan.value(QLatin1String("months")).toInt();
        // Without a stones price of its own a plan costs one stone per 250 đồng.
        const qint64 ownPrice = plan.value(QLatin1String("linhthachPrice")).toInteger();
        // A missing or zero price of its own falls back to the amount, with the division rounding
        // down: 50000 gives 200 stones and 49900 gives 199.
        const qint64 price = ownPrice >= 1 ? ownPrice : plan.value(QLatin1String("amount")).toInteger() / 250;
        // Checked before anything is changed, so a refusal leaves both the balance and the
        // membership as they were. A balance equal to the price is enough.
        if (store->balance("linhthach") < price)
            return DevReply::error(400, QStringLiteral("INSUFFICIENT_LINHTHACH"), QStringLiteral("Không đủ linh thạch."),
                                   {{QStringLiteral("required"), price}});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Buying with stones takes effect at once: the handler creates no order, so there is
        // nothing to settle or to poll.
        store->addBalance("linhthach", -price);
        store->extendVip(months, now);
        return DevReply::json(QJsonObject{{QStringLiteral("linhthach"), store->balance("linhthach")},
                                          {QStringLiteral("vip"), store->vipJson(now)}});
    });

    service.route("POST", QStringLiteral("/api/v1/payments/create"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject plan = requestedPlan(*store, request);
        if (plan.isEmpty())
            return invalidMonths();
        const int months = plan.value(QLatin1String("months")).toInt();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Without a "payment" object the settings are empty, and the order then gets the default
        // lifetime and a null checkout address.
        const QJsonObject settings = store->account().value(QLatin1String("payment")).toObject();

        // A pending order for the same plan is handed out again instead of a second one.
        PaymentOrderRecord* order = nullptr;
        // The loop goes on after a match, so every order is advanced and the last match wins,
        // which is the one appended latest. Orders from a source other than "app" are never handed
        // out again. A reused order keeps the amount and the end it was created with, even if the
        // plan has changed since.
        for (PaymentOrderRecord& existing : store->orders()) {
            store->advance(existing, now);
            if (existing.status == QLatin1String("pending") && existing.months == months && existing.source == QLatin1String("app"))
                order = &existing;
        }
        const bool reused = order != nullptr;
        if (!order) {
            PaymentOrderRecord fresh;
            // The code is "KV", the day and the number of orders on record plus one, padded to
            // four digits: with six orders the code ends in 0007. The count covers all days and
            // relies on orders staying in the list; removing one could give out a number twice on
            // the same day.
            fresh.code = QStringLiteral("KV%1%2").arg(now.toString(QStringLiteral("yyMMdd"))).arg(store->orders().size() + 1, 4, 10, QLatin1Char('0'));
            fresh.months = months;
            fresh.amount = plan.value(QLatin1String("amount")).toInteger();
            fresh.source = QStringLiteral("app");
            fresh.createdAt = now;
            // The setting is in minutes, the clock in seconds: the default of 15 gives 900. The
            // default also applies when the setting is not a whole number.
            fresh.expiresAt = now.addSecs(settings.value(QLatin1String("orderMinutes")).toInt(15) * 60);
            fresh.status = QStringLiteral("pending");
            fresh.linhthach = plan.value(QLatin1String("linhthach")).toInteger();
            store->orders().append(fresh);
            // Points at the stored order, not at the local copy, which ends with this block. It is
            // taken after the append, since growing the list may move its elements.
            order = &store->orders().last();
        }
        // "paid" is fixed here because an order handed out by this route is pending, whether new
        // or reused. "expiresAt" is sent as Unix seconds, unlike the times in the history, which
        // are text.
        return DevReply::json(QJsonObject{
            {QStringLiteral("paid"), false},
            {QStringLiteral("reused"), reused},
            {QStringLiteral("orderCode"), order->code},
            {QStringLiteral("checkoutUrl"), checkoutUrl(settings, *order)},
            {QStringLiteral("qrCode"), transferPayload(settings.value(QLatin1String("bankBin")).toString(),
                                                       settings.value(QLatin1String("bankAccount")).toString(),
                                                       order->amount, order->code)},
            {QStringLiteral("amount"), order->amount},
            {QStringLiteral("months"), order->months},
            {QStringLiteral("expiresAt"), order->expiresAt.toSecsSinceEpoch()},
        });
    });

    service.route("GET", QStringLiteral("/api/v1/payments/status"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        PaymentOrderRecord* order = store->findOrder(request.query.queryItemValue(QStringLiteral("orderCode"), QUrl::FullyDecoded));
        if (!order)
            return orderNotFound();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The order is advanced before it is reported, so a client that polls sees a change of
        // status without any other request having touched the order.
        store->advance(*order, now);
        QJsonObject answer{{QStringLiteral("orderCode"), order->code},
                           {QStringLiteral("status"), upperStatus(*order)},
                           {QStringLiteral("paid"), order->status == QLatin1String("paid")},
                           {QStringLiteral("amount"), order->amount},
                           {QStringLiteral("months"), order->months}};
        // The membership comes with the paid status, which saves the client a second request.
        if (order->status == QLatin1String("paid"))
            answer.insert(QStringLiteral("vip"), store->vipJson(now));
        return DevReply::json(answer);
    });

    service.route("POST", QStringLiteral("/__payments/<code>"), [store](const DevRequest& request) {
        PaymentOrderRecord* order = store->findOrder(request.params.value(QStringLiteral("code")));
        if (!order)
            return orderNotFound();
        const QString status = request.jsonBody().value(QLatin1String("status")).toString();
        // The words are compared exactly and in lower case, although the answer returns them in
        // upper case. "pending" is refused too, so this route cannot reopen an order.
        if (status != QLatin1String("paid") && status != QLatin1String("cancelled") && status != QLatin1String("expired"))
            return DevReply::error(400, QStringLiteral("INVALID_STATUS"), QStringLiteral("Trạng thái không hợp lệ."));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Advancing first means that an order no longer pending at this moment gets 409 and is not
        // settled. The same check stops a second click on the bank page from paying an order
        // again.
        store->advance(*order, now);
        if (order->status != QLatin1String("pending"))
            return DevReply::error(409, QStringLiteral("NOT_PENDING"), QStringLiteral("Đơn không còn chờ thanh toán."));
        store->settle(*order, status, now);
        return DevReply::json(QJsonObject{{QStringLiteral("orderCode"), order->code},
                                          {QStringLiteral("status"), upperStatus(*order)}});
    });

    // Moves the sample user's VIP: {"daysLeft": n} ends it n days from now (lapsed for 0
    // and less), {"daysLeft": null} makes them never VIP. Each end brings its own reminder.
    service.route("POST", QStringLiteral("/__account/vip"), [store](const DevRequest& request) {
        const QJsonValue value = request.jsonBody().value(QLatin1String("daysLeft"));
        const std::optional<qint64> daysLeft = wholeNumber(value);
        // An explicit null and a missing key differ: null is accepted and passed on as no value,
        // while a body without "daysLeft" gives an undefined value, for which isNull() is false,
        // and gets 400.
        if (!daysLeft && !value.isNull())
            return DevReply::error(400, QStringLiteral("INVALID_DAYS"), QStringLiteral("Số ngày không hợp lệ."));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        store->setVipDaysLeft(daysLeft, now);
        return DevReply::json(store->vipJson(now));
    });

    // The page is built anew for each request, so its reload button shows the orders as they
    // stand.
    service.route("GET", QStringLiteral("/__bank"), [store](const DevRequest&) {
        return DevReply::raw(200, "text/html; charset=utf-8", bankPage(*store));
    });

    service.route("GET", QStringLiteral("/api/v1/payments/history"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QJsonArray orders;
        // Adds up paid orders only, even when others are listed: 100 and 50 paid with 70 cancelled
        // make 150.
        qint64 linhthachTotal = 0;
        // Every order with "include=all"; without it, the paid ones only.
        const bool all = request.query.queryItemValue(QStringLiteral("include")) == QLatin1String("all");
        // Newest first.
        for (auto it = store->orders().rbegin(); it != store->orders().rend(); ++it) {
            // The walk runs backwards because new orders are appended at the end. Advancing comes
            // before the paid check, which decides both whether an order is listed and whether its
            // stones count.
            store->advance(*it, now);
            const bool paid = it->status == QLatin1String("paid");
            if (all || paid)
                orders.append(historyJson(*it));
            if (paid)
                linhthachTotal += it->linhthach;
        }
        QJsonObject answer{{QStringLiteral("orders"), orders}};
        // The summary goes out with "include=all" alone; the plain history has just the orders.
        if (all) {
            answer.insert(QStringLiteral("summary"),
                          QJsonObject{{QStringLiteral("linhthachTotal"), linhthachTotal},
                                      {QStringLiteral("vipExpiresAt"), store->vipJson(now).value(QLatin1String("expiresAt"))}});
        }
        return DevReply::json(answer);
    });
}

}  // namespace devservice
