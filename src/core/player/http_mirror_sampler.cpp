/*
 * Times how fast one mirror delivers its first bytes. HttpMirrorSampler::sample builds a run with
 * its own client, resolves an HLS address to its first segment, then downloads into a sink that
 * counts and discards. The run is shared because the stop callback, the sink and the deferred
 * close all touch it, and the close can come after the coroutine has finished. Whichever comes
 * first of a full sample, the response's end, an error or the stop signal fixes the result; later
 * ones are ignored.
 */
#include "core/player/http_mirror_sampler.h"

#include "core/network/media_trust.h"
#include "core/player/playback_address_rules.h"
#include "platform/http/http_client.h"
#include "platform/http/network_transport.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QTimer>
#include <QUrl>

namespace kx {

namespace {

// One sample's progress, shared by the request, its byte sink and the stop signal.
struct MirrorSamplerRun {
    std::shared_ptr<http::HttpClient> client;
    http::CancelToken requestCancel;
    bool ended = false;
    bool arrived = false;
    qint64 bytes = 0;
    // Starts at the first body bytes, or at the end of an empty response, so the time spent
    // connecting is left out.
    QElapsedTimer sinceArrival;
    MirrorProbeSample result;

    void markArrived() {
        if (arrived)
            return;
        arrived = true;
        sinceArrival.start();
    }

