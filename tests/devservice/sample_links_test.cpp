// What a new user taps in the stand-in's sample data leads somewhere: every title a
// notification, a story or a free cartoon points at is served, and every comment a
// reply notice opens is in that title's thread.
#include "../account_data/account_service_fixture.h"
#include "../config_sources/config_fixture.h"
#include "data/models/notification.h"
#include "devservice/dev_stack.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QUrl>

namespace {

// The whole stack as korvanta-devservice runs it (the titles, comments, stories and free
// cartoons), asked as the sample user.
class SampleLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(stack.service().listen(0), 0) << stack.service().errorString().toStdString();
        kxtest::storeAccessToken(*tokens, QStringLiteral("sample-access-token"));
        const QString origin = stack.service().origin();
        client = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), kxtest::testTransport());
    }

    QJsonObject get(const QString& path, QVariantMap query = {}) {
        return kxtest::await(client->get(path, kx::ApiGetOptions{.query = std::move(query)}));
    }
    // Every element of a paged list, page by page.
    QJsonArray all(const QString& path, QVariantMap query = {}) {
        QJsonArray items;
        for (int page = 1;; ++page) {
            query[QStringLiteral("page")] = page;
            query[QStringLiteral("limit")] = 20;
            const QJsonArray some = get(path, query).value(QLatin1String("items")).toArray();
            for (const QJsonValue item : some)
                items.append(item);
            if (some.size() < 20)
                return items;
        }
    }
    // The served title of an alias, or its error code.
    QString titleIdOf(const QString& alias) {
        try {
            return get(QStringLiteral("/movies/") + QString::fromUtf8(QUrl::toPercentEncoding(alias)))
                .value(QLatin1String("id"))
                .toString();
        } catch (const kx::ApiException& error) {
            return QStringLiteral("error ") + error.code();
        }
    }
    bool inThread(const QString& movieId, const QString& parentId, const QString& commentId) {
        for (const QJsonValue comment : all(QStringLiteral("/comments"), {{QStringLiteral("movieId"), movieId},
                                                                          {QStringLiteral("parentId"), parentId}})) {
            if (comment[QLatin1String("id")].toString() == commentId)
                return true;
        }
        return false;
    }

    devservice::DevStack stack{devservice::DevStackOptions{devservice::sampleDataDir(), kxtest::testTls().keysDir,
                                                           kxtest::configTestKey(), QString()}};
    std::shared_ptr<kx::TokenStore> tokens = kxtest::memoryTokenStore();
    std::shared_ptr<kx::ApiClient> client;
};

TEST_F(SampleLinksTest, EveryNotificationLeadsToAServedTitleAndComment) {
    const QJsonArray notices = all(QStringLiteral("/notifications"));
    ASSERT_GT(notices.size(), 20);
    int linked = 0;
    for (const QJsonValue notice : notices) {
        const std::string id = notice[QLatin1String("id")].toString().toStdString();
        // A kind the app does not know says what it is about itself.
        if (kx::AppNotification::fromJson(notice.toObject()).type == kx::NotificationType::unknown)
            EXPECT_FALSE(notice[QLatin1String("message")].toString().isEmpty()) << id;
        const QJsonObject movie = notice[QLatin1String("movie")].toObject();
        if (movie.isEmpty())
            continue;
        ++linked;
        const QString movieId = movie.value(QLatin1String("id")).toString();
        EXPECT_EQ(titleIdOf(movie.value(QLatin1String("alias")).toString()), movieId) << id;
        const QJsonObject comment = notice[QLatin1String("comment")].toObject();
        if (comment.isEmpty())
            continue;
        const QString parentId = comment.value(QLatin1String("parentId")).toString();
        EXPECT_TRUE(inThread(movieId, QString(), parentId)) << id << " parent";
        EXPECT_TRUE(inThread(movieId, parentId, comment.value(QLatin1String("id")).toString())) << id << " reply";
    }
    EXPECT_GT(linked, 10);
}

TEST_F(SampleLinksTest, EveryStoryFilmAndFreeCartoonLinkIsAServedTitle) {
    const QJsonArray stories = all(QStringLiteral("/stories"));
    ASSERT_EQ(stories.size(), 45);
    for (const QJsonValue story : stories) {
        const QString alias = story[QLatin1String("movie")][QLatin1String("alias")].toString();
        if (!alias.isEmpty())
            EXPECT_FALSE(titleIdOf(alias).startsWith(QLatin1String("error"))) << story[QLatin1String("slug")].toString().toStdString();
    }
    int linked = 0;
    for (const QJsonValue card : all(QStringLiteral("/hoat-hinh"))) {
        const QString slug = card[QLatin1String("slug")].toString();
        const QString alias = get(QStringLiteral("/hoat-hinh/") + slug)[QLatin1String("app4k")][QLatin1String("alias")].toString();
        if (alias.isEmpty())
            continue;
        ++linked;
        EXPECT_FALSE(titleIdOf(alias).startsWith(QLatin1String("error"))) << slug.toStdString();
    }
    EXPECT_GE(linked, 1);
}

}  // namespace
