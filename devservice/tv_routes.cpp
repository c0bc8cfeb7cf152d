#include "devservice/tv_routes.h"

#include "devservice/route_support.h"

#include <QJsonArray>

namespace devservice {

void addTvRoutes(DevService& service) {
    DevService* s = &service;
    service.route("POST", QStringLiteral("/api/v1/tv/approve"), [s](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject body = request.jsonBody();
        const QString code = body.value(QLatin1String("code")).toString();
        const QJsonArray codes = s->data(QStringLiteral("tv")).object().value(QLatin1String("codes")).toArray();
        for (const QJsonValue entry : codes) {
            if (entry[QLatin1String("code")].toString() != code)
                continue;
            if (entry[QLatin1String("deviceLimitReached")].toBool() && !body.value(QLatin1String("replaceDevice")).toBool())
                return DevReply::error(409, QStringLiteral("DEVICE_LIMIT"), QStringLiteral("Tài khoản đã đủ số thiết bị."));
            return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("tv"), entry[QLatin1String("tv")]}});
        }
        return DevReply::error(404, QStringLiteral("CODE_NOT_FOUND"), QStringLiteral("Mã không đúng hoặc đã hết hạn"));
    });
}

}  // namespace devservice
