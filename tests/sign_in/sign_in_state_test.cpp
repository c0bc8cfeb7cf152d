// What the sign-in screens hand to each other, and moving on after a sign-in: the pending
// device-limit sign-in and the recent password go with the session changes they must not
// outlive; the preset questions fall back to the built-in ones; the redirect after a
// sign-in replaces the sign-in page.
#include "services/session/auth_models.h"
#include "services/session/auth_providers.h"
#include "features/auth/preset_questions.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_flow.h"
#include "features/auth/sign_in_holders.h"
#include "test_support.h"
#include "ui/nav/app_router.h"
#include "ui/screen_context.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

using SessionValue = kx::AsyncValue<kx::SessionState>;

class SignedOutAtStart : public kx::SessionController {
public:
    QCoro::Task<kx::SessionState> build(kx::Ref&) override { co_return kx::SignedOut{}; }
};

class SignInState : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kxtest::runUntil([&] { return container.read(kx::sessionControllerProvider).hasValue(); }));
    }
    // The session as the controller would publish it; listeners hear of it from the loop.
    void publish(SessionValue value) {
        container.notifier(kx::sessionControllerProvider).setState(std::move(value));
        kxtest::runFor(5);
    }
    static kx::SessionState signedIn(bool needsQuestion = false) {
        return kx::SignedIn{.user = {.id = QStringLiteral("u1")}, .needsSecurityQuestion = needsQuestion};
    }
    std::optional<kx::PendingDeviceLimit> pending() { return container.read(kx::pendingDeviceLimitProvider); }
    void setPending() {
        kx::PendingDeviceLimit value{QStringLiteral("an@example.com"), QStringLiteral("mật khẩu 1"),
                                     kx::ExistingDevice{.type = QStringLiteral("desktop")}, {}};
        container.notifier(kx::pendingDeviceLimitProvider).setState(value);
    }

    kx::ProviderContainer container{
        {kx::sessionControllerProvider.overrideWith([] { return std::make_unique<SignedOutAtStart>(); })}};
};

TEST_F(SignInState, PendingDeviceLimitGoesWhenASessionStartsOrEnds) {
    setPending();
    publish(SessionValue::loading());
    publish(SessionValue::data(kx::SignedOut{}));
    EXPECT_TRUE(pending()) << "loading and a SignedOut without a session before leave it";

    publish(SessionValue::data(signedIn()));
    EXPECT_FALSE(pending()) << "a session started";

    setPending();
    publish(SessionValue::data(kx::SignedOut::revoked()));
    EXPECT_FALSE(pending()) << "the session ended";

    setPending();
    publish(SessionValue::data(kx::SignedOut::manual()));
    EXPECT_TRUE(pending()) << "a SignedOut after a SignedOut";
    container.notifier(kx::pendingDeviceLimitProvider).clear();
    EXPECT_FALSE(pending());
}

TEST_F(SignInState, RecentPasswordLastsOnlyThroughTheQuestionStep) {
    auto& recent = container.notifier(kx::recentPasswordProvider);
    recent.setState(QStringLiteral("mật khẩu 1"));
    publish(SessionValue::data(signedIn(true)));
    EXPECT_EQ(container.read(kx::recentPasswordProvider), QStringLiteral("mật khẩu 1"));
    publish(SessionValue::loading());
    EXPECT_TRUE(container.read(kx::recentPasswordProvider));

    publish(SessionValue::data(signedIn(false)));  // the question is set
    EXPECT_EQ(container.read(kx::recentPasswordProvider), std::nullopt);

    recent.setState(QStringLiteral("mật khẩu 1"));
    publish(SessionValue::data(kx::SignedOut::manual()));
    EXPECT_EQ(container.read(kx::recentPasswordProvider), std::nullopt);
}

TEST_F(SignInState, RedirectAfterSignInReplacesTheSignInPage) {
    kx::Router& router = *container.read(kx::routerProvider);
    router.go("/phim/abc");
    router.push("/dang-nhap?from=%2Fho-so");
    ASSERT_EQ(router.rootNavigator()->depth(), 2);
    QQuickItem page;

    // Signed in, before the router's own refresh comes round.
    container.notifier(kx::sessionControllerProvider).setState(SessionValue::data(signedIn(true)));
    // A screen no longer shown goes nowhere.
    kx::goAfterSignIn(kx::ScreenContext(nullptr, &container, &router));
    EXPECT_EQ(router.location(), "/dang-nhap?from=%2Fho-so");

    // The question comes first, carrying the origin; the sign-in page is replaced.
    kx::goAfterSignIn(kx::ScreenContext(&page, &container, &router));
    EXPECT_EQ(router.location(), "/cau-hoi-bi-mat?from=%2Fho-so");
    EXPECT_EQ(router.rootNavigator()->depth(), 2);

    // Once the question is set, the gate leads to the origin.
    container.notifier(kx::sessionControllerProvider).setState(SessionValue::data(signedIn(false)));
    kx::goAfterSignIn(kx::ScreenContext(&page, &container, &router));
    EXPECT_EQ(router.location(), "/ho-so");
    ASSERT_TRUE(router.pop());
    EXPECT_EQ(router.location(), "/phim/abc");
}

TEST(PresetQuestions, BuiltInOnesUntilTheSuggestionsLoad) {
    const QStringList builtIn = kx::builtInSuggestedQuestions();
    ASSERT_EQ(builtIn.size(), 7);
    const QStringList service{QStringLiteral("Câu hỏi A?"), QStringLiteral("Câu hỏi B?")};
    using Questions = kx::AsyncValue<QStringList>;
    EXPECT_EQ(kx::presetQuestions(Questions::loading()), builtIn);
    EXPECT_EQ(kx::presetQuestions(Questions::error(std::make_exception_ptr(std::runtime_error("x")))), builtIn);
    EXPECT_EQ(kx::presetQuestions(Questions::data(service)), service);
    EXPECT_EQ(kx::presetQuestions(Questions::data(service).asLoading()), service) << "kept while refreshing";

    kx::ProviderContainer container{{kx::suggestedQuestionsProvider.overrideWithValue(service)}};
    kx::PresetQuestions presets(container);
    ASSERT_TRUE(kxtest::runUntil([&] { return presets.questions() == service; }));
}

}  // namespace
