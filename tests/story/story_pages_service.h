// A stand-in story service for the story pages over a temporary data folder: 45 stories
// (three pages of 20), the first three by "nam-cao"; among them "demo120" (120 chapters,
// parts 1–50 titled and 51–120 untitled, three voices) and "dai-1203" (1,203 chapters, a
// part from 450). A client that trusts this run's CA and a temporary database.
#pragma once

#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "devservice/dev_service.h"
#include "test_support.h"
#include "test_tls.h"
#include "../network/network_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kxtest {

// Puts a small, known story catalogue behind a real local service so that page tests can run
// against it. SetUp writes the stories and voices as JSON into one temporary folder, starts the
// service on that folder, and only then builds the client, the database and the provider container
// that hands both to the code under test. Members go in reverse order of declaration: the
// container first, then the database, the client and the service, and the temporary folders last.
class StoryPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(data.isValid() && tmp.isValid());
        QJsonArray stories;
        // Together with the two long stories appended below this makes 45, so pages of 20 hold 20,
        // 20 and 5.
        for (int i = 1; i <= 43; ++i) {
            const bool namCao = i <= 3;
            // The number is padded to two digits in the slug but not in the title: 7 gives
            // "truyen-07" and "Truyện số 7".
            stories.append(QJsonObject{
                {"slug", QStringLiteral("truyen-%1").arg(i, 2, 10, QChar('0'))},
                {"title", QStringLiteral("Truyện số %1").arg(i)},
                {"author", namCao ? "Nam Cao" : "Tô Hoài"},
                {"authorSlug", namCao ? "nam-cao" : "to-hoai"},
                {"voices", QJsonArray{}},
                {"parts", QJsonArray{}},
                {"chapters", QJsonArray{QJsonObject{{"n", 1}, {"title", "Một"}, {"voices", QJsonArray{}}}}},
            });
        }
        // The two parts meet without a gap or an overlap: 50 chapters, then 51 to 120, which is
        // the story's last.
        stories.append(numbered("demo120", 120, QJsonArray{"lan", "minh", "thu"},
                                QJsonArray{part("p1", "Phần một", 1, 50), part("p2", "", 51, 120)}));
        stories.append(numbered("dai-1203", 1203, QJsonArray{"lan"},
                                QJsonArray{part("q1", "Quyển 1", 1, 449), part("q2", "Quyển 2", 450, 1203)}));
        QFile file(data.path() + "/stories.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The third voice has a key but an empty name, and "demo120" lists it, so the data holds a
        // voice with nothing to show but its key.
        const QJsonArray voices{QJsonObject{{"key", "lan"}, {"name", "Lan"}}, QJsonObject{{"key", "minh"}, {"name", "Minh"}},
                                QJsonObject{{"key", "thu"}, {"name", ""}}};
        file.write(QJsonDocument(QJsonObject{{"voices", voices}, {"stories", stories}}).toJson());
        // Closing flushes the buffered JSON to disk before the service is handed the folder.
        file.close();
        service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{data.path(), testTls().keysDir});
        // Port 0 lets the system choose a free port, and a result of 0 means the service did not
        // start.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        // The callback reads `base` through `this` when it is asked, so the client must not
        // outlive the fixture.
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"), memoryTokenStore(),
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), testTransport());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)});
    }

    static QJsonObject part(const char* key, const char* title, int from, int to) {
        return {{"key", key}, {"title", title}, {"fromN", from}, {"toN", to}};
    }
    // A story of `count` chapters, each titled, voiced on every fifth.
    static QJsonObject numbered(const char* slug, int count, const QJsonArray& voices, const QJsonArray& parts) {
        QJsonArray chapters;
        // Chapters 5, 10, 15 and so on carry the whole voice list: 24 of 120, or 240 of 1,203. The
        // others have an empty one.
        for (int n = 1; n <= count; ++n)
            chapters.append(QJsonObject{{"n", n}, {"title", QStringLiteral("Đoạn %1").arg(n)},
                                        {"voices", n % 5 == 0 ? voices : QJsonArray{}}});
        // The first voice doubles as the default, "lan" for both stories made here, and the slug
        // serves as the title.
        return {{"slug", slug}, {"title", slug}, {"author", "Kim Lân"}, {"authorSlug", "kim-lan"}, {"voices", voices},
                {"defaultVoice", voices.first()}, {"parts", parts}, {"chapters", chapters}};
    }

    QList<devservice::DevRequest> storyListRequests() const { return service->requestsTo("/api/v1/stories"); }

    QTemporaryDir data;
    QTemporaryDir tmp;
    std::unique_ptr<devservice::DevService> service;
    QString base;
    std::shared_ptr<kx::ApiClient> client;
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kx::ProviderContainer> container;
};

}  // namespace kxtest
