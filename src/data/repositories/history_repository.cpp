/*
 * Reads the watch history in pages and deletes from it, with reading and editing split over two
 * classes that share only the client type.
 */
#include "data/repositories/history_repository.h"

#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<HistoryPage> HistoryRepository::list(qint64 limit, qint64 page) {
    const QueryItems query{{QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("limit"), QString::number(limit)}};
    return readAnswer(m_api->get(withQuery(QStringLiteral("/history"), query)),
                                   [](const QJsonObject& body) { return HistoryPage::fromJson(body); });
}

QCoro::Task<> HistoryEditRepository::removeMovie(QString movieId) {
    return ignoreAnswer(m_api->del(QStringLiteral("/history/") + pathSegment(movieId)));
}

// Differs from removeMovie() only by the missing id segment, which widens the deletion to the
// whole history.
QCoro::Task<> HistoryEditRepository::clear() {
    return ignoreAnswer(m_api->del(QStringLiteral("/history")));
}

const Provider<std::shared_ptr<HistoryEditRepository>> historyEditRepositoryProvider(
    QStringLiteral("historyEditRepositoryProvider"),
    [](Ref& ref) { return std::make_shared<HistoryEditRepository>(ref.watch(apiClientProvider)); });

}  // namespace kx
