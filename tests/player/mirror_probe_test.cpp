// The mirror start probe: the rules that judge samples, the HLS playlist rule, and the
// live probe against the stand-in service and its twin over TLS, with paced, stalled,
// redirecting and odd answers.
#include "core/player/http_mirror_sampler.h"
#include "core/player/mirror_probe.h"
#include "core/player/mirror_probe_rules.h"
#include "core/player/play_grant.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "platform/http/network_transport.h"
#include "qt_printers.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace kx;

namespace {

PlayMirror probeMirror(const char* id) {
    return {QString::fromUtf8(id), QString::fromUtf8(id), QStringLiteral("https://%1.example/cdn").arg(id)};
}

// Gives a missing mirror the same "(none)" text that the tables expect.
QString probeIdOrNone(const std::optional<PlayMirror>& mirror) {
    return mirror ? mirror->id : QStringLiteral("(none)");
}

// A sample of one second with the given speed in bytes a second.
MirrorProbeSample probeSampleAt(qint64 bytesPerSec) {
    // With 1000 ms elapsed the byte count equals the speed. Values under 65536 would count as 0,
    // since that is the smallest sample that is judged.
    return {bytesPerSec, 1000, true};
}

}  // namespace

TEST(MirrorProbeRules, SampleSpeedAndText) {
    // 60000 bytes in 100 ms would be 600000 B/s, but a sample under 64 KiB is too small to judge
    // and gives 0. The next line shows that exactly 65536 bytes is enough.
    EXPECT_EQ(MirrorProbeSample({60000, 100, true}).bytesPerSec(), 0);
    EXPECT_EQ(MirrorProbeSample({65536, 1000, true}).bytesPerSec(), 65536);
    EXPECT_EQ(MirrorProbeSample({100000, 0, false}).bytesPerSec(), 100000000);  // elapsed taken as 1 ms
    // The third field adds "xong" to the text; a zero sample lacks it.
    EXPECT_EQ(MirrorProbeSample({524288, 180, true}).toString(), QStringLiteral("MirrorProbeSample(524288 B, 180 ms, xong)"));
    EXPECT_EQ(MirrorProbeSample::zero().toString(), QStringLiteral("MirrorProbeSample(0 B, 0 ms)"));
}

TEST(MirrorProbeRules, PickFastestMirror) {
    const PlayMirror a = probeMirror("a");
    const PlayMirror b = probeMirror("b");
    const PlayMirror c = probeMirror("c");
    using Samples = QHash<QString, MirrorProbeSample>;
    // The first mirror keeps its place unless another is at least 1.2 times as fast: 1190000
    // against 1000000 is 1.19 and loses, 1200000 wins. If a needed speed is given and the first
    // mirror reaches it, even a mirror three times faster is passed over (1000000 meets 900000 but
    // not 1100000). A missing or too small sample counts as 0, so 70000 B/s beats it. When no
    // mirror has a speed above 0, nothing is picked.
    const struct {
        const char* name;
        QList<PlayMirror> mirrors;
        Samples samples;
        // Needed speed in bytes a second; empty means that it is not known and the mirrors are
        // just compared.
        std::optional<double> needed;
        const char* picked;
    } cases[] = {
        {"A keeps its place against 1.19 times", {a, b}, {{"a", probeSampleAt(1000000)}, {"b", probeSampleAt(1190000)}}, {}, "a"},
        {"1.2 times wins", {a, b}, {{"a", probeSampleAt(1000000)}, {"b", probeSampleAt(1200000)}}, {}, "b"},
        {"A meets the needed speed", {a, b}, {{"a", probeSampleAt(1000000)}, {"b", probeSampleAt(3000000)}}, 900000.0, "a"},
        {"A misses the needed speed", {a, b}, {{"a", probeSampleAt(1000000)}, {"b", probeSampleAt(3000000)}}, 1100000.0, "b"},
        {"A without a sample", {a, b}, {{"b", probeSampleAt(70000)}}, {}, "b"},
        {"A below 64 KiB counts 0", {a, b}, {{"a", {60000, 10, true}}, {"b", probeSampleAt(70000)}}, {}, "b"},
        {"equal speeds: the earlier", {a, b, c}, {{"a", probeSampleAt(100000)}, {"b", probeSampleAt(500000)}, {"c", probeSampleAt(500000)}}, {}, "b"},
        {"nothing measurable", {a, b}, {{"a", {60000, 10, true}}}, {}, "(none)"},
        {"no mirrors", {}, {}, {}, "(none)"},
    };
    // The loop's `c` hides the mirror `c` declared above.
    for (const auto& c : cases)
        EXPECT_EQ(probeIdOrNone(pickFastestMirror(c.mirrors, c.samples, c.needed)), QString::fromUtf8(c.picked)) << c.name;
}

