// The stand-in's download links and file: the link answer with its hashes, byte ranges
// as curl asks for them, 416 past the end, 403 for an expired link, the whole file
// matching its announced SHA-256, and the app's link call reading the answer.
#include "core/network/api_client.h"
#include "core/offline/offline_api.h"
#include "devservice/offline_routes.h"
#include "devservice/subtitle_routes.h"

#include "../network/network_fixture.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

struct CurlResult {
    int exitCode = -1;
    QByteArray out;
};

// curl with this run's CA; its own event loop would block the service, so it runs while
// the test's loop turns.
CurlResult offlineCurl(const QStringList& arguments) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("--cacert"),
                                                   kxtest::testTls().caPath} +
                                           arguments);
    kxtest::runUntil([&curl] { return curl.state() == QProcess::NotRunning; }, 30000);
    return {curl.exitCode(), curl.readAllStandardOutput()};
}

class OfflineRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = kxtest::startService();
        subtitles = std::make_unique<devservice::DevSubtitles>(*service);
        downloads = std::make_unique<devservice::DevOfflineDownloads>(*service, subtitles.get());
        QRandomGenerator seeded(71);
        QByteArray bytes(300 * 1024, Qt::Uninitialized);
        seeded.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(dir.filePath(QStringLiteral("episode.mkv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        content = bytes;
        ASSERT_TRUE(downloads->setFile(file.fileName()));
    }

    QJsonObject askLink(const QString& episodeId) {
        const CurlResult result = offlineCurl(
            {QStringLiteral("-H"), QStringLiteral("Authorization: Bearer t1"), QStringLiteral("-H"),
             QStringLiteral("Content-Type: application/json"), QStringLiteral("-d"),
             QStringLiteral(R"({"episodeId":"%1","sourceId":"s1"})").arg(episodeId),
             service->origin() + QStringLiteral("/api/v1/offline/download-url")});
        return QJsonDocument::fromJson(result.out).object();
    }

    QTemporaryDir dir;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevSubtitles> subtitles;
    std::unique_ptr<devservice::DevOfflineDownloads> downloads;
    QByteArray content;
};

}  // namespace

