// The loopback relay a local remux reads through, against the stand-in service's HLS
// files: playlists that lead only back to it, media fetched when asked for and passed
// on whole or from an offset, and every fetch that fails held as the run's failure.
#include "core/device/device_identity.h"
#include "core/external_player/hls_relay.h"
#include "core/external_player/hls_remux_args.h"
#include "core/offline/offline_download_client.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"

#include "external_media_service.h"
#include "test_media.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

using namespace kx;

namespace {

// What a request brought back. The status stays 0 when no HTTP answer arrived, because a missing
// attribute converts to 0, so a status comparison then fails in the calling test.
struct RelayTestAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
};

// Sends one request and waits for it to finish, then copies out what the tests compare. Each call
// has its own network manager, so no connection or cache carries over from one request to the
// next.
RelayTestAnswer relayTestGet(const QString& url, const QByteArray& range = {}, const QByteArray& method = "GET") {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    // Qt 6 follows redirects by default. With manual handling, a relay that merely redirected to
    // the remote server would show its own 3xx status instead of passing as a relay that served
    // the bytes.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    // A custom request carries any verb through the same path, which lets the DELETE check share
    // this helper with the reads.
    QNetworkReply* reply = network.sendCustomRequest(request, method);
    kxtest::runUntil([reply] { return reply->isFinished(); }, 60000);
    RelayTestAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                           reply->rawHeader("Content-Range")};
    reply->deleteLater();
    return answer;
}

// An unreadable file gives an empty array, the same as an empty file, so a caller has to check the
// size before using the bytes as an expectation.
QByteArray relayTestFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::shared_ptr<http::HttpClient> relayTestClient() {
    const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("macOS"),
                                QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
    return makeOfflineDownloadClient(device, kxtest::testTransport());
}

// The relay is declared after the service, so it is destroyed first and never outlives the server
// it fetches from. The media pointer is borrowed from the service and must not be deleted.
class HlsRelayTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here also keeps the test body from running, so the tests may
    // use the relay and the media pointer without checking them.
    void SetUp() override {
        mediaDir = kxtest::testMediaDir();
        if (mediaDir.isEmpty() || !QFile::exists(mediaDir + QStringLiteral("/hls/ext-720.m3u8")))
            GTEST_SKIP() << kxtest::noTestMedia;
        ASSERT_TRUE(stand.start(mediaDir)) << stand.service->errorString().toStdString();
        media = stand.media.get();
        relay = HlsRelay::start(relayTestClient());
        ASSERT_TRUE(relay);
        // Counts the calls of the failure callback, apart from the failure the relay holds. The
        // tests need both: one tells that something failed, the other how often it was announced.
        relay->setOnFailure([this] { ++failures; });
    }

    QString mediaDir;
    kxtest::ExternalMediaService stand;
    devservice::DevMedia* media = nullptr;
    std::unique_ptr<HlsRelay> relay;
    int failures = 0;
};

}  // namespace

