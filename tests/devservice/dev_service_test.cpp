// The stand-in service itself: TLS with the run's CA, routes, scripted answers, the
// request log, sample data.
#include "devservice/account_routes.h"
#include "devservice/catalog_routes.h"
#include "devservice/dev_service.h"
#include "devservice/sample_data.h"
#include "devservice/free_hd_routes.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace {

using devservice::DevReply;
using devservice::DevRequest;
using devservice::DevService;

struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class DevServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(service.listen(0), 0) << service.errorString().toStdString(); }

    QCoro::Task<Answer> call(QByteArray method, QString path, QByteArray body = {}, int abortAfterMs = 0,
                             const DevService* to = nullptr) {
        QNetworkRequest request(QUrl((to ? to : &service)->origin() + path));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(kxtest::testTls().ca);
        request.setSslConfiguration(tls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (signedIn)
            request.setRawHeader("Authorization", "Bearer sample-token");
        // Deleted later: after an abort this coroutine resumes inside the reply's own signal.
        auto later = [](QNetworkReply* r) { r->deleteLater(); };
        std::unique_ptr<QNetworkReply, decltype(later)> reply(network.sendCustomRequest(request, method, body), later);
        if (abortAfterMs > 0)
            QTimer::singleShot(abortAfterMs, reply.get(), &QNetworkReply::abort);
        co_await reply.get();
        co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         reply->isOpen() ? reply->readAll() : QByteArray(),
                         reply->error()};
    }
    Answer fetch(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        return kxtest::await(call(method, path, body));
    }

    DevService service{{.keysDir = kxtest::testTls().keysDir}};
    QNetworkAccessManager network;
    // Calls carry a bearer token, as a signed-in app's do.
    bool signedIn = false;
};

TEST_F(DevServiceTest, ServesHttpsUnderTheRunsCaAndAnswersUnknownPathsInTheErrorShape) {
    EXPECT_TRUE(service.usesTls());
    EXPECT_EQ(service.origin(), QStringLiteral("https://127.0.0.1:%1").arg(service.port()));
    const Answer answer = fetch("GET", "/nothing-here");
    EXPECT_EQ(answer.status, 404);
    const QJsonObject error = QJsonDocument::fromJson(answer.body).object()["error"].toObject();
    EXPECT_EQ(error["code"].toString(), "NOT_FOUND");
    EXPECT_FALSE(error["message"].toString().isEmpty());
}

TEST_F(DevServiceTest, RoutesMatchMethodAndPathWithNamedSegments) {
    service.route("GET", "/api/v1/movies/<id>/episodes/<n>", [](const DevRequest& request) {
        return DevReply::json(QJsonObject{{"id", request.params["id"]}, {"n", request.params["n"]}});
    });
    const Answer found = fetch("GET", "/api/v1/movies/kiem-lai/episodes/3");
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(found.body).object(), (QJsonObject{{"id", "kiem-lai"}, {"n", "3"}}));
    EXPECT_EQ(fetch("POST", "/api/v1/movies/kiem-lai/episodes/3").status, 404);
    EXPECT_EQ(fetch("GET", "/api/v1/movies/kiem-lai").status, 404);
}

TEST_F(DevServiceTest, EmbedPagesShowTheirColourAndTheClipOfTheMediaFolder) {
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    QFile clip(media.filePath("embed.webm"));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("WEBM");
    clip.close();
    devservice::addFreeHdEmbedPages(service, media.path());

    const Answer page = fetch("GET", "/nhung/ba-nguon-3");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains(QByteArray("background:") + devservice::freeHdEmbedPageColor)) << page.body.toStdString();
    EXPECT_TRUE(page.body.contains(R"(<video src="/nhung/ba-nguon-3/clip.webm" autoplay muted loop)")) << page.body.toStdString();
    const Answer video = fetch("GET", "/nhung/ba-nguon-3/clip.webm");
    EXPECT_EQ(video.status, 200);
    EXPECT_EQ(video.body, "WEBM");

    // An id never writes markup into the page.
    const Answer odd = fetch("GET", "/nhung/%3Cb%3E%22");
    EXPECT_EQ(odd.status, 200);
    EXPECT_FALSE(odd.body.contains("<b>"));
    EXPECT_TRUE(odd.body.contains("/nhung/%3Cb%3E%22/clip.webm")) << odd.body.toStdString();

    ASSERT_TRUE(clip.remove());
    EXPECT_EQ(fetch("GET", "/nhung/ba-nguon-3/clip.webm").status, 404);
}

