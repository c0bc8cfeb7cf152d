// The router itself, on a small table of its own: matching, the stacks that go, push,
// replace and pop build, the redirect with its limit, refresh, and failures.
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>

namespace {

using kx::Route;
using kx::RouteError;
using kx::RoutePage;
using kx::RouteState;
using kx::Router;

// Makes a builder whose pages tell where they came from: the name, the location and the path
// parameters become properties the tests can read back. The name is captured by value, as the
// builder outlives this call inside the route.
Route::PageBuilder named(const QString& name) {
    return [name](const RouteState& state) {
        QVariantMap properties{{"name", name}, {"location", state.location}};
        for (auto it = state.pathParameters.begin(); it != state.pathParameters.end(); ++it)
            properties.insert(it.key(), it.value());
        return RoutePage{QUrl("test:page"), properties};
    };
}

std::vector<Route> fixtureRoutes() {
    std::vector<Route> shellChildren;
    shellChildren.push_back(Route::page("/", named("home")));
    // The order of the children matters, since the first match wins: with ":id" first, "/a/fixed"
    // would open "a-item".
    shellChildren.push_back(Route::page(
        "/a", named("a"),
        {Route::page("fixed", named("a-fixed")),
         Route::page(":id", named("a-item"), {Route::page("more", named("a-more"))})}));
    shellChildren.push_back(Route::page("/private", named("private")));
    // The return type is spelled out because a body that just throws would be deduced as void,
    // which is no page builder.
    shellChildren.push_back(Route::page("/broken", [](const RouteState&) -> RoutePage {
        throw std::runtime_error("builder failed");
    }));
    std::vector<Route> routes;
    routes.push_back(Route::shell(RoutePage{QUrl("test:shell"), {}}, std::move(shellChildren)));
    routes.push_back(Route::page("/login", named("login")));
    routes.push_back(Route::page("/hop/:n", named("hop")));
    return routes;
}

// A redirect the tests steer: "/private" needs `allowed`, and "/hop/<n>" moves on to
// "/hop/<n+1>" until it reaches `hopsEnd`.
struct Steering {
    bool allowed = true;
    // With 3 here, "/hop/0" leads through 1 and 2 to "/hop/3".
    int hopsEnd = 0;
    bool throwOnRedirect = false;
    int calls = 0;
};

// Written by the error page builder and not cleared between tests, so a test has to cause its own
// error before it reads this.
RouteError lastError;

// The redirect keeps a reference to steering, so a test can change the answers after the router is
// built; for the same reason steering has to be declared before the router and outlive it. Without
// a counter the router gets a null refresh source.
kx::RouterConfig fixtureConfig(Steering& steering, kx::RefreshCounter* counter = nullptr) {
    kx::RouterConfig config;
    config.routes = fixtureRoutes();
    config.refresh = counter;
    config.redirect = [&steering](const QString& location) -> std::optional<QString> {
        ++steering.calls;
        if (steering.throwOnRedirect)
            throw std::runtime_error("redirect failed");
        if (location.startsWith("/private") && !steering.allowed)
            return QStringLiteral("/login");
        if (location.startsWith("/hop/")) {
            // mid(5) cuts off "/hop/", so "/hop/3" gives 3. Text that is no number gives 0 from
            // toInt().
            const int n = location.mid(5).toInt();
            if (n < steering.hopsEnd)
                return QStringLiteral("/hop/%1").arg(n + 1);
        }
        if (location == "/same")
            return location;  // answering the same location means staying
        return std::nullopt;
    };
    config.errorPage = [](const RouteError& error) {
        // Keeps the error for the tests; the page returned is named "error", so a failure shows up
        // both here and in the stack text.
        lastError = error;
        return RoutePage{QUrl("test:error"), {{"name", "error"}, {"location", error.location}}};
    };
    return config;
}

QString nameOf(const kx::RouteEntry& entry) {
    return entry.page.properties.value("name").toString();
}

// The stack as text: "shell[home,a-item] / login".
QString describe(const kx::RouteNavigator& navigator, const QString& separator) {
    QStringList parts;
    // A nested navigator marks a shell, whose own page has no name; its pages are joined with
    // commas by the recursive call, while the caller's separator stays for the outer level.
    for (const kx::RouteEntry& entry : navigator.entries())
        parts << (entry.nested ? "shell[" + describe(*entry.nested, ",") + "]" : nameOf(entry));
    return parts.join(separator);
}

QString stack(const Router& router) {
    return describe(*router.rootNavigator(), " / ");
}

TEST(RouteMatching, ChainsAndParameters) {
    const std::vector<Route> routes = fixtureRoutes();
    struct Case {
        QString location;
        QString pattern;  // empty: no route
        QVariantMap parameters;
    };
    // Segments are split before they are decoded: "x%2Fy" stays one segment and gives the id
    // "x/y". A doubled slash gives an empty id, one trailing slash is ignored, letter case counts,
    // and query and fragment take no part.
    const Case cases[] = {
        {"/", "/", {}},
        {"/a", "/a", {}},
        {"/a/", "/a", {}},
        {"/a?x=1#top", "/a", {}},
        {"/a/fixed", "/a/fixed", {}},  // listed before ":id"
        {"/a/x%20y", "/a/:id", {{"id", "x y"}}},
        {"/a/x%2Fy/more", "/a/:id/more", {{"id", "x/y"}}},
        {"/a/x/more/", "/a/:id/more", {{"id", "x"}}},
        {"/a//more", "/a/:id/more", {{"id", ""}}},
        {"/hop/7", "/hop/:n", {{"n", "7"}}},
        {"/A", "", {}},
        {"/a/x/more/extra", "", {}},
        {"/nowhere", "", {}},
        {"a", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        const auto chain = kx::matchRoutes(routes, kx::RouteLocation::parse(c.location));
        if (c.pattern.isEmpty()) {
            EXPECT_FALSE(chain.has_value());
            // No match is a missing chain, and going on skips back(), which a missing chain does
            // not have.
            continue;
        }
        ASSERT_TRUE(chain.has_value());
        const kx::MatchStep& last = chain->back();
        EXPECT_EQ(last.pattern, c.pattern);
        QVariantMap parameters;
        for (auto it = last.pathParameters.begin(); it != last.pathParameters.end(); ++it)
            parameters.insert(it.key(), it.value());
        EXPECT_EQ(parameters, c.parameters);
    }
}

TEST(RouteMatching, ShellRoutesComeFirstInTheChain) {
    const std::vector<Route> routes = fixtureRoutes();
    const auto chain = kx::matchRoutes(routes, kx::RouteLocation::parse("/a/x/more"));
    ASSERT_TRUE(chain.has_value());
    // The shell, "/a", ":id" and "more": a step for the shell and one for each nested page.
    ASSERT_EQ(chain->size(), 4u);
    EXPECT_TRUE((*chain)[0].route->isShell());
    // path is the matched part of the real location, unlike pattern, which keeps ":id".
    EXPECT_EQ((*chain)[1].path, "/a");
    EXPECT_EQ((*chain)[2].path, "/a/x");
    EXPECT_EQ((*chain)[3].path, "/a/x/more");
}

TEST(Router, GoBuildsTheStackOfNestedRoutesInsideTheShell) {
    Steering steering;
    Router router(fixtureConfig(steering));
    // A new router opens "/" by itself, before any go().
    EXPECT_EQ(router.location(), "/");
    EXPECT_EQ(stack(router), "shell[home]");

    router.go("/a/x/more?q=a+b");
    EXPECT_EQ(stack(router), "shell[a,a-item,a-more]");
    EXPECT_EQ(router.location(), "/a/x/more?q=a+b");
    // The page navigated to gets the query; the pages below it their own paths.
    const kx::RouteEntry* top = router.currentEntry();
    EXPECT_EQ(top->state.query.value("q"), QString("a b"));
    // A reference into the live stack, so it is read here before the next go() changes it.
    const auto& shellPages = router.rootNavigator()->entries().front().nested->entries();
    EXPECT_EQ(shellPages[0].state.location, "/a");
    EXPECT_EQ(shellPages[1].state.location, "/a/x");
    EXPECT_TRUE(shellPages[1].state.query.isEmpty());
    EXPECT_EQ(router.rootNavigator()->location(), "/a/x/more?q=a+b");

    router.go("/login");
    EXPECT_EQ(stack(router), "login");
    EXPECT_FALSE(router.canPop());

    // Back from a page opened directly goes to the fallback; with a page below, it pops.
    router.popOrGo("/a");
    EXPECT_EQ(router.location(), "/a");
    router.push("/a/x");
    router.popOrGo("/login");
    EXPECT_EQ(router.location(), "/a");
}

TEST(Router, GoKeepsTheShellAndThePagesThatStayTheSame) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.go("/a/x/more");
    // Copies, so the keys from before can still be compared after the stack has changed.
    const kx::RouteEntry shellBefore = router.rootNavigator()->entries().front();
    const auto pagesBefore = shellBefore.nested->entries();

    QSignalSpy rootChanges(router.rootNavigator(), &kx::RouteNavigator::stackChanged);
    QSignalSpy shellChanges(shellBefore.nested, &kx::RouteNavigator::stackChanged);
    router.go("/a/x");
    // The shell entry stays, so the root has nothing to announce; the change happens in the
    // shell's own stack.
    EXPECT_EQ(rootChanges.count(), 0);
    ASSERT_EQ(shellChanges.count(), 1);
    // stackChanged carries two values: how many pages from the bottom stay, and the pages added
    // above them.
    EXPECT_EQ(shellChanges[0][0].toInt(), 2);                 // keep "a" and "a-item"
    EXPECT_TRUE(shellChanges[0][1].toList().isEmpty());      // a pop
    const auto& pagesAfter = router.rootNavigator()->entries().front().nested->entries();
    ASSERT_EQ(pagesAfter.size(), 2u);
    EXPECT_EQ(pagesAfter[1].key, pagesBefore[1].key);

    router.go("/private");
    // All of the shell's pages change, yet the shell's own entry keeps its key, so its frame
    // stays.
    EXPECT_EQ(router.rootNavigator()->entries().front().key, shellBefore.key);
    ASSERT_EQ(shellChanges.count(), 2);
    EXPECT_EQ(shellChanges[1][0].toInt(), 0);  // everything replaced
    EXPECT_EQ(stack(router), "shell[private]");
}

TEST(Router, PushPopAndReplaceWorkOnTheInnermostStack) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.push("/a/x/more");  // only the page itself, inside the shell on top
    EXPECT_EQ(stack(router), "shell[home,a-more]");
    router.push("/login");
    EXPECT_EQ(stack(router), "shell[home,a-more] / login");
    EXPECT_EQ(router.location(), "/login");
    router.push("/private");   // a shell page above a full-window page: a shell of its own
    EXPECT_EQ(stack(router), "shell[home,a-more] / login / shell[private]");

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(stack(router), "shell[home,a-more] / login");
    router.replace("/a");      // in place of the full-window page: into the shell below
    EXPECT_EQ(stack(router), "shell[home,a-more,a]");
    // Removes the "/a" page just placed, which leaves a-more as the page the next replace acts on.
    EXPECT_TRUE(router.pop());
    const QString shellKey = router.rootNavigator()->entries().front().key;
    router.replace("/private");  // inside the same shell, which stays
    EXPECT_EQ(stack(router), "shell[home,private]");
    EXPECT_EQ(router.rootNavigator()->entries().front().key, shellKey);
    router.replace("/login");    // the shell keeps what is below
    EXPECT_EQ(stack(router), "shell[home] / login");

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.location(), "/");
    EXPECT_FALSE(router.canPop());
    EXPECT_FALSE(router.pop());
    EXPECT_EQ(stack(router), "shell[home]");
}

