// A local remux of an HLS episode served over loopback: HlsRemuxer against the same
// ffmpeg arguments run from a shell (the ratio of the two wall times), and the parse
// time of one progress line. The episode is made once into a folder by ffmpeg:
//   hls_remux_bench [minutes=24] [folder=/tmp/korvanta-bench-hls]
#include "bench_timing.h"
#include "core/external_player/hls_master.h"
#include "core/external_player/hls_remux_args.h"
#include "core/external_player/hls_remuxer.h"
#include "platform/net/loopback_file_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Compares the wall time of remuxes driven by HlsRemuxer with the same ffmpeg command started by a
// shell, then times the progress line parser alone. The helpers encode a test episode into a
// folder and time the shell's run. The main function serves that folder over loopback, parses the
// master and builds one argument list, which both sides share so that only the way ffmpeg is
// driven differs. The loopback service has to stay alive until the last remux ends.
bool hlsBenchRun(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("ffmpeg"), arguments);
    // The wait has no time limit, since encoding a long episode can take minutes. It returns false
    // when ffmpeg could not be started, so a failed start and a nonzero exit both count as
    // failure.
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// One video variant and two audio renditions under a master, 6 s segments.
bool hlsBenchMakeEpisode(const QString& dir, int minutes) {
    // The master is written last, after every encode has succeeded, so its presence marks a
    // finished episode. A run stopped during encoding leaves no master, and the next one encodes
    // again, with -y overwriting the leftovers.
    if (QFile::exists(dir + QStringLiteral("/master.m3u8")))
        return true;
    QDir().mkpath(dir);
    const QString seconds = QString::number(minutes * 60);
    const QStringList common{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                             QStringLiteral("error"), QStringLiteral("-y")};
    const QStringList hls{QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("6"),
                          QStringLiteral("-hls_playlist_type"), QStringLiteral("vod")};
    // The HLS muxer cuts only at keyframes. At 24 frames per second, a keyframe interval of 144
    // frames is 144 / 24 = 6 s, which matches -hls_time; change the rate, the interval and the
    // segment length together.
    if (!hlsBenchRun(common + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("testsrc2=size=1280x720:rate=24"), QStringLiteral("-t"), seconds,
                                          QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                          QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("144"),
                                          QStringLiteral("-b:v"), QStringLiteral("2500k")} +
                     hls + QStringList{QStringLiteral("-hls_segment_filename"), dir + QStringLiteral("/v%04d.ts"),
                                       dir + QStringLiteral("/v.m3u8")}))
        return false;
    // The language code becomes part of the file names, for example a-ja.m3u8 with a-ja0000.ts
    // onwards, and has to match the URIs written into the master below.
    for (const QString& language : {QStringLiteral("ja"), QStringLiteral("vi")}) {
        if (!hlsBenchRun(common + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"),
                                              seconds, QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                                              QStringLiteral("128k")} +
                         hls + QStringList{QStringLiteral("-hls_segment_filename"), dir + QStringLiteral("/a-") + language + QStringLiteral("%04d.ts"),
                                           dir + QStringLiteral("/a-") + language + QStringLiteral(".m3u8")}))
            return false;
    }
    QFile master(dir + QStringLiteral("/master.m3u8"));
    if (!master.open(QIODevice::WriteOnly))
        return false;
    // The URIs are relative, so the playlists are found next to wherever the master is served.
    // AUDIO on the variant must equal the GROUP-ID of the two renditions to tie them to it.
    master.write("#EXTM3U\n"
                 "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"ja\",LANGUAGE=\"ja\",DEFAULT=YES,URI=\"a-ja.m3u8\"\n"
                 "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"vi\",LANGUAGE=\"vi\",URI=\"a-vi.m3u8\"\n"
                 "#EXT-X-STREAM-INF:BANDWIDTH=2800000,RESOLUTION=1280x720,AUDIO=\"a\"\nv.m3u8\n");
    return true;
}

