// Running ffmpeg for a local remux: stand-in programs for exit codes, error lines,
// cancellation and streams held open; the real ffmpeg, reading through the relay,
// against the stand-in service's external HLS set.
#include "core/device/device_identity.h"
#include "core/external_player/external_link_service.h"
#include "core/external_player/hls_master.h"
#include "core/external_player/hls_relay.h"
#include "core/external_player/hls_remux_args.h"
#include "core/external_player/hls_remuxer.h"
#include "core/external_player/program_search.h"
#include "core/network/api_client.h"
#include "core/offline/offline_download_client.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "devservice/catalog_routes.h"
#include "devservice/media_routes.h"
#include "devservice/play_routes.h"
#include "devservice/sample_data.h"

#include "../network/network_fixture.h"
#include "external_media_service.h"
#include "test_media.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <csignal>

using namespace kx;
using kxtest::await;

namespace {

// Writes a shell script that stands in for ffmpeg and returns its path, or an empty path if it
// cannot be written. Scripts in one directory need different names, or a later one replaces an
// earlier one.
QString remuxTestScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    // The file must be closed before it is run: buffered text would otherwise be missing, and
    // Linux refuses to execute a file that is still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser | QFile::ReadOwner);
    return path;
}

RemuxResult remuxTestRun(HlsRemuxer& remuxer, const QString& program, QList<double>* progress = nullptr) {
    return await(remuxer.run(program, {QStringLiteral("-i"), QStringLiteral("x")},
                             [progress](double seconds) {
                                 if (progress)
                                     progress->append(seconds);
                             }),
                 120000);
}

// Looks the process up in /proc, so it works on Linux alone. A process that has ended but has not
// been waited for still has its entry there, so false means gone and reaped. An id of 0 or less,
// as from an unreadable pid file, counts as not alive.
bool remuxTestProcessAlive(qint64 pid) {
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

}  // namespace

