#include "core/config/db_config_cache.h"

#include "data/db/kv_keys.h"

namespace kx {

QCoro::Task<std::optional<QString>> DbConfigCache::read() const {
    std::shared_ptr<AppDatabase> database = m_database;
    std::optional<QString> text;
    try {
        text = co_await database->getValue(kvkeys::configSigned);
    } catch (...) {
        // A store that cannot be read leaves the app to fetch the configuration.
        text.reset();
    }
    co_return text;
}

QCoro::Task<> DbConfigCache::write(QString envelope) const {
    std::shared_ptr<AppDatabase> database = m_database;
    try {
        co_await database->setValue(kvkeys::configSigned, envelope);
    } catch (...) {
        // The fetched configuration is in use either way; the next start fetches again.
    }
}

}  // namespace kx