TEST(MirrorProbeRules, FirstHlsUriAndShouldProbe) {
    // The URI must follow its tag: "stray.m3u8" comes before the stream tag and is skipped, as is
    // the blank line after it. Spaces and CRLF endings are trimmed away. The flag is true for a
    // variant of a master playlist and false for a segment. A tag with no URI after it gives
    // nothing.
    const struct {
        const char* text;
        std::optional<HlsFirstUri> expected;
    } cases[] = {
        {"#EXTM3U\n#EXTINF:4,\n  seg0.ts  \nseg1.ts\n", HlsFirstUri{false, QStringLiteral("seg0.ts")}},
        {"#EXTM3U\r\nstray.m3u8\r\n#EXT-X-STREAM-INF:BANDWIDTH=1\r\n\r\nlow/index.m3u8\r\n", HlsFirstUri{true, QStringLiteral("low/index.m3u8")}},
        {"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n", std::nullopt},
        {"#EXTM3U\n#EXT-X-ENDLIST\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstHlsUri(QString::fromUtf8(c.text)), c.expected) << c.text;

    PlayGrant grant;
    grant.mirrors = {probeMirror("a"), probeMirror("b")};
    // The address may lie on either mirror, here the second, for a probe to make sense.
    grant.url = QStringLiteral("https://b.example/cdn/media/x.mkv");
    EXPECT_TRUE(shouldProbeMirrors(grant));
    // Same path but a host that belongs to no mirror, so it could not be moved between them.
    grant.url = QStringLiteral("https://elsewhere.example/cdn/media/x.mkv");
    EXPECT_FALSE(shouldProbeMirrors(grant));
    grant.url = QStringLiteral("https://a.example/cdn/x.mkv");
    // With one mirror there is nothing to choose, even though the address lies on it.
    grant.mirrors = {probeMirror("a")};
    EXPECT_FALSE(shouldProbeMirrors(grant));
}

namespace {

// The stand-in service and its twin over TLS, serving the same made-up media under one
// signing key.
class MirrorProbeLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_media.isValid());
        writeMedia();
        // Both servers use the test keys, whose CA is the one the sampler trusts.
        const devservice::DevServiceOptions options{.keysDir = kxtest::testTls().keysDir};
        service = std::make_unique<devservice::DevService>(options);
        twin = std::make_unique<devservice::DevService>(options);
        // Port 0 lets the system choose a free port, so parallel runs do not clash; a return of 0
        // means that listening failed.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        ASSERT_NE(twin->listen(0), 0) << twin->errorString().toStdString();
        media = std::make_unique<devservice::DevMedia>(*service, m_media.path());
        // The twin gets the first service's signing key, so an address signed by one is accepted
        // by the other. Without it each twin sample would fail on the signature.
        twinMedia = std::make_unique<devservice::DevMedia>(*twin, m_media.path(), media->signingKey());
        // The twin's origin includes the port it was given, so it can be passed on only after
        // listen.
        media->setTwinOrigin(twin->origin());
        mirrors = PlayMirror::listFromJson(media->mirrors());
        // The tests look up samples by the ids "main" and "twin" and rely on "main" being first,
        // the place that the pick favours.
        ASSERT_EQ(mirrors.size(), 2);
    }

    // The factory creates a new transport each time it is called, trusting the test CA alone, so
    // the TLS connections to the local servers can succeed.
    static HttpMirrorSampler sampler() {
        return HttpMirrorSampler(HttpMirrorSampler::defaultSampleBytes, [] {
            return std::make_shared<http::NetworkTransport>(http::TlsTrust::only(kxtest::testTls().ca));
        });
    }

    // Swaps the file name in a signed address, so the odd playlists can be reached the same way as
    // the normal master.
    QString hls(const QString& file = QStringLiteral("master.m3u8")) const {
        QString url = devservice::DevMedia::onMirror(media->hlsUrl(QStringLiteral("s1")));
        return url.replace(QStringLiteral("master.m3u8"), file);
    }
    QString mkv() const { return devservice::DevMedia::onMirror(media->mkvUrl(QStringLiteral("s1"))); }

    // Blocks until the probe ends. The User-Agent passed here is later looked for in the server's
    // log, to show that playback headers reach the mirrors.
    QHash<QString, MirrorProbeSample> probe(const QString& url, SourceKind kind) {
        return kxtest::await(probeMirrors(mirrors, url, kind, {{QStringLiteral("User-Agent"), QStringLiteral("KORVANTA/test")}},
                                          sampler()));
    }

    // A bitrate of 0 leaves the needed speed unknown, so the fastest-mirror rule alone decides.
    PlayGrant grantFor(const QString& url, SourceKind kind, double bitrateKbps = 0) const {
        PlayGrant grant;
        grant.source.id = QStringLiteral("s1");
        grant.source.kind = kind;
        grant.source.bitrateAvgKbps = bitrateKbps;
        grant.url = url;
        grant.mirrors = mirrors;
        return grant;
    }

    // The services are declared before the media objects built on them, so they are destroyed
    // after them.
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevService> twin;
    std::unique_ptr<devservice::DevMedia> media;
    std::unique_ptr<devservice::DevMedia> twinMedia;
    QList<PlayMirror> mirrors;

private:
    void writeMedia() {
        QDir(m_media.path()).mkpath(QStringLiteral("hls"));
        // The ASSERT leaves just this lambda, so a file that cannot be opened is reported while
        // the remaining ones are still written.
        const auto write = [this](const QString& name, const QByteArray& body) {
            QFile file(m_media.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(body);
        };
        // 1 MiB is twice the 524288-byte sample, so a full sample fits well inside the file.
        // Random bytes also do not shrink under compression.
        QByteArray noise(1 << 20, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run. The range is filled as 32-bit words,
        // hence the size divided by 4.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        write(QStringLiteral("two-audio.mkv"), noise);
        write(QStringLiteral("hls/seg0.ts"), noise);
        // The normal chain has three steps: this master names media.m3u8, which names seg0.ts, and
        // the segment is what gets measured.
        write(QStringLiteral("hls/master.m3u8"), "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nmedia.m3u8\n");
        write(QStringLiteral("hls/media.m3u8"), "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nseg0.ts\n#EXT-X-ENDLIST\n");
        // A master that points to another master, where the probe expects a media playlist.
        write(QStringLiteral("hls/nested.m3u8"), "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nmaster.m3u8\n");
        // Same beginning as the normal master, with 600 KiB of comment text behind it, so size is
        // the one thing that makes it fail.
        write(QStringLiteral("hls/big.m3u8"),
              "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nmedia.m3u8\n" + QByteArray(600 * 1024, '#') + '\n');
    }

    QTemporaryDir m_media;
};

}  // namespace

TEST_F(MirrorProbeLiveTest, PicksTheClearlyFasterMirror) {
    for (const SourceKind kind : {SourceKind::hls, SourceKind::mkv}) {
        const QString url = kind == SourceKind::hls ? hls() : mkv();
        // Three times the speed is far beyond the 1.2 that is needed, which leaves room for timing
        // noise.
        media->setFault({.bytesPerSec = 400000});
        twinMedia->setFault({.bytesPerSec = 1200000});
        QHash<QString, MirrorProbeSample> samples = probe(url, kind);
        EXPECT_EQ(probeIdOrNone(pickFastestMirror(mirrors, samples, std::nullopt)), QStringLiteral("twin"))
            << samples.value(QStringLiteral("main")).toString().toStdString() << " "
            << samples.value(QStringLiteral("twin")).toString().toStdString();

        // The speeds are swapped, to show that the result follows the measurement and not a fixed
        // preference for the twin.
        media->setFault({.bytesPerSec = 1200000});
        twinMedia->setFault({.bytesPerSec = 400000});
        samples = probe(url, kind);
        EXPECT_EQ(probeIdOrNone(pickFastestMirror(mirrors, samples, std::nullopt)), QStringLiteral("main"))
            << samples.value(QStringLiteral("main")).toString().toStdString() << " "
            << samples.value(QStringLiteral("twin")).toString().toStdString();
    }
    // Only the sample's bytes are asked for, uncompressed.
    const QList<devservice::DevRequest> asked = twin->requestsTo(QStringLiteral("/cdn/media/mkv/s1.mkv"));
    // Stops here if nothing was logged, because last() on an empty list is not allowed.
    ASSERT_FALSE(asked.isEmpty());
    // Both ends of an HTTP range are included, so 0-524287 is 524288 bytes.
    EXPECT_EQ(asked.last().header("range"), QByteArray("bytes=0-524287"));
    EXPECT_EQ(asked.last().header("accept-encoding"), QByteArray("identity"));
    EXPECT_EQ(asked.last().header("user-agent"), QByteArray("KORVANTA/test"));
}

TEST_F(MirrorProbeLiveTest, StartProbeKeepsTheFirstMirrorThatMeetsTheNeededSpeed) {
    media->setFault({.bytesPerSec = 400000});
    twinMedia->setFault({.bytesPerSec = 1200000});
    QStringList remembered;
    int asked = 0;
    const MirrorStartProbe startProbe(
        sampler(),
        [&asked](qint64 maxAgeMs) -> QCoro::Task<std::optional<QString>> {
            // The probe asks for a mirror that worked within the last 10 minutes.
            EXPECT_EQ(maxAgeMs, 600000);
            ++asked;
            co_return QStringLiteral("gone");  // not among the grant's mirrors: measured anyway
        },
        [&remembered](QString id) -> QCoro::Task<> {
            remembered.append(id);
            co_return;
        },
        {});
    // Twice 1200 kbit/s is 300000 B/s, which the first mirror reaches.
    EXPECT_EQ(probeIdOrNone(kxtest::await(startProbe.pick(grantFor(mkv(), SourceKind::mkv, 1200)))), QStringLiteral("main"));
    // The same speeds without a bitrate: there is no needed speed to meet, so the twin wins by
    // being three times faster.
    EXPECT_EQ(probeIdOrNone(kxtest::await(startProbe.pick(grantFor(mkv(), SourceKind::mkv)))), QStringLiteral("twin"));
    // The earlier choice is looked up once for each pick.
    EXPECT_EQ(asked, 2);
    // Waits for both writes rather than assuming that they are finished when pick returns.
    EXPECT_TRUE(kxtest::runUntil([&] { return remembered.size() == 2; }));
    EXPECT_EQ(remembered, (QStringList{QStringLiteral("main"), QStringLiteral("twin")}));

    // A mirror that worked here lately is taken without measuring.
    service->clearLog();
    // The picks above did send requests, so both logs are emptied before checking that none
    // follow.
    twin->clearLog();
    const MirrorStartProbe recalled(
        sampler(), [](qint64) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("twin"); },
        [](QString) -> QCoro::Task<> {
            // The co_return below is not reached, but it makes the lambda a coroutine, so the
            // error arrives through the task. A store that fails this way must not spoil the pick.
            throw std::runtime_error("store down");
            co_return;
        },
        {});
    // Unlike "gone", "twin" is one of the grant's mirrors, so it can be taken at once; the empty
    // logs below confirm it.
    EXPECT_EQ(probeIdOrNone(kxtest::await(recalled.pick(grantFor(mkv(), SourceKind::mkv)))), QStringLiteral("twin"));
    EXPECT_TRUE(service->requestLog().isEmpty());
    EXPECT_TRUE(twin->requestLog().isEmpty());
}

