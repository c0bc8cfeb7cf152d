// Decode time of a long free HD title page: 3 servers of 2,000 episodes each (about
// 300 KB), from the answer's bytes to the record and the episode ranges of every server.
#include "services/free_hd/free_hd_models.h"
#include "features/free_hd/free_hd_rules.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace {

// Encodes one large title as JSON once, then over and over parses it, turns it into a record and
// computes the episode ranges of each server in that record. The same episode builder fills the
// three servers and the title's own list, so the document carries 8,000 episode entries in all.
QJsonArray freeHdBenchEpisodes(int count) {
    QJsonArray episodes;
    for (int i = 1; i <= count; ++i)
        episodes.append(QJsonObject{{"key", QStringLiteral("tap-%1-vsub").arg(i)}, {"name", QString::number(i)}});
    return episodes;
}

void longDetail(benchmark::State& state) {
    QJsonArray servers;
    for (const char* name : {"Vietsub #1", "Vietsub #2", "Thuyết minh"})
        servers.append(QJsonObject{{"name", name}, {"episodes", freeHdBenchEpisodes(2000)}});
    // Encoded before the loop, so building and writing the JSON stays out of the measured time.
    const QByteArray bytes = QJsonDocument(QJsonObject{{"slug", "van-gioi-doc-ton"},
                                                       {"name", "Vạn Giới Độc Tôn"},
                                                       {"originName", "万界独尊"},
                                                       {"year", 2021},
                                                       {"thumb", "https://img.example.vn/t.png"},
                                                       {"poster", "https://img.example.vn/p.png"},
                                                       {"quality", "FHD"},
                                                       {"episodeCurrent", "Tập 2000"},
                                                       {"country", "trung-quoc"},
                                                       {"description", "Một hành trình dài."},
                                                       {"genres", QJsonArray{"Tiên hiệp", "Hành động"}},
                                                       {"servers", servers},
                                                       {"episodes", freeHdBenchEpisodes(2000)}})
                                 .toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        // The parse is timed together with the decoding. The record also dies at the end of each
        // iteration, so freeing its episodes counts too.
        const kx::FreeHdDetail detail = kx::FreeHdDetail::fromJson(QJsonDocument::fromJson(bytes).object());
        // Nothing reads the ranges, so without DoNotOptimize the compiler could remove the work
        // being measured.
        for (const kx::FreeHdServer& server : detail.servers)
            benchmark::DoNotOptimize(kx::episodeRanges(server.episodes));
        benchmark::DoNotOptimize(detail);
    }
    // A plain counter, not divided by the iterations: it is the size of one document.
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(longDetail)->Unit(benchmark::kMillisecond);

}  // namespace
