// The external link read from the service's answer and fetched from the stand-in, the
// player opened outside the app, and where the ffmpeg program is found.
#include "core/external_player/external_link_service.h"
#include "core/external_player/external_player_launcher.h"
#include "core/external_player/ffmpeg_locator.h"
#include "core/external_player/program_search.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "devservice/catalog_routes.h"
#include "devservice/sample_data.h"

#include "../network/network_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

// Text that does not parse gives an empty object, which reads like an answer without a url. A
// typing slip in a row that expects no link would therefore go unnoticed.
QJsonObject externalLinkAnswer(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// An executable shell script at `path`.
void writeExternalScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    // A failed ASSERT returns from this helper only; the calling test runs on and fails later
    // where it needs the script.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    // Closing writes out the buffered text and drops the write handle; Linux refuses to execute a
    // file that is still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser | QFile::ReadOwner);
}

}  // namespace

TEST(ExternalLinkFromJson, ReadsOnlyHttpsAddressesAndPositiveSizes) {
    struct Case {
        const char* name;
        const char* json;
        // When this is false the whole answer is refused, and the remaining columns of the row are
        // not compared.
        bool link;
        QString kind;
        std::optional<qint64> sizeBytes;
        std::optional<qint64> durationSec;
        // For the subtitle and the remux only presence is compared, not the address itself.
        bool subtitle;
        bool remux;
    };
    // Numbers lose their fraction and must then be above zero: 1440.7 seconds gives 1440, while
    // 0.5 bytes gives 0 and counts as no size, like 0 and -1. The kind is "hls" only on an exact
    // match; "HLS", a missing source or a source of the wrong type all give "mkv". A refused main
    // url refuses the answer, but a refused subtitle or remux is just dropped.
    const Case cases[] = {
        {"full hls answer",
         R"({"url":"https://m/a.m3u8","subtitleUrl":"https://m/s.ass","remuxUrl":"https://m/r.mkv",
             "source":{"kind":"hls","sizeBytes":1.5e9,"durationSec":1440.7},"other":1})",
         true, "hls", 1500000000, 1440, true, true},
        {"plain http url gives no link", R"({"url":"http://m/a.m3u8","source":{"kind":"hls"}})", false, {}, {}, {},
         false, false},
        {"url not a text", R"({"url":5})", false, {}, {}, {}, false, false},
        {"no url", R"({"source":{"kind":"mkv"}})", false, {}, {}, {}, false, false},
        {"plain http subtitle and remux are dropped",
         R"({"url":"https://m/a.mkv","subtitleUrl":"http://m/s.ass","remuxUrl":"http://m/r.mkv"})", true, "mkv", {},
         {}, false, false},
        {"upper case HLS reads as mkv", R"({"url":"https://m/a","source":{"kind":"HLS"}})", true, "mkv", {}, {}, false,
         false},
        {"no source: mkv without size", R"({"url":"https://m/a"})", true, "mkv", {}, {}, false, false},
        {"source not an object", R"({"url":"https://m/a","source":"hls"})", true, "mkv", {}, {}, false, false},
        {"size 0", R"({"url":"https://m/a","source":{"sizeBytes":0,"durationSec":0}})", true, "mkv", {}, {}, false,
         false},
        {"negative size", R"({"url":"https://m/a","source":{"sizeBytes":-1,"durationSec":-5}})", true, "mkv", {}, {},
         false, false},
        {"size as text", R"({"url":"https://m/a","source":{"sizeBytes":"100"}})", true, "mkv", {}, {}, false, false},
        {"fraction below one", R"({"url":"https://m/a","source":{"sizeBytes":0.5}})", true, "mkv", {}, {}, false,
         false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        const std::optional<ExternalLink> link = ExternalLink::fromJson(externalLinkAnswer(c.json));
        // Presence must match before the fields are read, as link is dereferenced below.
        ASSERT_EQ(link.has_value(), c.link);
        if (!link)
            continue;
        EXPECT_EQ(link->kind, c.kind);
        EXPECT_EQ(link->sizeBytes, c.sizeBytes);
        EXPECT_EQ(link->durationSec, c.durationSec);
        EXPECT_EQ(link->subtitleUrl.has_value(), c.subtitle);
        EXPECT_EQ(link->remuxUrl.has_value(), c.remux);
    }
}

namespace {

class ExternalLinkServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), kxtest::testTls().keysDir});
        devservice::addCatalogRoutes(*service);
        // The /__bad prefix becomes part of the base address in linkService, so the client's usual
        // play request lands on this route. Its answer is valid JSON whose only fault is the plain
        // http url.
        service->route("POST", QStringLiteral("/__bad/api/v1/play"), [](const devservice::DevRequest&) {
            return devservice::DevReply::json(QJsonObject{{QStringLiteral("url"), QStringLiteral("http://m/a.m3u8")}});
        });
        // A result of 0 means the service does not listen. The ASSERT in SetUp then keeps the test
        // body from running, and the message carries the service's own error.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        tokens = kxtest::memoryTokenStore();
        // The token has to be stored before a test fetches, because linkService hands this same
        // store to its client.
        kxtest::storeAccessToken(*tokens, QStringLiteral("t1"));
    }

    // The suffix goes behind the origin, so one running service can play both the good and the bad
    // one. Call it only after listen, as SetUp does.
    ExternalLinkService linkService(const QString& suffix = {}) {
        const QString base = service->origin() + suffix;
        // The base is captured by copy: the client keeps the callback after this function and its
        // local string are gone.
        return ExternalLinkService(std::make_shared<ApiClient>([base] { return base; }, QStringLiteral("device-1"),
                                                               tokens, QStringLiteral("KORVANTA/test"),
                                                               kxtest::testTransport()));
    }

    std::unique_ptr<devservice::DevService> service;
    std::shared_ptr<TokenStore> tokens;
};

}  // namespace

