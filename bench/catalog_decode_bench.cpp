// Decode time of catalogue answers: the home answer with four lists of 50 cards, and one
// page of 24 cards of a filtered list, each from the answer's bytes to the records.
#include "data/models/movie_card.h"
#include "data/models/paged.h"
#include "data/repositories/catalog_repository.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace {

// Every value follows from `i` alone, so each run decodes the same bytes. For i = 57: year 2020 +
// 3 = 2023, status 0, score 7.5 + 17 / 10.0 = 9.2, episodeCount 6, totalEpisodes "6/52" and hot
// false.
QJsonObject sampleCard(int i) {
    // The number is zero-padded to 16 decimal digits, so every id is 24 characters long whatever
    // the index.
    return {{"id", QStringLiteral("66f1c0de%1").arg(i, 16, 10, QLatin1Char('0'))},
            {"alias", QStringLiteral("tieu-su-muoi-ha-son-phan-%1").arg(i)},
            {"title", QStringLiteral("Tiểu Sư Muội Hạ Sơn Phần %1").arg(i)},
            {"titleEn", QStringLiteral("Little Sister Leaves the Mountain %1").arg(i)},
            {"titleCn", QStringLiteral("小师妹下山 %1").arg(i)},
            {"poster", QStringLiteral("https://img.example.vn/posters/%1.webp").arg(i)},
            {"year", 2020 + i % 6},
            {"status", i % 3},
            {"type", 1},
            {"score", 7.5 + (i % 20) / 10.0},
            {"views", 100000 + i * 7919},
            {"totalEpisodes", QStringLiteral("%1/52").arg(i % 52 + 1)},
            {"episodeCount", i % 52 + 1},
            {"episodeText", QStringLiteral("Tập %1").arg(i % 52 + 1)},
            {"hot", i % 4 == 0},
            {"schedule", QStringLiteral("Thứ 4 & Thứ 7 lúc 20:00")},
            {"country", "cn"},
            {"updatedAt", "2025-03-01T08:30:00.250+07:00"}};
}

// `offset` shifts the card numbers, so lists built with ranges that do not overlap share no card.
QJsonArray sampleCards(int count, int offset) {
    QJsonArray cards;
    for (int i = 0; i < count; ++i)
        cards.append(sampleCard(offset + i));
    return cards;
}

// The offsets 0, 50, 100 and 150 give cards 0 to 199, none of them in two lists. The answer is
// serialised once, before the loop, so building it is not timed.
void homeAnswer(benchmark::State& state) {
    const QByteArray bytes = QJsonDocument(QJsonObject{{"hot", sampleCards(50, 0)},
                                                       {"latest", sampleCards(50, 50)},
                                                       {"popular", sampleCards(50, 100)},
                                                       {"airing", sampleCards(50, 150)}})
                                 .toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        // Parsing the JSON text is timed along with filling the records, and so is freeing both,
        // as they die within the iteration.
        const kx::HomeData home = kx::HomeData::fromJson(QJsonDocument::fromJson(bytes).object());
        // Nothing else reads the result; without this the compiler could drop work it finds
        // unused.
        benchmark::DoNotOptimize(home);
    }
    // A plain counter, not a rate: the size of one answer, however many iterations ran.
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(homeAnswer)->Unit(benchmark::kMicrosecond);

// `total` is only a number in the answer: 24 cards are decoded, not 517.
void pageOf24(benchmark::State& state) {
    const QByteArray bytes = QJsonDocument(QJsonObject{{"items", sampleCards(24, 0)},
                                                       {"page", 3},
                                                       {"limit", 24},
                                                       {"total", 517},
                                                       {"filters", QJsonObject{{"sort", "latest"}}}})
                                 .toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        const auto page =
            kx::Paged<kx::MovieCard>::fromJson(QJsonDocument::fromJson(bytes).object(), kx::MovieCard::fromJson, 24);
        benchmark::DoNotOptimize(page);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(pageOf24)->Unit(benchmark::kMicrosecond);

}  // namespace