TEST(Router, ReplacingWithALocationOfTheTopPagesOwnRouteKeepsThatPage) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.push("/a/x");
    kx::RouteNavigator* shell = router.rootNavigator()->entries().front().nested;
    // The key identifies the page on the stack, so the same key later means the page was not
    // exchanged.
    const QString key = shell->entries().back().key;
    QSignalSpy changes(shell, &kx::RouteNavigator::stackChanged);
    QSignalSpy moved(&router, &Router::locationChanged);

    // "/a/x" and "/a/y" match the same route "/a/:id", so the entry takes on the new location and
    // its page stays.
    router.replace("/a/y?tap=2");
    EXPECT_EQ(router.location(), "/a/y?tap=2");
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changes.count(), 0);  // no page built, none removed
    EXPECT_EQ(shell->entries().back().key, key);
    EXPECT_EQ(shell->entries().back().state.location, "/a/y?tap=2");
    // Its page keeps what it was built with.
    EXPECT_EQ(shell->entries().back().page.properties.value("id"), "x");
    EXPECT_EQ(stack(router), "shell[home,a-item]");

    // Another route still takes the page's place, and back goes below it.
    router.replace("/a/y/more");
    // The route "more" differs from ":id", so now one page is swapped for another in a single
    // change.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_NE(shell->entries().back().key, key);
    EXPECT_EQ(stack(router), "shell[home,a-more]");
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.location(), "/");
}

