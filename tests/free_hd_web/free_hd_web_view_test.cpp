// The embed web view with the real web engine under X: the stand-in service's page shown
// as if it came from an allowed outside host, an iframe of a third host inside an allowed
// page left blank and never asked for, and a page that tries what an embed must not do
// (dialogs, a file chooser, a context menu, a new window, parts from a third host). The
// hosts are mapped onto the service and its CA is trusted only in this run's own
// certificate database.
#include "device_scope.h"
#include "devservice/dev_service.h"
#include "devservice/free_hd_routes.h"
#include "features/free_hd/free_hd_embed_page.h"
#include "features/free_hd/free_hd_embed_settings.h"
#include "qml_view_fixture.h"
#include "test_media.h"
#include "test_support.h"
#include "test_tls.h"

#include <QDir>
#include <QGuiApplication>
#include <QJSEngine>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs certutil; false when it is missing or fails.
bool freeHdCertutil(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("certutil"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The service and the engine's settings, once for every test: the engine reads its flags
// (the hosts mapped onto the service's port) only when it first starts.
struct FreeHdWebRun {
    QTemporaryDir home;
    devservice::DevService service{{.keysDir = kxtest::testTls().keysDir}};
    QString skipped;  // why the run cannot go on; empty when it can
};

class FreeHdWebViewTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { run.reset(); }

    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs X with OpenGL (ctest -R free_hd_web_xvfb)";
        if (kxtest::testMediaDir().isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
        if (!run) {
            run = std::make_unique<FreeHdWebRun>();
            prepare(*run);
        }
        ASSERT_FALSE(HasFatalFailure());
        if (!run->skipped.isEmpty())
            GTEST_SKIP() << run->skipped.toStdString();
        service = &run->service;
        service->clearScripts();
        service->clearLog();
    }

    static void prepare(FreeHdWebRun& run) {
        ASSERT_TRUE(run.home.isValid());
        ASSERT_NE(run.service.listen(0), 0) << run.service.errorString().toStdString();
        devservice::addFreeHdEmbedPages(run.service, kxtest::testMediaDir());

        // The engine reads its certificate database from HOME and its flags once, when
        // it starts with the first view: all of it is set before.
        const QString nssdb = QStringLiteral("sql:") + run.home.filePath(QStringLiteral(".pki/nssdb"));
        ASSERT_TRUE(QDir().mkpath(run.home.filePath(QStringLiteral(".pki/nssdb"))));
        if (!freeHdCertutil({QStringLiteral("-N"), QStringLiteral("-d"), nssdb, QStringLiteral("--empty-password")})) {
            run.skipped = QStringLiteral("certutil is missing (libnss3-tools)");
            return;
        }
        ASSERT_TRUE(freeHdCertutil({QStringLiteral("-A"), QStringLiteral("-d"), nssdb, QStringLiteral("-n"),
                                    QStringLiteral("korvanta-test"), QStringLiteral("-t"), QStringLiteral("C,,"),
                                    QStringLiteral("-i"), kxtest::testTls().caPath}));
        qputenv("HOME", run.home.path().toLocal8Bit());
        const QByteArray port = QByteArray::number(run.service.port());
        QByteArray rules;
        for (const char* host : {"embed.test", "nguon.test", "www.nguon.test", "ben-thu-ba.test"})
            rules += (rules.isEmpty() ? "" : ", ") + QByteArray("MAP ") + host + ":443 127.0.0.1:" + port;
        // Quoted: unquoted, the engine splits the flag at its spaces.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --host-resolver-rules=\"" + rules + "\"");
        // Chromium's sandbox cannot run as root.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    void TearDown() override {
        fixture.reset();
        scope.reset();
    }

    void show(const QString& url) {
        fixture.reset();
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::phone, false,
            std::vector<kx::Override>{kx::freeHdEmbedSettingsProvider.overrideWithValue(
                kx::FreeHdEmbedSettings{{"embed.test", "nguon.test"}, "https://velmira.test/"})});
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(640, 360));
        ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/free_hd/FreeHdEmbedWebView.qml"), {{"url", url}}))
            << fixture->errors().toStdString();
        page = qobject_cast<kx::FreeHdEmbedPage*>(fixture->root()->property("page").value<QObject*>());
        ASSERT_NE(page, nullptr);
        QObject::connect(page, &kx::FreeHdEmbedPage::mainFrameError, [this] { ++failures; });
    }
    // Notes every dialog, file chooser and context menu the engine asks the view for, and
    // whether the view answered it itself (the engine then opens nothing of its own).
    void watchRequests() {
        QQuickItem* engineView = fixture->find("freehd-embed-engine-view");
        ASSERT_NE(engineView, nullptr);
        QJSEngine* js = qmlEngine(engineView);
        // Connected after the view's own handlers, so these see what those left.
        QJSValue watch = js->evaluate(QStringLiteral(R"((function (view) {
            var seen = [];
            function note(kind) { return function (request) { seen.push(kind + (request.accepted ? ' trả lời' : ' bỏ ngỏ')); }; }
            view.javaScriptDialogRequested.connect(note('hộp thoại'));
            view.fileDialogRequested.connect(note('chọn tệp'));
            view.contextMenuRequested.connect(note('menu'));
            return seen;
        }))"));
        ASSERT_TRUE(watch.isCallable()) << watch.toString().toStdString();
        seenRequests = watch.call({js->toScriptValue(static_cast<QObject*>(engineView))});
        ASSERT_TRUE(seenRequests.isArray()) << seenRequests.toString().toStdString();
    }
    QStringList seen() const { return seenRequests.toVariant().toStringList(); }

    // The page's reports ("/nhung/bao?<what>=<value>"), by what.
    QString reported(const QString& what) const {
        for (const devservice::DevRequest& request : service->requestsTo("/nhung/bao")) {
            if (request.query.hasQueryItem(what))
                return request.queryValue(what);
        }
        return {};
    }
    // What shows beside the embed: other windows, and items of the view's window beyond
    // those it had once loaded (a dialog, a file chooser or a menu of the engine's own).
    QStringList shownBeside() const {
        QStringList shown;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window != &fixture->view() && window->isVisible())
                shown << QString::fromLatin1(window->metaObject()->className()) + u' ' + window->objectName();
        }
        for (QQuickItem* item : visibleItems()) {
            if (!loadedItems.contains(item))
                shown << QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName();
        }
        return shown;
    }
    QList<QQuickItem*> visibleItems() const {
        QList<QQuickItem*> items;
        QList<QQuickItem*> pending{fixture->view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (!item->isVisible())
                continue;
            items << item;
            pending << item->childItems();
        }
        return items;
    }
    QColor centre() {
        const QImage image = fixture->view().grabWindow();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    static inline std::unique_ptr<FreeHdWebRun> run;
    devservice::DevService* service = nullptr;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::FreeHdEmbedPage* page = nullptr;
    int failures = 0;
    QList<QQuickItem*> loadedItems;
    QJSValue seenRequests;
};

