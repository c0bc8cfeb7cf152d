/*
 * Loads the configuration from the cache or over HTTP and passes either text through the same
 * verifier. A fetch first picks the newer of the cached and the caller's configuration as its
 * baseline, which supplies addresses to try and, while not expired, the earliest issue time to
 * accept. It then asks one address after another, stores the first envelope that verifies and
 * returns it. Refusals and HTTP failures are collected and thrown together once the addresses run
 * out.
 */
#include "core/config/config_repository.h"

#include "core/config/https_address.h"

namespace kx {

namespace {

// The newer of two configurations by issuedAt; on equal times the first.
std::optional<AppConfig> newerOf(std::optional<AppConfig> first, std::optional<AppConfig> second) {
    if (!first)
        return second;
    if (!second)
        return first;
    return second->issuedAt > first->issuedAt ? second : first;
}

}  // namespace

ConfigRepository::ConfigRepository(std::shared_ptr<http::HttpClient> http, DbConfigCache cache,
                                   ConfigVerifier verifier, ConfigSourceLists sources, Clock clock)
    : m_http(std::move(http)), m_cache(std::move(cache)), m_verifier(std::move(verifier)),
      m_sources(std::move(sources)), m_clock(std::move(clock)) {}

QDateTime ConfigRepository::now() const {
    return m_clock ? m_clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QStringList ConfigRepository::candidates(const std::optional<AppConfig>& baseline) const {
    QStringList addresses;
    auto add = [&addresses](const QString& address) {
        if (!addresses.contains(address))
            addresses.append(address);
    };
    auto addBase = [&add](const QString& base) {
        // Normalizing drops trailing slashes and port 443, so two spellings of one base give the
        // same address and the second is left out as a repeat. A base that is not plain https is
        // skipped without an error.
        if (const std::optional<QString> normalized = normalizeHttpsBase(base))
            add(*normalized + configPath);
    };
    // The baseline's own base goes first, so a service that has moved is asked at its new place
    // before the built-in origin.
    if (baseline && baseline->apiBase)
        addBase(*baseline->apiBase);
    addBase(m_sources.serviceOrigin);
    if (baseline) {
        for (const QString& base : baseline->fallbackApiBases)
            addBase(base);
    }
    for (const QString& base : m_sources.bootstrapFallbackApiBases)
        addBase(base);
    for (const QString& address : m_sources.staticConfigUrls) {
        // Parsing is only a check here: the address is added as written and without configPath,
        // since it already names a whole envelope.
        if (parseHttpsUrl(address))
            add(address);
    }
    return addresses;
}

QCoro::Task<std::optional<LoadedConfig>> ConfigRepository::readCached() {
    // Keeps the repository alive while this coroutine is suspended, because m_verifier and the
    // clock are used after the cache answers.
    std::shared_ptr<ConfigRepository> self = shared_from_this();
    const std::optional<QString> text = co_await m_cache.read();
    if (!text)
        co_return std::nullopt;
    std::optional<LoadedConfig> loaded;
    try {
        // Options and task apart from the await: see service_requests.h.
        const ConfigVerifyOptions options{.maxExpiredAge = cachedMaxExpiredAge};
        QCoro::Task<AppConfig> verifying = m_verifier.verify(*text, now(), options);
        AppConfig config = co_await std::move(verifying);
        loaded = LoadedConfig{std::move(config)};
    } catch (const ConfigRejectedException&) {
        // Altered, signed with a key this build does not carry, or too old: as if absent.
        loaded.reset();
    }
    co_return loaded;
}

// The cached configuration whatever its age, for the rollback floor.
QCoro::Task<std::optional<AppConfig>> ConfigRepository::cachedBaseline() {
    // Holds no reference of its own to the repository: fetch awaits this call and keeps one
    // meanwhile.
    const std::optional<QString> text = co_await m_cache.read();
    if (!text)
        co_return std::nullopt;
    std::optional<AppConfig> config;
    try {
        // With no expiry limit, a configuration 31 days past its expiry, which readCached refuses,
        // can still supply addresses. Its signature must verify all the same.
        const ConfigVerifyOptions options{.maxExpiredAge = std::nullopt};
        QCoro::Task<AppConfig> verifying = m_verifier.verify(*text, now(), options);
        config = co_await std::move(verifying);
    } catch (const ConfigRejectedException&) {
        config.reset();
    }
    co_return config;
}

QCoro::Task<LoadedConfig> ConfigRepository::fetch(std::optional<AppConfig> current) {
    // The fetch may outlive the provider that made the repository.
    std::shared_ptr<ConfigRepository> self = shared_from_this();
    std::optional<AppConfig> cached = co_await cachedBaseline();
    const std::optional<AppConfig> baseline = newerOf(std::move(cached), std::move(current));
    // While the newest configuration known is still valid, nothing older is accepted.
    std::optional<QDateTime> floor;
    // With a 300 s grace, a baseline that expired 200 s ago still sets the floor, while one that
    // expired 400 s ago does not, and an older envelope can then be taken if it has not itself
    // expired.
    if (baseline && !baseline->isExpiredAt(now(), ConfigVerifier::expiryGrace))
        floor = baseline->issuedAt;

    QList<ConfigAttempt> attempts;
    for (const QString& address : candidates(baseline)) {
        http::RequestOptions request = m_http->prepare("GET", address);
        request.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
        request.responseType = http::ResponseType::text;
        request.validateStatus = [](int status) { return status == 200; };
        std::optional<ConfigAttempt> failed;
        try {
            const http::HttpResponse response = co_await m_http->fetch(std::move(request));
            // An answer whose data is not text is recorded as a failed attempt like any other
            // refusal, and the loop goes on to the next address.
            const QString* text = std::get_if<QString>(&response.data);
            if (!text)
                throw ConfigRejectedException(ConfigRejectReason::malformed, QStringLiteral("rỗng"));
            // A fetched envelope gets no extra age beyond the verifier's grace, unlike a cached
            // one. One issued exactly at the floor passes, so fetching the same envelope again
            // succeeds.
            const ConfigVerifyOptions options{.maxExpiredAge = std::chrono::seconds(0), .notIssuedBefore = floor};
            QCoro::Task<AppConfig> verifying = m_verifier.verify(*text, now(), options);
            AppConfig config = co_await std::move(verifying);
            // Written only after verification, and as the raw text, since the signature is checked
            // again on the next read. The cache drops its own write errors, so a failed store does
            // not fail the fetch.
            co_await m_cache.write(*text);
            co_return LoadedConfig{std::move(config)};
        } catch (const ConfigRejectedException& rejected) {
            // Only refusals and HTTP failures move on to the next address; any other exception
            // leaves fetch at once.
            failed = ConfigAttempt{address, rejected};
        } catch (const http::HttpFailure& failure) {
            failed = ConfigAttempt{address, failure};
        }
        // Success has returned above, so one of the two handlers has filled failed by now.
        attempts.append(std::move(*failed));
    }
    // With no candidates the loop never runs and the list of attempts is empty.
    throw ConfigUnavailableException(std::move(attempts));
}

}  // namespace kx