TEST(Router, NavigatorsAnnounceEachChangeAsKeepAndAdded) {
    Steering steering;
    Router router(fixtureConfig(steering));
    kx::RouteNavigator* shell = router.rootNavigator()->entries().front().nested;
    QSignalSpy changes(shell, &kx::RouteNavigator::stackChanged);

    // From [home]: the push keeps home and adds a, the replace keeps home and adds private, the
    // pop keeps home and adds nothing. The number to keep is therefore 1 in all three.
    router.push("/a");
    router.replace("/private");
    router.pop();
    ASSERT_EQ(changes.count(), 3);
    auto addedNames = [&](int i) {
        QStringList names;
        // The added pages arrive as QVariant maps, a form QML can read, so the name sits two maps
        // deep, under "properties".
        for (const QVariant& page : changes[i][1].toList())
            names << page.toMap().value("properties").toMap().value("name").toString();
        return names;
    };
    EXPECT_EQ(changes[0][0].toInt(), 1);
    EXPECT_EQ(addedNames(0), QStringList{"a"});
    EXPECT_EQ(changes[1][0].toInt(), 1);
    EXPECT_EQ(addedNames(1), QStringList{"private"});
    EXPECT_EQ(changes[2][0].toInt(), 1);
    EXPECT_TRUE(addedNames(2).isEmpty());

    // The shell's page carries its navigator for the frame to show.
    const QVariantMap shellPage = router.rootNavigator()->pages().front().toMap();
    EXPECT_EQ(shellPage.value("component").toUrl(), QUrl("test:shell"));
    // The navigator travels as a QObject pointer inside a property; value<QObject*>() gets it back
    // for comparison with the shell's own.
    EXPECT_EQ(shellPage.value("properties").toMap().value("navigator").value<QObject*>(), shell);
}

