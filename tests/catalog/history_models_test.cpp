// Watch history, favourites and episode progress records (account readers: strict
// booleans, integers not read from texts holding reals).
#include "data/models/favorite.h"
#include "data/models/history.h"
#include "data/models/progress.h"
#include "json_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kxtest::object;

TEST(HistoryPage, LimitFallsBackToTwenty) {
    const struct {
        QByteArray json;
        qint64 limit;
    } cases[] = {
        {R"({})", 20},
        {R"({"limit": "12"})", 12},
        {R"({"limit": 12.9})", 12},
        {R"({"limit": "12.5"})", 20},
        {R"({"limit": true})", 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::HistoryPage::fromJson(object(c.json)).limit, c.limit) << c.json.toStdString();
}

TEST(HistoryItem, ReadsEntryWithStrictFlagsAndTrimmedDeviceName) {
    const kx::HistoryPage page = kx::HistoryPage::fromJson(object(R"({"page": 1, "items": [
        {"movie": {"id": "m1", "alias": "kiem-lai", "title": "Kiếm Lai", "poster": "p"},
         "episode": {"id": "e7", "title": "Tập 7", "alias": "tap-7", "thumb": "t"},
         "positionSec": "600", "durationSec": 1440.8, "completed": true,
         "watchedAt": "2025-03-01T12:00:00Z", "deviceName": "  Máy của Lan ", "deviceType": "desktop",
         "isThisDevice": true}, 3]})"));
    ASSERT_EQ(page.items.size(), 1);
    const kx::HistoryItem& item = page.items[0];
    EXPECT_EQ(item.movie, (kx::MovieRef{"m1", "kiem-lai", "Kiếm Lai", "p"}));
    EXPECT_EQ(item.episode.alias, "tap-7");
    EXPECT_EQ(item.positionSec, 600);
    EXPECT_EQ(item.durationSec, 1440);
    EXPECT_TRUE(item.completed);
    EXPECT_TRUE(item.watchedAt);
    EXPECT_EQ(item.deviceName, QString("Máy của Lan"));
    EXPECT_EQ(item.deviceType, QString("desktop"));
    EXPECT_TRUE(item.isThisDevice);

    for (const QByteArray& flag : {QByteArray("1"), QByteArray(R"("true")")}) {
        const auto loose = kx::HistoryItem::fromJson(object(R"({"completed": )" + flag + R"(, "isThisDevice": )" + flag + "}"));
        EXPECT_FALSE(loose.completed) << flag.toStdString();
        EXPECT_FALSE(loose.isThisDevice) << flag.toStdString();
    }
    for (const QByteArray& name : {QByteArray(R"("")"), QByteArray("5"), QByteArray("null")})
        EXPECT_EQ(kx::HistoryItem::fromJson(object(R"({"deviceName": )" + name + "}")).deviceName, std::nullopt)
            << name.toStdString();
    EXPECT_EQ(kx::HistoryItem::fromJson(object("{}")).deviceName, std::nullopt);
    EXPECT_EQ(kx::HistoryItem::fromJson(object(R"({"deviceName": "   "})")).deviceName, QString(""));
}

TEST(HistoryItem, FractionIsClamped) {
    const struct {
        qint64 position, duration;
        double fraction;
    } cases[] = {{30, 0, 0}, {90, 60, 1}, {-5, 60, 0}, {15, 60, 0.25}, {5, -1, 0}};
    for (const auto& c : cases) {
        kx::HistoryItem item;
        item.positionSec = c.position;
        item.durationSec = c.duration;
        EXPECT_DOUBLE_EQ(item.fraction(), c.fraction) << c.position << "/" << c.duration;
    }
}

TEST(FavoriteItem, NewEpisodesAndItsKey) {
    const struct {
        QByteArray json;
        std::optional<qint64> newEpisodes;
        bool hasKey;
    } cases[] = {
        {R"({"newEpisodes": null})", std::nullopt, true},
        {R"({})", std::nullopt, false},
        {R"({"newEpisodes": "2"})", std::nullopt, true},
        {R"({"newEpisodes": 3})", 3, true},
        {R"({"newEpisodes": 2.9})", 2, true},
    };
    for (const auto& c : cases) {
        const auto item = kx::FavoriteItem::fromJson(object(c.json));
        EXPECT_EQ(item.newEpisodes, c.newEpisodes) << c.json.toStdString();
        EXPECT_EQ(item.hasNewEpisodesKey, c.hasKey) << c.json.toStdString();
    }
    const QJsonObject infinite{{"newEpisodes", std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(kx::FavoriteItem::fromJson(infinite).newEpisodes, std::nullopt);
}

TEST(FavoriteItem, ReferenceAtTopLevelAndWatchingEpisode) {
    const auto item = kx::FavoriteItem::fromJson(object(R"({"id": "m2", "alias": "a", "title": "T", "poster": "p",
        "addedAt": "2025-01-01", "watchingEpisode": {"id": "e", "title": "Tập 3", "completed": "true", "positionSec": 9}})"));
    EXPECT_EQ(item.movie, (kx::MovieRef{"m2", "a", "T", "p"}));
    EXPECT_TRUE(item.addedAt);
    ASSERT_TRUE(item.watchingEpisode);
    EXPECT_EQ(item.watchingEpisode->title, "Tập 3");
    EXPECT_FALSE(item.watchingEpisode->completed);
    EXPECT_EQ(kx::FavoriteItem::fromJson(object(R"({"watchingEpisode": "Tập 3"})")).watchingEpisode, std::nullopt);
}

TEST(ProgressItem, ReadsPosition) {
    const auto item = kx::ProgressItem::fromJson(
        object(R"({"episodeId": 42, "positionSec": "90", "durationSec": "1440.5", "completed": 1, "updatedAt": 5})"));
    EXPECT_EQ(item.episodeId, "42");
    EXPECT_EQ(item.positionSec, 90);
    EXPECT_EQ(item.durationSec, 0);
    EXPECT_FALSE(item.completed);
    EXPECT_EQ(item.updatedAt, std::nullopt);
}

}  // namespace