TEST(HlsRemuxerStubTest, ExitCodesErrorLinesAndProgress) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray body;
        bool ok;
        std::optional<QString> error;
        QList<double> progress;
    };
    // With no error text the exit code makes the message. Of ten lines the last eight stay, 3 to
    // 10, and the blank one after them takes no place. Byte 377 (octal) cannot occur in UTF-8;
    // reading ends there, so the line after it is lost, while the spaces around the first line are
    // kept. For progress, 1500000 µs gives 1.5, the clock form with its \r gives 2.25, N/A gives
    // nothing, and the last line counts without a newline. Error output with exit code 0 is no
    // error.
    const Case cases[] = {
        {"silent exit 1", "exit 1\n", false, QStringLiteral("ffmpeg thoát mã 1"), {}},
        {"ten error lines keep the last eight",
         "for i in 1 2 3 4 5 6 7 8 9 10; do echo \"lỗi $i\" >&2; done\necho '   ' >&2\nexit 3\n", false,
         QStringLiteral("lỗi 3\nlỗi 4\nlỗi 5\nlỗi 6\nlỗi 7\nlỗi 8\nlỗi 9\nlỗi 10"), {}},
        {"invalid UTF-8 ends the error stream", "printf ' đầu \\n\\377\\nsau\\n' >&2\nexit 2\n", false,
         QStringLiteral(" đầu "), {}},
        {"progress lines and success",
         "printf 'frame=1\\nout_time_us=1500000\\nout_time=00:00:02.250000\\r\\nprogress=continue\\n"
         "out_time_ms=N/A\\nout_time_us=3000000'\necho 'cảnh báo' >&2\nexit 0\n",
         true, std::nullopt, {1.5, 2.25, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HlsRemuxer remuxer;
        QList<double> progress;
        // The script takes its name from the case, with spaces turned to dashes, so each case runs
        // a file of its own.
        const RemuxResult result =
            remuxTestRun(remuxer, remuxTestScript(dir, QString::fromUtf8(c.name).replace(' ', '-'), c.body), &progress);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(progress, c.progress);
    }
}

TEST(HlsRemuxerStubTest, AMissingProgramCannotBeRun) {
    HlsRemuxer remuxer;
    const RemuxResult result = remuxTestRun(remuxer, QStringLiteral("/nonexistent/korvanta/ffmpeg"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.error->startsWith(QStringLiteral("Không chạy được ffmpeg: "))) << result.error->toStdString();
    // The message must go on after the prefix: the reason why the program did not start belongs to
    // it.
    EXPECT_GT(result.error->size(), QStringLiteral("Không chạy được ffmpeg: ").size());
}

TEST(HlsRemuxerStubTest, ACancelledRunIsCancelledEvenWhenTheProgramExitsCleanly) {
    QTemporaryDir dir;
    // The trap makes the script leave with code 0 on SIGTERM, so the exit code alone would look
    // like success. It is set before the progress line, so once progress is seen the trap is in
    // place. The sleeps are short because a shell runs a trap only after the command in the
    // foreground has ended.
    const QString program = remuxTestScript(
        dir, QStringLiteral("ffmpeg"), "trap 'exit 0' TERM\necho out_time_us=1000000\nwhile :; do sleep 0.2; done\n");
    HlsRemuxer remuxer;
    bool started = false;
    std::optional<RemuxResult> result;
    // The lambda captures nothing because the closure is gone after this statement while the
    // coroutine goes on. Its parameters live in the coroutine's frame, and the references point to
    // locals of the test, which waits for the result before it ends.
    auto task = [](HlsRemuxer& remuxer, QString program, bool& started,
                   std::optional<RemuxResult>& result) -> QCoro::Task<> {
        QCoro::Task<RemuxResult> running = remuxer.run(program, {}, [&started](double) { started = true; });
        result = co_await std::move(running);
    }(remuxer, program, started, result);
    // Waiting for the first progress makes sure that the cancel meets a running program and not
    // one still being started.
    ASSERT_TRUE(kxtest::runUntil([&started] { return started; }, 30000));
    remuxer.cancel();
    ASSERT_TRUE(kxtest::runUntil([&result] { return result.has_value(); }, 30000));
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->cancelled);

    // The flag of an earlier cancel does not reach the next run.
    remuxer.cancel();
    const RemuxResult next = remuxTestRun(remuxer, remuxTestScript(dir, QStringLiteral("ok"), "exit 0\n"));
    EXPECT_TRUE(next.ok);
    EXPECT_FALSE(next.cancelled);
}

// The script leaves a sleep of 120 seconds behind that inherits its output and error pipes, so
// neither pipe reaches its end when the script exits. The run has to finish on the exit of the
// program, not on the end of the streams.
TEST(HlsRemuxerStubTest, AChildHoldingTheOutputDoesNotHoldTheRun) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    const QString program = remuxTestScript(
        dir, QStringLiteral("ffmpeg"),
        "sleep 120 &\necho $! > '" + pidFile.toUtf8() + "'\necho out_time_us=2000000\necho 'hỏng' >&2\nexit 1\n");
    HlsRemuxer remuxer;
    QList<double> progress;
    QElapsedTimer clock;
    clock.start();
    const RemuxResult result = remuxTestRun(remuxer, program, &progress);
    // Taken before the checks below, so it measures the run alone. The limit of 60 seconds is half
    // the child's sleep: a run that waited for the pipes to close would exceed it.
    const qint64 elapsedMs = clock.elapsed();
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const qint64 childPid = pid.readAll().trimmed().toLongLong();
    // The child still holds both pipes, yet the run has answered.
    EXPECT_TRUE(remuxTestProcessAlive(childPid));
    EXPECT_LT(elapsedMs, 60000);
    // What was written before the exit must still arrive, although the streams never ended.
    EXPECT_EQ(result.error, QStringLiteral("hỏng"));
    EXPECT_EQ(progress, QList<double>{2.0});
    // The guard matters: kill with 0 or a negative number signals a whole process group, which
    // could include the test itself. Without the kill the child would outlive the test by up to
    // two minutes.
    if (childPid > 0)
        ::kill(pid_t(childPid), SIGKILL);
}