TEST(Router, RedirectsUpToTheLimitAndFailsPastIt) {
    struct Case {
        int redirects;
        QString expectedPage;
    };
    // Five redirects are the most a navigation may take: 5 and 6 stand on both sides of that
    // limit, and 40 shows that a long chain ends the same way.
    for (const Case& c : {Case{0, "hop"}, Case{5, "hop"}, Case{6, "error"}, Case{40, "error"}}) {
        SCOPED_TRACE(c.redirects);
        Steering steering;
        steering.hopsEnd = c.redirects;
        Router router(fixtureConfig(steering));
        router.go("/hop/0");
        EXPECT_EQ(nameOf(*router.currentEntry()), c.expectedPage);
        if (c.expectedPage == "hop") {
            EXPECT_EQ(router.location(), QStringLiteral("/hop/%1").arg(c.redirects));
        } else {
            EXPECT_EQ(lastError.kind, RouteError::Kind::tooManyRedirects);
            EXPECT_EQ(router.location(), "/hop/0");  // the location asked for
            // One call comes from the router opening "/" and six from the chain: "/hop/0" to
            // "/hop/5" are asked about in turn, and the answer to the last would be a sixth
            // redirect.
            EXPECT_EQ(steering.calls, 1 + 6);        // the chain stops at the limit
        }
    }
}