TEST_F(ExternalLinkServiceTest, TheServiceGivesEachTitleItsKindOfLink) {
    ExternalLinkService links = linkService();
    // The three sample titles cover the three shapes of an answer: hls with a remux, hls without
    // one, and a plain mkv file.
    const ExternalLink remux = await(links.fetch(QStringLiteral("m01-e1")));
    EXPECT_EQ(remux.kind, QStringLiteral("hls"));
    EXPECT_TRUE(remux.url.contains(QStringLiteral("/ext-master.m3u8")));
    EXPECT_TRUE(remux.subtitleUrl.has_value());
    EXPECT_TRUE(remux.remuxUrl.has_value());
    // A missing size falls back to 0 and so fails the same check as a size that is not positive.
    EXPECT_GT(remux.sizeBytes.value_or(0), 0);
    EXPECT_GT(remux.durationSec.value_or(0), 0);

    const ExternalLink hls = await(links.fetch(QStringLiteral("m02-e1")));
    EXPECT_EQ(hls.kind, QStringLiteral("hls"));
    EXPECT_FALSE(hls.remuxUrl.has_value());

    const ExternalLink mkv = await(links.fetch(QStringLiteral("m03-e1")));
    EXPECT_EQ(mkv.kind, QStringLiteral("mkv"));
    EXPECT_TRUE(mkv.url.contains(QStringLiteral(".mkv")));
    EXPECT_FALSE(mkv.remuxUrl.has_value());
}

TEST_F(ExternalLinkServiceTest, AnAnswerWithoutAnHttpsLinkIsABadResponse) {
    ExternalLinkService links = linkService(QStringLiteral("/__bad"));
    try {
        await(links.fetch(QStringLiteral("m01-e1")));
        // Without this line a fetch that returned normally would let the test pass, as the checks
        // sit in the catch block.
        FAIL() << "no exception";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.code(), QStringLiteral("BAD_RESPONSE"));
        // The exact text is compared as well as the code, so rewording the message breaks this
        // test.
        EXPECT_EQ(error.message(), QStringLiteral("Phản hồi không hợp lệ."));
    }
}

