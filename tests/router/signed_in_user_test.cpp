// What the session tells the layers below it: the signed-in user's id, which moves only
// when the user does, and is none whenever the session shows nobody signed in.
#include "core/session/signed_in_user_id.h"
#include "qt_printers.h"
#include "session_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using kx::AsyncValue;
using kx::SessionState;
using kx::SignedIn;
using kx::SignedOut;

SessionState signedInAs(const QString& id, bool offline = false) {
    return SignedIn{.user = {.id = id}, .offline = offline};
}

TEST(SignedInUserId, IsTheUserOfASessionThatShowsOne) {
    const auto failed = std::make_exception_ptr(std::runtime_error("no key store"));
    const struct {
        const char* name;
        AsyncValue<SessionState> session;
        std::optional<QString> id;
    } cases[] = {
        {"signed in", AsyncValue<SessionState>::data(signedInAs("u1")), QStringLiteral("u1")},
        {"signed in, offline", AsyncValue<SessionState>::data(signedInAs("u1", true)), QStringLiteral("u1")},
        {"signed out", AsyncValue<SessionState>::data(SignedOut{}), std::nullopt},
        {"before its first answer", AsyncValue<SessionState>::loading(), std::nullopt},
        {"checking again after a user", AsyncValue<SessionState>::data(signedInAs("u1")).asLoading(),
         QStringLiteral("u1")},
        {"failed after a user", AsyncValue<SessionState>::data(signedInAs("u1")).withError(failed), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::signedInUserIdOf(c.session), c.id) << c.name;
}

TEST(SignedInUserId, TheSessionFeedsItAndOnlyAChangeOfUserIsHeard) {
    kx::ProviderContainer container({routertest::sessionStartingAs(signedInAs("u1"))});
    std::vector<std::optional<QString>> heard;
    auto listening = container.listen(kx::signedInUserIdProvider,
                                      [&](const std::optional<QString>& id) { heard.push_back(id); });
    EXPECT_EQ(container.read(kx::signedInUserIdProvider), std::nullopt);  // nobody until the session says so

    kx::ProviderSubscription feed = kx::feedSignedInUserId(container);
    ASSERT_TRUE(kxtest::runUntil([&] { return container.read(kx::signedInUserIdProvider).has_value(); }));
    EXPECT_EQ(container.read(kx::signedInUserIdProvider), QStringLiteral("u1"));

    routertest::setSession(container, signedInAs("u1", true));  // the same user, other details
    routertest::setSession(container, std::nullopt);            // loading, nothing shown
    routertest::setSession(container, signedInAs("u2"));
    routertest::setSession(container, SignedOut{});
    kxtest::runFor(20);
    EXPECT_EQ(heard, (std::vector<std::optional<QString>>{QStringLiteral("u1"), std::nullopt, QStringLiteral("u2"),
                                                          std::nullopt}));

    // Once the feed is dropped the session no longer moves it.
    feed.reset();
    routertest::setSession(container, signedInAs("u3"));
    kxtest::runFor(20);
    EXPECT_EQ(container.read(kx::signedInUserIdProvider), std::nullopt);
}

}  // namespace
