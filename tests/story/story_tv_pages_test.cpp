// The TV story catalogue and library at 1280 × 720 over the stand-in service: the text
// size floor, the next page asked for by cards near the end (once), a failed further
// page, the first focus of empty pages, and the screens.
#include "data/repositories/story_library.h"
#include "features/story/story_library_state.h"
#include "features/story/story_list_state.h"
#include "features/story/story_text.h"
#include "story_tv_fixture.h"

#include <QJsonArray>

namespace {

using kxtest::await;

// The size has a floor and is not rounded: 12 and 15.9 both come out as 16, 16 is kept, and 18
// passes through unchanged.
TEST(TvStoryText, SizesBelowSixteenAreRaised) {
    for (const auto& [size, shown] : {std::pair{12.0, 16.0}, std::pair{15.9, 16.0}, std::pair{16.0, 16.0}, std::pair{18.0, 18.0}})
        EXPECT_EQ(kx::tvStoryText(size).size, shown) << size;
    // The rest of the style stays as asked.
    const kx::TextStyle bold = kx::tvStoryText(12, 0xFFE9C04F, 1.25, 700);
    // Only the size was below its limit in this call, so the weight, colour and line height must
    // come back exactly as given.
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(bold.color, 0xFFE9C04F);
    EXPECT_EQ(bold.lineHeight, 1.25);
}

// Tests here script the service before show(), since the screen asks for its first page as it
// comes up.
class StoryTvPagesTest : public kxtest::StoryTvTest {
protected:
    // Looked up on the current root at each call, so it follows a screen that was closed and shown
    // again. Not usable after close(), which drops the view.
    kx::StoryListState* list() { return fixture->root()->property("listState").value<kx::StoryListState*>(); }
    // A first page of five stories out of forty.
    void scriptShortFirstPage() {
        // Five items against a total of 40 leave the list knowing that more pages exist, while too
        // few cards are there to need any scrolling.
        QJsonArray items;
        for (int i = 1; i <= 5; ++i)
            items.append(QJsonObject{{"slug", QStringLiteral("ngan-%1").arg(i)}, {"title", QStringLiteral("Ngắn %1").arg(i)},
                                     {"author", "Tô Hoài"}, {"chapterCount", 3}, {"audioChapterCount", 0}});
        // The trailing 1 spends this reply on a single request. Page 2 then gets the service's own
        // answer of 20 stories, which is why the retry test below counts 5 + 20 = 25 rows.
        service->script("GET", "/api/v1/stories",
                        devservice::DevReply::json(QJsonObject{{"items", items}, {"page", 1}, {"limit", 20}, {"total", 40}}), 1);
    }
};

TEST_F(StoryTvPagesTest, FewCardsWithMorePagesAskForPageTwoOnceAtOnce) {
    scriptShortFirstPage();
    show("StoryListScreen");
    // An ASSERT inside show() returns from show() alone, so the test has to stop itself before it
    // touches a view that did not load.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return storyListRequests().size() >= 2; }));
    // Waits on after the second request, because a duplicate would come only later.
    kxtest::runFor(300);
    int pageTwo = 0;
    // Counts requests for page 2 alone, so a request for another page does not disturb the result.
    for (const auto& request : storyListRequests())
        pageTwo += request.queryValue("page") == "2" ? 1 : 0;
    EXPECT_EQ(pageTwo, 1);
}

TEST_F(StoryTvPagesTest, AFailedFurtherPageStopsAskingAndOffersTheRetryInTheHeader) {
    scriptShortFirstPage();
    show("StoryListScreen");
    ASSERT_FALSE(HasFatalFailure());
    // The error is queued once the first request is in the log, so that page 1 succeeds and the
    // failure falls on page 2.
    ASSERT_TRUE(kxtest::runUntil([&] { return storyListRequests().size() == 1; }));
    service->script("GET", "/api/v1/stories", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    QQuickItem* retry = nullptr;
    // Existing is not enough: the retry item can be in the tree while hidden, as the last check of
    // this test shows.
    ASSERT_TRUE(kxtest::runUntil([&] {
        retry = fixture->find("tv-story-more-retry");
        return retry && retry->isVisible();
    }));
    // Leaves time for an automatic repeat. Two requests are page 1 and the failed page 2; a third
    // would mean the list kept asking.
    kxtest::runFor(200);
    EXPECT_EQ(storyListRequests().size(), 2);
    // Its press loads page 2 again.
    service->clearLog();
    // Raises the button's press by name, without a key or focus, so this covers what the press
    // does and not how it is reached.
    QMetaObject::invokeMethod(retry, "pressed");
    ASSERT_TRUE(kxtest::runUntil([&] { return list()->rows().size() == 25; }));
    // Guards the index below. The log was cleared before the press, so entry 0 is the retry's own
    // request.
    ASSERT_GE(storyListRequests().size(), 1);
    EXPECT_EQ(storyListRequests()[0].queryValue("page"), "2");
    EXPECT_FALSE(retry->isVisible());
}

TEST_F(StoryTvPagesTest, AFurtherPageKeepsTheFocusOnTheCardItWasOn) {
    show("StoryListScreen");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return list()->rows().size() == 40; }));
    // Forty rows are two pages of 20. The pause and the second count show that the third page is
    // not fetched until the list is scrolled.
    kxtest::runFor(300);
    ASSERT_EQ(list()->rows().size(), 40);
    ASSERT_TRUE(focusBecomes("tv-story-card-truyen-01")) << focusName().toStdString();
    // Two moves lead away from the first card. Which card that reaches depends on the grid, so the
    // test keeps its name instead of expecting a fixed one.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    const QString focused = focusName();
    ASSERT_TRUE(focused.startsWith("tv-story-card-") && focused != "tv-story-card-truyen-01") << focused.toStdString();
    // The last page arrives while the focus rests on a card of the first.
    list()->scrolled(1000, 1000);
    // The state was told of the scroll directly, so no key of the test moved the focus. The last
    // page brings 5 rows: 40 + 5 = 45.
    ASSERT_TRUE(kxtest::runUntil([&] { return list()->rows().size() == 45; }));
    kxtest::runFor(200);
    EXPECT_EQ(focusName(), focused);
}