TEST(Router, RedirectToTheSameLocationStays) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.go("/same");
    // Counting the repeated answer as a redirect would have ended in tooManyRedirects instead.
    EXPECT_EQ(lastError.kind, RouteError::Kind::notFound);  // stayed, and nothing is there
    EXPECT_EQ(lastError.location, "/same");
}

TEST(Router, UnknownLocationsShowTheNotFoundPage) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.push("/nowhere?x=1");
    // The error page goes on the root, over the shell, and back takes it off again.
    EXPECT_EQ(stack(router), "shell[home] / error");
    EXPECT_EQ(lastError.kind, RouteError::Kind::notFound);
    EXPECT_EQ(router.location(), "/nowhere?x=1");
    EXPECT_TRUE(router.pop());
    router.go("nowhere");
    EXPECT_EQ(stack(router), "error");
}

TEST(Router, FailuresOfRedirectOrPageShowTheErrorPage) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.go("/broken");
    EXPECT_EQ(stack(router), "error");
    EXPECT_EQ(lastError.kind, RouteError::Kind::failed);
    EXPECT_EQ(router.location(), "/broken");

    // Set after the router exists, because opening "/" also asks the redirect.
    steering.throwOnRedirect = true;
    router.go("/a");
    EXPECT_EQ(stack(router), "error");
    EXPECT_EQ(lastError.kind, RouteError::Kind::failed);
    EXPECT_EQ(lastError.location, "/a");
}

TEST(Router, RefreshReappliesTheRedirectAndOtherwiseKeepsTheStack) {
    Steering steering;
    kx::RefreshCounter counter;
    Router router(fixtureConfig(steering, &counter));
    router.push("/a/x");
    router.push("/private");
    const QString before = stack(router);
    const QString topKey = router.currentEntry()->key;

    // Nothing to redirect: the stack and its pages stay.
    const int calls = steering.calls;
    // Both changes come before the event loop runs again, so the router can fold them into one
    // refresh.
    counter.increment();
    counter.increment();
    ASSERT_TRUE(kxtest::runUntil([&] { return steering.calls > calls; }));
    // Waits a little longer, so that a second refresh, if there were one, would be counted.
    kxtest::runFor(10);
    // One call for a stack of three pages shows that a refresh asks about the current location,
    // not about the pages below.
    EXPECT_EQ(steering.calls, calls + 1);  // two changes in one turn: one refresh
    EXPECT_EQ(stack(router), before);
    EXPECT_EQ(router.currentEntry()->key, topKey);

    // Now the page on top must go: the redirect's target replaces the stack.
    steering.allowed = false;
    counter.increment();
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/login"; }));
    EXPECT_EQ(stack(router), "login");
}

TEST(Router, APageUncoveredByPopPassesTheRedirect) {
    Steering steering;
    Router router(fixtureConfig(steering));
    router.push("/private");
    router.push("/a");
    steering.allowed = false;
    // The pop itself succeeds and uncovers "/private", which was allowed when it was pushed and no
    // longer is; its redirect replaces the whole stack, home included.
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.location(), "/login");
    EXPECT_EQ(stack(router), "login");
}

}  // namespace

