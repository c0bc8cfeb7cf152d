// Title cards, title details with episodes and sources, categories and title references.
#include "data/models/account_json.h"
#include "data/models/category.h"
#include "data/models/movie_card.h"
#include "data/models/movie_detail.h"
#include "json_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace {

using kxtest::object;
using kx::MovieCard;
using kx::MovieStatus;

// Feeds JSON texts to the catalogue models and checks what their readers convert, replace with a
// default or drop, and what a card or category looks like when written back. Numbers and flags are
// mostly read leniently, also from text, while a few fields such as the like state and the update
// time accept one form. Entries of the wrong kind disappear from lists without failing the rest.
// The written form of a card matters as much as the reading, because fromJson has to rebuild an
// equal card from it. The tests share no state and need no service.
TEST(MovieCard, ReadsLooselyTypedValues) {
    const MovieCard card = MovieCard::fromJson(object(
        R"({"year": 2024, "status": "2", "score": "8.5", "hot": 1, "episodeCount": "12 tập", "views": 1500.9})"));
    EXPECT_EQ(card.year, "2024");
    EXPECT_EQ(card.statusCode, 2);
    EXPECT_EQ(card.status(), MovieStatus::completed);
    EXPECT_DOUBLE_EQ(card.score, 8.5);
    EXPECT_TRUE(card.hot);
    // Text with more than a number in it gives no count, not 12; the fraction of the views below
    // is cut off, so 1500.9 becomes 1500.
    EXPECT_EQ(card.episodeCount, std::nullopt);
    EXPECT_EQ(card.views, 1500);
}

TEST(MovieCard, DefaultsAndNullsForAnEmptyObjectOrANonObject) {
    for (const QJsonValue& value : {QJsonValue(QJsonObject()), QJsonValue(QJsonArray{1}), QJsonValue(7)}) {
        const MovieCard card = MovieCard::fromJson(value);
        // Equality with a default card would also hold if the defaults themselves had changed, so
        // the lines below pin their values one by one.
        EXPECT_EQ(card, MovieCard());
        EXPECT_TRUE(card.id.isEmpty() && card.title.isEmpty() && card.poster.isEmpty());
        EXPECT_EQ(card.statusCode, std::nullopt);
        EXPECT_EQ(card.status(), std::nullopt);
        EXPECT_EQ(card.type, 0);
        EXPECT_EQ(card.score, 0);
        EXPECT_FALSE(card.hot);
        EXPECT_EQ(card.updatedAt, std::nullopt);
    }
    const QJsonObject json = MovieCard().toJson().toObject();
    // A default card still writes its 18 keys; unknown values are written as null rather than left
    // out.
    EXPECT_EQ(json.size(), 18);
    for (const char* key : {"status", "episodeCount", "updatedAt"})
        EXPECT_TRUE(json.value(QLatin1String(key)).isNull()) << key;
    EXPECT_TRUE(json.value(QLatin1String("hot")).isBool());
    EXPECT_TRUE(json.value(QLatin1String("score")).isDouble());
}

TEST(MovieCard, UpdateTimeOnlyFromAnIsoText) {
    // A number is not taken as seconds since 1970; it counts as no time at all, like the empty
    // text.
    EXPECT_EQ(MovieCard::fromJson(object(R"({"updatedAt": 1718000000})")).updatedAt, std::nullopt);
    EXPECT_EQ(MovieCard::fromJson(object(R"({"updatedAt": ""})")).updatedAt, std::nullopt);
    const auto time = MovieCard::fromJson(object(R"({"updatedAt": "2025-03-01T08:30:00.250+07:00"})")).updatedAt;
    ASSERT_TRUE(time);
    // 08:30 at seven hours ahead of UTC is 01:30 UTC, and the 250 milliseconds are kept.
    EXPECT_EQ(*time, QDateTime(QDate(2025, 3, 1), QTime(1, 30, 0, 250), QTimeZone::utc()));
}