// With sh -c, the ffmpeg path becomes $0 and the arguments $1 onwards, so they reach ffmpeg
// without any quoting. exec replaces the shell with ffmpeg, and the time returned includes
// starting the shell.
double hlsBenchShellSeconds(const QString& ffmpeg, const QStringList& arguments) {
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    // The same argument list, started by a shell as a person would.
    shell.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\""), ffmpeg} + arguments);
    shell.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 24;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/korvanta-bench-hls");
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QElapsedTimer making;
    making.start();
    if (ffmpeg.isEmpty() || !hlsBenchMakeEpisode(dir, minutes)) {
        std::fprintf(stderr, "cannot make the episode (ffmpeg)\n");
        return 1;
    }
    std::printf("episode: %d min in %s (ready in %.1f s)\n", minutes, qPrintable(dir), making.nsecsElapsed() / 1e9);

    // The listing is taken after the episode is complete, and each file is served under its bare
    // name, as the relative URIs expect.
    kx::LoopbackFileService::Files files;
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        files.append({name, dir + QLatin1Char('/') + name});
    std::unique_ptr<kx::LoopbackFileService> service = kx::LoopbackFileService::start(files);
    QFile masterFile(dir + QStringLiteral("/master.m3u8"));
    masterFile.open(QIODevice::ReadOnly);
    const QString masterUrl = service->urlOf(QStringLiteral("master.m3u8"));
    const kx::HlsMaster master = kx::parseHlsMaster(QString::fromUtf8(masterFile.readAll()), masterUrl);
    // All seven remuxes, one to warm up and three of each kind, write to the same o.mkv here; the
    // folder is removed when main returns.
    QTemporaryDir out;
    const QStringList arguments = kx::buildRemuxArgs(master.audios, out.filePath(QStringLiteral("o.mkv")), std::nullopt,
                                                     *kx::pickBestVariant(master.variants));

    hlsBenchShellSeconds(ffmpeg, arguments);  // warm the page cache
    std::vector<double> remuxerRuns;
    std::vector<double> shellRuns;
    // The two kinds alternate, so a slow change in the machine's load falls on both.
    for (int i = 0; i < 3; ++i) {
        kx::HlsRemuxer remuxer;
        int progressLines = 0;
        QElapsedTimer clock;
        clock.start();
        // waitFor runs an event loop until the coroutine ends, so the counter captured by
        // reference outlives every callback.
        const kx::RemuxResult result =
            QCoro::waitFor(remuxer.run(ffmpeg, arguments, [&progressLines](double) { ++progressLines; }));
        remuxerRuns.push_back(clock.nsecsElapsed() / 1e9);
        if (!result.ok) {
            std::fprintf(stderr, "remux failed: %s\n", qPrintable(result.error.value_or(QString())));
            return 1;
        }
        shellRuns.push_back(hlsBenchShellSeconds(ffmpeg, arguments));
        std::printf("run %d: HlsRemuxer %.2f s (%d progress lines), shell %.2f s\n", i + 1, remuxerRuns.back(),
                    progressLines, shellRuns.back());
    }
    // With three runs the median drops a single outlier: 10.0, 10.2 and 13.0 s give 10.2, and
    // against a shell median of 10.0 the ratio is 1.020.
    const double remuxerMedian = kxbench::summarise(remuxerRuns).median;
    const double shellMedian = kxbench::summarise(shellRuns).median;
    std::printf("median: HlsRemuxer %.2f s, shell %.2f s, ratio %.3f\n", remuxerMedian, shellMedian,
                remuxerMedian / shellMedian);

    // Both time lines name the same moment: 1234567890 us is 1234.56789 s, or 20 min 34.56789 s.
    const QStringList lines{QStringLiteral("out_time_us=1234567890"), QStringLiteral("out_time=00:20:34.567890"),
                            QStringLiteral("total_size=123456789"), QStringLiteral("progress=continue")};
    constexpr int rounds = 250000;
    // Summing the results and printing the sum keeps the compiler from dropping the parse calls.
    double sink = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        for (const QString& line : lines)
            sink += kx::parseFfmpegProgress(line).value_or(0);
    }
    // 250000 rounds of 4 lines make 1000000 calls, so a total of 500 ms would print as 0.500 us
    // per line.
    std::printf("parseFfmpegProgress: %.3f us per line (%d lines, checksum %.0f)\n",
                clock.nsecsElapsed() / 1e3 / (rounds * lines.size()), rounds * int(lines.size()), sink);
    return 0;
}
