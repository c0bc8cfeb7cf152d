// History, favourites, likes and progress against the stand-in service: every call needs
// a signed-in user, paths and bodies as sent, and answers read strictly.
#include "catalog_service_fixture.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/favorite_repository.h"
#include "data/repositories/history_repository.h"
#include "data/repositories/like_repository.h"
#include "data/repositories/progress_repository.h"
#include "qt_printers.h"

#include <QJsonArray>

#include <functional>

namespace {

using devservice::DevReply;

class LibraryRepositoriesTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        history = std::make_unique<kx::HistoryRepository>(client);
        historyEdit = std::make_unique<kx::HistoryEditRepository>(client);
        favorites = std::make_unique<kx::FavoriteRepository>(client);
        likes = std::make_unique<kx::LikeRepository>(client);
        progress = std::make_unique<kx::ProgressRepository>(client);
    }

    std::unique_ptr<kx::HistoryRepository> history;
    std::unique_ptr<kx::HistoryEditRepository> historyEdit;
    std::unique_ptr<kx::FavoriteRepository> favorites;
    std::unique_ptr<kx::LikeRepository> likes;
    std::unique_ptr<kx::ProgressRepository> progress;
};

TEST_F(LibraryRepositoriesTest, SignedOutCallsFailBeforeAnythingIsSent) {
    const std::pair<const char*, std::function<kx::ApiException()>> calls[] = {
        {"history", [&] { return apiErrorOf(history->list(20)); }},
        {"remove", [&] { return apiErrorOf(historyEdit->removeMovie("m01")); }},
        {"clear", [&] { return apiErrorOf(historyEdit->clear()); }},
        {"favorites", [&] { return apiErrorOf(favorites->list()); }},
        {"add", [&] { return apiErrorOf(favorites->add("m01")); }},
        {"unfavourite", [&] { return apiErrorOf(favorites->remove("m01")); }},
        {"like", [&] { return apiErrorOf(likes->toggle("m01")); }},
        {"put", [&] { return apiErrorOf(progress->put("m01-e1", 10, 100)); }},
        {"progress", [&] { return apiErrorOf(progress->forMovie("m01")); }},
    };
    for (const auto& [name, call] : calls) {
        const kx::ApiException error = call();
        EXPECT_EQ(error.code(), "UNAUTHORIZED") << name;
        EXPECT_EQ(error.message(), "Bạn cần đăng nhập.") << name;
    }
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(LibraryRepositoriesTest, HistoryPagesAndRemovals) {
    signIn();
    const kx::HistoryPage page = kxtest::await(history->list(2, 1));
    EXPECT_EQ(queryKeysTo("/api/v1/history").last(), (QStringList{"page", "limit"}));
    EXPECT_EQ(page.limit, 2);
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].movie.id, "m01");  // the latest first
    EXPECT_EQ(page.items[0].deviceName, QString("iPhone của Lan"));
    EXPECT_GT(page.items[0].fraction(), 0);

    kxtest::await(historyEdit->removeMovie("m 1/x"));
    EXPECT_EQ(service->requestLog().last().rawPath, "/api/v1/history/m%201%2Fx");
    kxtest::await(historyEdit->removeMovie("m01"));
    EXPECT_EQ(kxtest::await(history->list(30)).items.size(), 26);
    kxtest::await(historyEdit->clear());
    EXPECT_EQ(service->requestLog().last().method, "DELETE");
    EXPECT_TRUE(kxtest::await(history->list(20)).items.isEmpty());
}

TEST_F(LibraryRepositoriesTest, FavouritesAddListAndRemove) {
    signIn();
    kxtest::await(favorites->add("m20"));
    EXPECT_EQ(service->requestLog().last().jsonBody(), (QJsonObject{{"movieId", "m20"}}));
    QList<kx::FavoriteItem> items = kxtest::await(favorites->list());
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front().movie.id, "m20");  // the latest added first
    EXPECT_TRUE(items.front().hasNewEpisodesKey);  // airing: the service says how many are new

    kxtest::await(favorites->remove("m20"));
    EXPECT_EQ(service->requestLog().last().rawPath, "/api/v1/favorites/m20");
    items = kxtest::await(favorites->list());
    EXPECT_NE(items.front().movie.id, "m20");

    service->script("GET", "/api/v1/favorites", DevReply::json(QJsonObject{
        {"items", QJsonArray{QJsonObject{{"id", ""}, {"title", "x"}}, QJsonObject{{"title", "y"}},
                             QJsonObject{{"id", "m02"}, {"newEpisodes", 2}}, 5}}}));
    items = kxtest::await(favorites->list());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front().movie.id, "m02");
    EXPECT_EQ(items.front().newEpisodes, 2);
}