namespace {

// The stand-in service with its catalogue and the media of this run.
class HlsRemuxRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        mediaDir = kxtest::testMediaDir();
        if (mediaDir.isEmpty() || !QFile::exists(mediaDir + QStringLiteral("/hls/ext-master.m3u8")))
            GTEST_SKIP() << kxtest::noTestMedia;
        // Both programs are needed: ffmpeg makes the file and ffprobe reads it back for the
        // checks. If either is not on the search path the test is skipped, not failed.
        const std::optional<QString> found = findProgramOnSearchPath(QStringLiteral("ffmpeg"), qEnvironmentVariable("PATH"));
        const std::optional<QString> probe = findProgramOnSearchPath(QStringLiteral("ffprobe"), qEnvironmentVariable("PATH"));
        if (!found || !probe)
            GTEST_SKIP() << "no ffmpeg";
        ffmpeg = *found;
        ffprobe = *probe;
        ASSERT_TRUE(stand.start(mediaDir)) << stand.service->errorString().toStdString();
        media = stand.media.get();
        links = stand.links;
        relay = HlsRelay::start(mediaClient(kxtest::testTransport()));
        ASSERT_TRUE(relay);
    }

    // The media client over `transport`, as the download makes it.
    static std::shared_ptr<http::HttpClient> mediaClient(std::shared_ptr<http::HttpTransport> transport) {
        const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("macOS"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
        return makeOfflineDownloadClient(device, std::move(transport));
    }

    // Reads a text straight from the service, without the relay. The request therefore needs the
    // CA of the test run added to the trusted ones, and it leaves no trace in the relay's fetch
    // count or failure.
    QString fetchText(const QString& url) {
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(kxtest::testTls().ca);
        request.setSslConfiguration(tls);
        QNetworkReply* reply = network.get(request);
        kxtest::runUntil([reply] { return reply->isFinished(); }, 30000);
        const QString text = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return text;
    }

    // The remux of the title's external HLS link through `through`, as the download would
    // build it.
    QStringList remuxArguments(const QString& episodeId, const QString& output, HlsRelay& through) {
        // Follows the steps of a download: fetch the link, read the master playlist, pick the best
        // variant, build the arguments. The link's address is also handed to the parser, as the
        // base for relative addresses in the master.
        const ExternalLink link = await(links->fetch(episodeId));
        const HlsMaster master = parseHlsMaster(fetchText(link.url), link.url);
        const std::optional<HlsVariant> variant = pickBestVariant(master.variants);
        // An empty list stands for a master without a usable variant; callers check for it before
        // running ffmpeg.
        if (!variant)
            return {};
        // The addresses in these arguments are answered by the given relay, so it has to stay
        // alive until ffmpeg has finished.
        return buildRelayedRemuxArgs(through, master.audios, output, link.subtitleUrl, *variant);
    }

    QJsonObject probe(const QString& file) { return kxtest::probeMediaFile(ffprobe, file); }

    QTemporaryDir out;
    QString mediaDir;
    QString ffmpeg;
    QString ffprobe;
    kxtest::ExternalMediaService stand;
    devservice::DevMedia* media = nullptr;
    std::shared_ptr<ExternalLinkService> links;
    std::unique_ptr<HlsRelay> relay;
};

}  // namespace

