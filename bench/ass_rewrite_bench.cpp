// Rewrite and information filter of a generated 10 MB karaoke script, against a plain copy
// of its lines (split and joined again): the "ratio" counter says how many plain copies
// one pass costs.
#include "core/player/ass_rewrite.h"
#include "core/player/subtitle_style.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// Builds a fixed header with two styles, then appends numbered dialogue lines until the text is
// long enough. Nothing is random, so each run measures the same input.
QString karaokeScript() {
    QString text = QStringLiteral(
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
        "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
        "MarginR, MarginV, Encoding\n"
        "Style: Default,Arial,60,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,40,1\n"
        "Style: OP Karaoke,Arial,48,&H00FFCC00,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,8,10,10,"
        "40,1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");
    // The length counts UTF-16 units, not encoded bytes, and is checked before a line is added, so
    // the script ends on a whole line slightly past the limit.
    for (int i = 0; text.size() < 10'000'000; ++i) {
        // Times wrap after an hour to keep the minutes within two digits: i = 3725 gives s = 125,
        // hence 0:02:05.00.
        const int s = i % 3600;
        const QString start = QStringLiteral("0:%1:%2.00").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
        // One line in three is plain italic text, the other two carry a \k tag per syllable. The
        // first arg() fills both %1 places, so start and end are equal; the second puts the line
        // number in %2.
        if (i % 3 == 0)
            text += QStringLiteral("Dialogue: 0,%1,%1,Default,,0,0,0,,{\\i1}Câu thoại số %2, nói rất nhanh.\n")
                        .arg(start)
                        .arg(i);
        else
            text += QStringLiteral("Dialogue: 0,%1,%1,OP Karaoke,,0,0,0,,{\\pos(960,80)\\k20}Ngày {\\k25}mai {\\k30}"
                                   "trời {\\k20}lại {\\k40}sáng {\\k15}%2\n")
                        .arg(start)
                        .arg(i);
    }
    return text;
}

// The script is built on the first call and shared by reference afterwards, so later passes don't
// pay for generating it.
const QString& benchScript() {
    static const QString script = karaokeScript();
    return script;
}

// The fastest of five plain copies: the yardstick of the ratios.
double plainCopySeconds() {
    static const double fastest = [] {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            QString copy = benchScript().split(QLatin1Char('\n')).join(QLatin1Char('\n'));
            benchmark::DoNotOptimize(copy);
            // Keeping the minimum also drops a first pass that had to build the script inside its
            // timing.
            best = std::min(best, timer.nsecsElapsed() / 1e9);
        }
        return best;
    }();
    return fastest;
}

void plainLineCopy(benchmark::State& state) {
    for (auto _ : state) {
        QString copy = benchScript().split(QLatin1Char('\n')).join(QLatin1Char('\n'));
        benchmark::DoNotOptimize(copy);
    }
    state.counters["bytes"] = double(benchScript().size());
}
BENCHMARK(plainLineCopy)->Unit(benchmark::kMillisecond);

void rewriteKaraoke(benchmark::State& state) {
    // Taken before the loop, so neither the yardstick nor building the script counts in the timed
    // passes.
    const double plain = plainCopySeconds();
    const kx::SubtitleStyle style = kx::SubtitleStyle::defaults().copyWith({.timeOffsetSec = 0.3});
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString out = kx::rewriteAss(benchScript(), style);
        benchmark::DoNotOptimize(out);
        // Added up before out is destroyed, so freeing the result stays out of the ratio.
        total += timer.nsecsElapsed() / 1e9;
    }
    // Mean pass over fastest copy: 10 passes in 3 s against a 0.1 s copy give 3.
    state.counters["ratio"] = total / double(state.iterations()) / plain;
}
BENCHMARK(rewriteKaraoke)->Unit(benchmark::kMillisecond);

void filterKaraoke(benchmark::State& state) {
    const double plain = plainCopySeconds();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString out = kx::filterInfoOnlyAss(benchScript(), 0.3);
        benchmark::DoNotOptimize(out);
        total += timer.nsecsElapsed() / 1e9;
    }
    state.counters["ratio"] = total / double(state.iterations()) / plain;
}
BENCHMARK(filterKaraoke)->Unit(benchmark::kMillisecond);

}  // namespace
