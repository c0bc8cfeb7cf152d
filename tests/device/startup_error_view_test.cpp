// The start-up before the first view: the splash while the steps run (the key store may
// be asking for its password), and the error view with Retry and Quit while one fails,
// its message in Vietnamese and the system's own text only in the detail box.
#include "app/app_startup.h"
#include "app/startup_error_state.h"
#include "core/device/device_identity.h"
#include "input_events.h"
#include "platform/secure_store/keychain.h"
#include "qml_view_fixture.h"
#include "scripted_secure_store.h"
#include "test_support.h"
#include "theme/app_fonts.h"
#include "ui/icons/kx_icons.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

#include <stdexcept>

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

    bool shows(const char* objectName) {
        if (!kxtest::runUntil([&] { return fixture.find(QString::fromLatin1(objectName)) != nullptr; }, 3000))
            return false;
        fixture.view().show();
        return kxtest::runUntil([&] { return fixture.view().isExposed(); });
    }
    bool showsError() { return shows("startup-error"); }
    QQuickItem* find(const char* objectName) { return fixture.find(QString::fromLatin1(objectName)); }
    QString text(const char* objectName, const char* property = "text") {
        QQuickItem* item = find(objectName);
        return item ? item->property(property).toString() : QStringLiteral("<missing>");
    }
    bool visible(const char* objectName) {
        QQuickItem* item = find(objectName);
        return item && item->isVisible();
    }
    void click(const char* objectName) {
        QQuickItem* item = find(objectName);
        ASSERT_NE(item, nullptr) << objectName;
        kxtest::clickItem(&fixture.view(), item);
    }
    // Every text on screen that contains `part`, outside the item named `except`.
    QStringList shownOutside(const QString& part, const char* except) {
        QStringList found;
        QQuickItem* allowed = find(except);
        QList<QQuickItem*> pending{fixture.root()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (!item->isVisible() || item == allowed)
                continue;
            const QString text = item->property("text").toString();
            if (text.contains(part))
                found << item->objectName() + QStringLiteral(": ") + text;
            pending += item->childItems();
        }
        return found;
    }
};

TEST(StartupError, TheSplashShowsWhileTheStepsRun) {
    StartupFixture f;
    f.store->failReads = false;
    f.store->delay = std::chrono::milliseconds(300);  // the key store asking for its password
    f.startup.start();
    ASSERT_TRUE(f.shows("config-splash"));
    EXPECT_TRUE(f.visible("config-splash-logo"));
    EXPECT_EQ(kxtest::attached(f.find("config-splash-spinner"), "Accessible.name").toString(), "Đang tải");
    EXPECT_FALSE(f.ready.has_value());
    f.fixture.grab(QStringLiteral("startup_splash.png"));
    ASSERT_TRUE(kxtest::runUntil([&] { return f.ready.has_value(); }));
    EXPECT_EQ(f.find("startup-error"), nullptr);
}

TEST(StartupError, AnUnreachableKeyStoreShowsTheErrorViewThenRetrySucceeds) {
    StartupFixture f;
    f.startup.start();
    ASSERT_TRUE(f.showsError()) << f.fixture.view().errors().size();
    EXPECT_FALSE(f.ready);
    EXPECT_EQ(f.text("startup-error-state", "title"), QStringLiteral("Không mở được kho khóa bảo mật"));
    EXPECT_EQ(f.text("startup-error-state", "message"), f.startup.errorState().message());
    EXPECT_EQ(f.text("startup-error-state", "icon"), kx::KxIcons::lock());
    EXPECT_EQ(f.text("startup-error-retry", "label"), QStringLiteral("Thử lại"));
    EXPECT_EQ(f.text("startup-error-quit", "label"), QStringLiteral("Thoát"));
    EXPECT_TRUE(f.find("startup-error-retry")->hasActiveFocus());

    // The system's text is only in the detail box, which opens on request.
    EXPECT_EQ(f.text("startup-error-detail"), QStringLiteral("read refused"));
    EXPECT_FALSE(f.visible("startup-error-detail"));
    EXPECT_EQ(f.text("startup-error-detail-toggle", "label"), QStringLiteral("Chi tiết lỗi"));
    EXPECT_EQ(f.shownOutside(QStringLiteral("read refused"), "startup-error-detail-box"), QStringList());
    f.fixture.grab(QStringLiteral("startup_error_view.png"));
    f.click("startup-error-detail-toggle");
    EXPECT_TRUE(f.visible("startup-error-detail"));
    EXPECT_EQ(f.shownOutside(QStringLiteral("read refused"), "startup-error-detail-box"), QStringList());
    f.fixture.grab(QStringLiteral("startup_error_view_detail.png"));

    // Still failing: the view stays and the busy state ends.
    f.click("startup-error-retry");
    EXPECT_TRUE(kxtest::runUntil([&] { return f.store->reads == 2; }));
    EXPECT_TRUE(kxtest::runUntil([&] { return !f.startup.errorState().busy(); }));
    EXPECT_FALSE(f.ready);

    // The key store is back: Enter on the focused Retry loads the identity.
    f.store->failReads = false;
    f.find("startup-error-retry")->forceActiveFocus();
    QTest::keyClick(&f.fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return f.ready.has_value(); }));
    EXPECT_EQ(f.ready->deviceId(), f.store->entries().value(QStringLiteral("device_id_v1")));
    EXPECT_EQ(f.quits, 0);
}

