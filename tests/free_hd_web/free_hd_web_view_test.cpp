// The embed web view with the real web engine under X: the stand-in service's page shown
// as if it came from an allowed outside host, and an iframe of a third host inside an
// allowed page left blank and never asked for. The hosts are mapped onto the service
// and its CA is trusted only in this run's own certificate database.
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
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs certutil; false when it is missing or fails.
bool freeHdCertutil(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("certutil"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class FreeHdWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs X with OpenGL (ctest -R free_hd_web_xvfb)";
        if (kxtest::testMediaDir().isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
        ASSERT_TRUE(home.isValid());
        ASSERT_NE(service.listen(0), 0) << service.errorString().toStdString();
        devservice::addFreeHdEmbedPages(service, kxtest::testMediaDir());

        // The engine reads its certificate database from HOME and its flags once, when
        // it starts with the first view: all of it is set before.
        const QString nssdb = QStringLiteral("sql:") + home.filePath(QStringLiteral(".pki/nssdb"));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".pki/nssdb"))));
        if (!freeHdCertutil({QStringLiteral("-N"), QStringLiteral("-d"), nssdb, QStringLiteral("--empty-password")}))
            GTEST_SKIP() << "certutil is missing (libnss3-tools)";
        ASSERT_TRUE(freeHdCertutil({QStringLiteral("-A"), QStringLiteral("-d"), nssdb, QStringLiteral("-n"),
                                    QStringLiteral("korvanta-test"), QStringLiteral("-t"), QStringLiteral("C,,"),
                                    QStringLiteral("-i"), kxtest::testTls().caPath}));
        qputenv("HOME", home.path().toLocal8Bit());
        const QByteArray port = QByteArray::number(service.port());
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
    QColor centre() {
        const QImage image = fixture->view().grabWindow();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir home;
    devservice::DevService service{{.keysDir = kxtest::testTls().keysDir}};
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::FreeHdEmbedPage* page = nullptr;
    int failures = 0;
};

TEST_F(FreeHdWebViewTest, AnAllowedHostShowsItsPageAndAThirdHostFrameStaysBlank) {
    const QColor colour(QString::fromLatin1(devservice::freeHdEmbedPageColor));
    show("https://embed.test/nhung/ba-nguon-3");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return centre() == colour; }, 60000)) << centre().name().toStdString();
    const QList<devservice::DevRequest> asked = service.requestsTo("/nhung/ba-nguon-3");
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0].header("host"), "embed.test");
    EXPECT_EQ(failures, 0);
    fixture->grab("freehd_webview.png");

    // An allowed page that frames a third host: that frame is refused before it asks.
    service.script("GET", "/nhung/ba-ben",
                   devservice::DevReply::raw(200, "text/html; charset=utf-8",
                                             "<html><body style=\"margin:0;background:#101010\">"
                                             "<iframe src=\"https://ben-thu-ba.test/nhung/la\" "
                                             "style=\"border:0;width:100%;height:100vh\"></iframe></body></html>"));
    show("https://www.nguon.test/nhung/ba-ben");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return !service.requestsTo("/nhung/ba-ben").isEmpty(); }, 60000));
    kxtest::runFor(1500);
    EXPECT_TRUE(service.requestsTo("/nhung/la").isEmpty());
    EXPECT_NE(centre(), colour);
    // A frame refused inside the page is no failure of the page.
    EXPECT_EQ(failures, 0);
}

}  // namespace