TEST_F(ExternalLinkServiceTest, AServiceRefusalPassesOnAsItIs) {
    ExternalLinkService links = linkService();
    try {
        await(links.fetch(QStringLiteral("khong-co-tap")));
        FAIL() << "no exception";
    } catch (const ApiException& error) {
        // The service's own code has to come through; turning each failure into BAD_RESPONSE would
        // lose the reason.
        EXPECT_EQ(error.code(), QStringLiteral("NOT_FOUND"));
    }
}

TEST(ExternalPlayerLauncherTest, VlcOnTheSearchPathGetsExactlyTheLink) {
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("record"));
    writeExternalScript(bin.filePath(QStringLiteral("vlc")),
                        "printf '%s\\n' \"$#\" \"$@\" > '" + record.toUtf8() + ".part'\nmv '" + record.toUtf8() +
                            ".part' '" + record.toUtf8() + "'\n");
    ExternalPlayerLauncher::Operations operations;
    // Only the environment is replaced, so the launcher really starts the script. The missing
    // folder at the front of PATH must be passed over.
    operations.environment = [&bin] {
        return QMap<QString, QString>{{QStringLiteral("PATH"), QStringLiteral("/nonexistent:") + bin.path()}};
    };
    ExternalPlayerLauncher launcher(operations);
    // Shell characters stay part of the one argument: no shell runs.
    const QString link = QStringLiteral("https://m.example/a b.m3u8?x=1&y=$(touch /tmp/x);z='q'");
    EXPECT_EQ(await(launcher.open(ExternalPlayer::vlc, link)), ExternalOpenResult::opened);
    // The player runs detached and nothing reports its end, so the test waits for the record to
    // appear.
    ASSERT_TRUE(kxtest::runUntil([&record] { return QFile::exists(record); }, 20000));
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The leading 1 is the argument count. Had the link been split at its space, the count would
    // be higher and the text would spread over more lines.
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), QStringLiteral("1\n") + link + QLatin1Char('\n'));
}

TEST(ExternalPlayerLauncherTest, NoVlcIsNotInstalledAndPotPlayerIsUnsupported) {
    QTemporaryDir bin;
    QStringList started;
    ExternalPlayerLauncher::Operations operations;
    operations.environment = [&bin] { return QMap<QString, QString>{{QStringLiteral("PATH"), bin.path()}}; };
    // Both ways of starting a program are replaced and write to the same list, so the empty list
    // further down rules out either of them.
    operations.startDetached = [&started](const QString& program, const QStringList&) {
        started.append(program);
        return true;
    };
    operations.run = [&started](QString program, QStringList) -> QCoro::Task<int> {
        started.append(program);
        co_return 0;
    };
    ExternalPlayerLauncher launcher(operations);
    EXPECT_EQ(await(launcher.open(ExternalPlayer::vlc, QStringLiteral("https://m/a"))), ExternalOpenResult::notInstalled);
    EXPECT_EQ(await(launcher.open(ExternalPlayer::potPlayer, QStringLiteral("https://m/a"))),
              ExternalOpenResult::unsupported);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(externalPlayerSupported(ExternalPlayer::vlc));
    EXPECT_FALSE(externalPlayerSupported(ExternalPlayer::potPlayer));
    EXPECT_EQ(externalPlayerLabel(ExternalPlayer::potPlayer), QStringLiteral("PotPlayer"));

    // A file named vlc that cannot start has not opened anything.
    writeExternalScript(bin.filePath(QStringLiteral("vlc")), "exit 0\n");
    // The lookup now finds the script and only the start fails, which must be told apart from a
    // player that is not installed. The changed operations go to a new launcher.
    operations.startDetached = [](const QString&, const QStringList&) { return false; };
    EXPECT_EQ(await(ExternalPlayerLauncher(operations).open(ExternalPlayer::vlc, QStringLiteral("https://m/a"))),
              ExternalOpenResult::failed);
}

