// The app's router and the session: one router for the container's lifetime, the
// sign-in redirect applied to every navigation and re-applied on each session change.
#include "session_fixture.h"
#include "test_support.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

namespace {

using routertest::setSession;
using routertest::signedInUser;

// Reads the "screen" property given to the current page; a page without one yields an empty
// string.
QString screenOf(const kx::Router& router) {
    return router.currentEntry()->page.properties.value("screen").toString();
}

// Lists the entry keys from the root navigator inwards, following the navigator nested in the last
// entry at each level. Root entries a and b, with c nested in b, give a, b, c. Every navigator
// reached must hold an entry, since back() on an empty list is undefined.
QStringList keysOf(const kx::Router& router) {
    QStringList keys;
    for (const kx::RouteNavigator* navigator = router.rootNavigator(); navigator;
         navigator = navigator->entries().back().nested) {
        for (const kx::RouteEntry& entry : navigator->entries())
            keys << entry.key;
    }
    return keys;
}

TEST(AppRouter, SignedOutOnAProtectedPageGoesToSignIn) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(kx::SignedOut{})}};
    kx::Router& router = *container.read(kx::routerProvider);
    EXPECT_EQ(router.location(), "/");
    router.go("/tai-khoan");
    EXPECT_EQ(router.location(), "/dang-nhap?from=%2Ftai-khoan");
    EXPECT_EQ(screenOf(router), "LoginScreen");
    // Pushed from a page, the sign-in page comes on top of it.
    router.go("/phim/abc");
    router.push("/xem?phim=abc&tap=1");
    // The whole target, query included, is percent-encoded into one value. A bare & would end it
    // early and make tap a parameter of the sign-in page.
    EXPECT_EQ(router.location(), "/dang-nhap?from=%2Fxem%3Fphim%3Dabc%26tap%3D1");
    // The push left the movie page underneath, so there is an entry to go back to.
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(screenOf(router), "MovieDetailScreen");
}

TEST(AppRouter, NothingIsRedirectedWhileTheSessionLoads) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(kx::SignedOut{})}};
    kx::Router& router = *container.read(kx::routerProvider);
    // An empty optional stands for a session that is not known yet.
    setSession(container, std::nullopt);
    kxtest::runFor(5);
    router.go("/thong-bao");
    // Compares the component's file, not the "screen" property that screenOf() reads.
    EXPECT_EQ(router.currentEntry()->page.component.fileName(), "NotificationsScreen.qml");
    // Once it is known, the page is checked again.
    setSession(container, kx::SignedOut{});
    // No navigation is made here: the session change alone has the current location checked again,
    // and the result is waited for because it arrives through the event loop.
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/dang-nhap?from=%2Fthong-bao"; }));
}

TEST(AppRouter, ASessionChangeMovesTheCounterAndKeepsTheStack) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(signedInUser())}};
    kx::Router* router = container.read(kx::routerProvider);
    ASSERT_NE(router->refreshCounter(), nullptr);
    EXPECT_EQ(router->refreshCounter()->value(), 0);
    router->go("/phim/abc");
    router->push("/phim/abc/anh?i=2");
    router->push("/truyen/xyz");
    // Keys are compared later, not just locations, so a stack rebuilt with the same pages would
    // not pass for the old one.
    const QStringList keys = keysOf(*router);

    // Signing out on a page anyone may see: the counter moves, the stack stays.
    setSession(container, kx::SignedOut{});
    // Read straight after the change, so the counter must move at once; the event loop then runs
    // so that a late redirect would have time to disturb the stack.
    EXPECT_EQ(router->refreshCounter()->value(), 1);
    kxtest::runFor(20);
    EXPECT_EQ(container.read(kx::routerProvider), router);
    EXPECT_EQ(keysOf(*router), keys);
    EXPECT_EQ(router->location(), "/truyen/xyz");

    // Signing in again: the account page, then signing out on it.
    setSession(container, signedInUser());
    kxtest::runFor(20);
    router->push("/tai-khoan");
    EXPECT_EQ(screenOf(*router), "AccountScreen");
    setSession(container, kx::SignedOut{});
    ASSERT_TRUE(kxtest::runUntil([&] { return router->location() == "/dang-nhap?from=%2Ftai-khoan"; }));
    // One step for each session change so far: out, in, out.
    EXPECT_EQ(router->refreshCounter()->value(), 3);
    EXPECT_EQ(container.read(kx::routerProvider), router);

    // Signing in on the sign-in page returns to where the user came from.
    setSession(container, signedInUser());
    ASSERT_TRUE(kxtest::runUntil([&] { return router->location() == "/tai-khoan"; }));
    EXPECT_EQ(screenOf(*router), "AccountScreen");
}

TEST(AppRouter, GatesRedirectThroughTheRouter) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(signedInUser(true, false))}};
    // Reading the provider creates the router, which already applies the redirect to its first
    // location.
    kx::Router& router = *container.read(kx::routerProvider);
    // The initial location passes the redirect too.
    EXPECT_EQ(router.location(), "/doi-mat-khau?from=%2F");
    router.go("/yeu-thich");
    EXPECT_EQ(router.location(), "/doi-mat-khau?from=%2Fyeu-thich");
    EXPECT_EQ(screenOf(router), "ForcePasswordChangeScreen");
    // Clearing the first flag is a session change like any other, and the page kept in "from" is
    // opened without a new go().
    setSession(container, signedInUser(false, false));
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/yeu-thich"; }));
}

TEST(AppRouter, AnUnsafeFromIsIgnored) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(kx::SignedOut{})}};
    kx::Router& router = *container.read(kx::routerProvider);
    // A full address, one starting with two slashes, a script and a path inside the app: none is
    // followed after sign-in, and each round ends on the home page.
    for (const QString from : {"https%3A%2F%2Fevil.example%2Fda-tai", "%2F%2Fevil.example%2Fda-tai",
                               "javascript%3Aalert(1)", "%2Fdang-ky"}) {
        SCOPED_TRACE(from.toStdString());
        // The round before ended signed in, so each one signs out first and lets that settle
        // before it opens the sign-in page.
        setSession(container, kx::SignedOut{});
        kxtest::runFor(5);
        router.go("/dang-nhap?from=" + from);
        EXPECT_EQ(screenOf(router), "LoginScreen");
        setSession(container, signedInUser());
        ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/"; }));
        EXPECT_EQ(screenOf(router), "HomeScreen");
    }
}

TEST(AppRouter, DisposedWithTheContainer) {
    // QPointer turns null when its object is destroyed, so both can be tested after the container
    // has gone.
    QPointer<kx::Router> router;
    QPointer<kx::RefreshCounter> counter;
    {
        kx::ProviderContainer container{{routertest::sessionStartingAs(kx::SignedOut{})}};
        router = container.read(kx::routerProvider);
        counter = router->refreshCounter();
        // Shows that the pointers were set, so that null after the block means destroyed and not
        // never created.
        ASSERT_TRUE(counter);
    }
    EXPECT_FALSE(router);
    EXPECT_FALSE(counter);
}

}  // namespace