    // The first ending wins. The connection closes on the next turn of the loop, outside
    // the reply's own signals.
    static void end(const std::shared_ptr<MirrorSamplerRun>& run, bool done) {
        if (run->ended)
            return;
        run->ended = true;
        run->result = run->arrived ? MirrorProbeSample{run->bytes, run->sinceArrival.elapsed(), done}
                                   : MirrorProbeSample::zero();
        // The lambda's copy of the run keeps the client and the token alive until the timer fires.
        QTimer::singleShot(0, [run] {
            run->requestCancel.cancel(QStringLiteral("sample ended"));
            run->client->close(true);
        });
    }
};

// Counts the response's bytes instead of keeping them.
class MirrorSampleSink final : public QIODevice {
public:
    MirrorSampleSink(std::shared_ptr<MirrorSamplerRun> run, qint64 sampleBytes)
        : m_run(std::move(run)), m_sampleBytes(sampleBytes) {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        if (!m_run->ended) {
            m_run->markArrived();
            m_run->bytes += length;
            // The last chunk counts whole: with a 524288-byte sample, 520000 bytes plus a chunk of
            // 16384 end the run at 536384.
            if (m_run->bytes >= m_sampleBytes)
                MirrorSamplerRun::end(m_run, true);
        }
        // Late chunks are also reported as fully written, since a short count would look like a
        // device error to the writer.
        return length;
    }

private:
    std::shared_ptr<MirrorSamplerRun> m_run;
    qint64 m_sampleBytes;
};

void applyMirrorSampleHeaders(http::RequestOptions& request, const QMap<QString, QString>& headers) {
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request.headers.set(it.key(), it.value());
}

// The first media segment's address: at most a master and a media playlist are read.
QCoro::Task<std::optional<QString>> mirrorSampleHlsSegment(std::shared_ptr<MirrorSamplerRun> run, QString playlistUrl,
                                                           QMap<QString, QString> headers, MirrorUrlMover mover) {
    QString address = playlistUrl;
    for (int fetch = 0; fetch < 2; ++fetch) {
        // Checked on each round, because the run may end during a fetch and the second address
        // comes out of the first playlist.
        if (run->ended || !isAllowedPlaybackUrl(address))
            co_return std::nullopt;
        http::RequestOptions request = run->client->prepare("GET", address);
        applyMirrorSampleHeaders(request, headers);
        request.responseType = http::ResponseType::bytes;
        // Accepting every status keeps a bad one from being raised as an error; the test for 200
        // below turns it into no segment.
        request.validateStatus = [](int) { return true; };
        request.maxBodyBytes = HttpMirrorSampler::maxPlaylistBytes;
        request.cancelToken = run->requestCancel;
        QCoro::Task<http::HttpResponse> fetching = run->client->fetch(std::move(request));
        const http::HttpResponse response = co_await std::move(fetching);
        if (response.statusCode != 200)
            co_return std::nullopt;
        const QByteArray* body = std::get_if<QByteArray>(&response.data);
        const std::optional<HlsFirstUri> first = firstHlsUri(QString::fromUtf8(body ? *body : QByteArray()));
        if (!first)
            co_return std::nullopt;
        // A relative entry is resolved against its playlist: seg0.ts inside /a/index.m3u8 becomes
        // /a/seg0.ts. The mover comes after this, so it receives a full address.
        QString next = QUrl(address).resolved(QUrl(first->uri)).toString(QUrl::FullyEncoded);
        if (mover)
            next = mover(next);
        if (!first->isMaster)
            co_return next;
        address = next;
    }
    // A master playlist that names another master playlist.
    co_return std::nullopt;
}

}  // namespace

HttpMirrorSampler::HttpMirrorSampler(qint64 sampleBytes, MirrorTransportFactory makeTransport)
    : m_sampleBytes(sampleBytes), m_makeTransport(std::move(makeTransport)) {}

QCoro::Task<MirrorProbeSample> HttpMirrorSampler::sample(QString url, SourceKind kind, QMap<QString, QString> headers,
                                                         MirrorUrlMover mover, http::CancelToken stop) const {
    const qint64 sampleBytes = m_sampleBytes;
    auto run = std::make_shared<MirrorSamplerRun>();
    http::BaseOptions options;
    options.timeouts.connect = std::chrono::milliseconds(connectTimeoutMs);
    std::shared_ptr<http::HttpTransport> transport =
        m_makeTransport ? m_makeTransport() : std::make_shared<http::NetworkTransport>(mediaTrust());
    run->client = std::make_shared<http::HttpClient>(std::move(options), std::move(transport));
    const http::CancelToken::Registration stopped = stop.onCancel([run] { MirrorSamplerRun::end(run, false); });

    try {
        QString target = url;
        if (kind == SourceKind::hls) {
            QCoro::Task<std::optional<QString>> finding = mirrorSampleHlsSegment(run, url, headers, mover);
            const std::optional<QString> segment = co_await std::move(finding);
            if (!segment) {
                MirrorSamplerRun::end(run, false);
                co_return run->result;
            }
            target = *segment;
        }
        // The stop signal may have fired during the playlist lookup; the result is then already
        // fixed.
        if (run->ended)
            co_return run->result;
        if (!isAllowedPlaybackUrl(target)) {
            MirrorSamplerRun::end(run, false);
            co_return run->result;
        }
        http::RequestOptions request = run->client->prepare("GET", target);
        applyMirrorSampleHeaders(request, headers);
        // Range ends are inclusive, so 524288 bytes are asked for as bytes=0-524287.
        request.headers.set(QStringLiteral("range"), QStringLiteral("bytes=0-%1").arg(sampleBytes - 1));
        // Asks for the bytes without compression, so that the count matches what crossed the
        // network.
        request.headers.set(QStringLiteral("accept-encoding"), QStringLiteral("identity"));
        request.responseType = http::ResponseType::bytes;
        // A server that ignores the range answers 200 with the whole file; the sink still ends the
        // run once the sample size is reached.
        request.validateStatus = [](int status) { return status == 200 || status == 206; };
        request.cancelToken = run->requestCancel;
        MirrorSampleSink sink(run, sampleBytes);
        QCoro::Task<http::HttpResponse> downloading = run->client->download(std::move(request), &sink);
        co_await std::move(downloading);
        // The response ended before the sample size: what came is the sample.
        run->markArrived();
        // Has no effect when the sink already ended the run. An empty body counts as arrived and
        // gives a done sample of 0 bytes.
        MirrorSamplerRun::end(run, true);
    } catch (...) {
        // An error that follows a full sample changes nothing, because the first ending stands.
        MirrorSamplerRun::end(run, false);
    }
    co_return run->result;
}

}  // namespace kx