TEST(MovieCard, CacheFormRoundTrips) {
    const QJsonObject source = object(R"({
        "id": "m1", "alias": "kiem-lai", "title": "Kiếm Lai", "titleEn": "Sword of Coming", "titleCn": "剑来",
        "poster": "https://img.example/p.png", "year": "2024", "status": 0, "type": 3, "score": 9.25,
        "views": 1234567, "totalEpisodes": "7/26", "episodeCount": 7, "episodeText": "Tập 7",
        "hot": true, "schedule": "Thứ 2, Thứ 5", "country": "cn",
        "updatedAt": "2025-03-01T08:30:00.250+07:00"})");
    const MovieCard card = MovieCard::fromJson(source);
    const QJsonObject written = card.toJson().toObject();
    EXPECT_EQ(written.size(), 18);
    EXPECT_EQ(written.value(QLatin1String("updatedAt")).toString(), "2025-03-01T01:30:00.250Z");
    EXPECT_EQ(written.value(QLatin1String("status")).toInt(), 0);
    // Comparing whole cards also tells status 0, which means airing, from a missing status, which
    // toInt() would turn into 0 as well.
    EXPECT_EQ(MovieCard::fromJson(written), card);

    // A whole score survives as a number, and a local time becomes the same instant in UTC.
    MovieCard local = card;
    local.score = 0;
    // 03:04:05.006 on 2 January at seven hours ahead is 20:04:05.006 on 1 January in UTC, so the
    // date changes while the instant stays the same.
    local.updatedAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), QTimeZone(7 * 3600));
    const MovieCard back = MovieCard::fromJson(local.toJson().toObject());
    EXPECT_EQ(back.score, 0);
    ASSERT_TRUE(back.updatedAt);
    EXPECT_EQ(back.updatedAt->toMSecsSinceEpoch(), local.updatedAt->toMSecsSinceEpoch());
    EXPECT_EQ(back.updatedAt->timeSpec(), Qt::UTC);
}