TEST_F(HlsRemuxRealTest, TheBestVariantTheNamedAudioAndTheSubtitleLandInOneFile) {
    // A space and letters outside ASCII in the name show that the path reaches ffmpeg and ffprobe
    // in one piece.
    const QString output = out.filePath(QStringLiteral("tập 1.mkv"));
    const QStringList args = remuxArguments(QStringLiteral("m01-e1"), output, *relay);
    ASSERT_FALSE(args.isEmpty());
    HlsRemuxer remuxer;
    QList<double> progress;
    const RemuxResult remuxed = await(remuxer.run(ffmpeg, args, [&progress](double s) { progress.append(s); }), 300000);
    ASSERT_TRUE(remuxed.ok) << remuxed.error.value_or(QString()).toStdString();

    const QJsonArray streams = probe(output).value(QLatin1String("streams")).toArray();
    int videos = 0;
    int subtitles = 0;
    QStringList audios;
    for (const QJsonValue& value : streams) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QLatin1String("codec_type")).toString();
        const QJsonObject tags = stream.value(QLatin1String("tags")).toObject();
        const int isDefault = stream.value(QLatin1String("disposition")).toObject().value(QLatin1String("default")).toInt();
        if (type == QLatin1String("video")) {
            ++videos;
            EXPECT_EQ(stream.value(QLatin1String("width")).toInt(), 1280);
            EXPECT_EQ(stream.value(QLatin1String("height")).toInt(), 720);
        } else if (type == QLatin1String("audio")) {
            // Language, title and default flag are joined into one string for each audio track, so
            // a single list comparison checks their values and their order. A missing flag reads
            // as 0.
            audios.append(tags.value(QLatin1String("language")).toString() + QLatin1Char('|') +
                          tags.value(QLatin1String("title")).toString() + QLatin1Char('|') + QString::number(isDefault));
        } else if (type == QLatin1String("subtitle")) {
            ++subtitles;
        }
    }
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(audios, (QStringList{QStringLiteral("jpn|Tiếng Nhật|1"), QStringLiteral("vie|Thuyết minh|0")}));
    EXPECT_EQ(subtitles, 1);
    // Progress is the position in the media in seconds, not the time spent, so it must grow and
    // pass 20 however fast the remux runs.
    ASSERT_GE(progress.size(), 2);
    EXPECT_GT(progress.last(), progress.first());
    EXPECT_GT(progress.last(), 20.0);
    // A good exit code is not enough. ffmpeg may finish in spite of a piece it could not get, so
    // the relay's failure is asked as well.
    EXPECT_FALSE(relay->failure());
}

TEST_F(HlsRemuxRealTest, AServerOutsideTheTrustIsRefused) {
    // The system's roots do not hold this run's CA.
    const std::unique_ptr<HlsRelay> untrusting =
        HlsRelay::start(mediaClient(std::make_shared<http::NetworkTransport>(http::TlsTrust::platform())));
    ASSERT_TRUE(untrusting);
    // The master is read by the test's own trusted request, so building the arguments succeeds and
    // the refusal can come only from the relay's fetches.
    const QStringList args =
        remuxArguments(QStringLiteral("m02-e1"), out.filePath(QStringLiteral("a.mkv")), *untrusting);
    ASSERT_FALSE(args.isEmpty());
    HlsRemuxer remuxer;
    const RemuxResult result = await(remuxer.run(ffmpeg, args, {}), 300000);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.error.has_value());
    // ffmpeg talks to the relay over plain http and cannot know why a fetch failed. The
    // certificate error is found in the relay, which is why it is checked there and not in
    // ffmpeg's message.
    ASSERT_TRUE(untrusting->failure());
    try {
        std::rethrow_exception(untrusting->failure());
    } catch (const http::HttpFailure& failure) {
        EXPECT_EQ(failure.kind(), http::HttpFailureKind::badCertificate);
    } catch (...) {
        ADD_FAILURE() << "not an HTTP failure";
    }
}