TEST(FfmpegLocatorTest, BesideTheProgramThenTheSearchPathThenNone) {
    QTemporaryDir app;
    QTemporaryDir bin;
    // The script written later needs this folder, as opening a file for writing does not create
    // its parent.
    QDir().mkpath(app.filePath(QStringLiteral("bin")));
    const QString program = app.filePath(QStringLiteral("bin/korvanta"));
    const auto searchBin = [&bin](const QString& name) { return findProgramOnSearchPath(name, bin.path()); };
    // The third part, the file check, is left empty here; the locator still finds the real file
    // beside the program further down.
    const FfmpegLocator locator(FfmpegLocator::Parts{HostOs::linux, program, {}, searchBin});

    // One locator is asked three times while files appear between the calls, so an earlier answer
    // must not be remembered. The copy beside the program wins although the search path still has
    // one.
    EXPECT_EQ(locator.find(), std::nullopt);
    writeExternalScript(bin.filePath(QStringLiteral("ffmpeg")), "exit 0\n");
    EXPECT_EQ(locator.find(), bin.filePath(QStringLiteral("ffmpeg")));
    writeExternalScript(app.filePath(QStringLiteral("bin/ffmpeg")), "exit 0\n");
    EXPECT_EQ(locator.find(), app.filePath(QStringLiteral("bin/ffmpeg")));

    // Other platforms keep their own places; the search path comes last.
    QStringList asked;
    // Keeps each path in the order it is asked and says yes only to the last expected one, so the
    // whole order becomes visible.
    const auto recordExists = [&asked](const QString& path) {
        asked.append(path);
        return path == QLatin1String("/usr/local/bin/ffmpeg");
    };
    bool searched = false;
    const auto recordWhich = [&searched](const QString&) -> std::optional<QString> {
        searched = true;
        return std::nullopt;
    };
    const FfmpegLocator mac(
        FfmpegLocator::Parts{HostOs::macos, QStringLiteral("/A/KORVANTA.app/Contents/MacOS/korvanta"), recordExists, recordWhich});
    EXPECT_EQ(mac.find(), QStringLiteral("/usr/local/bin/ffmpeg"));
    // Inside the bundle Resources comes before the program's own folder, and the fixed system
    // places follow. The list ends at the first hit.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/A/KORVANTA.app/Contents/Resources/ffmpeg"),
                                  QStringLiteral("/A/KORVANTA.app/Contents/MacOS/ffmpeg"),
                                  QStringLiteral("/opt/homebrew/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg")}));
    // A hit in the fixed places ends the work before the search path is consulted.
    EXPECT_FALSE(searched);
    // On this platform the answer is none without even trying the search path, although the lookup
    // was supplied.
    const FfmpegLocator other(FfmpegLocator::Parts{HostOs::android, program, recordExists, recordWhich});
    EXPECT_EQ(other.find(), std::nullopt);
    EXPECT_FALSE(searched);
}

TEST(FfmpegLocatorTest, TheSearchPathLookupSkipsRelativeAndMissingFolders) {
    QTemporaryDir bin;
    EXPECT_EQ(findProgramOnSearchPath(QStringLiteral("ffmpeg"), QString()), std::nullopt);
    writeExternalScript(bin.filePath(QStringLiteral("ffmpeg")), "exit 0\n");
    // The path splits at the colons into "relative", an empty entry, /nonexistent and the real
    // folder. Only the last one may give the result.
    EXPECT_EQ(findProgramOnSearchPath(QStringLiteral("ffmpeg"), QStringLiteral("relative::/nonexistent:") + bin.path()),
              bin.filePath(QStringLiteral("ffmpeg")));
    EXPECT_EQ(findProgramOnSearchPath(QStringLiteral("../ffmpeg"), bin.path()), std::nullopt);
}