TEST_F(MirrorProbeLiveTest, StalledMirrorDoesNotHoldThePickBack) {
    // The first mirror, the one the rule favours, sends no usable data, so waiting for it would
    // delay the start of playback.
    media->setFault({.stall = true});
    for (const SourceKind kind : {SourceKind::hls, SourceKind::mkv}) {
        QElapsedTimer clock;
        clock.start();
        const QHash<QString, MirrorProbeSample> samples = probe(kind == SourceKind::hls ? hls() : mkv(), kind);
        // The whole test has about 3 seconds; the extra 100 ms allows for scheduling delay.
        EXPECT_LT(clock.elapsed(), 3100);
        EXPECT_EQ(samples.value(QStringLiteral("main")), MirrorProbeSample::zero());
        EXPECT_EQ(probeIdOrNone(pickFastestMirror(mirrors, samples, std::nullopt)), QStringLiteral("twin"));
    }
    // Both stalled: the budget ends the test, and nothing is measurable.
    twinMedia->setFault({.stall = true});
    QElapsedTimer clock;
    clock.start();
    const QHash<QString, MirrorProbeSample> samples = probe(mkv(), SourceKind::mkv);
    EXPECT_LT(clock.elapsed(), 3100);
    // The lower bound shows that the probe used its budget waiting instead of giving up early with
    // an error.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(pickFastestMirror(mirrors, samples, std::nullopt), std::nullopt);
}