TEST_F(HlsRelayTest, APlaylistLeadsOnlyBackHereAndItsSegmentsAreFetchedWhenAsked) {
    const QString playlist = relay->playlistAddress(media->hlsFileUrl(QStringLiteral("ext"), QStringLiteral("ext-720.m3u8")));
    const QUrl address(playlist);
    ASSERT_EQ(address.scheme(), QStringLiteral("http"));
    ASSERT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    // The path has the form /token/name. Splitting at slashes gives an empty part 0 before the
    // leading slash, so the token is part 1.
    const QString token = address.path().section(QLatin1Char('/'), 1, 1);
    EXPECT_EQ(token.size(), 32);
    // Making an address only registers it. A fetch begins when somebody asks for that address.
    EXPECT_EQ(relay->fetchesStarted(), 0);

    const RelayTestAnswer served = relayTestGet(playlist);
    ASSERT_EQ(served.status, 200);
    QStringList segments;
    // In a playlist, a line that is neither blank nor starts with # is an address, so this
    // collects the segments without the code under test.
    for (const QByteArray& line : served.body.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            segments.append(QString::fromUtf8(line));
    }
    ASSERT_GE(segments.size(), 10);
    const QString here = QStringLiteral("http://127.0.0.1:%1/%2/").arg(address.port()).arg(token);
    for (const QString& segment : segments)
        EXPECT_TRUE(segment.startsWith(here) && segment.endsWith(QStringLiteral(".ts"))) << segment.toStdString();
    // Serving the playlist fetched nothing ahead.
    EXPECT_EQ(relay->fetchesStarted(), 1);

    // The expected bytes come straight from disk, so the relay's answers are compared with the
    // source and not with another fetch.
    const QByteArray first = relayTestFile(mediaDir + QStringLiteral("/hls/ext-720-000.ts"));
    ASSERT_GT(first.size(), 1000);
    struct Case {
        const char* name;
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    };
    // A range that starts at 0 is answered as the whole file, with 200 and no Content-Range. For
    // an offset the relay has to skip the bytes itself: with a file of 5000 bytes, "bytes=1000-"
    // must give 206, the last 4000 bytes and "bytes 1000-4999/5000".
    const Case cases[] = {
        {"whole", {}, 200, first, {}},
        {"from the start", "bytes=0-", 200, first, {}},
        {"from an offset, which the server does not know", "bytes=1000-", 206, first.mid(1000),
         "bytes 1000-" + QByteArray::number(first.size() - 1) + '/' + QByteArray::number(first.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RelayTestAnswer answer = relayTestGet(segments.first(), c.range);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.contentRange, c.contentRange);
    }
    // One fetch for the playlist and one for each of the three reads makes 4. The reads were of
    // the same segment, so this also shows that the relay fetches it again each time and keeps no
    // copy.
    EXPECT_EQ(relay->fetchesStarted(), 4);

    // Only the served paths under the token, and only reading, are answered.
    QString wrongToken = segments.first();
    wrongToken.replace(token, QString(32, QLatin1Char('0')));
    EXPECT_EQ(relayTestGet(wrongToken).status, 404);
    EXPECT_EQ(relayTestGet(here + QStringLiteral("999.ts")).status, 404);
    EXPECT_EQ(relayTestGet(segments.first(), {}, "DELETE").status, 405);
    // The three refusals above started no fetch and do not count as a failure of the run: a stray
    // local request must not spoil a remux that is otherwise going well.
    EXPECT_EQ(relay->fetchesStarted(), 4);
    EXPECT_FALSE(relay->failure());
    EXPECT_EQ(failures, 0);
}

// The addresses ffmpeg is started with show in the process list: each is answered once,
// and what it serves leads on under another token, so a second reader of the list gets
// nothing from them.
TEST_F(HlsRelayTest, TheAddressesAProgramIsStartedWithAreAnsweredOnce) {
    const QString remote = media->hlsFileUrl(QStringLiteral("ext"), QStringLiteral("ext-720.m3u8"));
    // Audio, subtitle and variant all point at the same remote address on purpose. Three different
    // tokens can then only come from one token for each input, not one for each remote address.
    const QList<HlsAudio> audios{HlsAudio{remote, QStringLiteral("Tiếng Việt"), QStringLiteral("vi"), true}};
    HlsVariant variant;
    variant.uri = remote;
    const QStringList args = buildRelayedRemuxArgs(*relay, audios, QStringLiteral("/tmp/out.mkv"), remote, variant);
    QStringList inputs;
    // Stops one short of the end, since the value is read from the place after the flag.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("-i"))
            inputs.append(args[i + 1]);
    }
    ASSERT_EQ(inputs.size(), 3);
    QSet<QString> tokens;
    for (const QString& input : inputs)
        tokens.insert(QUrl(input).path().section(QLatin1Char('/'), 1, 1));
    EXPECT_EQ(tokens.size(), 3) << "a token of its own for each input";

    const RelayTestAnswer served = relayTestGet(inputs[0]);
    ASSERT_EQ(served.status, 200);
    QString segment;
    for (const QByteArray& line : served.body.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#')) {
            segment = QString::fromUtf8(line);
            break;
        }
    }
    ASSERT_FALSE(segment.isEmpty());
    // The segment's token is in none of the started addresses, so somebody who sees the arguments
    // cannot derive a segment address from them.
    EXPECT_FALSE(tokens.contains(QUrl(segment).path().section(QLatin1Char('/'), 1, 1)));
    EXPECT_EQ(relayTestGet(segment).status, 200);

    // The first input was used up by the read above. The second still answers, because using one
    // address does not use up the others.
    EXPECT_EQ(relayTestGet(inputs[0]).status, 404) << "a second read of the first input";
    EXPECT_EQ(relayTestGet(inputs[1]).status, 200);
    EXPECT_EQ(relayTestGet(inputs[1]).status, 404) << "a second read of the audio input";
    // A repeated read gets a 404 but is not held as the run's failure.
    EXPECT_FALSE(relay->failure());
}

