// The story library's state over a temporary database: the clamped tab, the tab counts
// and rows, removals and clearing the history after the question.
#include "data/db/app_database.h"
#include "data/repositories/story_library.h"
#include "features/story/story_library_state.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kxtest::await;

// Each data test stores marks through the story_library functions on prefs, opens a
// StoryLibraryState on the container that prefs came from, and uses runUntil to wait for the tab
// labels or rows to catch up. Removals are then checked twice: in the state, and in what the store
// holds when it is read again. Marks are built so that a chapter number above 0 also carries a
// chapter title, while 0 leaves the title null. The screenshot test gives the same database to a
// separate device scope, so the page shows the marks stored beforehand.
kx::StoryMark mark(const QString& slug, qint64 n = 0, const QString& author = "Tác giả") {
    return kx::StoryMark{slug, "Truyện " + slug, author, 12, true, n, n > 0 ? "Mở đầu" : QString(),
                         QDateTime::currentDateTime()};
}

class StoryLibraryTest : public ::testing::Test {
protected:
    // The order matters: the override takes the db pointer as it is at that moment, so the
    // database must be open before the container is built, and prefs can only be read from a
    // finished container.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath("support"), QString()});
        container = std::make_unique<kx::ProviderContainer>(
            std::vector<kx::Override>{kx::appDatabaseProvider.overrideWithValue(db)});
        prefs = container->read(kx::storyPrefsProvider);
    }

    // Opens the state with an asker that answers `answer` and counts its questions.
    void open(bool answer = false) {
        // The title is recorded before the answer is given, so a refused question is counted too.
        state.open(*container, nullptr, [this, answer](QString title, QString) -> QCoro::Task<bool> {
            questions << title;
            co_return answer;
        });
    }

    QString stored(const QString& key) { return await(prefs->read(key)).value_or("<none>"); }

    // Members are destroyed in reverse order, so the directory must stay first: the state, prefs,
    // container and database pointer are all released before its files are removed.
    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kx::ProviderContainer> container;
    std::shared_ptr<kx::StoryPrefs> prefs;
    kx::StoryLibraryState state;
    QStringList questions;
};

TEST_F(StoryLibraryTest, TabIsClampedAndCountsAreZeroUntilRead) {
    // The state is not opened here, so the limits and the zero counts have to hold without any
    // data: 5 becomes 1 and -2 becomes 0.
    state.setTab(5);
    EXPECT_EQ(state.tab(), 1);
    state.setTab(-2);
    EXPECT_EQ(state.tab(), 0);
    EXPECT_EQ(state.historyTabLabel(), "Đang đọc (0)");
    EXPECT_EQ(state.favoritesTabLabel(), "Yêu thích (0)");
    EXPECT_FALSE(state.clearShown());
}

TEST_F(StoryLibraryTest, RowsShowTheChapterReachedOnlyInTheHistory) {
    const QVariantMap reached = kx::storyMarkRow(mark("a", 7), true);
    EXPECT_EQ(reached["line"].toString(), "Đọc tới 7/ Mở đầu");
    EXPECT_TRUE(reached["lineGold"].toBool());
    EXPECT_EQ(reached["count"].toString(), "12 chương");
    EXPECT_EQ(reached["removeLabel"].toString(), "Xóa khỏi lịch sử");
    // Chapter 0 in the history, and any favourite, show the author instead.
    EXPECT_EQ(kx::storyMarkRow(mark("b", 0), true)["line"].toString(), "Tác giả");
    // Chapter 9 would give a progress line in the history, so getting the author here shows that
    // the flag decides, not the number.
    const QVariantMap favourite = kx::storyMarkRow(mark("c", 9), false);
    EXPECT_EQ(favourite["line"].toString(), "Tác giả");
    EXPECT_FALSE(favourite["lineGold"].toBool());
    EXPECT_EQ(favourite["removeLabel"].toString(), "Bỏ yêu thích");
    kx::StoryMark noCount = mark("d");
    // A count of 0 gives an empty text, not "0 chương".
    noCount.chapterCount = 0;
    EXPECT_EQ(kx::storyMarkRow(noCount, false)["count"].toString(), "");
}

