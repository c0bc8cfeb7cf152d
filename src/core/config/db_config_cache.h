// The last verified configuration envelope, kept in the key/value store exactly as the
// service sent it. A read that fails counts as no value; a write that fails is dropped.
#pragma once

#include "data/db/app_database.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class DbConfigCache {
public:
    explicit DbConfigCache(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

    QCoro::Task<std::optional<QString>> read() const;
    // Only for a text that passed verification.
    QCoro::Task<> write(QString envelope) const;

private:
    std::shared_ptr<AppDatabase> m_database;
};

}  // namespace kx
