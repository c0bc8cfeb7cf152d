#include "devservice/tuvi_routes.h"

#include "devservice/account_store.h"
#include "devservice/dev_service.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace devservice {

DevTuviOffline::DevTuviOffline(DevService& service) {
    service.route("POST", QStringLiteral("/api/v1/tuvi/offline"), [this](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        static const QRegularExpression tuviBatchIdShape(QStringLiteral("^[0-9a-f]{32}$"));
        const QJsonObject body = request.jsonBody();
        const QJsonValue batchId = body.value(QStringLiteral("batchId"));
        const QJsonValue seconds = body.value(QStringLiteral("seconds"));
        const qint64 value = seconds.isDouble() ? qint64(seconds.toDouble()) : -1;
        if (!batchId.isString() || !tuviBatchIdShape.match(batchId.toString()).hasMatch() || value < 60 ||
            value > 86400 || value % 60 != 0 || double(value) != seconds.toDouble())
            return DevReply::error(400, QStringLiteral("VALIDATION"), QStringLiteral("Lô thời gian không hợp lệ."));
        if (!m_batches.contains(batchId.toString())) {
            m_batches.insert(batchId.toString(), value);
            m_credited += value;
        }
        return DevReply::json(QJsonObject());
    });
}

}  // namespace devservice
