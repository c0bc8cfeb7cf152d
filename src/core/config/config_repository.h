// Where the configuration comes from: the cached envelope, and a fetch that tries the
// candidate addresses in order, verifies each answer and keeps the first valid one. An
// envelope issued before the newest configuration already known is refused while that
// one is still valid (a rollback).
#pragma once

#include "core/config/config_unavailable_exception.h"
#include "core/config/config_verifier.h"
#include "core/config/db_config_cache.h"
#include "core/config/loaded_config.h"
#include "platform/http/http_client.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

// The addresses a fetch may try besides those the configuration itself names.
struct ConfigSourceLists {
    QString serviceOrigin;                 // the built-in service origin
    QStringList bootstrapFallbackApiBases;  // bases, from the build
    QStringList staticConfigUrls;          // whole addresses of signed envelopes, from the build
};

class ConfigRepository : public std::enable_shared_from_this<ConfigRepository> {
public:
    using Clock = std::function<QDateTime()>;

    // A cached envelope is used up to this long after it expired.
    static constexpr std::chrono::seconds cachedMaxExpiredAge{30 * 24 * 3600};
    static inline const QString configPath = QStringLiteral("/api/v1/config");

    // `clock` gives the current time in UTC (the system clock by default).
    ConfigRepository(std::shared_ptr<http::HttpClient> http, DbConfigCache cache, ConfigVerifier verifier,
                     ConfigSourceLists sources, Clock clock = {});

    // The cached configuration when it verifies (up to 30 days past its expiry), else none.
    QCoro::Task<std::optional<LoadedConfig>> readCached();

    // Tries every candidate in order; the first valid envelope replaces the cache. Fails
    // with ConfigUnavailableException listing every attempt when none is valid.
    // `current`: the configuration the caller already holds, or none.
    QCoro::Task<LoadedConfig> fetch(std::optional<AppConfig> current);

    // The addresses to try, in order, without repeats.
    QStringList candidates(const std::optional<AppConfig>& baseline) const;

    const ConfigSourceLists& sources() const { return m_sources; }
    http::HttpClient& httpClient() const { return *m_http; }

private:
    QCoro::Task<std::optional<AppConfig>> cachedBaseline();
    QDateTime now() const;

    std::shared_ptr<http::HttpClient> m_http;
    DbConfigCache m_cache;
    ConfigVerifier m_verifier;
    ConfigSourceLists m_sources;
    Clock m_clock;
};

}  // namespace kx
