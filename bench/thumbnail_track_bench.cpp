// Parsing a thumbnail track of nearly 2 MiB, and 10,000 cue look-ups over its cues.
#include "core/player/thumbnail_vtt.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// Builds a synthetic WebVTT track and times two uses of it: parsing the whole text, and finding
// cues by time in the parsed list. Cues start 5 s apart and walk through sprite sheets of 5 by 5
// tiles, so i = 7 gives sprite-0 at x 320, y 90.
QString thumbnailBenchTrack() {
    QString text = QStringLiteral("WEBVTT\n");
    int i = 0;
    while (text.size() < 2'000'000) {
        // Starts are multiples of 5, so the seconds are at most 55 and the end, 4 more, at most
        // 59: no carry into the minutes.
        const int start = i * 5;
        text += QStringLiteral("\n%1\n%2:%3:%4.000 --> %2:%3:%5.500\nsprite-%6.jpg#xywh=%7,%8,160,90\n")
                    .arg(i + 1)
                    .arg(start / 3600, 2, 10, QLatin1Char('0'))
                    .arg(start / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(start % 60, 2, 10, QLatin1Char('0'))
                    .arg(start % 60 + 4, 2, 10, QLatin1Char('0'))
                    .arg(i / 25)
                    .arg(i % 5 * 160)
                    .arg(i / 5 % 5 * 90);
        ++i;
    }
    return text;
}

void BM_ParseTwoMebibyteTrack(benchmark::State& state) {
    const QString track = thumbnailBenchTrack();
    for (auto _ : state) {
        const QList<kx::ThumbnailCue> cues = kx::parseThumbnailVtt(
            track, QStringLiteral("https://img.test/p/sprite-0.jpg"), QStringLiteral("https://img.test/p/track.vtt"));
        benchmark::DoNotOptimize(cues.size());
    }
    // The track is ASCII, so its length in characters equals its size in UTF-8 bytes.
    state.SetBytesProcessed(state.iterations() * track.size());
}
BENCHMARK(BM_ParseTwoMebibyteTrack)->Unit(benchmark::kMillisecond);

void BM_TenThousandCueLookups(benchmark::State& state) {
    const QList<kx::ThumbnailCue> cues = kx::parseThumbnailVtt(
        thumbnailBenchTrack(), QStringLiteral("https://img.test/p/sprite-0.jpg"),
        QStringLiteral("https://img.test/p/track.vtt"));
    const qint64 last = cues.last().startUs;
    for (auto _ : state) {
        // Spreads the look-ups evenly from 0 to just short of the last cue's start.
        for (qint64 i = 0; i < 10'000; ++i)
            benchmark::DoNotOptimize(kx::thumbnailCueAt(cues, last * i / 10'000));
    }
}
BENCHMARK(BM_TenThousandCueLookups)->Unit(benchmark::kMicrosecond);

}  // namespace
