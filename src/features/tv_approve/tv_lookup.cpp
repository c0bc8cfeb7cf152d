/*
 * Asks the service about a code and reads the answer into a TvLookup. The provider hands out a
 * function that shares ownership of the client; a call normalises the text, sends the request and
 * parses the JSON. Parsing does not fail on absent or mistyped fields, which become empty values.
 */
#include "features/tv_approve/tv_lookup.h"

#include "core/network/api_client.h"
#include "data/models/tv.h"
#include "data/repositories/service_requests.h"

namespace kx {

namespace {

// Both parameters are taken by value: a coroutine keeps its own copies while suspended, whereas
// references could dangle before the answer comes.
QCoro::Task<std::optional<TvLookup>> tvLookupCode(std::shared_ptr<ApiClient> client, QString text) {
    const std::optional<QString> code = normalizeTvCode(text);
    if (!code)
        throw ApiException(QStringLiteral("CODE_NOT_FOUND"), QStringLiteral("Mã không đúng hoặc đã hết hạn"), 404);
    const QString path = withQuery(QStringLiteral("/tv/approve"), {{QStringLiteral("code"), *code}});
    try {
        QCoro::Task<QJsonObject> call = client->get(path);
        const QJsonObject answer = co_await std::move(call);
        co_return TvLookup::fromJson(answer);
    } catch (const ApiException& error) {
        if (error.code() == QLatin1String("CODE_NOT_FOUND") || error.code() == QLatin1String("APPROVER_NOT_ALLOWED"))
            throw;
    }
    co_return std::nullopt;  // the details are only a help; approving does not need them
}

}  // namespace

QString ExistingTv::label() const {
    return name.isEmpty() ? QStringLiteral("TV cũ") : name;
}

TvLookup TvLookup::fromJson(const QJsonObject& answer) {
    TvLookup lookup;
    lookup.tvName = answer.value(QLatin1String("tv")).toObject().value(QLatin1String("name")).toString().trimmed();
    const QJsonValue current = answer.value(QLatin1String("currentTv"));
    // Only an object counts as a signed-in TV. An absent or null "currentTv" means there is none,
    // while an empty object means one without a name.
    if (current.isObject())
        lookup.currentTv = ExistingTv{current.toObject().value(QLatin1String("name")).toString().trimmed()};
    return lookup;
}

const Provider<TvLookupFunction> tvLookupProvider("tvLookupProvider", [](Ref& ref) {
    std::shared_ptr<ApiClient> client = ref.watch(apiClientProvider);
    return TvLookupFunction([client](QString text) { return tvLookupCode(client, std::move(text)); });
});

const Provider<bool> tvScanSupportedProvider("tvScanSupportedProvider", [](Ref&) { return false; });

}  // namespace kx
