// The subtitle styler against the stand-in service over TLS: which copy a request gets,
// split pairs, failures that fall back to the served file, the text cache and the
// private folder's clean-up.
#include "core/player/app_subtitle_pins.h"
#include "core/player/ass_rewrite.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/playback_address_rules.h"
#include "core/player/playback_request.h"
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_text_fetch.h"
#include "devservice/dev_service.h"
#include "devservice/subtitle_routes.h"
#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace kx;

namespace {

// Qt messages logged while a test runs, in the order they came. SetUp empties the list, and the
// split-pair tests join it into one string to search for a diagnostic.
QStringList g_stylerMessages;
// What was installed before SetUp. Captured messages are passed on to it so they still reach the
// test output, and TearDown puts it back.
QtMessageHandler g_stylerPreviousHandler = nullptr;

void captureStylerMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_stylerMessages.append(message);
    if (g_stylerPreviousHandler)
        g_stylerPreviousHandler(type, context, message);
}

// Reads a whole file as UTF-8. A file that can't be opened gives an empty string, so a missing
// copy shows up as a failed comparison instead of a crash.
QString stylerFileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs a service, a styler that trusts its certificate and an empty temporary root for each test.
// The expected texts are computed with the same rewrite functions the player uses, so the tests
// check which conversion a request got and not the conversion itself.
class HlsSubtitleStylerTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
        // Port 0 lets the system pick a free port, so addresses must be built from the service's
        // origin or port after this call.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        subtitles = std::make_unique<devservice::DevSubtitles>(*service);
        // The folder is only named here. The styler creates it on first use, and the folder tests
        // put something else in its place before that.
        folder = root.path() + QStringLiteral("/korvanta-sub");
        // makeStyler copies the folder path into its callback, so the path has to be set first.
        styler = makeStyler();
        g_stylerMessages.clear();
        // Installed last, so messages from starting the service don't get into the captured list.
        g_stylerPreviousHandler = qInstallMessageHandler(captureStylerMessage);
    }

    void TearDown() override {
        qInstallMessageHandler(g_stylerPreviousHandler);
        // Pins sit in a shared instance under this fixture's address and would otherwise outlast
        // the test.
        AppSubtitlePins::instance().release(this);
    }

    // Builds a styler whose fetches each open their own transport, trusting the test authority
    // alone. The limits are copied into the callback, so a test that needs shorter ones has to
    // replace the styler, as the time-out case does.
    std::unique_ptr<HlsSubtitleStyler> makeStyler(SubtitleFetchLimits limits = {}) {
        auto fetch = [limits](QString url, HlsSubtitleStyler::Headers headers) {
            auto transport = std::make_shared<http::NetworkTransport>(http::TlsTrust::only(kxtest::testTls().ca));
            return fetchSubtitleText(std::move(url), std::move(headers), std::move(transport), limits);
        };
        const QString where = folder;
        return std::make_unique<HlsSubtitleStyler>(fetch, [where] { return where; });
    }

    // The header is there so that a test can look for it in the service's log and see that it was
    // passed on with the subtitle fetch.
    PlaybackRequest request(SourceKind kind, const QString& subtitleFile) const {
        PlaybackRequest r;
        r.movieId = QStringLiteral("m1");
        r.episodeId = QStringLiteral("m1-e1");
        r.kind = kind;
        r.url = service->origin() + QStringLiteral("/media/hls/s1/master.m3u8");
        r.subtitleUrl = subtitles->url(subtitleFile);
        r.headers = {{QStringLiteral("X-Media-Token"), QStringLiteral("t1")}};
        return r;
    }

    // The stem names three files: "split" gives split.app.ass as the served subtitle, plus
    // split.dialog.ass and split.info.ass as the two halves.
    PlaybackRequest splitRequest(const QString& stem) const {
        PlaybackRequest r = request(SourceKind::mkv, stem + QStringLiteral(".app.ass"));
        r.dialogSubtitleUrl = subtitles->url(stem + QStringLiteral(".dialog.ass"));
        r.infoSubtitleUrl = subtitles->url(stem + QStringLiteral(".info.ass"));
        return r;
    }

    PlaybackRequest prepare(const PlaybackRequest& r, const SubtitleStyle& style = SubtitleStyle::defaults()) {
        return kxtest::await(prepareDesktopSubtitleRequest(r, style, *styler), 20000);
    }

    QString served(const QString& file) const { return QString::fromUtf8(subtitles->file(file)); }

    // Counts what really reached the service, so a text answered from the cache leaves the number
    // unchanged.
    qsizetype fetchesOf(const QString& file) const {
        return service->requestsTo(devservice::DevSubtitles::path(file)).size();
    }

    // Sorted by name, so expected lists must be in name order too. A folder that doesn't exist
    // gives an empty list, which the failure tests rely on.
    QStringList copies() const {
        return QDir(folder).entryList({QStringLiteral("*.ass")}, QDir::Files, QDir::Name);
    }

    // DevSubtitles is built on the service, so the service is declared first and destroyed after
    // it.
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevSubtitles> subtitles;
    QTemporaryDir root;
    QString folder;
    std::unique_ptr<HlsSubtitleStyler> styler;
};