TEST_F(OfflineRoutesTest, TheLinkAnswerNamesTheFileItsHashesAndTheSplitSubtitles) {
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QJsonObject link = askLink(QStringLiteral("phim-e2"));
    EXPECT_TRUE(link.value(QStringLiteral("url")).toString().startsWith(service->origin() + QStringLiteral("/downloads/s1.mkv?")));
    EXPECT_GE(link.value(QStringLiteral("expiresAt")).toInteger(), before + 3600);
    EXPECT_EQ(link.value(QStringLiteral("sizeBytes")).toInteger(), content.size());
    EXPECT_EQ(link.value(QStringLiteral("sha256")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(link.value(QStringLiteral("fileName")).toString(), QStringLiteral("phim-e2.mkv"));
    for (const QString kind : {QStringLiteral("subtitle"), QStringLiteral("dialogSubtitle"), QStringLiteral("infoSubtitle")}) {
        const QString url = link.value(kind + QStringLiteral("Url")).toString();
        ASSERT_FALSE(url.isEmpty()) << kind.toStdString();
        const CurlResult file = offlineCurl({url});
        EXPECT_EQ(link.value(kind + QStringLiteral("Sha256")).toString(),
                  QString::fromLatin1(QCryptographicHash::hash(file.out, QCryptographicHash::Sha256).toHex()));
    }
    // Without a token: 401.
    const CurlResult anonymous = offlineCurl({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                                              QStringLiteral("%{http_code}"), QStringLiteral("-d"), QStringLiteral("{}"),
                                              service->origin() + QStringLiteral("/api/v1/offline/download-url")});
    EXPECT_EQ(anonymous.out, "401");
}

TEST_F(OfflineRoutesTest, RangesPastTheEndExpiryAndTheWholeFile) {
    const QString url = askLink(QStringLiteral("phim-e1")).value(QStringLiteral("url")).toString();
    const QString part = dir.filePath(QStringLiteral("part.bin"));
    const CurlResult ranged = offlineCurl({QStringLiteral("-r"), QStringLiteral("100-199"), QStringLiteral("-D"),
                                           QStringLiteral("-"), QStringLiteral("-o"), part, url});
    EXPECT_TRUE(ranged.out.startsWith("HTTP/1.1 206")) << ranged.out.toStdString();
    EXPECT_TRUE(ranged.out.toLower().contains("content-range: bytes 100-199/" + QByteArray::number(content.size())));
    QFile partFile(part);
    ASSERT_TRUE(partFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(partFile.readAll(), content.mid(100, 100));

    const CurlResult past = offlineCurl({QStringLiteral("-r"), QStringLiteral("%1-").arg(content.size()),
                                         QStringLiteral("-D"), QStringLiteral("-"), QStringLiteral("-o"),
                                         QStringLiteral("/dev/null"), url});
    EXPECT_TRUE(past.out.startsWith("HTTP/1.1 416")) << past.out.toStdString();
    EXPECT_TRUE(past.out.toLower().contains("content-range: bytes */" + QByteArray::number(content.size())));

    const QString whole = dir.filePath(QStringLiteral("whole.mkv"));
    EXPECT_EQ(offlineCurl({QStringLiteral("-o"), whole, url}).exitCode, 0);
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {whole});
    sum.waitForFinished(30000);
    EXPECT_EQ(QString::fromLatin1(sum.readAllStandardOutput().left(64)), downloads->fileSha256());

    downloads->setLinkLifetime(-5);
    const QString expired = askLink(QStringLiteral("phim-e1")).value(QStringLiteral("url")).toString();
    const CurlResult refused = offlineCurl({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                                            QStringLiteral("%{http_code}"), expired});
    EXPECT_EQ(refused.out, "403");
    // A forged signature is refused as well.
    QString forged = url;
    forged.replace(QStringLiteral("sig="), QStringLiteral("sig=0"));
    EXPECT_EQ(offlineCurl({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                           QStringLiteral("%{http_code}"), forged})
                  .out,
              "403");
}

TEST_F(OfflineRoutesTest, ARateLimitPacesTheFile) {
    downloads->setBytesPerSec(200 * 1024);
    const QString url = askLink(QStringLiteral("phim-e1")).value(QStringLiteral("url")).toString();
    QElapsedTimer clock;
    clock.start();
    const CurlResult paced = offlineCurl({url});
    // 300 KiB at 200 KiB a second cannot arrive in less than a second, however fast the machine.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(paced.out, content);
}

TEST_F(OfflineRoutesTest, TheAppsLinkCallReadsTheAnswerAndPassesScriptedErrorsOn) {
    std::shared_ptr<TokenStore> tokens = kxtest::memoryTokenStore();
    kxtest::storeAccessToken(*tokens, QStringLiteral("t1"));
    const QString base = service->origin();
    auto client = std::make_shared<ApiClient>([base] { return base; }, QStringLiteral("device-1"), tokens,
                                              QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), kxtest::testTransport());
    ApiClientOfflineApi api(client);
    const DownloadUrlInfo info = await(api.downloadUrl(QStringLiteral("phim-e2"), QStringLiteral("s1")));
    EXPECT_EQ(info.sizeBytes, content.size());
    EXPECT_EQ(info.sha256, downloads->fileSha256());
    EXPECT_TRUE(info.dialogSubtitleUrl.has_value());
    EXPECT_TRUE(info.infoSubtitleUrl.has_value());
    const devservice::DevRequest sent = service->requestsTo(QStringLiteral("/api/v1/offline/download-url")).last();
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{QStringLiteral("episodeId"), QStringLiteral("phim-e2")},
                                            {QStringLiteral("sourceId"), QStringLiteral("s1")}}));

    service->script("POST", QStringLiteral("/api/v1/offline/download-url"),
                    devservice::DevReply::error(429, QStringLiteral("RATE_LIMITED"), QStringLiteral("Chậm lại chút.")), 1);
    try {
        await(api.downloadUrl(QStringLiteral("phim-e2"), QStringLiteral("s1")));
        FAIL() << "the scripted error did not arrive";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("RATE_LIMITED"));
        EXPECT_EQ(error.statusCode(), 429);
    }
}
