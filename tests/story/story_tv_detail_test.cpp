// The TV story page at 1280 × 720 over the stand-in service: the paging chips, reading
// on from the chapter last read, "Nghe audio", the status line that follows the focus,
// the first focus of a failed story, and the screen.
#include "data/repositories/story_providers.h"
#include "features/story/story_detail_state.h"
#include "features/story/tv_story_paging.h"
#include "story_tv_fixture.h"

#include <algorithm>

namespace {

using kxtest::await;

TEST(TvStoryPagerChips, TargetsStayWithinThePages) {
    struct Case {
        qint64 page;
        qint64 pages;
        std::optional<qint64> resume;
        const char* key;
        std::optional<qint64> target;
    };
    const Case cases[] = {
        {2, 25, {}, "story-page-first", 1},
        {2, 25, {}, "story-page-back2", 1},  // −100 from page 2 stops at page 1
        {2, 25, {}, "story-page-prev", 1},
        {2, 25, {}, "story-page-next", 3},
        {2, 25, {}, "story-page-next2", 4},
        {2, 25, {}, "story-page-last", 25},
        {1, 25, {}, "story-page-first", {}},
        {1, 25, {}, "story-page-back2", {}},
        {1, 25, {}, "story-page-prev", {}},
        {24, 25, {}, "story-page-next2", {}},  // the last page but one
        {24, 25, {}, "story-page-next", 25},
        {23, 25, {}, "story-page-next2", 25},
        {25, 25, {}, "story-page-last", {}},
        {1, 1, {}, "story-page-next", {}},
        {10, 25, 73, "story-page-resume", 2},
        {2, 3, 73, "story-page-resume", 2},  // always enabled, also on its own page
    };
    for (const Case& c : cases) {
        const QList<kx::TvPagerChip> chips = kx::tvStoryPagerChips(c.page, c.pages, c.resume);
        const auto chip = std::find_if(chips.cbegin(), chips.cend(), [&](const kx::TvPagerChip& x) { return x.key == c.key; });
        ASSERT_NE(chip, chips.cend()) << c.key;
        EXPECT_EQ(chip->page, c.target) << c.key << " on page " << c.page << " of " << c.pages;
    }
    // "Đang đọc" only with a chapter to read on from; the order is the row's.
    QStringList labels;
    for (const kx::TvPagerChip& chip : kx::tvStoryPagerChips(1, 3, std::nullopt))
        labels << chip.label;
    EXPECT_EQ(labels, (QStringList{"Đầu", "−100", "−50", "+50", "+100", "Cuối"}));
    EXPECT_EQ(kx::tvStoryPagerChips(1, 3, 4).last().spoken, "Về trang chứa chương đang đọc");
}

class StoryTvDetailTest : public kxtest::StoryTvTest {
protected:
    void open(const QString& slug) { show("StoryDetailScreen", {{"slug", slug}}); }
    kx::StoryDetailState* detail() { return fixture->root()->property("detailState").value<kx::StoryDetailState*>(); }
    QQuickItem* shown(const QString& name) {
        QQuickItem* item = nullptr;
        kxtest::runUntil([&] {
            item = kxtest::visibleInWindow(fixture->view(), name);
            return item != nullptr;
        });
        return item;
    }
    // Selects a chip or button as OK on the remote would; false when it is disabled.
    bool select(const QString& name) {
        QQuickItem* item = shown(name);
        bool done = false;
        if (item)
            QMetaObject::invokeMethod(item, "tryActivate", Q_RETURN_ARG(bool, done));
        return done;
    }
    ::testing::AssertionResult onPage(int page, int pages) {
        const bool shownPage = kxtest::runUntil([&] {
            return detail()->pagerLabel() == QStringLiteral("Trang %1 / %2").arg(page).arg(pages) &&
                   kxtest::visibleInWindow(fixture->view(), QStringLiteral("chapter-%1").arg(page * 50 - 49));
        });
        if (shownPage)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << detail()->pagerLabel().toStdString() << ", "
                                             << detail()->chaptersView().toStdString();
    }
    QString statusText() {
        QQuickItem* status = shown("tv-story-status");
        return status ? status->property("text").toString() : QString();
    }
};

TEST_F(StoryTvDetailTest, ReadingOnFromChapter73) {
    await(container->read(kx::storyPrefsProvider)->setLastChapter("demo120", 73));
    open("demo120");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(focusBecomes("story-resume")) << focusName().toStdString();
    ASSERT_TRUE(onPage(2, 3));
    // The buttons in their order, top to bottom.
    QStringList labels;
    for (const char* name : {"story-resume", "story-from-start", "story-listen", "story-favorite", "tv-story-back"}) {
        QQuickItem* button = shown(name);
        ASSERT_NE(button, nullptr) << name;
        labels << button->property("label").toString();
    }
    EXPECT_EQ(labels, (QStringList{"Đọc tiếp · Chương 73", "Đọc từ đầu", "Nghe audio", "Yêu thích", "Quay lại"}));
    EXPECT_EQ(kxtest::visibleInWindow(fixture->view(), "story-movie"), nullptr);
    EXPECT_EQ(shown("tv-story-range")->property("text").toString(), "Chương 51–100 / 120");
    EXPECT_EQ(kxtest::accessibleName(shown("chapter-73")), "73/ Đoạn 73, đang đọc");
    EXPECT_EQ(kxtest::accessibleName(shown("chapter-75")), "75/ Đoạn 75, có audio");
    // The part of the page's first chapter is the selected part chip.
    EXPECT_TRUE(shown("story-part-p2")->property("selected").toBool());
    EXPECT_FALSE(shown("story-part-p1")->property("selected").toBool());
    fixture->grab("tv_story_detail.png");

    // Down the buttons to "Quay lại", then into the voices under it: the first voice of
    // the row, not the one nearest the button's centre.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "tv-story-back");
    const QVariantList voices = detail()->property("voiceChips").toList();
    ASSERT_GE(voices.size(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "voice-chip-" + voices.first().toMap().value("key").toString());

    ASSERT_TRUE(select("story-listen"));
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/truyen/demo120/73?nghe=1"; }))
        << router().location().toStdString();
}

TEST_F(StoryTvDetailTest, PagingChipsOnALongStory) {
    open("dai-1203");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(onPage(1, 25));
    EXPECT_FALSE(select("story-page-back2"));
    EXPECT_FALSE(select("story-page-first"));
    EXPECT_EQ(kxtest::visibleInWindow(fixture->view(), "story-page-resume"), nullptr);

    ASSERT_TRUE(select("story-page-next"));
    ASSERT_TRUE(onPage(2, 25));
    ASSERT_TRUE(select("story-page-back2"));
    ASSERT_TRUE(onPage(1, 25));
    ASSERT_TRUE(select("story-page-next"));
    ASSERT_TRUE(onPage(2, 25));
    ASSERT_TRUE(select("story-page-next2"));
    ASSERT_TRUE(onPage(4, 25));
    // The part chips move to the page of the part's first chapter; the part selected is
    // the one of the page's first chapter.
    ASSERT_TRUE(select("story-part-q2"));
    ASSERT_TRUE(onPage(9, 25));
    EXPECT_TRUE(shown("story-part-q1")->property("selected").toBool());
    ASSERT_TRUE(select("story-page-next"));
    ASSERT_TRUE(onPage(10, 25));
    EXPECT_TRUE(shown("story-part-q2")->property("selected").toBool());
    EXPECT_FALSE(shown("story-part-q1")->property("selected").toBool());

    ASSERT_TRUE(select("story-page-last"));
    ASSERT_TRUE(onPage(25, 25));
    ASSERT_TRUE(select("story-page-prev"));
    ASSERT_TRUE(onPage(24, 25));
    EXPECT_FALSE(select("story-page-next2"));
    ASSERT_TRUE(select("story-page-next"));
    ASSERT_TRUE(onPage(25, 25));
    EXPECT_EQ(shown("tv-story-range")->property("text").toString(), "Chương 1201–1203 / 1203");
}

TEST_F(StoryTvDetailTest, TheChipThatDisablesItselfHandsTheFocusOn) {
    open("dai-1203");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(onPage(1, 25));
    QQuickItem* last = shown("story-page-last");
    last->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(onPage(25, 25));
    EXPECT_TRUE(focusBecomes("story-page-first")) << focusName().toStdString();
}

TEST_F(StoryTvDetailTest, DangDocLeadsBackToThePageOfTheChapterLastRead) {
    await(container->read(kx::storyPrefsProvider)->setLastChapter("dai-1203", 73));
    open("dai-1203");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(onPage(2, 25));
    detail()->goFrom(451);
    ASSERT_TRUE(onPage(10, 25));
    ASSERT_TRUE(select("story-page-resume"));
    EXPECT_TRUE(onPage(2, 25));
}

TEST_F(StoryTvDetailTest, TheStatusLineNamesTheFocusedChapterOnly) {
    open("demo120");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(onPage(1, 3));
    ASSERT_TRUE(focusBecomes("story-resume"));
    EXPECT_EQ(statusText(), "Chọn một chương rồi bấm OK để đọc");
    shown("chapter-4")->forceActiveFocus();
    ASSERT_TRUE(kxtest::runUntil([&] { return statusText() == "4/ Đoạn 4"; })) << statusText().toStdString();
    press(Qt::Key_Right);
    ASSERT_TRUE(focusBecomes("chapter-5"));
    EXPECT_TRUE(kxtest::runUntil([&] { return statusText() == "5/ Đoạn 5 · có audio"; })) << statusText().toStdString();
    // Up from the first row of cells leaves the grid for the chips.
    press(Qt::Key_Up);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName().startsWith("story-page-"); })) << focusName().toStdString();
    EXPECT_TRUE(kxtest::runUntil([&] { return statusText() == "Chọn một chương rồi bấm OK để đọc"; }))
        << statusText().toStdString();
    // OK on a cell opens its chapter, without the audio.
    shown("chapter-7")->forceActiveFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/truyen/demo120/7"; })) << router().location().toStdString();
}

TEST_F(StoryTvDetailTest, AFailedStoryFocusesQuayLaiAndAFailedPageKeepsTheReadButton) {
    service->script("GET", "/api/v1/stories/demo120", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    open("demo120");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(focusBecomes("tv-story-back")) << focusName().toStdString();
    ASSERT_NE(shown("story-load-error"), nullptr);
    close();

    service->script("GET", "/api/v1/stories/demo120/chapters", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    open("demo120");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(shown("story-load-error"), nullptr);
    EXPECT_TRUE(focusBecomes("story-resume")) << focusName().toStdString();
    // The failed page's retry does not take it afterwards.
    kxtest::runFor(200);
    EXPECT_EQ(focusName(), "story-resume");
    // Its retry asks for the page again.
    ASSERT_TRUE(select("kx-error-retry"));
    EXPECT_TRUE(onPage(1, 3));
}

}  // namespace