TEST_F(DevServiceTest, ScriptedAnswersComeFirstAndInTheirOrder) {
    service.route("GET", "/api/v1/x", [](const DevRequest&) { return DevReply::json(QJsonObject{{"from", "route"}}); });
    service.script("GET", "/api/v1/x", DevReply::error(503, "BUSY", "Bận"), 2);
    service.script("GET", "/api/v1/x", DevReply::raw(200, "text/plain", "ok"), 1);
    QList<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses << fetch("GET", "/api/v1/x").status;
    EXPECT_EQ(statuses, (QList<int>{503, 503, 200, 200}));
    EXPECT_EQ(fetch("GET", "/api/v1/x").body, R"({"from":"route"})");
}

TEST_F(DevServiceTest, LogsEveryRequestForTheTestAndAtTheLogRoute) {
    service.script("POST", "/api/v1/auth/login", DevReply::json(QJsonObject{}));
    fetch("POST", "/api/v1/auth/login?next=%2Fhome", R"({"email":"a@b.vn"})");
    ASSERT_EQ(service.requestLog().size(), 1);
    const DevRequest& logged = service.requestLog().first();
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.path, "/api/v1/auth/login");
    EXPECT_EQ(logged.query.queryItemValue("next", QUrl::FullyDecoded), "/home");
    EXPECT_EQ(logged.header("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(logged.jsonBody()["email"].toString(), "a@b.vn");

    const QJsonArray log = QJsonDocument::fromJson(fetch("GET", "/__log").body).array();
    ASSERT_EQ(log.size(), 1);  // the log route itself is not logged
    const QJsonObject entry = log.first().toObject();
    EXPECT_EQ(entry["path"].toString(), "/api/v1/auth/login");
    EXPECT_EQ(entry["query"].toObject()["next"].toString(), "/home");
    EXPECT_EQ(entry["headers"].toObject()["content-type"].toString(), "application/json");
    EXPECT_EQ(entry["body"].toString(), R"({"email":"a@b.vn"})");
}

TEST_F(DevServiceTest, ACutNetworkLogsRequestsAndClosesThemUnansweredAndFollowersGoWithIt) {
    service.route("GET", "/media/mkv/<id>", [](const DevRequest&) { return DevReply::raw(200, "video/x-matroska", "mkv"); });
    DevService mirror{{.keysDir = kxtest::testTls().keysDir}};
    service.followNetworkCut(&mirror);

    EXPECT_EQ(fetch("POST", "/__network", R"({"cut": true})").body, R"({"cut":true})");
    EXPECT_TRUE(mirror.networkCut());
    const Answer cut = fetch("GET", "/media/mkv/e1.mkv");
    EXPECT_EQ(cut.status, 0);
    EXPECT_NE(cut.error, QNetworkReply::NoError);
    // The service's own switches still answer.
    EXPECT_EQ(fetch("GET", "/__log").status, 200);
    // The client may try the closed connection again; each try is logged.
    EXPECT_FALSE(service.requestsTo("/media/mkv/e1.mkv").isEmpty());
    EXPECT_EQ(service.requestLog().last().path, "/media/mkv/e1.mkv");

    EXPECT_EQ(fetch("POST", "/__network", R"({"cut": false})").body, R"({"cut":false})");
    EXPECT_FALSE(mirror.networkCut());
    EXPECT_EQ(fetch("GET", "/media/mkv/e1.mkv").body, "mkv");
}

TEST_F(DevServiceTest, ADelayedAnswerToAClientThatLeftIsDropped) {
    DevReply late = DevReply::json(QJsonObject{});
    late.delayMs = 200;
    service.script("GET", "/late", late, 1);
    const Answer gaveUp = kxtest::await(call("GET", "/late", {}, 50));
    EXPECT_EQ(gaveUp.error, QNetworkReply::OperationCanceledError);
    kxtest::runFor(300);
    EXPECT_EQ(fetch("GET", "/nothing").status, 404);  // still serving
}

TEST(DevServiceData, ReadsSampleDataByName) {
    QTemporaryDir dir;
    QFile file(dir.filePath("home.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"sections":[]})");
    file.close();
    DevService service({.dataDir = dir.path()});
    EXPECT_TRUE(service.data("home").object().contains("sections"));
    EXPECT_TRUE(service.data("missing").isNull());
    EXPECT_TRUE(service.data("../home").isNull());
}

TEST(DevServiceKeys, WithoutReadableKeysItDoesNotListen) {
    QTemporaryDir empty;
    DevService service({.keysDir = empty.path()});
    EXPECT_EQ(service.listen(0), 0);
    EXPECT_FALSE(service.errorString().isEmpty());
}

}  // namespace

namespace {

TEST_F(DevServiceTest, TheWeekListsEachDaysShowsInTheOrderTheyAir) {
    DevService catalog({devservice::sampleDataDir(), kxtest::testTls().keysDir});
    devservice::addCatalogRoutes(catalog);
    ASSERT_NE(catalog.listen(0), 0) << catalog.errorString().toStdString();
    const Answer answer = kxtest::await(call("GET", "/api/v1/schedule", {}, 0, &catalog));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const QJsonArray calendar = QJsonDocument::fromJson(answer.body).object().value("calendar").toArray();
    ASSERT_EQ(calendar.size(), 7);
    int shows = 0;
    for (const QJsonValue& day : calendar) {
        QStringList times;
        for (const QJsonValue& item : day.toObject().value("items").toArray())
            times << item.toObject().value("airTime").toString();
        shows += int(times.size());
        QStringList sorted = times;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(times, sorted) << day.toObject().value("date").toString().toStdString();
    }
    EXPECT_GT(shows, 7) << "the sample week has shows to order";
}

TEST_F(DevServiceTest, CommentsAndFirstLikesEarnTheTuViTheAppsHintsName) {
    DevService sample({devservice::sampleDataDir(), kxtest::testTls().keysDir});
    devservice::addCatalogRoutes(sample);
    devservice::addAccountRoutes(sample);
    ASSERT_NE(sample.listen(0), 0) << sample.errorString().toStdString();
    signedIn = true;
    auto ask = [&](const QByteArray& method, const QString& path, const QJsonObject& body = {}) {
        const Answer answer = kxtest::await(
            call(method, path, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(), 0, &sample));
        EXPECT_EQ(answer.status, 200) << path.toStdString() << ": " << answer.body.toStdString();
        return QJsonDocument::fromJson(answer.body).object();
    };
    auto tuvi = [&] { return ask("GET", "/api/v1/shop/me").value("tuvi").toInteger(); };
    const qint64 start = tuvi();

    const QJsonObject comment = ask("POST", "/api/v1/comments", {{"movieId", "m01"}, {"content", "Hay quá!"}});
    EXPECT_EQ(comment.value("tuviGained").toInteger(), 10);
    EXPECT_EQ(tuvi(), start + 10);

    // A title's first like earns; unliking and liking it again does not, nor does a
    // title liked before.
    const struct {
        const char* what;
        QString movieId;
        bool liked;
        qint64 gained;
    } likes[] = {
        {"first like", "m02", true, 100},
        {"unlike", "m02", false, 0},
        {"liked again", "m02", true, 0},
        {"unlike a title liked before", "m01", false, 0},
        {"like it again", "m01", true, 0},
    };
    qint64 expected = start + 10;
    for (const auto& like : likes) {
        const QJsonObject answer = ask("POST", "/api/v1/likes", {{"movieId", like.movieId}});
        EXPECT_EQ(answer.value("liked").toBool(), like.liked) << like.what;
        EXPECT_EQ(answer.value("tuviGained").toInteger(), like.gained) << like.what;
        expected += like.gained;
        EXPECT_EQ(tuvi(), expected) << like.what;
    }
}

}  // namespace
