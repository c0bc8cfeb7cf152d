// Streamed answers over the network transport: the head before the body, every status
// an answer, bodies pulled in bounded memory, cancellation, redirects and the faults of
// servers that do not keep to the protocol. Each case runs with the body read on the
// caller's thread and on the transport's stream thread.
#include "core/offline/offline_download_client.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/network_transport.h"
#include "platform/http/response_stream.h"

#include "http_fault_server.h"
#include "resident_size.h"
#include "network_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

using namespace kx;
using kxtest::await;
using kxtest::FaultAnswer;
using kxtest::HttpFaultServer;

namespace {

http::HttpClient streamTestClient() {
    using namespace std::chrono_literals;
    http::BaseOptions options;
    options.timeouts.connect = 20s;
    options.timeouts.receive = 60s;
    options.redirects = {true, 3};
    return http::HttpClient(options, std::make_shared<http::NetworkTransport>());
}

std::unique_ptr<http::ResponseStream> openStreamTo(http::HttpClient& client, const QString& url,
                                                   http::StreamOptions options = {},
                                                   http::CancelToken token = {}) {
    http::RequestOptions request = client.prepare("GET", url);
    request.cancelToken = token;
    return await(http::openStream(client, request, options));
}

// The whole body, pulled chunk by chunk.
QByteArray readStreamBody(http::ResponseStream& stream) {
    QByteArray body;
    while (std::optional<QByteArray> chunk = await(stream.next()))
        body += *chunk;
    return body;
}

}  // namespace

class ResponseStream : public testing::TestWithParam<bool> {
protected:
    // `options` read where this run of the case reads.
    http::StreamOptions readHere(http::StreamOptions options = {}) const {
        options.readOnStreamThread = GetParam();
        return options;
    }
};

INSTANTIATE_TEST_SUITE_P(Readers, ResponseStream, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnStreamThread") : std::string("OnCallersThread");
                         });

