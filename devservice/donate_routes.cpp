// The donation fund: GET /donate and /donate/donors (public), POST /donate/create and
// GET /donate/status (a pending donation turns paid after a few status requests).
#include "devservice/account_routes.h"

#include <algorithm>
#include <cmath>

namespace devservice {

namespace {

// Percent with one decimal: 1 of 3 gives 333.3, rounded to 333, then 33.3. Values above 100 are
// not capped, and a goal of zero or less gives 0 instead of a division by zero.
double percentOf(qint64 raised, qint64 goal) {
    return goal > 0 ? std::round(raised * 1000.0 / goal) / 10.0 : 0.0;
}

// Works on a copy of the fund data and adds the donations paid since the start, so the sample data
// itself stays as loaded. The result is what clients see and also what the create route checks
// against.
QJsonObject progressJson(AccountStore& store) {
    QJsonObject fund = store.donateData();
    const bool open = fund.value(QLatin1String("open")).toBool();
    QJsonArray goals;
    // Starts with gifts made without a goal, which are kept under the empty key; the loop then
    // adds the total of each goal.
    qint64 raised = store.donatedByGoal().value(QString());
    for (const QJsonValue& value : fund.value(QLatin1String("goals")).toArray()) {
        QJsonObject goal = value.toObject();
        const QString key = goal.value(QLatin1String("key")).toString();
        const qint64 goalVnd = goal.value(QLatin1String("goalVnd")).toInteger();
        // With 300000 in the data, 200000 newly paid and a target of 500000, the goal is at 100
        // percent, done, and no longer open even while the fund is.
        const qint64 goalRaised = goal.value(QLatin1String("raisedVnd")).toInteger() + store.donatedByGoal().value(key);
        const bool done = goalRaised >= goalVnd;
        goal.insert(QStringLiteral("raisedVnd"), goalRaised);
        goal.insert(QStringLiteral("percent"), percentOf(goalRaised, goalVnd));
        goal.insert(QStringLiteral("done"), done);
        goal.insert(QStringLiteral("open"), open && !done);
        goals.append(goal);
        raised += goalRaised;
    }
    const qint64 goalVnd = fund.value(QLatin1String("goalVnd")).toInteger();
    fund.insert(QStringLiteral("goals"), goals);
    fund.insert(QStringLiteral("raisedVnd"), raised);
    // Never below zero, also when more came in than the fund asked for.
    fund.insert(QStringLiteral("remainingVnd"), qMax<qint64>(0, goalVnd - raised));
    fund.insert(QStringLiteral("percent"), percentOf(raised, goalVnd));
    // The list of donors is replaced by its length plus the new donors; the names are served by
    // the donors route.
    fund.insert(QStringLiteral("donors"),
                fund.value(QLatin1String("donors")).toArray().size() + store.newDonors().size());
    fund.remove(QStringLiteral("pollsUntilPaid"));
    return fund;
}

// Searches the computed progress, not the raw data, so "open" already reflects donations paid so
// far. An unknown key gives an empty object.
QJsonObject goalOf(AccountStore& store, const QString& key) {
    for (const QJsonValue& goal : progressJson(store).value(QLatin1String("goals")).toArray()) {
        if (goal.toObject().value(QLatin1String("key")).toString() == key)
            return goal.toObject();
    }
    return {};
}

// Moves a donation on by one status request. Only PENDING can change, so the credits below are
// booked once, however often a paid order is asked about.
void advance(AccountStore& store, DonationRecord& donation, const QDateTime& now) {
    if (donation.status != QLatin1String("PENDING"))
        return;
    if (now > donation.expiresAt) {
        donation.status = QStringLiteral("EXPIRED");
        return;
    }
    // Without a setting the count is 3: two requests still find the donation PENDING and the third
    // pays it. Expiry is tested first, so a late request cannot pay.
    if (++donation.polls < store.donateData().value(QLatin1String("pollsUntilPaid")).toInt(3))
        return;
    donation.status = QStringLiteral("PAID");
    // A donation without a goal is added under the empty key, where progressJson() picks it up as
    // the fund's general share.
    store.donatedByGoal()[donation.goal] += donation.amount;
    store.newDonors().append({store.user().value(QLatin1String("name")).toString(), donation.amount});
    store.addBalance("linhthach", donation.linhthach);
}

}  // namespace

// Each handler holds its own shared pointer to the store, so all of them work on the same
// donations and keep the store alive.
void addDonateRoutes(DevService& service, const std::shared_ptr<AccountStore>& store) {
    service.route("GET", QStringLiteral("/api/v1/donate"),
                  [store](const DevRequest&) { return DevReply::json(progressJson(*store)); });

    service.route("GET", QStringLiteral("/api/v1/donate/donors"), [store](const DevRequest&) {
        QList<std::pair<QJsonValue, qint64>> donors;
        for (const QJsonValue& value : store->donateData().value(QLatin1String("donors")).toArray()) {
            const QJsonObject donor = value.toObject();
            donors.append({donor.value(QLatin1String("name")), donor.value(QLatin1String("amountVnd")).toInteger()});
        }
        for (const auto& [name, amount] : store->newDonors())
            donors.append({name, amount});
        // Largest amount first. The stable sort leaves equal amounts in the order they were
        // gathered: sample donors before new ones, earlier before later.
        std::stable_sort(donors.begin(), donors.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        QJsonArray list;
        for (const auto& [name, amount] : donors) {
            // The rank is the list's size before the append plus one, so it runs 1, 2, 3 and equal
            // amounts still get different ranks.
            list.append(QJsonObject{{QStringLiteral("rank"), list.size() + 1},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("amountVnd"), amount}});
        }
        return DevReply::json(QJsonObject{{QStringLiteral("donors"), list}});
    });

    // Checks sign-in, then the fund, the amount and the goal, and stores a donation only when all
    // pass, so a refused request leaves nothing behind.
    service.route("POST", QStringLiteral("/api/v1/donate/create"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject fund = progressJson(*store);
        if (!fund.value(QLatin1String("open")).toBool()) {
            const QString reason = fund.value(QLatin1String("closedReason")).toString();
            return DevReply::error(400, QStringLiteral("DONATE_CLOSED"),
                                   reason.isEmpty() ? QStringLiteral("Quỹ đang tạm đóng.") : reason);
        }
        const QJsonObject body = request.jsonBody();
        const std::optional<qint64> amount = wholeNumber(body.value(QLatin1String("amount")));
        const qint64 minAmount = fund.value(QLatin1String("minAmount")).toInteger();
        const qint64 maxAmount = fund.value(QLatin1String("maxAmount")).toInteger();
        // At least 1, since a missing step reads as 0 and the remainder below would divide by it.
        // With a step of 1000, 10500 leaves 500 and is refused.
        const qint64 step = qMax<qint64>(1, fund.value(QLatin1String("step")).toInteger());
        if (!amount || *amount < minAmount || *amount > maxAmount || *amount % step != 0)
            return DevReply::error(400, QStringLiteral("INVALID_AMOUNT"), QStringLiteral("Số tiền không hợp lệ."));
        QString goal;
        // A body without "goal" skips these checks and gives to the fund as a whole.
        if (body.contains(QLatin1String("goal"))) {
            goal = body.value(QLatin1String("goal")).toString();
            const QJsonObject found = goalOf(*store, goal);
            if (found.isEmpty())
                return DevReply::error(400, QStringLiteral("INVALID_GOAL"), QStringLiteral("Mục tiêu không tồn tại."));
            if (!found.value(QLatin1String("open")).toBool())
                return DevReply::error(400, QStringLiteral("DONATE_GOAL_CLOSED"), QStringLiteral("Mục tiêu này đã đủ."));
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        DonationRecord donation;
        // The number is the count of all donations so far plus one, padded to four digits: the
        // sixth ends in 0006. It does not restart with a new day, and it stays unique as long as
        // donations are never removed.
        donation.code = QStringLiteral("DN%1%2").arg(now.toString(QStringLiteral("yyMMdd"))).arg(store->donations().size() + 1, 4, 10, QLatin1Char('0'));
        donation.amount = *amount;
        donation.goal = goal;
        // Divides before multiplying, so only full thousands count: 25500 at 10 per thousand gives
        // 25 * 10 = 250.
        donation.linhthach = *amount / 1000 * fund.value(QLatin1String("linhthachPer1000")).toInteger();
        donation.expiresAt = now.addSecs(15 * 60);
        donation.status = QStringLiteral("PENDING");
        store->donations().append(donation);
        const QJsonObject payment = store->account().value(QLatin1String("payment")).toObject();
        return DevReply::json(QJsonObject{
            {QStringLiteral("orderCode"), donation.code},
            {QStringLiteral("amount"), donation.amount},
            {QStringLiteral("linhthach"), donation.linhthach},
            {QStringLiteral("qrCode"), transferPayload(payment.value(QLatin1String("bankBin")).toString(),
                                                       payment.value(QLatin1String("bankAccount")).toString(),
                                                       donation.amount, donation.code)},
            {QStringLiteral("checkoutUrl"), QJsonValue::Null},
            {QStringLiteral("expiresAt"), donation.expiresAt.toSecsSinceEpoch()},
        });
    });

    service.route("GET", QStringLiteral("/api/v1/donate/status"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QString code = request.query.queryItemValue(QStringLiteral("orderCode"), QUrl::FullyDecoded);
        // Points into the store's own list so that advance() changes the kept record. It stays
        // valid because nothing is appended to that list before the answer is built.
        DonationRecord* donation = nullptr;
        for (DonationRecord& candidate : store->donations()) {
            if (candidate.code == code)
                donation = &candidate;
        }
        if (!donation)
            return DevReply::error(404, QStringLiteral("ORDER_NOT_FOUND"), QStringLiteral("Không tìm thấy đơn hàng."));
        // This GET changes state: it counts the request and may pay or expire the order. It runs
        // before the answer is put together, so status and progress already include a payment made
        // by this very request.
        advance(*store, *donation, QDateTime::currentDateTimeUtc());
        const bool paid = donation->status == QLatin1String("PAID");
        QJsonObject answer{{QStringLiteral("status"), donation->status},
                           {QStringLiteral("paid"), paid},
                           {QStringLiteral("linhthach"), donation->linhthach},
                           {QStringLiteral("progress"), progressJson(*store)}};
        if (paid)
            answer.insert(QStringLiteral("thanks"), QStringLiteral("Cảm ơn đạo hữu đã góp sức xây dựng tông môn!"));
        return DevReply::json(answer);
    });
}

}  // namespace devservice
