/*
 * Builds the saved watch position of one episode from a JSON value, one field after another with
 * no early return, so a poor field does not keep the others from being read.
 */
#include "data/models/progress.h"

#include "data/models/account_json_strict.h"

namespace kx {

using namespace account_json;

ProgressItem ProgressItem::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    ProgressItem item;
    item.episodeId = jStr(o.value(QLatin1String("episodeId")));
    item.positionSec = jInt(o.value(QLatin1String("positionSec")));
    item.durationSec = jInt(o.value(QLatin1String("durationSec")));
    item.completed = jFlag(o.value(QLatin1String("completed")));
    item.updatedAt = jDate(o.value(QLatin1String("updatedAt")));
    return item;
}

}  // namespace kx