TEST_F(HlsRelayTest, WhatCannotBeFetchedIsTheRunsFailure) {
    // A second host whose certificate comes from a CA outside the trust.
    devservice::DevService stranger(devservice::DevServiceOptions{.keysDir = kxtest::strangerTls().keysDir});
    // Links are signed with the key of the trusted service, so the certificate is the one thing
    // that sets this host apart.
    devservice::DevMedia strangerMedia(stranger, mediaDir, media->signingKey());
    ASSERT_NE(stranger.listen(0), 0);

    struct Case {
        const char* name;
        QString url;
        std::optional<http::HttpFailureKind> kind;  // none: refused without a fetch
        // The status of the HTTP response attached to the failure, 0 where there was none, as when
        // the TLS handshake fails.
        int status;
    };
    const Case cases[] = {
        {"a server outside the trust",
         strangerMedia.hlsFileUrl(QStringLiteral("ext"), QStringLiteral("ext-720-000.ts")),
         http::HttpFailureKind::badCertificate, 0},
        {"an expired link", media->hlsFileUrl(QStringLiteral("ext"), QStringLiteral("ext-720-000.ts"), -60),
         http::HttpFailureKind::badResponse, 403},
        {"a local file", QStringLiteral("file://") + mediaDir + QStringLiteral("/hls/ext-720-000.ts"), std::nullopt, 0},
        {"plain http to another host", QStringLiteral("http://192.0.2.1/a.ts"), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A relay keeps its failure, so each case needs a new one, with the count set back and the
        // callback attached again.
        relay = HlsRelay::start(relayTestClient());
        ASSERT_TRUE(relay);
        failures = 0;
        relay->setOnFailure([this] { ++failures; });
        const QString address = relay->fileAddress(c.url);
        EXPECT_EQ(relayTestGet(address).status, 502);
        EXPECT_EQ(relayTestGet(address).status, 502);
        // Two requests failed but the callback ran once. Where fetching is allowed the second
        // request does fetch again, hence 2 fetches against 1 announcement.
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(relay->fetchesStarted(), c.kind ? 2 : 0);
        ASSERT_TRUE(relay->failure());
        // The failure is held as an exception pointer, so it has to be thrown again before its
        // type and details can be read.
        try {
            std::rethrow_exception(relay->failure());
        } catch (const http::HttpFailure& failure) {
            // Fatal, because the next line reads the optional. An HTTP failure in a case that
            // expects no fetch ends the test here.
            ASSERT_TRUE(c.kind.has_value());
            EXPECT_EQ(failure.kind(), *c.kind);
            EXPECT_EQ(failure.response() ? failure.response()->statusCode : 0, c.status);
        } catch (...) {
            // Any other exception type is right only for addresses refused without a fetch.
            EXPECT_FALSE(c.kind.has_value());
        }
    }
}