TEST_F(FreeHdWebViewTest, AnAllowedHostShowsItsPageAndAThirdHostFrameStaysBlank) {
    const QColor colour(QString::fromLatin1(devservice::freeHdEmbedPageColor));
    show("https://embed.test/nhung/ba-nguon-3");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return centre() == colour; }, 60000)) << centre().name().toStdString();
    const QList<devservice::DevRequest> asked = service->requestsTo("/nhung/ba-nguon-3");
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0].header("host"), "embed.test");
    EXPECT_EQ(failures, 0);
    fixture->grab("freehd_webview.png");

    // An allowed page that frames a third host: that frame is refused before it asks.
    service->script("GET", "/nhung/ba-ben",
                   devservice::DevReply::raw(200, "text/html; charset=utf-8",
                                             "<html><body style=\"margin:0;background:#101010\">"
                                             "<iframe src=\"https://ben-thu-ba.test/nhung/la\" "
                                             "style=\"border:0;width:100%;height:100vh\"></iframe></body></html>"));
    show("https://www.nguon.test/nhung/ba-ben");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return !service->requestsTo("/nhung/ba-ben").isEmpty(); }, 60000));
    kxtest::runFor(1500);
    EXPECT_TRUE(service->requestsTo("/nhung/la").isEmpty());
    EXPECT_NE(centre(), colour);
    // A frame refused inside the page is no failure of the page.
    EXPECT_EQ(failures, 0);
}