TEST_P(ResponseStream, TheHeadArrivesBeforeTheBodyAndTheCancelTokenEndsTheBodyAtOnce) {
    HttpFaultServer server;
    // Half the body, then silence: the head must not wait for the rest.
    FaultAnswer half = FaultAnswer::announcing(200, 2000, QByteArray(1000, 'a'));
    half.headers.append(std::pair<QByteArray, QByteArray>("X-Kx-Mark", "early"));
    half.closeAfter = false;
    server.script({half});
    http::HttpClient client = streamTestClient();
    http::CancelToken token;
    std::unique_ptr<http::ResponseStream> stream = openStreamTo(client, server.url(), readHere(), token);
    EXPECT_EQ(stream->head().statusCode, 200);
    EXPECT_EQ(stream->head().headers.value(QStringLiteral("x-kx-mark")), QStringLiteral("early"));
    QByteArray received;
    while (received.size() < 1000)
        received += await(stream->next()).value();
    EXPECT_EQ(received, QByteArray(1000, 'a'));

    QElapsedTimer clock;
    clock.start();
    QCoro::Task<std::optional<QByteArray>> waiting = stream->next();
    QTimer::singleShot(50, [token]() mutable { token.cancel(QStringLiteral("stop")); });
    try {
        await(std::move(waiting));
        FAIL() << "the body went on after the cancel";
    } catch (const http::HttpFailure& failure) {
        EXPECT_EQ(failure.kind(), http::HttpFailureKind::cancel);
    }
    // Far below the 60 s receive limit: the cancel, not a time-out, ended it.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_P(ResponseStream, ABodyThatStallsTimesOutAndAClosedTransportEndsTheBody) {
    using namespace std::chrono_literals;
    HttpFaultServer server;
    FaultAnswer stalled = FaultAnswer::announcing(200, 2000, QByteArray(500, 'a'));
    stalled.closeAfter = false;
    http::BaseOptions options;
    options.timeouts.connect = 20s;
    options.timeouts.receive = 400ms;
    auto transport = std::make_shared<http::NetworkTransport>();
    http::HttpClient client(options, transport);

    struct Case {
        const char* name;
        bool closeTransport;
        http::HttpFailureKind expected;
    };
    for (const Case& c : {Case{"silent past the receive limit", false, http::HttpFailureKind::receiveTimeout},
                          Case{"transport closed with force", true, http::HttpFailureKind::cancel}}) {
        SCOPED_TRACE(c.name);
        server.script({stalled});
        std::unique_ptr<http::ResponseStream> stream = openStreamTo(client, server.url(), readHere());
        qint64 got = 0;
        if (c.closeTransport)
            QTimer::singleShot(100, [transport] { transport->close(true); });
        QElapsedTimer clock;
        clock.start();
        try {
            while (std::optional<QByteArray> chunk = await(stream->next()))
                got += chunk->size();
            FAIL() << "a stalled body read as complete";
        } catch (const http::HttpFailure& failure) {
            EXPECT_EQ(failure.kind(), c.expected);
        }
        EXPECT_EQ(got, 500);
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

TEST_P(ResponseStream, EveryStatusIsAnAnswerWithItsBody) {
    HttpFaultServer server;
    server.script({FaultAnswer::plain(500, "broken"), FaultAnswer::plain(404, "gone"), FaultAnswer::plain(403, ""),
                   FaultAnswer::partial("bytes 0-2/3", "abc")});
    http::HttpClient client = streamTestClient();
    for (const auto& [status, body] : std::vector<std::pair<int, QByteArray>>{
             {500, "broken"}, {404, "gone"}, {403, ""}, {206, "abc"}}) {
        std::unique_ptr<http::ResponseStream> stream = openStreamTo(client, server.url(), readHere());
        EXPECT_EQ(stream->head().statusCode, status);
        EXPECT_EQ(readStreamBody(*stream), body) << status;
    }
}

TEST_P(ResponseStream, ServerFaultsReachTheReaderAsTheySeemOnTheWire) {
    HttpFaultServer server;
    http::HttpClient client = streamTestClient();

    // A Content-Range that names other bytes is passed on unchanged for the caller to judge.
    server.script({FaultAnswer::partial("bytes 500-509/1000", "0123456789")});
    std::unique_ptr<http::ResponseStream> wrongRange = openStreamTo(client, server.url(), readHere());
    EXPECT_EQ(wrongRange->head().headers.value(QStringLiteral("content-range")), QStringLiteral("bytes 500-509/1000"));

    // 200 to a range request: the whole file comes as a 200.
    server.script({FaultAnswer::plain(200, "whole file")});
    http::RequestOptions ranged = client.prepare("GET", server.url());
    ranged.headers.set(QStringLiteral("Range"), http::byteRangeFrom(5));
    std::unique_ptr<http::ResponseStream> ignored = await(http::openStream(client, ranged, readHere()));
    EXPECT_EQ(server.requestHeader(1, "range"), "bytes=5-");
    EXPECT_EQ(ignored->head().statusCode, 200);
    EXPECT_EQ(readStreamBody(*ignored), "whole file");

    // Surplus bytes past the Content-Length are not delivered.
    server.script({FaultAnswer::announcing(200, 4, "abcdEXTRA")});
    std::unique_ptr<http::ResponseStream> surplus = openStreamTo(client, server.url(), readHere());
    EXPECT_EQ(readStreamBody(*surplus), "abcd");

    // An empty 206 ends at once.
    server.script({FaultAnswer::partial("bytes 0-0/0", "")});
    std::unique_ptr<http::ResponseStream> empty = openStreamTo(client, server.url(), readHere());
    EXPECT_EQ(empty->head().statusCode, 206);
    EXPECT_EQ(await(empty->next()), std::nullopt);

    // A connection dropped mid-body: the bytes that came, then a failure.
    server.script({FaultAnswer::announcing(200, 100000, QByteArray(3000, 'x'))});
    std::unique_ptr<http::ResponseStream> dropped = openStreamTo(client, server.url(), readHere());
    qint64 got = 0;
    try {
        while (std::optional<QByteArray> chunk = await(dropped->next()))
            got += chunk->size();
        FAIL() << "a dropped body read as complete";
    } catch (const http::HttpFailure& failure) {
        EXPECT_NE(failure.kind(), http::HttpFailureKind::cancel);
    }
    EXPECT_EQ(got, 3000);
}

TEST_P(ResponseStream, RedirectsGoOnlyWhereTheRuleAllows) {
    HttpFaultServer server;
    http::HttpClient client = streamTestClient();
    FaultAnswer toFile = FaultAnswer::plain(302, "");
    toFile.headers.append(std::pair<QByteArray, QByteArray>("Location", "file:///etc/passwd"));
    FaultAnswer toOtherHost = FaultAnswer::plain(302, "");
    toOtherHost.headers.append(std::pair<QByteArray, QByteArray>(
        "Location", server.url().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")).toUtf8()));
    FaultAnswer toLoopback = FaultAnswer::plain(302, "");
    toLoopback.headers.append(std::pair<QByteArray, QByteArray>("Location", server.url(QStringLiteral("/moved")).toUtf8()));

    server.script({toFile});
    EXPECT_THROW(openStreamTo(client, server.url(), readHere(offlineDownloadStreamOptions())), http::HttpFailure);
    server.script({toOtherHost});
    EXPECT_THROW(openStreamTo(client, server.url(), readHere(offlineDownloadStreamOptions())), http::HttpFailure);

    server.script({toLoopback, FaultAnswer::plain(200, "here")});
    std::unique_ptr<http::ResponseStream> moved = openStreamTo(client, server.url(), readHere(offlineDownloadStreamOptions()));
    EXPECT_EQ(moved->head().redirectCount, 1);
    EXPECT_EQ(moved->head().realUri.path(), QStringLiteral("/moved"));
    EXPECT_EQ(readStreamBody(*moved), "here");
}

// A large body read through with the memory held flat: the transport's read buffer, not
// the body, bounds what waits.
TEST_P(ResponseStream, ALargeBodyIsReadInBoundedMemory) {
    constexpr qint64 size = 1024LL * 1024 * 1024;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));  // sparse: made at once, read as zeros
    }
    std::unique_ptr<devservice::DevService> service = kxtest::startService(false);
    service->route("GET", QStringLiteral("/large"), [path](const devservice::DevRequest&) {
        devservice::DevReply reply = devservice::DevReply::raw(200, "application/octet-stream", QByteArray());
        reply.file = devservice::DevFileBody{path, 0, size};
        return reply;
    });
    http::HttpClient client = streamTestClient();
    std::unique_ptr<http::ResponseStream> stream = openStreamTo(client, service->origin() + QStringLiteral("/large"), readHere());
    const qint64 before = kxtest::residentBytes();
    // A reader that pauses: the server must be held back, not the body piled up here.
    kxtest::runFor(1500);
    qint64 peak = kxtest::residentBytes();
    qint64 total = 0;
    qint64 chunks = 0;
    while (std::optional<QByteArray> chunk = await(stream->next(), 60000)) {
        total += chunk->size();
        if (++chunks % 32 == 0)
            peak = std::max(peak, kxtest::residentBytes());
    }
    EXPECT_EQ(total, size);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks back (256 MiB by default) to catch late uses, so
    // resident memory says nothing about what the stream keeps.
    return;
#endif
    EXPECT_LT(peak - before, 64LL * 1024 * 1024) << "resident memory grew by " << (peak - before) << " bytes";
}

namespace {

// Qt's warnings while a case runs, for the warning of a reply whose error is set twice.
QStringList g_streamTestWarnings;
QtMessageHandler g_streamTestPreviousHandler = nullptr;

void captureStreamTestMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg)
        g_streamTestWarnings.append(text);
    if (g_streamTestPreviousHandler)
        g_streamTestPreviousHandler(type, context, text);
}

}  // namespace

