// The free HD catalogue over the service client: the paged list, a title's page and one
// episode's sources. No request carries a token: nobody has to sign in for it.
#pragma once

#include "data/models/paged.h"
#include "services/free_hd/free_hd_models.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kx {

class ApiClient;

class FreeHdRepository {
public:
    static constexpr qint64 defaultLimit = 24;

    virtual ~FreeHdRepository() = default;
    virtual QCoro::Task<Paged<FreeHdCard>> list(FreeHdQuery query, qint64 page = 1, qint64 limit = defaultLimit) = 0;
    virtual QCoro::Task<FreeHdDetail> detail(QString slug) = 0;
    virtual QCoro::Task<FreeHdPlay> episode(QString slug, QString key) = 0;
};

// The code of the answer that says the service has switched the section off.
inline const QString freeHdOffCode = QStringLiteral("HOAT_HINH_TAT");

class ApiFreeHdRepository : public FreeHdRepository {
public:
    // `onHidden` runs when an answer says the section is off, before the failure goes on.
    ApiFreeHdRepository(std::shared_ptr<ApiClient> client, std::function<void()> onHidden)
        : m_client(std::move(client)), m_onHidden(std::move(onHidden)) {}

    QCoro::Task<Paged<FreeHdCard>> list(FreeHdQuery query, qint64 page = 1, qint64 limit = defaultLimit) override;
    QCoro::Task<FreeHdDetail> detail(QString slug) override;
    QCoro::Task<FreeHdPlay> episode(QString slug, QString key) override;

private:
    // The answer object of a GET of the path (its query already in it).
    QCoro::Task<QJsonObject> get(QString path);

    std::shared_ptr<ApiClient> m_client;
    std::function<void()> m_onHidden;
};

}  // namespace kx