TEST_F(HlsRemuxRealTest, APlaylistCannotMakeFfmpegReadALocalFile) {
    // The file is a real segment, copied under a path that ffmpeg could read. If it is missing
    // from the output, that is not because it is broken or absent.
    const QString local = out.filePath(QStringLiteral("copied.ts"));
    ASSERT_TRUE(QFile::copy(mediaDir + QStringLiteral("/hls/ext-360-001.ts"), local));
    const QString first = media->hlsFileUrl(QStringLiteral("any"), QStringLiteral("ext-720-000.ts"));
    // One segment that may be fetched, followed by one with a file address. The relay has to let
    // the first through and refuse the second when both stand in the same playlist.
    const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + first.toUtf8() +
                                "\n#EXTINF:2.0,\nfile://" + local.toUtf8() + "\n#EXT-X-ENDLIST\n";
    // The handler holds its own copy of the playlist and does not depend on the local variable.
    stand.service->route("GET", QStringLiteral("/__test/local.m3u8"), [playlist](const devservice::DevRequest&) {
        return devservice::DevReply::raw(200, "application/vnd.apple.mpegurl", playlist);
    });
    const QString output = out.filePath(QStringLiteral("local.mkv"));
    const QStringList args = buildRelayedRemuxArgs(
        *relay, {}, output, std::nullopt,
        HlsVariant{stand.service->origin() + QStringLiteral("/__test/local.m3u8"), 1, 720});
    HlsRemuxer remuxer;
    const RemuxResult result = await(remuxer.run(ffmpeg, args, {}), 300000);
    // The relay refuses the address, so the run counts as failed whatever ffmpeg made of it.
    EXPECT_TRUE(relay->failure());
    if (!result.ok)
        return;  // refusing the whole input keeps the file out too
    const QJsonObject probed = probe(output);
    const QJsonArray streams = probed.value(QLatin1String("streams")).toArray();
    // Fatal, since the next check reads the first stream.
    ASSERT_EQ(streams.size(), 1);
    // Only the served segment (1280x720, 2 s): none of the local file's 640x360 pictures.
    EXPECT_EQ(streams[0].toObject().value(QLatin1String("height")).toInt(), 720);
    // With both segments the file would last about 4 seconds, with the served one alone about 2,
    // so 3 separates the two. ffprobe writes the duration as a string, hence the detour over text.
    EXPECT_LT(probed.value(QLatin1String("format")).toObject().value(QLatin1String("duration")).toString().toDouble(), 3.0);
}

TEST_F(HlsRemuxRealTest, CancellingLeavesNoFfmpegRunning) {
    // Slows the media to 64 KiB a second, so ffmpeg is still reading when the cancel comes.
    media->setFault(devservice::DevMediaFault{.bytesPerSec = 64 * 1024});
    const QStringList args = remuxArguments(QStringLiteral("m01-e1"), out.filePath(QStringLiteral("b.mkv")), *relay);
    ASSERT_FALSE(args.isEmpty());
    qint64 pid = 0;
    // Takes the place of the remuxer's own way of starting a program, to learn the process id. It
    // has to start the process itself and return whether that worked. The id is read right after
    // the start because QProcess reports 0 once the process has ended.
    HlsRemuxer remuxer([&pid](QProcess& process, QString program, QStringList arguments) -> QCoro::Task<bool> {
        QCoro::Task<bool> starting = qCoro(process).start(program, arguments, QIODevice::ReadOnly);
        const bool started = co_await std::move(starting);
        pid = process.processId();
        co_return started;
    });
    std::optional<RemuxResult> result;
    auto task = [](HlsRemuxer& remuxer, QString program, QStringList args,
                   std::optional<RemuxResult>& result) -> QCoro::Task<> {
        QCoro::Task<RemuxResult> running = remuxer.run(program, args, {});
        result = co_await std::move(running);
    }(remuxer, ffmpeg, args, result);
    // A positive id means that the process has started, so the cancel below has something to stop.
    ASSERT_TRUE(kxtest::runUntil([&pid] { return pid > 0; }, 60000));
    EXPECT_TRUE(remuxTestProcessAlive(pid));
    remuxer.cancel();
    ASSERT_TRUE(kxtest::runUntil([&result] { return result.has_value(); }, 60000));
    EXPECT_TRUE(result->cancelled);
    EXPECT_FALSE(result->ok);
    // Checked right after the result is there, with no further waiting: a cancelled run may answer
    // only when its process is gone and reaped.
    EXPECT_FALSE(remuxTestProcessAlive(pid));
}