TEST_F(StoryTvPagesTest, AnEmptyOrFailedCatalogueFocusesQuayLai) {
    for (const auto& reply : {devservice::DevReply::json(QJsonObject{{"items", QJsonArray{}}, {"page", 1}, {"limit", 20}, {"total", 0}}),
                              devservice::DevReply::error(500, "ERR", "Lỗi máy chủ")}) {
        service->script("GET", "/api/v1/stories", reply, 1);
        show("StoryListScreen");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(focusBecomes("tv-story-back")) << focusName().toStdString();
        // Closing here drops the view before its scope. Without it the next show() would replace
        // the scope first, while the old view still stood on it.
        close();
    }
}

TEST_F(StoryTvPagesTest, AnEmptyLibraryTabFocusesItsChipOnceBothListsAreRead) {
    // Written before the screen exists, so its first read already finds one favourite and an empty
    // history.
    auto prefs = container->read(kx::storyPrefsProvider);
    await(kx::story_library::toggleFavorite(prefs, {"truyen-02", "Truyện số 2", "Nam Cao", 4, true, 0, {}, QDateTime::currentDateTime()}));
    // History empty, favourites not: the history chip; the favourites tab opens on its mark.
    show("StoryLibraryScreen", {{"initialTab", 0}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(focusBecomes("story-library-tab-history")) << focusName().toStdString();
    close();
    show("StoryLibraryScreen", {{"initialTab", 1}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(focusBecomes("story-mark-truyen-02")) << focusName().toStdString();
    // Its remove button drops the favourite; the emptied tab's chip takes the focus.
    QQuickItem* remove = fixture->find("story-mark-remove-truyen-02");
    ASSERT_NE(remove, nullptr);
    // The label carries the story's title, so that remove buttons of several marks can be told
    // apart when read aloud.
    EXPECT_EQ(remove->property("semanticsLabel").toString(), "Bỏ yêu thích Truyện số 2");
    QMetaObject::invokeMethod(remove, "pressed");
    EXPECT_TRUE(focusBecomes("story-library-tab-favorites")) << focusName().toStdString();
}

TEST_F(StoryTvPagesTest, Screens) {
    // Reads from the scope of the screen now shown. It is a lambda because close() and show() put
    // a new scope in place between the two pictures.
    auto prefs = [&] { return scope->container().read(kx::storyPrefsProvider); };
    show("StoryListScreen");
    ASSERT_FALSE(HasFatalFailure());
    await(kx::story_library::toggleFavorite(prefs(), {"demo120", "demo120", "Kim Lân", 120, true, 0, {}, QDateTime::currentDateTime()}));
    scope->container().invalidate(kx::storyFavoritesProvider);
    // At least 21 rows means that more than one page of 20 has arrived, so the picture is not
    // taken halfway through loading.
    ASSERT_TRUE(kxtest::runUntil([&] { return list()->rows().size() >= 21 && list()->filterShown(); }));
    fixture->grab("tv_story_list.png");
    close();

    show("StoryLibraryScreen");
    ASSERT_FALSE(HasFatalFailure());
    const QDateTime now = QDateTime::currentDateTime();
    // One entry has a reading place, 73 with a title, and the next has 0 and no title, so the
    // picture holds both kinds of mark.
    await(kx::story_library::recordHistory(prefs(), {"demo120", "demo120", "Kim Lân", 120, true, 73, "Đoạn 73", now}));
    await(kx::story_library::recordHistory(prefs(), {"truyen-05", "Truyện số 5", "Tô Hoài", 1, false, 0, {}, now}));
    scope->container().invalidate(kx::storyHistoryProvider);
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("story-mark-demo120") != nullptr; }));
    fixture->grab("tv_story_library.png");
}

}  // namespace