namespace {

// Starts a push that awaits its page and keeps what it got.
struct AwaitedPush {
    bool done = false;
    // Empty both when the page left without a value and when the push failed, since an exception
    // sets done alone.
    std::optional<QVariant> result;
};

std::shared_ptr<AwaitedPush> awaitPush(QCoro::Task<std::optional<QVariant>> push) {
    // Shared by the caller and both callbacks, so it stays alive whichever of them finishes last.
    auto outcome = std::make_shared<AwaitedPush>();
    kx::spawn(
        std::move(push),
        [outcome](std::optional<QVariant> result) {
            outcome->result = std::move(result);
            outcome->done = true;
        },
        [outcome](std::exception_ptr) { outcome->done = true; });
    return outcome;
}

std::shared_ptr<AwaitedPush> pushAwaiting(Router& router, const QString& location) {
    return awaitPush(router.pushForResult(location));
}

}  // namespace

TEST(RouterResults, APageThatPopsItselfHandsItsValueToThePush) {
    Steering steering;
    Router router(fixtureConfig(steering));
    auto pushed = pushAwaiting(router, "/login");
    EXPECT_EQ(stack(router), "shell[home] / login");
    // Gives the push a chance to finish too early before the next line checks that it has not.
    kxtest::runFor(10);
    EXPECT_FALSE(pushed->done);
    EXPECT_TRUE(router.popWithResult(QVariant(QStringLiteral("ok"))));
    ASSERT_TRUE(kxtest::runUntil([&] { return pushed->done; }));
    ASSERT_TRUE(pushed->result.has_value());
    EXPECT_EQ(pushed->result->toString(), "ok");
}

TEST(RouterResults, BackGoAndReplaceGiveNone) {
    Steering steering;
    Router router(fixtureConfig(steering));
    const std::vector<std::pair<const char*, std::function<void(Router&)>>> leaves = {
        {"back", [](Router& r) { r.pop(); }},
        {"go", [](Router& r) { r.go("/a"); }},
        {"replace", [](Router& r) { r.replace("/hop/1"); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        router.go("/");
        auto pushed = pushAwaiting(router, "/login");
        auto above = pushAwaiting(router, "/hop/1");  // a page above does not end the one below
        // Ends the hop page on top; the login page below keeps its push waiting until leave()
        // removes it.
        router.popWithResult(QVariant(1));
        ASSERT_TRUE(kxtest::runUntil([&] { return above->done; }));
        EXPECT_FALSE(pushed->done);
        leave(router);
        ASSERT_TRUE(kxtest::runUntil([&] { return pushed->done; }));
        // An empty result means no value was handed over, in whichever way the page went.
        EXPECT_FALSE(pushed->result.has_value());
    }
}

TEST(RouterPages, APageNoLocationNamesSitsAboveTheShellUntilItLeaves) {
    Steering steering;
    kx::RefreshCounter counter;
    Router router(fixtureConfig(steering, &counter));
    router.go("/a");
    router.push("/a/7");
    auto outcome = awaitPush(router.pushPage(RoutePage{QUrl("test:page"), {{"name", "player"}}}));
    // On the root navigator, not in the shell's stack, and the location stays.
    EXPECT_EQ(stack(router), "shell[a,a-item] / player");
    EXPECT_TRUE(router.rootNavigator()->entries().back().pushed);
    // The page has no location of its own, so the router still reports that of the page beneath.
    EXPECT_EQ(router.location(), "/a/7");
    // A refresh that keeps the location keeps the page.
    counter.increment();
    kxtest::runFor(10);
    EXPECT_EQ(stack(router), "shell[a,a-item] / player");
    EXPECT_FALSE(outcome->done);
    // Back pops the page itself, not the shell's page beneath it.
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(stack(router), "shell[a,a-item]");
    ASSERT_TRUE(kxtest::runUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->result.has_value());
    EXPECT_EQ(router.location(), "/a/7");
}