TEST_P(ResponseStream, AnErrorStatusDiscardedAtItsHeadEndsItsReplyWithOneError) {
    // The body and the error of the status are on their way when the caller, seeing the
    // head, drops the rest: the reply must not end with a second error of its own.
    HttpFaultServer server;
    http::HttpClient client = streamTestClient();
    g_streamTestWarnings.clear();
    g_streamTestPreviousHandler = qInstallMessageHandler(captureStreamTestMessage);
    for (const int status : {403, 410, 500, 404}) {
        for (int round = 0; round < 5; ++round) {
            server.script({FaultAnswer::plain(status, "nope")});
            std::unique_ptr<http::ResponseStream> stream = openStreamTo(client, server.url(), readHere());
            EXPECT_EQ(stream->head().statusCode, status);
            stream->discard();
            EXPECT_EQ(await(stream->next()), std::nullopt) << status;
            stream.reset();
            // The reply's own events, queued already, arrive meanwhile.
            QElapsedTimer settle;
            settle.start();
            kxtest::runUntil([&] { return settle.elapsed() > 20; });
        }
    }
    qInstallMessageHandler(g_streamTestPreviousHandler);
    const QStringList twice = g_streamTestWarnings.filter(QStringLiteral("must only be called once"));
    EXPECT_TRUE(twice.isEmpty()) << twice.join(QLatin1Char('\n')).toStdString();
}