TEST_F(HlsSubtitleStylerTest, DefaultLookOnMatroskaKeepsTheServedFileWithoutARequest) {
    const PlaybackRequest r = request(SourceKind::mkv, QStringLiteral("hls.ass"));
    // The whole request is compared, so no flag and no extra address may be set either.
    EXPECT_EQ(prepare(r), r);
    EXPECT_EQ(fetchesOf(QStringLiteral("hls.ass")), 0);
}

// In contrast to Matroska, HLS gets a rewritten copy even when the style is the default one.
TEST_F(HlsSubtitleStylerTest, HlsGetsALocalRewriteThatIsNotPreparedTwice) {
    const PlaybackRequest r = request(SourceKind::hls, QStringLiteral("hls.ass"));
    const PlaybackRequest prepared = prepare(r);
    ASSERT_TRUE(prepared.subtitleUrl);
    const QString path = *prepared.subtitleUrl;
    EXPECT_TRUE(isAppSubtitleFile(path)) << path.toStdString();
    EXPECT_TRUE(prepared.subtitleStyled);
    EXPECT_FALSE(prepared.subtitleInfoOnly);
    EXPECT_EQ(stylerFileText(path), rewriteAss(served(QStringLiteral("hls.ass")), SubtitleStyle::defaults()));
    // Masking with both read bits and expecting nothing left means neither the group nor other
    // users may read the copy.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QList<devservice::DevRequest> asked = service->requestsTo(QStringLiteral("/subs/hls.ass"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].header("X-Media-Token"), "t1");
    // The caller's request still holds the served address; the local path is in the returned one.
    EXPECT_EQ(r.subtitleUrl, std::optional<QString>(subtitles->url(QStringLiteral("hls.ass"))));
    // A request that already points at an app copy must come back equal, or every further pass
    // would rewrite a rewritten file.
    EXPECT_EQ(prepare(prepared), prepared);
}

TEST_F(HlsSubtitleStylerTest, InfoOnlyModeGetsTheFilteredCopy) {
    // The offset is not zero so that the comparison below also proves it reaches the filter.
    const SubtitleStyle style = SubtitleStyle::defaults().copyWith({.timeOffsetSec = 0.5, .infoOnly = true});
    const PlaybackRequest prepared = prepare(request(SourceKind::mkv, QStringLiteral("hls.ass")), style);
    ASSERT_TRUE(prepared.subtitleUrl);
    EXPECT_TRUE(prepared.subtitleInfoOnly);
    // Info-only has its own flag, and the copy doesn't count as styled.
    EXPECT_FALSE(prepared.subtitleStyled);
    EXPECT_EQ(stylerFileText(*prepared.subtitleUrl), filterInfoOnlyAss(served(QStringLiteral("hls.ass")), 0.5));
    EXPECT_EQ(prepare(prepared, style), prepared);
}

