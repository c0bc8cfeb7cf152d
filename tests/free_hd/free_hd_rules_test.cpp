// The free HD section's pure rules: episode ranges, texts, source choice, embed addresses
// and paths.
#include "features/free_hd/free_hd_embed_settings.h"
#include "features/free_hd/free_hd_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kx::FreeHdEpisode;
using kx::FreeHdSource;
using kx::FreeHdSourceKind;

// Episodes named "1" ... "n", keyed "k1" ... "kn".
QList<FreeHdEpisode> numbered(int n) {
    QList<FreeHdEpisode> episodes;
    for (int i = 1; i <= n; ++i)
        episodes.append({QStringLiteral("k%1").arg(i), QString::number(i)});
    return episodes;
}

template <typename Range>
QStringList labelsOf(const QList<Range>& ranges) {
    QStringList labels;
    for (const Range& range : ranges)
        labels.append(range.label);
    return labels;
}

TEST(FreeHdRanges, StepsOfFiftyAndTheirLabels) {
    QList<FreeHdEpisode> named = numbered(60);
    named[59].name = QStringLiteral("Tập cuối");
    QList<FreeHdEpisode> padded = numbered(50);
    padded[0].name = QStringLiteral("01");
    const struct {
        const char* what;
        QList<FreeHdEpisode> episodes;
        QStringList labels;
    } cases[] = {
        {"none", {}, {}},
        {"50", numbered(50), {"1–50"}},
        {"51: the second holds one episode, labelled with its name", numbered(51), {"1–50", "51"}},
        {"60 whose names are not all digits", named, {"1–50", "51–60"}},
        {"120", numbered(120), {"1–50", "51–100", "101–120"}},
        {"leading zeros stay", padded, {"01–50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<kx::FreeHdRange> ranges = kx::episodeRanges(c.episodes);
        EXPECT_EQ(labelsOf(ranges), c.labels);
        if (!ranges.isEmpty()) {
            EXPECT_EQ(ranges.first().start, 0);
            EXPECT_EQ(ranges.last().end, c.episodes.size());
        }
    }
    EXPECT_EQ(kx::episodeRanges(numbered(51)).last(), (kx::FreeHdRange{50, 51, QStringLiteral("51")}));
    QString debugText;
    QDebug(&debugText).nospace() << kx::FreeHdRange{0, 50, QStringLiteral("1–50")};
    EXPECT_EQ(debugText, "FreeHdRange(0, 50, 1–50)");
}

TEST(FreeHdRanges, TvRangesReadTheNamesAsIntegers) {
    QList<FreeHdEpisode> padded = numbered(50);
    padded[0].name = QStringLiteral("01");
    QList<FreeHdEpisode> mixed = numbered(60);
    mixed[50].name = QStringLiteral("51a");
    const struct {
        const char* what;
        QList<FreeHdEpisode> episodes;
        QStringList labels;
    } cases[] = {
        {"01–50 reads 1–50", padded, {"1–50"}},
        {"a single 7 reads 7–7", {{QStringLiteral("k"), QStringLiteral("7")}}, {"7–7"}},
        {"a name that is no integer gives positions", mixed, {"1–50", "51–60"}},
        {"signs are read", {{QStringLiteral("a"), QStringLiteral("-1")}, {QStringLiteral("b"), QStringLiteral("+3")}}, {"-1–3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(labelsOf(kx::tvEpisodeRanges(c.episodes)), c.labels);
    }
}

TEST(FreeHdRanges, TheRangeOfAKeyAndTheEpisodesOfAServer) {
    const QList<FreeHdEpisode> episodes = numbered(120);
    const QList<kx::FreeHdRange> ranges = kx::episodeRanges(episodes);
    EXPECT_EQ(kx::rangeIndexOfKey(ranges, episodes, QStringLiteral("k51")), 1);
    EXPECT_EQ(kx::rangeIndexOfKey(ranges, episodes, QStringLiteral("k1")), 0);
    EXPECT_EQ(kx::rangeIndexOfKey(ranges, episodes, QStringLiteral("nobody")), 2);
    EXPECT_EQ(kx::rangeIndexOfKey(ranges, episodes, std::nullopt), 2);
    EXPECT_EQ(kx::rangeIndexOfKey({}, episodes, QStringLiteral("k1")), 0);

    kx::FreeHdDetail detail;
    detail.episodes = numbered(3);
    detail.servers = {{QStringLiteral("A"), numbered(1)}, {QStringLiteral("B"), numbered(2)}, {QStringLiteral("B"), numbered(5)}};
    EXPECT_EQ(kx::episodesForServer(detail, QStringLiteral("B")).size(), 2);
    EXPECT_EQ(kx::episodesForServer(detail, QStringLiteral("C")).size(), 3);
    EXPECT_EQ(kx::episodesForServer(detail, std::nullopt).size(), 3);
}

TEST(FreeHdTexts, EpisodeLabelsAndCounts) {
    const struct {
        QString name;
        QString label;
        QString tv;
    } labels[] = {
        {"12", "Tập 12", "Tập 12"},
        {"12a", "12a", "Tập 12a"},
        {" 3 ", " 3 ", "Tập 3"},
        {"Full", "Full", "Full"},
        {"", "", ""},
    };
    for (const auto& c : labels) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(kx::episodeLabel({QStringLiteral("k"), c.name}), c.label);
        EXPECT_EQ(kx::tvEpisodeLabel(c.name), c.tv);
    }

    const struct {
        qint64 count;
        std::optional<qint64> total;
        QString text;
    } counts[] = {
        {12, 24, "12/24 tập"}, {12, 12, "12/12 tập"}, {12, 10, "12 tập"},
        {12, 0, "12 tập"},     {0, 0, "0 tập"},       {5, std::nullopt, "5 tập"},
    };
    for (const auto& c : counts)
        EXPECT_EQ(kx::episodeCountText(c.count, c.total), c.text) << c.count;
}

TEST(FreeHdTexts, GroupedNumbersAndListCounts) {
    const struct {
        qint64 n;
        QString text;
    } numbers[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {1234567, "1.234.567"},
        {-1000, "-1.000"},
        {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(kx::groupThousands(c.n), c.text) << c.n;

    EXPECT_EQ(kx::listCountText(1234), "1.234 bộ · xem miễn phí, không cần đăng nhập");
    EXPECT_EQ(kx::listCountText(1234, true, 2, 52), "1.234 bộ · trang 2/52");
    EXPECT_EQ(kx::listCountText(0, true, 1, 0), "0 bộ · trang 1/1");
}

TEST(FreeHdTexts, QualityFactsAndCardTexts) {
    EXPECT_EQ(kx::qualityLabel(" fhd "), "Full HD");
    EXPECT_EQ(kx::qualityLabel("full hd"), "Full HD");
    EXPECT_EQ(kx::qualityLabel(" HD "), "HD");
    EXPECT_EQ(kx::tvQualityLabel(" fhd "), "Full HD");
    EXPECT_EQ(kx::tvQualityLabel(" full hd "), "full hd");

    kx::FreeHdDetail detail;
    detail.card.originName = QStringLiteral("云集");
    detail.card.year = 2023;
    detail.card.country = kx::FreeHdCountry::china;
    detail.card.language = QStringLiteral(" Vietsub ");
    detail.card.quality = QStringLiteral("FHD");
    EXPECT_EQ(kx::detailFacts(detail), (QStringList{"2023", "Trung Quốc", "Vietsub", "Full HD", "Đang chiếu"}));
    EXPECT_EQ(kx::tvDetailMeta(detail), "云集 · 2023 · Trung Quốc ·  Vietsub  · Full HD");
    detail.countries = {QStringLiteral("Nhật Bản"), QStringLiteral("Hàn Quốc")};
    detail.card.done = true;
    EXPECT_EQ(kx::detailFacts(detail), (QStringList{"2023", "Nhật Bản, Hàn Quốc", "Vietsub", "Full HD", "Hoàn thành"}));
    EXPECT_EQ(kx::tvDetailMeta(detail), "云集 · 2023 · Nhật Bản ·  Vietsub  · Full HD");
    EXPECT_EQ(kx::detailFacts(kx::FreeHdDetail{}), QStringList{"Đang chiếu"});
    EXPECT_EQ(kx::tvDetailMeta(kx::FreeHdDetail{}), "");
    // Parts of blanks only are left out, so the line never starts with a gap and a dot.
    kx::FreeHdDetail blanks;
    blanks.card.originName = QStringLiteral("      ");
    blanks.card.year = 2017;
    blanks.card.country = kx::FreeHdCountry::china;
    blanks.card.language = QStringLiteral("  ");
    blanks.countries = {QStringLiteral(" ")};
    EXPECT_EQ(kx::tvDetailMeta(blanks), "2017");
    blanks.countries.clear();
    EXPECT_EQ(kx::tvDetailMeta(blanks), "2017 · Trung Quốc");

    EXPECT_EQ(kx::cardMeta(detail.card), "Trung Quốc · 2023");
    EXPECT_EQ(kx::cardMeta(kx::FreeHdCard{}), "");

    const struct {
        bool done;
        QString note;
        QString tag;
    } tags[] = {
        {true, " Hoàn Tất 12 / 12 ", "12/12 tập"},
        {false, "Hoàn Tất 12 / 12", "Hoàn Tất 12 / 12"},
        {true, "Hoàn tất (24 tập)", "24 tập"},
        {true, "Hoàn tất", ""},
        {true, "Tập 7", "Tập 7"},
        {false, "  ", ""},
    };
    for (const auto& c : tags) {
        SCOPED_TRACE(c.note.toStdString());
        kx::FreeHdCard card;
        card.done = c.done;
        card.episodeCurrent = c.note;
        EXPECT_EQ(kx::cardEpisodeTag(card), c.tag);
    }
}

TEST(FreeHdSources, WhichSourcePlaysFirstAndNext) {
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    const QList<FreeHdSource> sources{
        {a, FreeHdSourceKind::embed, QStringLiteral("https://e/a")},
        {a, FreeHdSourceKind::m3u8, QStringLiteral("https://s/a")},
        {b, FreeHdSourceKind::embed, QStringLiteral("https://e/b")},
    };
    EXPECT_EQ(kx::sourceServers(sources), (QStringList{a, b}));
    EXPECT_EQ(kx::pickSourceIndex({}, a), -1);
    EXPECT_EQ(kx::pickSourceIndex(sources, std::nullopt), 0);
    EXPECT_EQ(kx::pickSourceIndex(sources, a), 1);
    // A preferred server with only an embed page plays that page, not another's stream.
    EXPECT_EQ(kx::pickSourceIndex(sources, b), 2);
    EXPECT_EQ(kx::pickSourceIndex(sources, QStringLiteral("C")), 0);
    EXPECT_EQ(kx::nextSourceIndex(sources, 1), 2);
    EXPECT_EQ(kx::nextSourceIndex(sources, 2), std::nullopt);

    EXPECT_EQ(kx::tvPickSource(sources, std::nullopt), sources[1]);
    EXPECT_EQ(kx::tvPickSource(sources, b), sources[2]);
    EXPECT_EQ(kx::tvPickSource(sources, QStringLiteral("C")), std::nullopt);
    EXPECT_EQ(kx::tvDefaultServer(sources), a);
    EXPECT_EQ(kx::tvDefaultServer({sources[2]}), b);
    EXPECT_EQ(kx::tvDefaultServer({}), std::nullopt);
}

const kx::FreeHdEmbedSettings embedSettings{{QStringLiteral("embed.test"), QStringLiteral("nguon.test")},
                                            QStringLiteral("https://dich-vu.test/")};

TEST(FreeHdEmbed, OnlySecurePagesOfTheAllowedHosts) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://embed.test/nhung/1", true},
        {"https://embed.test:443/nhung/1", true},
        {"https://www.embed.test/nhung/1", true},
        {"https://EMBED.TEST/nhung/1", true},
        {"https://nguon.test/x?a=1&b=2", true},
        {"http://embed.test/nhung/1", false},
        {"https://user:pw@embed.test/nhung/1", false},
        {"https://embed.test:8443/nhung/1", false},
        {"https://evilembed.test/nhung/1", false},
        {"https://embed.test\\@x/nhung/1", false},
        {"https://embed.test./nhung/1", false},
        {"https://%65mbed.test/nhung/1", false},
        {"https://embed.test/nhung/\t1", false},
        {"https://embed.test/nhung/ 1", false},
        {"https://embed.test.evil.example/", false},
        {"https:embed.test", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::isAllowedEmbedUrl(QString::fromUtf8(c.url), embedSettings), c.allowed) << c.url;
    EXPECT_FALSE(kx::isAllowedEmbedUrl(QStringLiteral("https://embed.test/nhung/1"), kx::FreeHdEmbedSettings{}));
}

TEST(FreeHdEmbed, TheFramingPageAndTheBase) {
    EXPECT_EQ(kx::freeHdEmbedHtml(QStringLiteral("https://embed.test/p?a=1&b=\"2\"")),
              "<!doctype html><html><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
              "<meta name=\"referrer\" content=\"origin\">"
              "<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}"
              "iframe{border:0;width:100%;height:100%;display:block}</style></head><body>"
              "<iframe src=\"https://embed.test/p?a=1&amp;b=&quot;2&quot;\" "
              "allow=\"autoplay; fullscreen; encrypted-media; picture-in-picture\" allowfullscreen "
              "referrerpolicy=\"origin\"></iframe></body></html>");
    EXPECT_TRUE(kx::freeHdEmbedHtml(QStringLiteral("<x>")).contains("src=\"&lt;x&gt;\""));

    EXPECT_TRUE(kx::isFreeHdEmbedBase(QStringLiteral("https://dich-vu.test/"), embedSettings));
    EXPECT_TRUE(kx::isFreeHdEmbedBase(QStringLiteral("about:blank"), embedSettings));
    EXPECT_FALSE(kx::isFreeHdEmbedBase(QStringLiteral("https://dich-vu.test"), embedSettings));
    EXPECT_FALSE(kx::isFreeHdEmbedBase(QString(), kx::FreeHdEmbedSettings{}));

    EXPECT_EQ(kx::parseFreeHdEmbedHosts(" embed.test ;; nguon.test;"), (QStringList{"embed.test", "nguon.test"}));
}

TEST(FreeHdPaths, WatchAndWebPaths) {
    EXPECT_EQ(kx::freeHdWatchPath("phim a", "tap 1", QStringLiteral("Vietsub #1")),
              "/hoat-hinh/phim%20a/xem?tap=tap+1&may-chu=Vietsub+%231");
    EXPECT_EQ(kx::freeHdWatchPath("a", "1", QString()), "/hoat-hinh/a/xem?tap=1");
    EXPECT_EQ(kx::freeHdWatchPath("a", "1", std::nullopt), "/hoat-hinh/a/xem?tap=1");
    EXPECT_EQ(kx::tvWatchPath("/tv/hoat-hinh/a/xem", "tap 2"), "/tv/hoat-hinh/a/xem?tap=tap+2");
    EXPECT_EQ(kx::freeHdWebWatchUrl("https://web.test/", "a b", "1/2"), "https://web.test/velmira-hd/a%20b/1%2F2");
    EXPECT_EQ(kx::freeHdWebWatchUrl("https://web.test", "a", "1"), "https://web.test/velmira-hd/a/1");
}

}  // namespace
