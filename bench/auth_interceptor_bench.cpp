// What the service client's request stages (base address, authentication, origin guard)
// add to each request while 50 requests are in flight. The same requests go once through
// a bare HTTP client and once through the client's main one, both over a transport that
// answers on the next turn of the event loop, so only the stages' cost differs.
// Prints a table.
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace kx;
using namespace std::chrono_literals;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int inFlight = 50;
constexpr int rounds = 200;

// Answers every request with an empty JSON object on the next turn of the loop.
class LoopbackTransport final : public http::HttpTransport {
public:
    QCoro::Task<http::HttpResponse> send(http::RequestOptions request, QIODevice*) override {
        co_await QCoro::sleepFor(0ms);
        http::HttpResponse response;
        response.request = std::move(request);
        response.statusCode = 200;
        response.data = QJsonValue(QJsonObject());
        co_return response;
    }
    void close(bool) override {}
};

using kxbench::Summary;
using kxbench::summarise;

QCoro::Task<void> timed(QCoro::Task<http::HttpResponse> request, Steady::time_point started,
                        std::vector<double>& latencies, int& pending) {
    try {
        co_await std::move(request);
    } catch (...) {
        std::fprintf(stderr, "a request failed\n");
    }
    latencies.push_back(std::chrono::duration<double, std::micro>(Steady::now() - started).count());
    --pending;
}

// Latency of each request, from its start to its answer, `inFlight` at a time.
std::vector<double> measure(http::HttpClient& client, const QString& path) {
    std::vector<double> latencies;
    latencies.reserve(inFlight * rounds);
    for (int round = 0; round < rounds; ++round) {
        int pending = inFlight;
        std::vector<QCoro::Task<void>> running;
        running.reserve(inFlight);
        for (int i = 0; i < inFlight; ++i)
            running.push_back(timed(client.fetch(client.prepare("GET", path)), Steady::now(), latencies, pending));
        while (pending > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return latencies;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto transport = std::make_shared<LoopbackTransport>();
    const QString origin = QStringLiteral("https://api.korvanta.test");

    auto tokens = std::make_shared<TokenStore>(std::make_shared<MemorySecureStore>());
    QCoro::waitFor(tokens->save({QStringLiteral("access"), QStringLiteral("refresh"),
                                 QDateTime::currentDateTimeUtc().addSecs(3600), std::nullopt}));
    ApiClient client([origin] { return origin; }, QStringLiteral("device-1"), tokens, QStringLiteral("KORVANTA/bench"),
                     transport);
    http::HttpClient bare(ApiClient::clientOptions(QStringLiteral("KORVANTA/bench")), transport);

    // Warm both paths once.
    measure(bare, origin + QStringLiteral("/api/v1/x"));
    measure(client.main(), QStringLiteral("/api/v1/x"));

    const Summary without = summarise(measure(bare, origin + QStringLiteral("/api/v1/x")));
    const Summary with = summarise(measure(client.main(), QStringLiteral("/api/v1/x")));
    std::printf("%d requests in flight, %d rounds\n", inFlight, rounds);
    kxbench::report("bare HTTP client", inFlight * rounds, without);
    kxbench::report("service client's main client", inFlight * rounds, with);
    std::printf("%-52s        median %9.1f us                 mean %9.1f us\n", "added by the request stages",
                with.median - without.median, with.mean - without.mean);
    return 0;
}