TEST_F(StoryLibraryTest, ARemovalUpdatesTheStoredListAndTheCount) {
    await(kx::story_library::recordHistory(prefs, mark("a", 3)));
    await(kx::story_library::recordHistory(prefs, mark("b", 5)));
    await(kx::story_library::toggleFavorite(prefs, mark("f")));
    open();
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return state.historyTabLabel() == "Đang đọc (2)" && state.favoritesTabLabel() == "Yêu thích (1)"; }));
    EXPECT_TRUE(state.clearShown());

    await(state.removeHistoryNow("a"));
    ASSERT_TRUE(kxtest::runUntil([&] { return state.historyTabLabel() == "Đang đọc (1)"; }));
    // The quotes make the search match a whole JSON string. A bare a would also match letters
    // inside other keys and values.
    EXPECT_FALSE(stored("story.history.v1").contains("\"a\""));
    EXPECT_TRUE(stored("story.history.v1").contains("\"b\""));

    await(state.removeFavoriteNow("f"));
    ASSERT_TRUE(kxtest::runUntil([&] { return state.favoritesTabLabel() == "Yêu thích (0)"; }));
    EXPECT_EQ(stored("story.favorites.v1"), "[]");
}

TEST_F(StoryLibraryTest, TwoQuickRemovesOfOneFavouriteKeepItRemoved) {
    // Two favourites are stored so that the count can tell one removal (1) from a second one that
    // took something else (0).
    await(kx::story_library::toggleFavorite(prefs, mark("f")));
    await(kx::story_library::toggleFavorite(prefs, mark("g")));
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.favoritesTabLabel() == "Yêu thích (2)"; }));
    // The second tap comes before the first write lands.
    state.removeFavorite("f");
    // Neither call is awaited. If the second one simply toggled, it would put f back and the count
    // would return to 2.
    state.removeFavorite("f");
    ASSERT_TRUE(kxtest::runUntil([&] { return state.favoritesTabLabel() == "Yêu thích (1)"; }));
    // The label may already read 1 after the first removal alone, so the event loop runs on to let
    // a late effect of the second show itself.
    kxtest::runFor(50);
    EXPECT_EQ(state.favoritesTabLabel(), "Yêu thích (1)");
    const QList<kx::StoryMark> left = await(kx::story_library::favorites(prefs));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].slug, "g");
}

TEST_F(StoryLibraryTest, ClearingAsksFirstAndKeepsTheFavourites) {
    await(kx::story_library::recordHistory(prefs, mark("a", 3)));
    await(kx::story_library::toggleFavorite(prefs, mark("f")));

    open(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return state.clearShown(); }));
    const QString before = stored("story.history.v1");
    await(state.clearHistoryNow());
    EXPECT_EQ(questions, QStringList{"Xóa lịch sử đọc?"});
    EXPECT_EQ(stored("story.history.v1"), before);

    // A second state on the same container answers yes, while the fixture's own state keeps its
    // refusing asker.
    kx::StoryLibraryState confirming;
    confirming.open(*container, nullptr, [](QString, QString) -> QCoro::Task<bool> { co_return true; });
    ASSERT_TRUE(kxtest::runUntil([&] { return confirming.clearShown(); }));
    await(confirming.clearHistoryNow());
    EXPECT_EQ(stored("story.history.v1"), "[]");
    // The stored list is already empty here, but the state learns of it separately, so its flag is
    // waited for.
    ASSERT_TRUE(kxtest::runUntil([&] { return !confirming.clearShown(); }));
    EXPECT_EQ(confirming.favoritesTabLabel(), "Yêu thích (1)");
    EXPECT_NE(stored("story.favorites.v1"), "[]");
}

}  // namespace

#include "device_scope.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"

namespace {

// The page in a window, with a history and a favourite, the clear question open.
TEST_F(StoryLibraryTest, Screens) {
    await(kx::story_library::recordHistory(prefs, mark("dat-rung", 12)));
    // Chapter 0 with an empty author leaves this row no text for its line, next to one that shows
    // progress.
    await(kx::story_library::recordHistory(prefs, mark("song-nui", 0, "")));
    await(kx::story_library::toggleFavorite(prefs, mark("f")));
    kx::applyAppFont();
    for (const auto& [size, name] : {std::pair{QSize(390, 844), "story_library_phone.png"},
                                     std::pair{QSize(1280, 800), "story_library_desktop.png"}}) {
        // The scope is declared before the fixture so that the view is destroyed first, while its
        // container still exists.
        kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                                  std::vector<kx::Override>{kx::appDatabaseProvider.overrideWithValue(db)});
        kxtest::QmlViewFixture fixture(size);
        ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryLibraryScreen.qml"), {{"initialTab", 0}}))
            << fixture.errors().toStdString();
        auto* shown = fixture.root()->property("libraryState").value<kx::StoryLibraryState*>();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown->history().size() == 2; }));
        ASSERT_NE(fixture.find("story-mark-dat-rung"), nullptr);
        ASSERT_NE(fixture.find("story-mark-remove-dat-rung"), nullptr);
        // The question is left unanswered, so the history stays intact and the next size finds its
        // two rows again.
        shown->clearHistory();
        fixture.settle();
        fixture.grab(name);
    }
}

}  // namespace