TEST(MovieCard, CacheTextIsJsonForEveryScore) {
    // JSON has no notation for NaN or the infinities, so these three have to come back as 0 and
    // must not spoil the text. The very large and very small values check that exponents survive,
    // and negative zero compares equal to zero.
    const double scores[] = {2.0, 0.1, 1e21, 1.5e-7, -0.0, std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (const double score : scores) {
        MovieCard card;
        card.score = score;
        QJsonParseError error{};
        const QJsonDocument read = QJsonDocument::fromJson(card.toJson().toText(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << card.toJson().toText().constData();
        EXPECT_EQ(MovieCard::fromJson(read.object()).score, std::isfinite(score) ? score : 0.0) << score;
    }
}

TEST(MovieCard, ListSkipsWhatIsNotAnObject) {
    // The number, the text and the null between the two objects are skipped without leaving gaps,
    // and the order of the rest is kept.
    const auto cards = MovieCard::listFrom(QJsonArray{QJsonObject{{"id", "a"}}, 1, "x", QJsonValue(), QJsonObject{{"id", "b"}}});
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].id, "a");
    EXPECT_EQ(cards[1].id, "b");
    EXPECT_TRUE(MovieCard::listFrom(QJsonObject{{"items", QJsonArray{}}}).isEmpty());
}

TEST(MovieStatus, CodesLabelsAndNames) {
    const struct {
        std::optional<qint64> code;
        std::optional<MovieStatus> status;
    } cases[] = {
        {0, MovieStatus::airing}, {1, MovieStatus::upcoming}, {2, MovieStatus::completed},
        {3, std::nullopt},        {-1, std::nullopt},         {std::nullopt, std::nullopt},
    };
    // Codes outside 0 to 2 give no status instead of a nearest match. The -99 is printed in a
    // failure message for the case without a code.
    for (const auto& c : cases)
        EXPECT_EQ(kx::movieStatusFromCode(c.code), c.status) << (c.code ? *c.code : -99);
    EXPECT_EQ(kx::movieStatusLabel(MovieStatus::airing), "Đang chiếu");
    EXPECT_EQ(kx::movieStatusLabel(MovieStatus::upcoming), "Sắp chiếu");
    EXPECT_EQ(kx::movieStatusLabel(MovieStatus::completed), "Hoàn thành");
    EXPECT_EQ(kx::toString(MovieStatus::upcoming), "MovieStatus.upcoming");
}

TEST(MovieDetail, CardAtTopLevelAndStrictFields) {
    // The card's fields sit at the top level beside those of the detail, so one object fills both.
    // The rest mixes good and bad entries: the empty and the numeric picture go, a story with an
    // empty slug counts as none, the 5 is no episode, and the session name loses its outer white
    // space.
    const kx::MovieDetail detail = kx::MovieDetail::fromJson(object(R"({
        "id": "m9", "alias": "tien-nghich", "title": "Tiên Nghịch", "status": 1,
        "banner": "https://img.example/b.jpg", "gallery": ["https://img.example/g1.jpg", "", 3],
        "description": "Vương Lâm", "likeCount": "42", "commentCount": 3.9, "liked": "true",
        "descriptionHtml": "<p>x</p>", "categories": [{"title": "Tiên hiệp", "alias": "tien-hiep"}],
        "story": {"slug": "", "title": "x"},
        "episodes": [{"id": "e1", "session": "  Phần 2 \n", "sources": []}, 5]})"));
    EXPECT_EQ(detail.card.alias, "tien-nghich");
    EXPECT_EQ(detail.card.status(), MovieStatus::upcoming);
    EXPECT_EQ(detail.gallery, QStringList{"https://img.example/g1.jpg"});
    EXPECT_EQ(detail.likeCount, 42);
    EXPECT_EQ(detail.commentCount, 3);
    // The like state has three values, and only a JSON boolean sets it. The text "true" and the
    // number 1 leave it unknown, although hot on a card accepts 1.
    EXPECT_EQ(detail.liked, std::nullopt);
    EXPECT_EQ(detail.story, std::nullopt);
    ASSERT_EQ(detail.episodes.size(), 1);
    EXPECT_EQ(detail.episodes[0].session, "Phần 2");

    EXPECT_EQ(kx::MovieDetail::fromJson(object(R"({"liked": false})")).liked, false);
    EXPECT_EQ(kx::MovieDetail::fromJson(object(R"({"liked": true})")).liked, true);
    EXPECT_EQ(kx::MovieDetail::fromJson(object(R"({"liked": 1})")).liked, std::nullopt);
    const auto story = kx::MovieDetail::fromJson(object(R"({"story": {"slug": "kiem-lai"}})")).story;
    ASSERT_TRUE(story);
    EXPECT_EQ(story->slug, "kiem-lai");
    EXPECT_EQ(kx::MovieDetail::fromJson(object(R"({"story": "kiem-lai"})")).story, std::nullopt);
}

// Pastes the text into an object as it is, so the argument has to be a complete JSON array.
kx::Episode episodeWith(const QByteArray& sources) {
    return kx::Episode::fromJson(object(R"({"sources": )" + sources + "}"));
}

// The sources are taken in order: 0 is not positive, "x" is no number, 1440.5 wins and the 9 after
// it no longer counts. Without a positive value the result is 0.
TEST(Episode, DurationIsTheFirstPositiveOne) {
    EXPECT_EQ(episodeWith(R"([{"durationSec": 0}, {"durationSec": "x"}, {"durationSec": 1440.5}, {"durationSec": 9}])")
                  .durationSec(),
              1440.5);
    EXPECT_EQ(episodeWith(R"([{"durationSec": -3}])").durationSec(), 0);
    EXPECT_EQ(episodeWith("[]").durationSec(), 0);
}

TEST(Episode, HighFrameRateFromFortyEightUp) {
    // 24 lies below the limit, so 60 is reported. The pair 47 and 48 marks the edge: 47 gives 0
    // and no label, 48 gives "48 FPS".
    const kx::Episode fast = episodeWith(R"([{"fps": 24}, {"fps": 60}, {"fps": 50}])");
    EXPECT_EQ(fast.highFrameRate(), 60);
    EXPECT_EQ(fast.highFrameRateLabel(), QString("60 FPS"));
    const kx::Episode slow = episodeWith(R"([{"fps": 30}, {"fps": 47}])");
    EXPECT_EQ(slow.highFrameRate(), 0);
    EXPECT_EQ(slow.highFrameRateLabel(), std::nullopt);
    EXPECT_EQ(episodeWith(R"([{"fps": 48}])").highFrameRateLabel(), QString("48 FPS"));
}

TEST(EpisodeSource, ReadsVideoAndAudio) {
    const kx::EpisodeSource source = kx::EpisodeSource::fromJson(object(R"({
        "id": "s1", "kind": "mkv", "variant": "2160p", "fps": "60", "sizeBytes": 5000000000,
        "durationSec": "1420.2", "bitrateAvgKbps": 25000, "hasSubtitle": "1",
        "video": {"codec": "hevc", "width": 3840, "height": 2160, "fps": 59.94, "range": "HDR10", "dvProfile": ""},
        "audio": [{"lang": "vi", "codec": "eac3", "channels": 6, "atmos": true, "title": "Lồng tiếng"}, "x"]})"));
    // Five billion does not fit in 32 bits, so the size has to stay a 64-bit value from the JSON
    // number to the field.
    EXPECT_EQ(source.sizeBytes, 5000000000LL);
    EXPECT_EQ(source.fps, 60);
    EXPECT_DOUBLE_EQ(source.durationSec, 1420.2);
    EXPECT_TRUE(source.hasSubtitle);
    EXPECT_FALSE(source.isHls());
    ASSERT_TRUE(source.video);
    // The empty dvProfile of the input becomes no value, while a text such as "8.1" is kept as it
    // is.
    EXPECT_EQ(*source.video, (kx::VideoInfo{"hevc", 3840, 2160, 59.94, "HDR10", std::nullopt}));
    ASSERT_EQ(source.audio.size(), 1);
    EXPECT_EQ(source.audio[0], (kx::AudioTrack{"vi", "eac3", 6, true, "Lồng tiếng"}));

    EXPECT_EQ(kx::EpisodeSource::fromJson(object(R"({"video": "4k"})")).video, std::nullopt);
    EXPECT_EQ(kx::VideoInfo::fromJson(object(R"({"dvProfile": "8.1"})")).dvProfile, QString("8.1"));
    EXPECT_TRUE(kx::EpisodeSource::fromJson(object(R"({"kind": "hls"})")).isHls());
    // The kind is compared with its case, so "HLS" does not count as a stream of that kind.
    EXPECT_FALSE(kx::EpisodeSource::fromJson(object(R"({"kind": "HLS"})")).isHls());
}

// A width of 3840 or a height of 2160 is enough for 4K, so 3840x1600 is not called 1600p.
// Otherwise the height gives the label, as in 800p for 1920x800. With no height, 1920 still yields
// 1080p, but 1280 yields an empty label.
TEST(VideoInfo, ResolutionLabel) {
    const struct {
        qint64 width, height;
        const char* label;
    } cases[] = {
        {3840, 1600, "4K"}, {1920, 800, "800p"}, {1920, 0, "1080p"}, {1280, 0, ""},
        {0, 2160, "4K"},    {1280, 720, "720p"}, {0, 0, ""},
    };
    for (const auto& c : cases) {
        const kx::VideoInfo info{"h264", c.width, c.height, 24, "SDR", std::nullopt};
        EXPECT_EQ(info.resolutionLabel(), QString::fromLatin1(c.label)) << c.width << "x" << c.height;
    }
}

// An entry without an alias is dropped, as is the bare 3, and the count "12" becomes a number. The
// remaining category has to survive being written and read again.
TEST(Category, ListDropsEntriesWithoutAlias) {
    const auto categories = kx::Category::listFromBody(object(R"({"items": [
        {"id": "c1", "title": "Hành động", "alias": "hanh-dong", "image": "https://img.example/c.png", "count": "12"},
        {"id": "c2", "title": "Không tên"}, 3]})"));
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories[0], (kx::Category{"c1", "Hành động", "hanh-dong", "https://img.example/c.png", 12}));
    EXPECT_EQ(kx::Category::fromJson(categories[0].toJson().toObject()), categories[0]);
    EXPECT_TRUE(kx::Category::listFromBody(QJsonArray{}).isEmpty());
}

// The unknown keys x and y do not take part in the comparison, but a missing poster does.
TEST(MovieRef, FourFieldsDecideEquality) {
    const kx::MovieRef a = kx::MovieRef::fromJson(object(R"({"id": "1", "alias": "a", "title": "T", "poster": "p", "x": 1})"));
    const kx::MovieRef b = kx::MovieRef::fromJson(object(R"({"id": "1", "alias": "a", "title": "T", "poster": "p", "y": [2]})"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, kx::MovieRef::fromJson(object(R"({"id": "1", "alias": "a", "title": "T"})")));
    // Account readers: a boolean is no text.
    EXPECT_EQ(kx::MovieRef::fromJson(object(R"({"id": true, "title": 5})")), (kx::MovieRef{"", "", "5", ""}));
    // Something that is no object gives no reference, whereas an empty object gives one with empty
    // fields; callers can tell the two apart.
    EXPECT_EQ(kx::MovieRef::tryFromJson(QJsonValue("x")), std::nullopt);
    EXPECT_EQ(kx::MovieRef::tryFromJson(QJsonObject()), kx::MovieRef());
}

}  // namespace