TEST_F(MirrorProbeLiveTest, RedirectsAreNotFollowed) {
    // The target is on the twin, which logs its requests, so a followed redirect would be seen
    // there.
    media->setFault({.redirectTo = twin->origin() + QStringLiteral("/never-asked")});
    for (const SourceKind kind : {SourceKind::hls, SourceKind::mkv}) {
        const QHash<QString, MirrorProbeSample> samples = probe(kind == SourceKind::hls ? hls() : mkv(), kind);
        EXPECT_EQ(samples.value(QStringLiteral("main")), MirrorProbeSample::zero());
        // The other mirror is still measured; one bad answer does not end the whole probe.
        EXPECT_GT(samples.value(QStringLiteral("twin")).bytesPerSec(), 0);
    }
    EXPECT_TRUE(twin->requestsTo(QStringLiteral("/never-asked")).isEmpty());

    // This replaces the redirect fault. An answer of this kind must count as zero too, not as a
    // fast sample.
    media->setFault({.full = true});
    EXPECT_EQ(probe(mkv(), SourceKind::mkv).value(QStringLiteral("main")), MirrorProbeSample::zero());
}

TEST_F(MirrorProbeLiveTest, OddPlaylistsGiveZeroSamples) {
    // From nested.m3u8 the probe goes to master.m3u8, finds a master again and stops short of a
    // segment. big.m3u8 is refused for its length, although its first address would be valid.
    for (const QString& file : {QStringLiteral("nested.m3u8"), QStringLiteral("big.m3u8")}) {
        const QHash<QString, MirrorProbeSample> samples = probe(hls(file), SourceKind::hls);
        EXPECT_EQ(samples.value(QStringLiteral("main")), MirrorProbeSample::zero()) << file.toStdString();
        // Both mirrors serve the same files, so both give zero; an odd playlist favours neither.
        EXPECT_EQ(samples.value(QStringLiteral("twin")), MirrorProbeSample::zero()) << file.toStdString();
    }
    // The nested master is read, the master it names too, and nothing after it.
    EXPECT_EQ(service->requestsTo(QStringLiteral("/cdn/media/hls/s1/media.m3u8")).size(), 0);
}

TEST_F(MirrorProbeLiveTest, NothingIsAskedOffTheMirrors) {
    // The callbacks are left empty, so the pick has to manage without a stored choice.
    const MirrorStartProbe startProbe(sampler(), {}, {}, {});
    const QString offMirror = media->mkvUrl(QStringLiteral("s1"));  // "/media/…", on no mirror
    // With the address on no mirror there is nothing to compare, and the caller gets no choice.
    EXPECT_EQ(kxtest::await(startProbe.pick(grantFor(offMirror, SourceKind::mkv))), std::nullopt);

    // An address that is not an allowed playback address is never fetched.
    const QHash<QString, MirrorProbeSample> samples =
        kxtest::await(probeMirrors(mirrors, QStringLiteral("http://127.0.0.1/cdn/x.mkv"), SourceKind::mkv, {}, sampler()));
    // The refused address ends as a zero sample, not as an error to the caller.
    EXPECT_EQ(samples.value(QStringLiteral("main")), MirrorProbeSample::zero());
    // Covers both parts of this test, since the logs have not been cleared since setup.
    EXPECT_TRUE(service->requestLog().isEmpty());
    EXPECT_TRUE(twin->requestLog().isEmpty());
}
