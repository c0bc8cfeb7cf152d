/*
 * Measures download speed: it asks for a ticket, sends three small probes for latency, then
 * downloads from the ticket's address until the duration is up or something ends it sooner.
 * Cancelling the run's token aborts the request in flight. During the download the ticker, the
 * chunk counter and the ended signal share one measurement, and the first end recorded in it
 * decides the outcome. Failures and cancellation leave the coroutine as exceptions.
 */
#include "core/netquality/speed_tester.h"

#include "core/netquality/speed_cancel_token.h"
#include "core/netquality/speed_request.h"
#include "core/network/media_trust.h"
#include "data/models/release.h"
#include "data/repositories/account_providers.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace kx {

// Shared by the tester and its runs. Each run holds a reference, so a run still suspended when the
// tester is destroyed keeps the network manager and settings it needs.
struct SpeedTesterCore {
    SpeedTester::TicketSource tickets;
    http::TlsTrust trust;
    QNetworkAccessManager http;
    std::shared_ptr<SpeedCancelToken> current;
    int firstByteGraceMs = 10000;
};

namespace {

constexpr int speedConnectTimeoutMs = 10000;
constexpr int speedTickMs = 50;

const QString speedNoServerText = QStringLiteral("Không kết nối được máy chủ đo");
const QString speedLostText = QStringLiteral("Mất kết nối khi đo");

std::unique_ptr<SpeedRequest, SpeedRequestRelease> speedSend(SpeedTesterCore& core, const std::shared_ptr<SpeedCancelToken>& token,
                                        const QUrl& url, const QList<std::pair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request(url);
    // Never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(core.trust.configuration());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<SpeedRequest, SpeedRequestRelease> sent(new SpeedRequest(core.http.get(request), speedConnectTimeoutMs));
    // Ties the request to the run: cancelling the token aborts it. The request is the receiver, so
    // the connection goes away with it.
    QObject::connect(token.get(), &SpeedCancelToken::cancelled, sent.get(), &SpeedRequest::cancel);
    return sent;
}

QCoro::Task<> speedUntilAnswered(SpeedRequest* request) {
    // The signal comes at most once, so awaiting it after it has fired would never resume; the
    // flags are checked first.
    if (!request->isAnswered() && !request->isEnded())
        co_await qCoro(request, &SpeedRequest::answered);
}

QCoro::Task<> speedUntilEnded(SpeedRequest* request) {
    if (!request->isEnded())
        co_await qCoro(request, &SpeedRequest::ended);
}

// Forgets the run in progress when the run ends, unless a newer one replaced it.
struct SpeedRunForget {
    std::shared_ptr<SpeedTesterCore> core;
    std::shared_ptr<SpeedCancelToken> token;
    ~SpeedRunForget() {
        if (core->current == token)
            core->current.reset();
    }
};

// What ends the measurement; the first to happen decides.
enum class SpeedEnd { none, durationReached, bodyEnded, bodyFailed, cancelled, noFirstByte };

struct SpeedMeasurement {
    QElapsedTimer clock;  // from the first byte
    QElapsedTimer sinceAnswer;
    qint64 bytes = 0;
    QList<qint64> buckets;
    SpeedEnd end = SpeedEnd::none;
};

QCoro::Task<SpeedTestResult> speedRunOn(std::shared_ptr<SpeedTesterCore> core, std::shared_ptr<SpeedCancelToken> token,
                                        SpeedTester::ProgressCallback onProgress) {
    // Declared first so that leaving by return or by exception clears the current run.
    SpeedRunForget forget{core, token};

    auto asking = core->tickets();
    const SpeedtestTicket ticket = co_await std::move(asking);
    if (token->isCancelled())
        throw SpeedTestCancelled();
    if (ticket.url.isEmpty())
        throw SpeedTestFailed(QStringLiteral("Thiếu địa chỉ đo"));
    const QUrl url(ticket.url);
    // The tester fetches over the web only: no files, no other schemes.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw SpeedTestFailed(speedNoServerText);
    // A ticket duration of zero or less is raised to one second.
    const qint64 durationMs = std::max<qint64>(ticket.durationSec, 1) * 1000;
    // The trust's roots, when it lists them, are read on a worker before the first request.
    QFuture<void> readingRoots = core->trust.rootsRead();
    co_await readingRoots;

    QList<qint64> samples;
    for (int probe = 0; probe < 3; ++probe) {
        if (token->isCancelled())
            throw SpeedTestCancelled();
        QElapsedTimer watch;
        watch.start();
        // Asks for the first byte only, since just the time to the answer matters. A probe that
        // fails adds no sample, and the run goes on.
        std::unique_ptr<SpeedRequest, SpeedRequestRelease> request = speedSend(*core, token, url, {{"Range", "bytes=0-0"}});
        auto answering = speedUntilAnswered(request.get());
        co_await std::move(answering);
        // Read before waiting for the body, so the sample covers only the time to the answer.
        const qint64 latency = watch.elapsed();
        auto ending = speedUntilEnded(request.get());
        co_await std::move(ending);
        if (request->cancelled() || token->isCancelled())
            throw SpeedTestCancelled();
        if (!request->failed())
            samples.append(latency);
    }

    if (token->isCancelled())
        throw SpeedTestCancelled();
    // Asks for the body without compression, so that the bytes counted are those the network
    // carried.
    QList<std::pair<QByteArray, QByteArray>> headers{{"Accept-Encoding", "identity"}};
    if (const std::optional<QString> range = ticket.rangeHeader())
        headers.append({"Range", range->toLatin1()});
    QElapsedTimer watch;
    watch.start();
    std::unique_ptr<SpeedRequest, SpeedRequestRelease> request = speedSend(*core, token, url, headers);
    auto answering = speedUntilAnswered(request.get());
    co_await std::move(answering);
    // The answered signal also fires when a request ends without an answer, so the flags have to
    // tell the two apart.
    if (request->isEnded() && request->failed() && !request->isAnswered()) {
        if (request->cancelled() || token->isCancelled())
            throw SpeedTestCancelled();
        throw SpeedTestFailed(request->errorText().isEmpty() ? speedNoServerText : request->errorText());
    }
    if (token->isCancelled())
        throw SpeedTestCancelled();
    const int status = request->status();
    if (status < 200 || status > 299) {
        // Aborts the refused body through the token. The token is not checked again on this path,
        // so the caller gets the status failure and not a cancellation.
        token->cancel(QStringLiteral("done"));
        throw SpeedTestFailed(QStringLiteral("Máy chủ đo trả mã ") + QString::number(status));
    }
    // The download's own answer time joins the probes, giving up to four samples.
    samples.append(watch.elapsed());

    SpeedMeasurement m;
    m.sinceAnswer.start();
    SpeedRequest* live = request.get();
    auto endWith = [&m, live](SpeedEnd end) {
        if (m.end != SpeedEnd::none)
            return;
        // The reason must be stored before the abort: aborting can emit ended at once, and
        // bodyEnded would then record a cancellation instead.
        m.end = end;
        live->cancel();
    };
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(speedTickMs);
    // Silence after the headers is allowed for the test's duration plus the grace, for instance 20
    // s with a 10 s test and the default grace.
    const qint64 firstByteBound = durationMs + core->firstByteGraceMs;
    QObject::connect(&ticker, &QTimer::timeout, [&m, &endWith, durationMs, firstByteBound] {
        // The clock is valid only once a first byte has come; until then the bound on silence
        // applies instead of the duration.
        if (m.clock.isValid()) {
            if (m.clock.elapsed() >= durationMs)
                endWith(SpeedEnd::durationReached);
        } else if (m.sinceAnswer.elapsed() >= firstByteBound) {
            // Headers and then silence: the connection is as good as gone.
            endWith(SpeedEnd::noFirstByte);
        }
    });
    QMetaObject::Connection onCancel =
        QObject::connect(token.get(), &SpeedCancelToken::cancelled, [&endWith] { endWith(SpeedEnd::cancelled); });
    auto bodyEnded = [&m, live] {
        if (m.end == SpeedEnd::none)
            m.end = live->failed() ? (live->cancelled() ? SpeedEnd::cancelled : SpeedEnd::bodyFailed) : SpeedEnd::bodyEnded;
    };
    QObject::connect(live, &SpeedRequest::ended, bodyEnded);
    const SpeedTester::ProgressCallback progress = onProgress;
    // Bytes already waiting in the reply are counted during this call. The clock starts with the
    // first chunk, so the wait for the answer does not lower the speed.
    live->onChunk([&m, durationMs, progress](qint64 size) {
        if (!m.clock.isValid())
            m.clock.start();
        const qint64 at = m.clock.elapsed();
        // Chunks past the duration are dropped even if the ticker has not fired yet, so they
        // cannot inflate the average.
        if (at >= durationMs || m.end != SpeedEnd::none)
            return;
        m.bytes += size;
        const qsizetype second = at / 1000;
        // Fills skipped seconds with zero: after a chunk at 900 ms, one at 2,300 ms creates
        // buckets 1 and 2, and the silent second shows as 0.
        while (m.buckets.size() <= second)
            m.buckets.append(0);
        m.buckets[second] += size;
        if (progress)
            progress(SpeedTestProgress{at, durationMs, at == 0 ? 0.0 : m.bytes * 8.0 / (at / 1000.0) / 1e6});
    });
    // The body may have ended while the answer was being read.
    if (live->isEnded())
        bodyEnded();
    ticker.start();
    if (token->isCancelled())
        endWith(SpeedEnd::cancelled);
    auto ending = speedUntilEnded(live);
    co_await std::move(ending);
    ticker.stop();
    // From here a cancel no longer changes the recorded end.
    QObject::disconnect(onCancel);
    // Text and time are taken before the request is given up by the reset below.
    const QString errorText = live->errorText();
    const qint64 measuredRaw = m.clock.isValid() ? m.clock.elapsed() : 0;
    request.reset();
    // Marks the token as spent, so a later cancel() on it does nothing. The outcome is already
    // settled in the measurement.
    token->cancel(QStringLiteral("done"));

    switch (m.end) {
    case SpeedEnd::cancelled:
        throw SpeedTestCancelled();
    case SpeedEnd::bodyFailed:
        throw SpeedTestFailed(errorText.isEmpty() ? speedLostText : errorText);
    case SpeedEnd::noFirstByte:
        throw SpeedTestFailed(speedLostText);
    case SpeedEnd::none:
    case SpeedEnd::durationReached:
    case SpeedEnd::bodyEnded:
        break;
    }
    if (m.bytes == 0)
        throw SpeedTestFailed(QStringLiteral("Không nhận được dữ liệu đo"));
    // The ticker may notice the end late, say at 10,030 ms of a 10,000 ms test. Bytes after the
    // limit were not counted, so the extra time must not be either.
    const qint64 measured = std::min(measuredRaw, durationMs);
    const SpeedLatency latency = speedLatencyOf(samples);
    SpeedTestResult result;
    result.avgMbps = speedMbpsOf(m.bytes, measured);
    result.perSecondMbps = speedPerSecondMbps(m.buckets, measured);
    result.latencyMs = latency.latencyMs;
    result.jitterMs = latency.jitterMs;
    result.bytes = m.bytes;
    result.elapsedMs = measured;
    // True when the body ran out before the duration; the average then covers only the time
    // measured.
    result.finishedEarly = m.end != SpeedEnd::durationReached;
    co_return result;
}

}  // namespace

