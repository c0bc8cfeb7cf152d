#include "services/free_hd/free_hd_repository.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "data/repositories/service_requests.h"

namespace kx {

namespace {

const QString freeHdPath = QStringLiteral("/hoat-hinh");

QString freeHdTitlePath(const QString& slug) {
    return freeHdPath + u'/' + pathSegment(slug);
}

}  // namespace

QCoro::Task<QJsonObject> ApiFreeHdRepository::get(QString path) {
    // The call is started before the first suspension; the hook is copied so that it
    // still runs when the repository is gone by the time the answer arrives.
    QCoro::Task<QJsonObject> call = m_client->get(path, withoutToken());
    const std::function<void()> onHidden = m_onHidden;
    try {
        co_return co_await std::move(call);
    } catch (const ApiException& error) {
        if (error.code() == freeHdOffCode && onHidden)
            onHidden();
        throw;
    }
}

QCoro::Task<Paged<FreeHdCard>> ApiFreeHdRepository::list(FreeHdQuery query, qint64 page, qint64 limit) {
    return readAnswer(get(withQuery(freeHdPath, query.toQuery(limit, page))), [limit](const QJsonObject& answer) {
        return Paged<FreeHdCard>::fromJson(answer, FreeHdCard::fromJson, limit);
    });
}

QCoro::Task<FreeHdDetail> ApiFreeHdRepository::detail(QString slug) {
    return readAnswer(get(freeHdTitlePath(slug)), FreeHdDetail::fromJson);
}

QCoro::Task<FreeHdPlay> ApiFreeHdRepository::episode(QString slug, QString key) {
    return readAnswer(get(freeHdTitlePath(slug) + u'/' + pathSegment(key)), FreeHdPlay::fromJson);
}

}  // namespace kx
