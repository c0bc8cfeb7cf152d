// Signing in from a form against the stand-in service, through the real session
// controller: the device-limit hand-over to its screen, the pending-deletion question in
// both directions, and the holders the screens share clearing with the session.
#include "../auth/auth_repository_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "services/session/account_deletion_api.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_flow.h"
#include "features/auth/sign_in_holders.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "ui/nav/app_router.h"
#include "ui/screen_context.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using kxtest::await;
using kxtest::samplePassword;

class SubmitLoginTest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        QStandardPaths::setTestModeEnabled(true);
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::tokenStoreProvider.overrideWithValue(tokens),
            kx::authRepositoryProvider.overrideWithValue(repository),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
            kx::accountDeletionApiProvider.overrideWithValue(std::make_shared<kx::AccountDeletionApi>(api)),
        });
        ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::sessionControllerProvider).hasValue(); }));
        router = container->read(kx::routerProvider);
        ASSERT_TRUE(page.load(kxtest::besideTest(__FILE__, QStringLiteral("SignInPageSample.qml"))))
            << page.errors().toStdString();
    }

    void TearDown() override {
        container.reset();
        AuthRepositoryTest::TearDown();
    }

    kx::ScreenContext screen() { return kx::ScreenContext(page.root(), container.get(), router); }

    std::optional<QString> submit(const QString& login, const QString& password = samplePassword,
                                  std::optional<QString> from = std::nullopt) {
        return await(kx::submitLogin(screen(), std::move(from), login, password));
    }

    bool signedIn() {
        const auto session = container->read(kx::sessionControllerProvider);
        return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
    }
    std::optional<kx::PendingDeviceLimit> pending() { return container->read(kx::pendingDeviceLimitProvider); }
    std::optional<QString> recentPassword() { return container->read(kx::recentPasswordProvider); }

    // The requests of the sign-in and its cancellation, in the order they came.
    QStringList signInLog() const {
        QStringList lines;
        for (const devservice::DevRequest& request : service->requestLog()) {
            if (request.path == u"/api/v1/auth/login" || request.path == u"/api/v1/me/delete-request")
                lines << QString::fromLatin1(request.method) + u' ' + request.path;
        }
        return lines;
    }

    // The confirm dialog's buttons live in the window's overlay.
    QQuickItem* inWindow(const char* name) { return kxtest::visibleInWindow(page.view(), QLatin1String(name)); }
    // Starts a sign-in that will ask, answers the question and gives the outcome.
    std::optional<QString> submitAnswering(const QString& login, bool confirm) {
        auto started = kx::submitLogin(screen(), QStringLiteral("/ho-so"), login, samplePassword);
        std::optional<std::optional<QString>> outcome;
        kx::spawn(std::move(started), [&](std::optional<QString> text) { outcome = text; },
                  [](std::exception_ptr) { ADD_FAILURE() << "submitLogin threw"; });
        EXPECT_TRUE(kxtest::runUntil([&] { return inWindow(confirm ? "kx-confirm-button" : "kx-cancel-button"); }));
        question = inWindow("kx-confirm-dialog");
        if (question) {
            questionTexts = {question->property("title").toString(), question->property("message").toString()};
            for (const char* name : {"kx-confirm-button", "kx-cancel-button"})
                questionTexts << (inWindow(name) ? inWindow(name)->property("label").toString() : QString());
        }
        if (QQuickItem* button = inWindow(confirm ? "kx-confirm-button" : "kx-cancel-button")) {
            EXPECT_TRUE(kxtest::runUntil([&] {
                QTest::mouseClick(&page.view(), Qt::LeftButton, {}, kxtest::centreOf(button));
                return outcome.has_value() || !inWindow("kx-confirm-dialog");
            }));
        }
        EXPECT_TRUE(kxtest::runUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(QStringLiteral("(no outcome)"));
    }

    kxtest::DeviceScope desktop{kx::DeviceKind::desktop};
    kxtest::QmlViewFixture page{QSize(1000, 700)};
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kx::ProviderContainer> container;
    kx::Router* router = nullptr;
    QQuickItem* question = nullptr;
    QStringList questionTexts;

private:
    QTemporaryDir m_tmp;
};

