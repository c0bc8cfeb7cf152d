/*
 * Turns the donation service's answers into records: the fund with its goals, a new order, and the
 * status of an order. The fund reader passes each object of its goal list to the goal reader and
 * takes absent limits from the record's own initial values. A status text is stored as sent and
 * only interpreted when ended() is asked.
 */
#include "data/models/donate.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"
#include "data/models/json_numbers.h"

namespace kx {

namespace {

using namespace account_json;
using json::at;

// A JSON number as a real; a numeric text does not count.
double numberOnly(const QJsonValue& value) {
    // The real form is set for integers too, so 40 reads as 40.0, while the text "40" gives 0.
    const auto number = json::numberOf(value);
    return number ? number->real : 0.0;
}

}  // namespace

DonateGoal DonateGoal::fromJson(const QJsonObject& json) {
    DonateGoal goal;
    goal.key = jStr(at(json, "key"));
    goal.name = jStr(at(json, "name"));
    goal.goalVnd = jInt(at(json, "goalVnd"));
    goal.raisedVnd = jInt(at(json, "raisedVnd"));
    goal.percent = numberOnly(at(json, "percent"));
    goal.done = jFlag(at(json, "done"));
    // Needs done to be read first. A sent flag wins, even open together with done; without one, a
    // done goal counts as closed.
    goal.open = jFlagOrNull(at(json, "open")).value_or(!goal.done);
    return goal;
}

DonateProgress DonateProgress::fromJson(const QJsonObject& json) {
    DonateProgress progress;
    progress.name = jStr(at(json, "name"), defaultName);
    for (const QJsonObject& goal : jList(at(json, "goals")))
        progress.goals.append(DonateGoal::fromJson(goal));
    progress.open = jFlag(at(json, "open"));
    progress.closedReason = jStrOrNull(at(json, "closedReason"));
    progress.goalUsd = jInt(at(json, "goalUsd"));
    progress.goalVnd = jInt(at(json, "goalVnd"));
    progress.raisedVnd = jInt(at(json, "raisedVnd"));
    progress.percent = numberOnly(at(json, "percent"));
    progress.donors = jInt(at(json, "donors"));
    // A fresh record supplies the fallbacks, so the limits are written once, in the struct.
    // Without "step" the result is 1000.
    const DonateProgress defaults;
    progress.minAmount = jInt(at(json, "minAmount"), defaults.minAmount);
    progress.maxAmount = jInt(at(json, "maxAmount"), defaults.maxAmount);
    progress.step = jInt(at(json, "step"), defaults.step);
    progress.linhthachPer1000 = jInt(at(json, "linhthachPer1000"), defaults.linhthachPer1000);
    return progress;
}

DonateCreateResult DonateCreateResult::fromJson(const QJsonObject& json) {
    DonateCreateResult result;
    result.orderCode = jStr(at(json, "orderCode"));
    result.amount = jInt(at(json, "amount"));
    result.linhthach = jInt(at(json, "linhthach"));
    result.qrCode = jStrOrNull(at(json, "qrCode"));
    return result;
}

// The match is case-sensitive and ignores paid; an unknown or empty status counts as not ended.
bool DonateStatusResult::ended() const {
    return status == QLatin1String("CANCELLED") || status == QLatin1String("EXPIRED");
}

DonateStatusResult DonateStatusResult::fromJson(const QJsonObject& json) {
    DonateStatusResult result;
    result.status = jStr(at(json, "status"));
    result.paid = jFlag(at(json, "paid"));
    result.linhthach = jInt(at(json, "linhthach"));
    return result;
}

}  // namespace kx