TEST(StartupError, RetryWaitsWhileAnAttemptRunsAndQuitQuits) {
    StartupFixture f;
    f.startup.start();
    ASSERT_TRUE(f.showsError());

    f.store->delay = std::chrono::milliseconds(200);
    f.click("startup-error-retry");
    EXPECT_TRUE(f.startup.errorState().busy());
    EXPECT_TRUE(f.find("startup-error-retry")->property("loading").toBool());
    f.click("startup-error-retry");  // ignored while busy
    EXPECT_TRUE(kxtest::runUntil([&] { return !f.startup.errorState().busy(); }));
    EXPECT_EQ(f.store->reads, 2);
    EXPECT_FALSE(f.find("startup-error-retry")->property("loading").toBool());

    f.click("startup-error-quit");
    EXPECT_EQ(f.quits, 1);
}

TEST(StartupError, AnIdentityLoadedAtOnceNeverShowsTheErrorView) {
    StartupFixture f;
    f.store->failReads = false;
    f.startup.start();
    ASSERT_TRUE(kxtest::runUntil([&] { return f.ready.has_value(); }));
    EXPECT_EQ(f.find("startup-error"), nullptr);
}

// A failure that carries its own message for users.
struct FolderUnwritable : std::runtime_error, kx::UserFacingError {
    FolderUnwritable() : std::runtime_error("mkdir /home/u/.local/share/korvanta: Permission denied") {}
    QString userMessage() const override { return QStringLiteral("Không ghi được thư mục dữ liệu của ứng dụng."); }
};
struct BareUserFacing : kx::UserFacingError {
    QString userMessage() const override { return QStringLiteral("Thiếu tệp cấu hình của máy."); }
};

TEST(StartupErrorState, VietnameseOnScreenAndTheTechnicalTextInTheDetail) {
    const QString generic = QStringLiteral(
        "Một bước chuẩn bị khi mở ứng dụng không thành công. Xem chi tiết bên dưới, khắc phục rồi bấm Thử lại.");
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString title, message, detail, icon;
    };
    kx::StartupErrorState keyStoreText;
    const QString keyStoreMessage = keyStoreText.message();
    EXPECT_TRUE(keyStoreMessage.startsWith(QStringLiteral("KORVANTA giữ phiên đăng nhập và mã thiết bị")));
    const QString failed = QStringLiteral("KORVANTA không khởi động được");
    const Case cases[] = {
        {"key store", std::make_exception_ptr(kx::KeychainError(QStringLiteral("No such interface"))),
         QStringLiteral("Không mở được kho khóa bảo mật"), keyStoreMessage, QStringLiteral("No such interface"),
         kx::KxIcons::lock()},
        {"its own message", std::make_exception_ptr(FolderUnwritable()), failed,
         QStringLiteral("Không ghi được thư mục dữ liệu của ứng dụng."),
         QStringLiteral("mkdir /home/u/.local/share/korvanta: Permission denied"), kx::KxIcons::alert()},
        {"a plain exception", std::make_exception_ptr(std::runtime_error("bookmarks: bad JSON")), failed, generic,
         QStringLiteral("bookmarks: bad JSON"), kx::KxIcons::alert()},
        {"a message without a technical text", std::make_exception_ptr(BareUserFacing()), failed,
         QStringLiteral("Thiếu tệp cấu hình của máy."), QString(), kx::KxIcons::alert()},
        {"anything else", std::make_exception_ptr(42), failed, generic, QString(), kx::KxIcons::alert()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kx::StartupErrorState state;
        state.showFailure(c.error);
        EXPECT_EQ(state.title(), c.title);
        EXPECT_EQ(state.message(), c.message);
        EXPECT_EQ(state.detail(), c.detail);
        EXPECT_EQ(state.icon(), c.icon);
        EXPECT_FALSE(state.busy());
    }
}

}  // namespace
