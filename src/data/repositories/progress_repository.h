// Watch positions per episode, kept by the service.
#pragma once

#include "core/network/api_client.h"
#include "data/models/progress.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace kx {

class ProgressRepository {
public:
    static constexpr qint64 maxSeconds = 86400;

    explicit ProgressRepository(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

    // Saves a position (whole seconds, each kept within 0 ... 86 400). Answers whether the
    // service now counts the episode as watched.
    QCoro::Task<bool> put(QString episodeId, qint64 positionSec, qint64 durationSec);
    // The saved positions in a title's episodes, without entries lacking an episode id.
    QCoro::Task<QList<ProgressItem>> forMovie(QString movieId);

private:
    std::shared_ptr<ApiClient> m_api;
};

}  // namespace kx