TEST_F(HlsSubtitleStylerTest, AMergeablePairGetsAnAlwaysOnCopyAndARawMergedCopy) {
    const PlaybackRequest prepared = prepare(splitRequest(QStringLiteral("split")));
    // The expected merge is made here from the same two served texts. The result is optional
    // because some pairs can't be merged, as in the "mismatch" test.
    const std::optional<QString> merged =
        mergeSplitAss(served(QStringLiteral("split.dialog.ass")), served(QStringLiteral("split.info.ass")));
    ASSERT_TRUE(merged);
    ASSERT_TRUE(prepared.alwaysOnSubtitleUrl);
    EXPECT_TRUE(isAppSubtitleFile(*prepared.alwaysOnSubtitleUrl));
    // Both copies come from the merged text: this one keeps what the info filter lets through with
    // no time shift, and the other below is the merged text as it is.
    EXPECT_EQ(stylerFileText(*prepared.alwaysOnSubtitleUrl), filterInfoOnlyAss(*merged, 0));
    ASSERT_TRUE(prepared.subtitleUrl);
    EXPECT_TRUE(isAppSubtitleFile(*prepared.subtitleUrl));
    EXPECT_EQ(stylerFileText(*prepared.subtitleUrl), *merged);
    EXPECT_TRUE(prepared.subtitleStyled);
    // A successful merge makes the combined file unnecessary, and each half is fetched once
    // although two copies are written.
    EXPECT_EQ(fetchesOf(QStringLiteral("split.app.ass")), 0);
    EXPECT_EQ(fetchesOf(QStringLiteral("split.dialog.ass")), 1);
    EXPECT_EQ(fetchesOf(QStringLiteral("split.info.ass")), 1);
}

TEST_F(HlsSubtitleStylerTest, APairOfDifferentPlayResKeepsTheServedFile) {
    const PlaybackRequest r = splitRequest(QStringLiteral("mismatch"));
    const PlaybackRequest prepared = prepare(r);
    EXPECT_EQ(prepared.subtitleUrl, r.subtitleUrl);
    EXPECT_FALSE(prepared.alwaysOnSubtitleUrl);
    EXPECT_FALSE(prepared.subtitleStyled);
    const QString diagnostic = g_stylerMessages.join(QLatin1Char('\n'));
    // The message says that the two files differ in PlayRes or are damaged and that .app.ass is
    // used. The text must match the logged one exactly.
    EXPECT_TRUE(diagnostic.contains(QStringLiteral("Phụ đề tách: hai file khác PlayRes hoặc hỏng, dùng .app.ass")))
        << diagnostic.toStdString();
    EXPECT_TRUE(diagnostic.contains(devservice::DevSubtitles::path(QStringLiteral("mismatch.info.ass"))));
}

TEST_F(HlsSubtitleStylerTest, ASplitDiagnosticLeavesOutTheQuery) {
    PlaybackRequest r = splitRequest(QStringLiteral("split"));
    // One half can't be loaded, and its address carries a query that must stay out of the log.
    r.infoSubtitleUrl = subtitles->url(QStringLiteral("gone.info.ass?exp=1&sig=secret"));
    const PlaybackRequest prepared = prepare(r);
    // Losing one half gives up the whole pair: the request comes back unchanged, without an
    // always-on copy.
    EXPECT_EQ(prepared, r);
    const QString diagnostic = g_stylerMessages.join(QLatin1Char('\n'));
    // The literal stops at the opening bracket, so the reason that follows it is left free.
    EXPECT_TRUE(diagnostic.contains(QStringLiteral("Phụ đề tách: không tải được ("))) << diagnostic.toStdString();
    EXPECT_TRUE(diagnostic.contains(QStringLiteral("gone.info.ass")));
    EXPECT_FALSE(diagnostic.contains(QStringLiteral("sig=")));
}

// The name becomes the suffix of the generated test, so it has to be unique and made of letters,
// digits or underscores.
struct StylerFailureCase {
    const char* name;
    enum { delay, notFound, tooLarge, disallowed, redirectOut } kind;
};

class HlsSubtitleStylerFailureTest : public HlsSubtitleStylerTest,
                                     public ::testing::WithParamInterface<StylerFailureCase> {};

