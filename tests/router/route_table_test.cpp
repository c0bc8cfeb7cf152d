// The app's route table: every location builds its screen with its arguments, inside
// the shell or over the whole window.
#include "app/route_table.h"
#include "session_fixture.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The part of the router's state a table row is compared with; shownBy fills it anew after a
// navigation.
struct Shown {
    QString screen;
    QVariantMap arguments;
    bool inShell = false;
    QStringList stack;  // the screens of the stack the page is on
};

// A page that names its screen; else the screen is its QML file.
QString screenOf(const kx::RoutePage& page) {
    if (page.properties.contains("screen"))
        return page.properties.value("screen").toString();
    // Drops the four characters of the ending, so a file "X.qml" gives "X". chopped() needs at
    // least that many characters, so a page without a named screen must have a component with a
    // file name.
    return page.component.fileName().chopped(int(qstrlen(".qml")));
}

// The buy and payment pages: their arguments and their TV view.
QVariantMap tvVipView(const char* file, QVariantMap arguments, bool fromMovie) {
    QVariantMap properties = arguments;
    properties.insert("fromMovie", fromMovie);
    properties.insert("tvPage", QUrl(QString("qrc:/Korvanta/features/vip/tv/") + file));
    QVariantMap tvProperties = arguments;
    // The TV view learns of "fromMovie" only beside other arguments. The buy page passes none, so
    // its TV properties stay empty even for "?from=movie", while the payment page's hold
    // "orderCode" and "fromMovie".
    if (!arguments.isEmpty())
        tvProperties.insert("fromMovie", fromMovie);
    properties.insert("tvPageProperties", tvProperties);
    return properties;
}

// The arguments of a page with its own TV view.
QVariantMap tvView(const char* file) {
    // The explicit QVariantMap{} stores an empty map; a bare {} would make an invalid QVariant,
    // which does not equal an empty map.
    return {{"tvPage", QUrl(QString("qrc:/Korvanta/features/account/tv/") + file)}, {"tvPageProperties", QVariantMap{}}};
}

// The story library's tab; every layout has its view.
QVariantMap storyLibrary(int tab) {
    return {{"initialTab", tab}};
}

// The story list's author; every layout has its view.
QVariantMap storyList(const char* author) {
    return {{"author", author}};
}

// The story page's slug; every layout has its view.
QVariantMap storyDetail(const char* slug) {
    return {{"slug", slug}};
}

// The reader's chapter; every layout has its view.
QVariantMap storyReader(const char* slug, int chapter, bool autoplay) {
    return {{"slug", slug}, {"chapter", chapter}, {"autoplay", autoplay}};
}

// A free HD page: its own arguments, and its TV view with the same arguments (or its own).
QVariantMap freeHdWithTvView(const char* tvView, const QVariantMap& arguments,
                             const std::optional<QVariantMap>& tvArguments = std::nullopt) {
    // Without TV arguments of its own the view gets the page's; an empty map passed in still
    // counts as its own, as value_or looks at whether the optional holds something.
    QVariantMap properties{{"tvPage", QUrl(QStringLiteral("qrc:/Korvanta/features/free_hd/tv/%1.qml").arg(tvView))},
                           {"tvPageProperties", tvArguments.value_or(arguments)}};
    // Merges the arguments into the top level, key by key, so the page reads them as its own
    // properties next to the two TV entries.
    properties.insert(arguments);
    return properties;
}

// The gallery's own properties.
QVariantMap galleryArguments(int index) {
    return {{"alias", "abc"}, {"initialIndex", index}};
}

// Follows the top entry's nested navigator inward until an entry has none. The last navigator
// reached is the one whose pages are listed, so a page in the shell is listed with the pages under
// it there, without the shell. back() needs a navigator with at least one entry, so a location has
// to be open already.
Shown shownBy(kx::Router& router) {
    Shown shown;
    const kx::RouteNavigator* navigator = router.rootNavigator();
    while (navigator->entries().back().nested) {
        shown.inShell = true;
        navigator = navigator->entries().back().nested;
    }
    for (const kx::RouteEntry& entry : navigator->entries())
        shown.stack << screenOf(entry.page);
    const kx::RoutePage& page = router.currentEntry()->page;
    shown.screen = screenOf(page);
    // A page that names its screen passes its arguments by name; any other takes them as
    // its own properties.
    shown.arguments = page.properties.contains("screen") ? page.properties.value("arguments").toMap() : page.properties;
    return shown;
}

class RouteTable : public ::testing::Test {
protected:
    // Has to stand before the reference below: members are initialised in declaration order, and
    // the router is read from this container. GoogleTest builds a new fixture for each test, so no
    // test starts on another's stack.
    kx::ProviderContainer container{{routertest::sessionStartingAs(routertest::signedInUser())}};
    kx::Router& router = *container.read(kx::routerProvider);
};

