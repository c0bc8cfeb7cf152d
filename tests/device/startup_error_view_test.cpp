#include "app/app_startup.h"
#include "core/device/device_identity.h"
#include "qml_view_fixture.h"
#include "scripted_secure_store.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

namespace {

struct StartupFixture {
    kxtest::QmlViewFixture fixture{QSize(1280, 800)};
    std::shared_ptr<kxtest::ScriptedSecureStore> store = std::make_shared<kxtest::ScriptedSecureStore>();
    std::optional<kx::DeviceIdentity> ready;
    int quits = 0;
    kx::AppStartup startup{fixture.view(), steps(store),
                           [this](kx::StartupServices services) { ready = *services.identity; }, [this] { ++quits; }};

    static kx::StartupSteps steps(std::shared_ptr<kx::SecureStore> store) {
        kx::StartupSteps steps;
        steps.secureStore = std::move(store);
        return steps;
    }

    StartupFixture() {
        kx::applyAppFont();
        store->failReads = true;
    }
    // The view goes first: its bindings read the state that the start-up owns.
    ~StartupFixture() { fixture.view().setSource(QUrl()); }

    bool showsError() {
        if (!kxtest::runUntil([&] { return fixture.find(QStringLiteral("startup-error")) != nullptr; }, 3000))
            return false;
        fixture.view().show();
        return kxtest::runUntil([&] { return fixture.view().isExposed(); }, 2000);
    }
    QString text(const char* objectName) {
        QQuickItem* item = fixture.find(QString::fromLatin1(objectName));
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    void click(const char* objectName) {
        QQuickItem* item = fixture.find(QString::fromLatin1(objectName));
        ASSERT_NE(item, nullptr) << objectName;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, centre.toPoint());
    }
};

TEST(StartupError, AnUnreachableKeyStoreShowsTheErrorViewThenRetrySucceeds) {
    StartupFixture f;
    f.startup.start();
    ASSERT_TRUE(f.showsError()) << f.fixture.view().errors().size();
    EXPECT_FALSE(f.ready);
    EXPECT_EQ(f.text("startup-error-title"), QStringLiteral("Không mở được kho khóa bảo mật"));
    EXPECT_EQ(f.text("startup-error-detail"), QStringLiteral("read refused"));
    EXPECT_EQ(f.text("startup-error-retry"), QStringLiteral("Thử lại"));
    EXPECT_EQ(f.text("startup-error-quit"), QStringLiteral("Thoát"));
    const QString shot = f.fixture.grab(QStringLiteral("startup_error_view.png"));
    EXPECT_FALSE(QImage(shot).isNull());

    // Still failing: the view stays and the busy state ends.
    f.click("startup-error-retry");
    EXPECT_TRUE(kxtest::runUntil([&] { return f.store->reads == 2; }));
    EXPECT_FALSE(f.startup.errorState().busy());
    EXPECT_FALSE(f.ready);

    // The key store is back: Enter on the focused Retry loads the identity.
    f.store->failReads = false;
    QTest::keyClick(&f.fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return f.ready.has_value(); }));
    EXPECT_EQ(f.ready->deviceId(), f.store->entries().value(QStringLiteral("device_id_v1")));
    EXPECT_EQ(f.quits, 0);
}

TEST(StartupError, RetryIsDisabledWhileAnAttemptRunsAndQuitQuits) {
    StartupFixture f;
    f.startup.start();
    ASSERT_TRUE(f.showsError());

    f.store->delay = std::chrono::milliseconds(200);
    f.click("startup-error-retry");
    EXPECT_TRUE(f.startup.errorState().busy());
    EXPECT_FALSE(f.fixture.find(QStringLiteral("startup-error-retry"))->isEnabled());
    f.click("startup-error-retry");  // ignored while busy
    EXPECT_TRUE(kxtest::runUntil([&] { return !f.startup.errorState().busy(); }));
    EXPECT_EQ(f.store->reads, 2);

    f.click("startup-error-quit");
    EXPECT_EQ(f.quits, 1);
}

TEST(StartupError, AnIdentityLoadedAtOnceNeverShowsTheErrorView) {
    StartupFixture f;
    f.store->failReads = false;
    f.startup.start();
    ASSERT_TRUE(kxtest::runUntil([&] { return f.ready.has_value(); }));
    EXPECT_EQ(f.fixture.find(QStringLiteral("startup-error")), nullptr);
}

}  // namespace