SpeedTester::SpeedTester(TicketSource tickets, http::TlsTrust trust) : m_core(std::make_shared<SpeedTesterCore>()) {
    m_core->tickets = std::move(tickets);
    m_core->trust = std::move(trust);
}

SpeedTester::~SpeedTester() {
    // A run in progress ends with SpeedTestCancelled, unless its end was already decided.
    cancel();
}

QCoro::Task<SpeedTestResult> SpeedTester::run(ProgressCallback onProgress) {
    auto token = std::make_shared<SpeedCancelToken>();
    // Set before the coroutine starts, so isRunning() and cancel() see the run from its first
    // step. A newer run takes this place, and cancel() then reaches that one.
    m_core->current = token;
    return speedRunOn(m_core, std::move(token), std::move(onProgress));
}

void SpeedTester::cancel() {
    // The local copy keeps the token alive while its signal runs, even if the stored one is
    // dropped meanwhile.
    if (std::shared_ptr<SpeedCancelToken> token = m_core->current)
        token->cancel(QStringLiteral("cancelled"));
}

bool SpeedTester::isRunning() const {
    return m_core->current != nullptr;
}

void SpeedTester::setFirstByteGraceMs(int ms) {
    m_core->firstByteGraceMs = ms;
}

const Provider<std::shared_ptr<SpeedTester>> speedTesterProvider(
    "speedTesterProvider",
    [](Ref& ref) {
        std::shared_ptr<SpeedtestRepository> repository = ref.watch(speedtestRepositoryProvider);
        auto tester = std::make_shared<SpeedTester>([repository] { return repository->ticket(); }, mediaTrust());
        // The dispose hook holds the tester weakly, so it does not keep it alive, yet it can still
        // cancel a run when someone else holds the tester.
        std::weak_ptr<SpeedTester> weak = tester;
        ref.onDispose([weak] {
            if (auto held = weak.lock())
                held->cancel();
        });
        return tester;
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
