// How long a large service answer holds the UI thread: a title answer of 500 episodes,
// padded (a long description) to each size in turn, is fetched with the app's service
// client from a stand-in on loopback that serves from a thread of its own. Prints, per
// size, the longest gap of the UI thread's event loop while the answer arrives and is
// decoded (and the thread's own CPU time of that gap), the time to the result, and how
// the verb ended. Usage: large_answer_stall_bench [MB ...] (default 0 1 5 50 200; 0 is
// the title unpadded).
#include "bench_long_title.h"
#include "bench_loop_stall.h"
#include "core/network/api_client.h"
#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "platform/http/network_transport.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Outcome {
    bool done = false;
    QString result;
};

QCoro::Task<> fetchTitle(kx::ApiClient& client, std::shared_ptr<Outcome> outcome) {
    try {
        const QJsonObject body = co_await client.get(QStringLiteral("/movies/phim-dai"), {.auth = false});
        outcome->result = QStringLiteral("ok, %1 episodes").arg(body.value("episodes").toArray().size());
    } catch (const kx::ApiException& error) {
        outcome->result = error.code() + QStringLiteral(" \"") + error.message() + QLatin1Char('"');
    }
    outcome->done = true;
}

void measure(qint64 megabytes) {
    const QByteArray body = kxbench::paddedTitleAnswer(megabytes * 1024 * 1024);
    kxbench::TitleStandIn standIn(body);
    if (!standIn.begin()) {
        std::fprintf(stderr, "the stand-in could not listen\n");
        std::exit(1);
    }
    const QString base = standIn.base();
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    kx::ApiClient client([base] { return base; }, QStringLiteral("bench-device"), tokens, QStringLiteral("bench"),
                         std::make_shared<kx::http::NetworkTransport>());

    auto outcome = std::make_shared<Outcome>();
    QElapsedTimer clock;
    clock.start();
    {
        kxbench::LoopStallProbe probe;
        fetchTitle(client, outcome);
        while (!outcome->done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The answer's values are freed on this thread too: that counts.
        QCoreApplication::processEvents();
        probe.stop();
        std::printf("%6.1f MB answer: longest UI-thread stall %4lld ms (own CPU %4lld ms), result after %5lld ms: %s\n",
                    body.size() / 1048576.0, static_cast<long long>(probe.longestMs()),
                    static_cast<long long>(probe.longestBusyMs()), static_cast<long long>(clock.elapsed()),
                    qPrintable(outcome->result));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(std::atoll(argv[i]));
    if (sizes.isEmpty())
        sizes = {0, 1, 5, 50, 200};
    for (qint64 megabytes : sizes)
        measure(megabytes);
    return 0;
}