TEST_F(SubmitLoginTest, DeviceLimitHandsTheSignInToItsScreen) {
    router->go(QStringLiteral("/dang-nhap?from=%2Fho-so"));
    EXPECT_EQ(submit(QStringLiteral("dumay@korvanta.test"), samplePassword, QStringLiteral("/ho-so")), std::nullopt);
    EXPECT_EQ(router->location(), "/gioi-han-thiet-bi?from=%2Fho-so");
    EXPECT_FALSE(signedIn());

    const auto waiting = pending();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->login, "dumay@korvanta.test");
    EXPECT_EQ(waiting->password, samplePassword);
    EXPECT_EQ(waiting->existingDevice.type, "desktop");
    EXPECT_EQ(waiting->existingDevice.name, "PC phòng khách");
    EXPECT_EQ(waiting->devices.size(), 2);

    // The session that starts next takes the pending sign-in away.
    EXPECT_EQ(submit(kxtest::sampleEmail), std::nullopt);
    EXPECT_TRUE(signedIn());
    ASSERT_TRUE(kxtest::runUntil([&] { return !pending(); }));
}

TEST_F(SubmitLoginTest, WrongPasswordIsTheFormsText) {
    const std::optional<QString> text = submit(kxtest::sampleEmail, QStringLiteral("sai-mat-khau"));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->isEmpty());
    EXPECT_FALSE(signedIn());
    EXPECT_FALSE(pending());
}

TEST_F(SubmitLoginTest, RecentPasswordOnlyForTheQuestionStep) {
    // No question yet: the password waits for the question screen.
    EXPECT_EQ(submit(QStringLiteral("chuacauhoi@korvanta.test")), std::nullopt);
    ASSERT_TRUE(signedIn());
    kxtest::runFor(10);
    EXPECT_EQ(recentPassword(), samplePassword);

    // Gone with the session.
    await(container->notifier(kx::sessionControllerProvider).logout());
    ASSERT_TRUE(kxtest::runUntil([&] { return !recentPassword(); }));

    // A forced password change comes first: nothing is kept here.
    EXPECT_EQ(submit(QStringLiteral("doimatkhau@korvanta.test")), std::nullopt);
    ASSERT_TRUE(signedIn());
    kxtest::runFor(10);
    EXPECT_EQ(recentPassword(), std::nullopt);
}

TEST_F(SubmitLoginTest, PendingDeletionCancelledThenSignedInOnceMore) {
    const std::optional<QString> text = submitAnswering(QStringLiteral(" choxoa@korvanta.test "), true);
    EXPECT_EQ(text, std::nullopt);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(questionTexts.value(0), "Hủy yêu cầu xóa tài khoản?");
    EXPECT_TRUE(questionTexts.value(1).startsWith("Tài khoản đang chờ xóa vào ngày ")) << questionTexts.value(1).toStdString();
    EXPECT_EQ(questionTexts.mid(2), QStringList({"Hủy yêu cầu xóa", "Để nguyên"}));
    EXPECT_EQ(signInLog(), QStringList({"POST /api/v1/auth/login", "DELETE /api/v1/me/delete-request",
                                        "POST /api/v1/auth/login"}));

    const QList<devservice::DevRequest> cancels = sentTo(QStringLiteral("/me/delete-request"));
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_FALSE(cancels[0].hasHeader("authorization")) << "sent without a token";
    EXPECT_EQ(cancels[0].jsonBody(),
              QJsonObject({{"email", "choxoa@korvanta.test"}, {"password", samplePassword}}));
}

TEST_F(SubmitLoginTest, PendingDeletionKeptWhenDeclined) {
    const std::optional<QString> text = submitAnswering(QStringLiteral("choxoa@korvanta.test"), false);
    EXPECT_EQ(text, QStringLiteral("Tài khoản đang chờ xóa. Đăng nhập lại và chọn \"Hủy yêu cầu xóa\" nếu đổi ý."));
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(signInLog(), QStringList({"POST /api/v1/auth/login"}));
}

}  // namespace