TEST_F(LibraryRepositoriesTest, LikeToggles) {
    signIn();
    EXPECT_EQ(kxtest::await(likes->toggle("m05")), (kx::LikeToggleResult{true, 100}));
    EXPECT_EQ(service->requestLog().last().jsonBody(), (QJsonObject{{"movieId", "m05"}}));
    EXPECT_EQ(kxtest::await(likes->toggle("m05")), (kx::LikeToggleResult{false, 0}));

    service->script("POST", "/api/v1/likes", DevReply::json(QJsonObject{{"liked", "true"}, {"tuviGained", "5"}}), 1);
    EXPECT_EQ(kxtest::await(likes->toggle("m05")), (kx::LikeToggleResult{false, 5}));
    EXPECT_EQ(apiErrorOf(likes->toggle("khong-co")).code(), "NOT_FOUND");
}

TEST_F(LibraryRepositoriesTest, ProgressIsClampedAndReadBack) {
    signIn();
    EXPECT_FALSE(kxtest::await(progress->put("m07-e2", 90000, -1)));
    const QJsonObject sent = service->requestLog().last().jsonBody();
    EXPECT_EQ(service->requestLog().last().method, "PUT");
    EXPECT_EQ(sent, (QJsonObject{{"episodeId", "m07-e2"}, {"positionSec", 86400}, {"durationSec", 0}}));

    EXPECT_TRUE(kxtest::await(progress->put("m07-e3", 1300, 1400)));
    const QList<kx::ProgressItem> saved = kxtest::await(progress->forMovie("m07"));
    EXPECT_EQ(service->requestLog().last().query.toString(), "movieId=m07");
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1], (kx::ProgressItem{"m07-e3", 1300, 1400, true, saved[1].updatedAt}));
    EXPECT_TRUE(saved[1].updatedAt);

    // The title moved to the top of the history, watched on this device.
    const kx::HistoryPage page = kxtest::await(history->list(20));
    ASSERT_FALSE(page.items.isEmpty());
    EXPECT_EQ(page.items.front().movie.id, "m07");
    EXPECT_TRUE(page.items.front().isThisDevice);
    EXPECT_FALSE(page.items.back().isThisDevice);

    service->script("PUT", "/api/v1/progress", DevReply::json(QJsonObject{{"positionSec", 5}}), 1);
    EXPECT_FALSE(kxtest::await(progress->put("m07-e3", 5, 1400)));
    service->script("GET", "/api/v1/progress", DevReply::json(QJsonObject{{"items", QJsonArray{
        QJsonObject{{"positionSec", 5}}, QJsonObject{{"episodeId", "e9"}, {"completed", 1}}}}}), 1);
    const QList<kx::ProgressItem> lenient = kxtest::await(progress->forMovie("m07"));
    ASSERT_EQ(lenient.size(), 1);
    EXPECT_EQ(lenient[0].episodeId, "e9");
    EXPECT_FALSE(lenient[0].completed);
}

TEST_F(LibraryRepositoriesTest, ProvidersHoldRepositoriesOverTheServiceClient) {
    signIn();
    kx::ProviderContainer container({kx::apiClientProvider.overrideWithValue(client)});
    EXPECT_EQ(kxtest::await(container.read(kx::historyRepositoryProvider)->list(20)).items.size(), 20);
    EXPECT_FALSE(kxtest::await(container.read(kx::favoriteRepositoryProvider)->list()).isEmpty());
    EXPECT_TRUE(kxtest::await(container.read(kx::likeRepositoryProvider)->toggle("m09")).liked);
    EXPECT_TRUE(kxtest::await(container.read(kx::progressRepositoryProvider)->forMovie("m09")).isEmpty());
}

}  // namespace