// An allowed page that tries each way out of the embed. Its scripts report through
// requests to its own host; a dialog left open would stop them there.
constexpr char sandboxProbePage[] = R"(<!doctype html><html><head><meta charset="utf-8">
<script src="https://ben-thu-ba.test/nhung/kich-ban.js"></script></head>
<body style="margin:0;background:#2E8B57">
<input id="tep" type="file" style="position:fixed;left:0;top:0;width:100%;height:50%;opacity:0">
<img src="https://ben-thu-ba.test/nhung/anh.png">
<video id="phim" src="/nhung/thu-rao/clip.webm" autoplay muted loop playsinline
       style="position:fixed;left:8px;bottom:8px;width:96px;height:54px"></video>
<script>
function bao(what) { fetch('/nhung/bao?' + what); }
document.getElementById('phim').addEventListener('playing', function () { bao('phat=1'); }, {once: true});
document.getElementById('tep').addEventListener('click', function () { bao('tep=1'); });
document.addEventListener('contextmenu', function () { bao('menu=1'); });
fetch('https://ben-thu-ba.test/nhung/xhr').catch(function () {});
var frame = document.createElement('iframe');
frame.src = 'https://ben-thu-ba.test/nhung/khung';
document.body.appendChild(frame);
var opened = window.open('https://embed.test/nhung/cua-so');
bao('cua-so=' + (opened ? 'mo' : 'khong'));
alert('a');
var agreed = confirm('b');
var answer = prompt('c', 'd');
bao('hop-thoai=' + agreed + '-' + answer);
</script></body></html>)";

TEST_F(FreeHdWebViewTest, AnEmbedOpensNoDialogMenuOrWindowAndLoadsNothingFromAThirdHost) {
    service->script("GET", "/nhung/thu-rao", devservice::DevReply::raw(200, "text/html; charset=utf-8", sandboxProbePage));
    service->script("GET", "/nhung/bao", devservice::DevReply::raw(204, "text/plain", ""));
    show("https://embed.test/nhung/thu-rao");
    ASSERT_FALSE(HasFatalFailure());
    watchRequests();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return !service->requestsTo("/nhung/thu-rao").isEmpty(); }, 60000));

    // The allowed page plays its part: it shows, and its own clip plays.
    const QColor colour(QString::fromLatin1(devservice::freeHdEmbedPageColor));
    EXPECT_TRUE(kxtest::runUntil([&] { return centre() == colour; }, 60000)) << centre().name().toStdString();
    EXPECT_TRUE(kxtest::runUntil([&] { return reported("phat") == "1"; }, 60000));
    loadedItems = visibleItems();

    // Dialogs are answered at once as refused, by the view itself; no window opens.
    ASSERT_TRUE(kxtest::runUntil([&] { return !reported("hop-thoai").isEmpty(); }, 60000));
    EXPECT_EQ(reported("hop-thoai"), "false-null");
    EXPECT_EQ(reported("cua-so"), "khong");

    // A click on the file input and a right click reach the page; the view answers both.
    QTest::mouseMove(&fixture->view(), QPoint(320, 90));
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, QPoint(320, 90));
    EXPECT_TRUE(kxtest::runUntil([&] { return reported("tep") == "1"; }));
    QTest::mouseMove(&fixture->view(), QPoint(320, 270));
    QTest::mouseClick(&fixture->view(), Qt::RightButton, {}, QPoint(320, 270));
    EXPECT_TRUE(kxtest::runUntil([&] { return reported("menu") == "1"; }));
    EXPECT_TRUE(kxtest::runUntil([&] { return seen().size() == 5; })) << seen().join(", ").toStdString();
    EXPECT_EQ(seen(), (QStringList{"hộp thoại trả lời", "hộp thoại trả lời", "hộp thoại trả lời", "chọn tệp trả lời",
                                   "menu trả lời"}));
    kxtest::runFor(500);
    EXPECT_TRUE(shownBeside().isEmpty()) << shownBeside().join(", ").toStdString();
    fixture->grab("freehd_webview_sandbox.png");

    // Nothing was asked of the third host, nor of the window's address.
    for (const devservice::DevRequest& request : service->requestLog())
        EXPECT_NE(request.header("host"), "ben-thu-ba.test") << request.path.toStdString();
    EXPECT_TRUE(service->requestsTo("/nhung/cua-so").isEmpty());
    EXPECT_EQ(failures, 0);
}

}  // namespace
