// The signed-in user's watch history: reading it page by page, and removing from it.
#pragma once

#include "core/network/api_client.h"
#include "data/models/history.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

class HistoryRepository {
public:
    explicit HistoryRepository(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

    QCoro::Task<HistoryPage> list(qint64 limit, qint64 page = 1);

private:
    std::shared_ptr<ApiClient> m_api;
};

class HistoryEditRepository {
public:
    explicit HistoryEditRepository(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

    // Forgets one title.
    QCoro::Task<> removeMovie(QString movieId);
    // Forgets everything.
    QCoro::Task<> clear();

private:
    std::shared_ptr<ApiClient> m_api;
};

// Edits of the history over the service client, rebuilt with it.
extern const Provider<std::shared_ptr<HistoryEditRepository>> historyEditRepositoryProvider;

}  // namespace kx