// Each case breaks the fetch in its own way before the shared checks at the end: the address given
// comes back and no copy is left in the folder.
TEST_P(HlsSubtitleStylerFailureTest, GivesBackTheServedAddress) {
    QString url = subtitles->url(QStringLiteral("hls.ass"));
    const QString path = devservice::DevSubtitles::path(QStringLiteral("hls.ass"));
    switch (GetParam().kind) {
    case StylerFailureCase::delay: {
        // The receive limit of 300 ms is far below the reply's delay of 2000 ms, so the fetch
        // gives up first.
        styler = makeStyler({.connect = std::chrono::seconds(2), .receive = std::chrono::milliseconds(300)});
        devservice::DevReply slow = devservice::DevReply::raw(200, "text/plain", "[Events]\n");
        slow.delayMs = 2000;
        service->script("GET", path, slow);
        break;
    }
    case StylerFailureCase::notFound:
        service->script("GET", path, devservice::DevReply::raw(404, "text/plain", "not found"));
        break;
    case StylerFailureCase::tooLarge:
        // 21 * 1024 * 1024 is 22,020,096 bytes, one MiB above the size in the case's name.
        subtitles->setFile(QStringLiteral("hls.ass"), QByteArray(21 * 1024 * 1024, 'a'));
        break;
    case StylerFailureCase::disallowed:
        url = QStringLiteral("http://") + QStringLiteral("localhost:%1/subs/hls.ass").arg(service->port());
        break;
    case StylerFailureCase::redirectOut: {
        devservice::DevReply moved = devservice::DevReply::raw(302, "text/plain", "");
        // The redirect leads away from the service. The result must be the address first asked
        // for, not this one.
        moved.headers.append(std::pair<QByteArray, QByteArray>("Location", "http://localhost:1/evil.ass"));
        service->script("GET", path, moved);
        break;
    }
    }
    const QString result = kxtest::await(styler->styledPath(url, SubtitleStyle::defaults(), {}), 20000);
    EXPECT_EQ(result, url);
    EXPECT_TRUE(copies().isEmpty());
    // A disallowed address has to be turned down before a request is made, so the service's log
    // stays empty.
    if (GetParam().kind == StylerFailureCase::disallowed)
        EXPECT_EQ(service->requestLog().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, HlsSubtitleStylerFailureTest,
                         ::testing::Values(StylerFailureCase{"timeOut", StylerFailureCase::delay},
                                           StylerFailureCase{"notFound", StylerFailureCase::notFound},
                                           StylerFailureCase{"over20MiB", StylerFailureCase::tooLarge},
                                           StylerFailureCase{"disallowedAddress", StylerFailureCase::disallowed},
                                           StylerFailureCase{"redirectToAnotherAddress", StylerFailureCase::redirectOut}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HlsSubtitleStylerTest, FollowsARedirectToAnAllowedAddress) {
    devservice::DevReply moved = devservice::DevReply::raw(302, "text/plain", "");
    // The location is a bare path, so it has to be resolved against the address that was asked.
    moved.headers.append(std::pair<QByteArray, QByteArray>("Location", "/subs/split.app.ass"));
    service->script("GET", devservice::DevSubtitles::path(QStringLiteral("moved.ass")), moved);
    const QString path =
        kxtest::await(styler->rawPath(subtitles->url(QStringLiteral("moved.ass")), {}), 20000);
    EXPECT_EQ(stylerFileText(path), served(QStringLiteral("split.app.ass")));
}

TEST_F(HlsSubtitleStylerTest, KeepsFourTextsAndFetchesTheFirstAgainAfterAFifth) {
    // The five files hold the same text under different names, so the counts below show that the
    // cache goes by address and not by content.
    for (int i = 1; i <= 5; ++i)
        subtitles->setFile(QStringLiteral("c%1.ass").arg(i), subtitles->file(QStringLiteral("hls.ass")));
    const auto make = [&](int i) {
        return kxtest::await(styler->rawPath(subtitles->url(QStringLiteral("c%1.ass").arg(i)), {}), 20000);
    };
    for (int i = 1; i <= 4; ++i)
        make(i);
    // A hit does not make a text younger: the first stored still leaves first.
    make(1);
    EXPECT_EQ(fetchesOf(QStringLiteral("c1.ass")), 1);
    make(5);
    // The cache now holds 2, 3, 4 and 5, so this is a hit. Had the earlier hit on 1 renewed it, 2
    // would have left instead and the last call for 1 would need no fetch.
    make(4);
    EXPECT_EQ(fetchesOf(QStringLiteral("c4.ass")), 1);
    make(1);
    EXPECT_EQ(fetchesOf(QStringLiteral("c1.ass")), 2);
    EXPECT_EQ(fetchesOf(QStringLiteral("c5.ass")), 1);
}

TEST_F(HlsSubtitleStylerTest, KeepsTheTwoNewestCopiesAndThePinnedOnes) {
    const QString url = subtitles->url(QStringLiteral("hls.ass"));
    const QString first = kxtest::await(styler->rawPath(url, {}), 20000);
    const QString second = kxtest::await(styler->infoOnlyPath(url, {}, 0), 20000);
    const QString third = kxtest::await(styler->styledPath(url, SubtitleStyle::defaults(), {}), 20000);
    // Three copies were written, so the first is gone. The list isn't sorted here, which means the
    // second copy's name must sort before the third's.
    EXPECT_EQ(copies(), (QStringList{QFileInfo(second).fileName(), QFileInfo(third).fileName()}));
    EXPECT_FALSE(QFileInfo::exists(first));

    // With the second copy pinned, two more leave three files: the pinned one and the two newest.
    // The third is neither and is removed.
    AppSubtitlePins::instance().pin(this, {second});
    const QString fourth = kxtest::await(styler->rawPath(url, {}), 20000);
    // The same call as before, yet it must write a file of its own; a reused name would leave one
    // file too few.
    const QString fifth = kxtest::await(styler->rawPath(url, {}), 20000);
    QStringList expected = {QFileInfo(second).fileName(), QFileInfo(fourth).fileName(), QFileInfo(fifth).fileName()};
    expected.sort();
    EXPECT_EQ(copies(), expected);
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
              QFile::Permissions());
}

struct StylerFolderCase {
    const char* name;
    enum { symlinked, foreign, wider } kind;
};

class HlsSubtitleStylerFolderTest : public HlsSubtitleStylerTest,
                                    public ::testing::WithParamInterface<StylerFolderCase> {};

// Each case prepares the folder before the styler first uses it. A refusal looks like any other
// failure: the served address comes back.
TEST_P(HlsSubtitleStylerFolderTest, RefusesAFolderOthersCouldChange) {
    const QString elsewhere = root.path() + QStringLiteral("/elsewhere");
    switch (GetParam().kind) {
    case StylerFolderCase::symlinked:
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // The link is what stands at the folder's path, and it points to the other directory.
        ASSERT_TRUE(QFile::link(elsewhere, folder));
        break;
    case StylerFolderCase::foreign:
        // Changing a folder's owner is a privilege of root, so the case is skipped for other
        // users.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // The mode was set to 0700 just before, so the foreign owner is the one thing left to
        // refuse.
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 54321, 54321), 0);
        break;
    case StylerFolderCase::wider:
        ASSERT_TRUE(QDir().mkpath(folder));
        // The mode is set explicitly because the one mkpath gives depends on the umask. With 0755
        // others can list and enter but not write, and that is already too much.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        break;
    }
    const QString url = subtitles->url(QStringLiteral("hls.ass"));
    EXPECT_EQ(kxtest::await(styler->styledPath(url, SubtitleStyle::defaults(), {}), 20000), url);
    // In the symlinked case this proves that nothing was written through the link.
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Folders, HlsSubtitleStylerFolderTest,
                         ::testing::Values(StylerFolderCase{"symlinked", StylerFolderCase::symlinked},
                                           StylerFolderCase{"foreign", StylerFolderCase::foreign},
                                           StylerFolderCase{"wider", StylerFolderCase::wider}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HlsSubtitleStylerTest, GrantsCarryTheEpisodesSubtitles) {
    const QJsonObject split = subtitles->grantFields(QStringLiteral("m1-e2"), QStringLiteral("mkv"));
    EXPECT_TRUE(split.value(QLatin1String("subtitleUrl")).toString().endsWith(QStringLiteral("/subs/split.app.ass")));
    EXPECT_TRUE(split.contains(QLatin1String("dialogSubtitleUrl")));
    EXPECT_TRUE(split.contains(QLatin1String("infoSubtitleUrl")));
    // The answer depends on the source kind as well as the episode: m1-e1 has no separate subtitle
    // as mkv but has one as hls.
    EXPECT_TRUE(subtitles->grantFields(QStringLiteral("m1-e1"), QStringLiteral("mkv")).isEmpty());
    EXPECT_EQ(subtitles->grantFields(QStringLiteral("m1-e1"), QStringLiteral("hls")).value(QLatin1String("subtitleUrl")),
              QJsonValue(subtitles->url(QStringLiteral("hls.ass"))));
}

}  // namespace