TEST_F(RouteTable, EveryLocationBuildsItsScreenWithItsArguments) {
    // An invalid QVariant marks a query value that was not given, as opposed to "bl=", which was
    // given and is empty.
    const QVariant none;
    const QVariantMap uhd{{"label", "4K"}, {"kbps", 26000}};
    struct Case {
        QString location;
        QString screen;
        bool inShell;
        QVariantMap arguments;
    };
    // The gallery index falls back to 0 for "x", "3x" and 99999999999, which does not fit an int.
    // "cua-toi" is the library on its own but a story's slug once a chapter follows. Autoplay is
    // on for "nghe=1" but not for "nghe=true", and a chapter that is no number becomes 1.
    const Case cases[] = {
        {"/", "HomeScreen", true, {}},
        {"/tim-kiem?q=phim+hay", "SearchScreen", true, {{"q", "phim hay"}}},
        {"/the-loai?the-loai=hanh-dong&sap-xep=moi", "GenresScreen", true, {}},
        {"/lich-chieu", "ScheduleScreen", true, {}},
        {"/bang-xep-hang", "RankingScreen", true, {}},
        {"/tu-bao-cac", "ShopScreen", true, {}},
        {"/thong-bao", "NotificationsScreen", true, {}},
        {"/yeu-thich", "FavoritesScreen", true, {}},
        {"/lich-su-xem", "HistoryScreen", true, {}},
        {"/da-tai", "DownloadsScreen", true, {}},
        {"/tai-khoan", "AccountScreen", true, {}},
        {"/ho-so", "ProfileScreen", true, tvView("TvProfileView.qml")},
        {"/cai-dat", "SettingsScreen", true, tvView("TvSettingsView.qml")},
        {"/bao-mat", "SecurityScreen", true, tvView("TvSecurityView.qml")},
        {"/thiet-bi", "DevicesScreen", true, tvView("TvDevicesView.qml")},
        {"/donate", "DonateScreen", true, {}},
        {"/mua-vip", "BuyVipScreen", true, tvVipView("TvBuyVipView.qml", {}, false)},
        {"/mua-vip?from=movie", "BuyVipScreen", true, tvVipView("TvBuyVipView.qml", {}, true)},
        {"/lich-su-thanh-toan", "PaymentHistoryScreen", true, {}},
        {"/do-toc-do", "SpeedTestScreen", true, {{"variantRates", QVariantList{uhd}}}},
        {"/cap-nhat", "AppUpdateScreen", true, {}},
        {"/xac-nhan-tv?code=AB12CD", "ApproveTvScreen", true, {{"code", "AB12CD"}}},
        {"/xac-nhan-tv", "ApproveTvScreen", true, {{"code", ""}}},
        {"/phim/a%20b", "MovieDetailScreen", true, {}},
        {"/phim/abc/", "MovieDetailScreen", true, {}},
        {"/phim/", "MovieDetailScreen", true, {}},
        {"/phim/abc/anh", "MovieGalleryScreen", true, galleryArguments(0)},
        {"/phim/abc/anh?i=7", "MovieGalleryScreen", true, galleryArguments(7)},
        {"/phim/abc/anh?i=x", "MovieGalleryScreen", true, galleryArguments(0)},
        {"/phim/abc/anh?i=3x", "MovieGalleryScreen", true, galleryArguments(0)},
        {"/phim/abc/anh?i=99999999999", "MovieGalleryScreen", true, galleryArguments(0)},
        {"/phim/abc/binh-luan", "CommentsScreen", true, {{"alias", "abc"}, {"thread", none}, {"highlight", none}}},
        {"/phim/abc/binh-luan?bl=c1", "CommentsScreen", true, {{"alias", "abc"}, {"thread", none}, {"highlight", "c1"}}},
        {"/phim/abc/binh-luan?luong=t%201&bl=", "CommentsScreen", true,
         {{"alias", "abc"}, {"thread", "t 1"}, {"highlight", ""}}},
        {"/truyen", "StoryListScreen", true, storyList("")},
        {"/truyen?tacgia=nam+cao", "StoryListScreen", true, storyList("nam cao")},
        {"/truyen/cua-toi?tab=yeu-thich", "StoryLibraryScreen", true, storyLibrary(1)},
        {"/truyen/cua-toi?tab=lich-su", "StoryLibraryScreen", true, storyLibrary(0)},
        {"/truyen/cua-toi", "StoryLibraryScreen", true, storyLibrary(0)},
        {"/truyen/abc", "StoryDetailScreen", true, storyDetail("abc")},
        {"/truyen/abc/12?nghe=1", "StoryReaderScreen", true, storyReader("abc", 12, true)},
        {"/truyen/abc/12?nghe=true", "StoryReaderScreen", true, storyReader("abc", 12, false)},
        {"/truyen/abc/mot", "StoryReaderScreen", true, storyReader("abc", 1, false)},
        {"/truyen/cua-toi/2", "StoryReaderScreen", true, storyReader("cua-toi", 2, false)},
        {"/hoat-hinh", "FreeHdListScreen", true, freeHdWithTvView("TvFreeHdListView", {})},
        {"/hoat-hinh/abc", "FreeHdDetailScreen", true, freeHdWithTvView("TvFreeHdDetailView", {{"slug", "abc"}})},
        {"/hoat-hinh/abc/xem?tap=2&may-chu=b", "FreeHdWatchScreen", true,
         freeHdWithTvView("TvFreeHdWatchView", {{"slug", "abc"}, {"location", "/hoat-hinh/abc/xem?tap=2&may-chu=b"}},
                          QVariantMap{{"slug", "abc"}, {"tap", "2"}})},
        {"/dang-nhap-tv", "TvLoginScreen", false, {}},
        {"/thanh-toan?order=OD-42", "PaymentScreen", false, tvVipView("TvPaymentView.qml", {{"orderCode", "OD-42"}}, false)},
        {"/thanh-toan?order=OD-1&from=movie", "PaymentScreen", false,
         tvVipView("TvPaymentView.qml", {{"orderCode", "OD-1"}}, true)},
        {"/thanh-toan", "PaymentScreen", false, tvVipView("TvPaymentView.qml", {{"orderCode", ""}}, false)},
        {"/xem?phim=a+b&tap=e%261", "WatchScreen", false,
         {{"movieAlias", "a b"}, {"episodeId", "e&1"}, {"inSharedHost", false}, {"fullscreen", false}, {"generation", 0}}},
        {"/dang-xem-may-khac", "OtherDeviceScreen", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        router.go(c.location);
        // The location must come back unchanged, which shows that no redirect stepped in for the
        // signed-in session.
        EXPECT_EQ(router.location(), c.location);
        const Shown shown = shownBy(router);
        EXPECT_EQ(shown.screen, c.screen);
        EXPECT_EQ(shown.inShell, c.inShell);
        // For the title page this is empty because its alias is not among the named arguments;
        // TheTitlePageTakesTheDecodedAlias reads it from the page's properties.
        EXPECT_EQ(shown.arguments, c.arguments);
    }
}

// The free HD watch page on TV: its view, with the episode of "tap" or none.
TEST_F(RouteTable, TheFreeHdWatchPageHandsItsTvViewTheSlugAndTheQueryEpisode) {
    // The second pair has no "tap", so its expected value is an invalid QVariant under a key that
    // is still present; leaving the key out would make the maps unequal.
    for (const auto& [location, tap] : {std::pair{"/hoat-hinh/abc/xem?tap=2&may-chu=b", QVariant("2")},
                                        std::pair{"/hoat-hinh/abc/xem", QVariant()}}) {
        SCOPED_TRACE(location);
        router.go(location);
        const kx::RoutePage& page = router.currentEntry()->page;
        EXPECT_EQ(page.properties.value("tvPage").toUrl(), QUrl("qrc:/Korvanta/features/free_hd/tv/TvFreeHdWatchView.qml"));
        EXPECT_EQ(page.properties.value("tvPageProperties").toMap(), (QVariantMap{{"slug", "abc"}, {"tap", tap}}));
    }
}

// The session has to be signed out, because a signed-in one is sent on from these pages, to their
// "from" or to "/".
TEST(RouteTableSignedOut, SignInPagesAreFullWindowPages) {
    kx::ProviderContainer container{{routertest::sessionStartingAs(kx::SignedOut{})}};
    kx::Router& router = *container.read(kx::routerProvider);
    const std::pair<QString, QString> cases[] = {
        {"/dang-nhap?from=%2Fda-tai", "LoginScreen"},
        {"/dang-ky", "RegisterScreen"},
        {"/quen-mat-khau", "ForgotPasswordScreen"},
        {"/gioi-han-thiet-bi", "DeviceLimitScreen"},
    };
    for (const auto& [location, screen] : cases) {
        router.go(location);
        EXPECT_EQ(router.location(), location);
        EXPECT_EQ(shownBy(router).screen, screen);
        EXPECT_FALSE(shownBy(router).inShell);
    }
    // The gate pages are seen only by those who must pass them.
    kx::ProviderContainer gated{{routertest::sessionStartingAs(routertest::signedInUser(true, true))}};
    kx::Router& gatedRouter = *gated.read(kx::routerProvider);
    gatedRouter.go("/doi-mat-khau");
    EXPECT_EQ(shownBy(gatedRouter).screen, "ForcePasswordChangeScreen");
    // With both flags set the password gate comes first, so the password flag is cleared before
    // the question gate can be shown.
    routertest::setSession(gated, routertest::signedInUser(false, true));
    gatedRouter.go("/cau-hoi-bi-mat");
    EXPECT_EQ(shownBy(gatedRouter).screen, "SecurityQuestionScreen");
}

TEST_F(RouteTable, NestedRoutesStackOnTheirParents) {
    router.go("/phim/abc/binh-luan?bl=c1");
    // Opening a nested location also builds the pages above it in the path, so back leads to the
    // title page even when the comments were opened directly.
    EXPECT_EQ(shownBy(router).stack, QStringList({"MovieDetailScreen", "CommentsScreen"}));
    router.go("/truyen/abc/3");
    EXPECT_EQ(shownBy(router).stack, QStringList({"StoryListScreen", "StoryDetailScreen", "StoryReaderScreen"}));
    router.go("/hoat-hinh/abc/xem");
    EXPECT_EQ(shownBy(router).stack, QStringList({"FreeHdListScreen", "FreeHdDetailScreen", "FreeHdWatchScreen"}));
    // A query belongs to the page navigated to, not to the pages below it.
    router.go("/truyen/abc?tacgia=x");
    // The root's top entry is the shell; the front of its nested stack is the story list, at the
    // bottom. Its author is empty although the location carries "tacgia=x", because the story page
    // on top got that query.
    EXPECT_EQ(router.rootNavigator()->entries().back().nested->entries().front().page.properties.value("author"),
              QString(""));
}

TEST_F(RouteTable, UnknownLocationsShowTheNotFoundPage) {
    // Matching is stricter than the sign-in rule: "/Tai-Khoan" is protected in either case of
    // letters but has no route. "/phim" lacks the alias segment, whereas "/phim/" is accepted in
    // the table above, and "xem" lacks the leading slash.
    for (const QString location : {"/khong-co", "/phim", "/truyen/abc/12/x", "/Tai-Khoan", "/hoat-hinh/a/b", "xem"}) {
        SCOPED_TRACE(location.toStdString());
        router.go(location);
        const kx::RouteEntry* page = router.currentEntry();
        // No route built the page; the error page stands in, outside the shell, and still reports
        // the location asked for.
        EXPECT_EQ(page->route, nullptr);
        EXPECT_EQ(page->page.properties.value("kind"), "notFound");
        EXPECT_EQ(page->page.properties.value("title"), "Không tìm thấy trang");
        EXPECT_EQ(page->page.properties.value("location"), location);
        EXPECT_FALSE(shownBy(router).inShell);
    }
}

TEST(RouteErrorPage, NamesWhatWentWrong) {
    // The page is built straight from an error, without a router: kind, location and detail. The
    // messages checked below do not show the detail.
    const kx::RoutePage limit = kx::routeErrorPage({kx::RouteError::Kind::tooManyRedirects, "/a", "detail"});
    EXPECT_EQ(limit.properties.value("kind"), "tooManyRedirects");
    EXPECT_EQ(limit.properties.value("title"), "Lỗi điều hướng");
    EXPECT_EQ(limit.properties.value("message"), "Trang này chuyển hướng quá nhiều lần.");
    const kx::RoutePage failed = kx::routeErrorPage({kx::RouteError::Kind::failed, "/b", "detail"});
    EXPECT_EQ(failed.properties.value("message"), "Không mở được trang này.");
    EXPECT_EQ(failed.properties.value("homeLocation"), "/");
}

TEST(DecimalArguments, ReadOnlyDecimalIntegers) {
    // -1 is the fallback, so no valid row uses it as a value. Signs and leading zeros are read
    // ("+4", "007"), while a space, a fraction, a hexadecimal prefix or digits of another script
    // make the whole text invalid. 2147483647 is the largest 32-bit int; 2147483648 falls back
    // rather than wrapping.
    const std::pair<QString, int> cases[] = {
        {"12", 12}, {"0", 0}, {"-3", -3}, {"+4", 4}, {"007", 7}, {"", -1}, {"-", -1}, {"1.5", -1},
        {" 1", -1}, {"0x10", -1}, {"١٢", -1}, {"2147483647", 2147483647}, {"2147483648", -1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(kx::decimalOr(text, -1), expected) << text.toStdString();
}

TEST_F(RouteTable, TheTitlePageTakesTheDecodedAlias) {
    // The alias arrives decoded, "a%20b" as "a b", and a trailing slash does not become part of
    // it.
    for (const auto& [location, alias] : {std::pair<QString, QString>{"/phim/a%20b", "a b"}, {"/phim/abc/", "abc"}}) {
        router.go(location);
        EXPECT_EQ(router.currentEntry()->page.properties.value("movieAlias").toString(), alias);
    }
}

}  // namespace
