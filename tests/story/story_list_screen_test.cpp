// The story list over the stand-in service: the search applied 400 ms after the last
// key, favourites pinned once, the empty search, a failed further page and its retry,
// and a view taller than the first page.
#include "data/repositories/story_library.h"
#include "device_scope.h"
#include "features/story/story_list_state.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "qml_warnings.h"
#include "story_pages_service.h"
#include "theme/app_fonts.h"

#include <QAccessible>
#include <QElapsedTimer>

namespace {

using kxtest::await;

class StoryListTest : public kxtest::StoryPagesTest {
protected:
    bool hasQuery(const devservice::DevRequest& request, const QString& key) const {
        return request.query.hasQueryItem(key);
    }
    bool firstPageShown(kx::StoryListState& state) {
        return kxtest::runUntil([&] { return state.bodyView() == "list" && !state.list().loading; });
    }
    kx::StoryListState state;
};

TEST_F(StoryListTest, TypingFastAsksOnce400MsAfterTheLastKeyAndSpacesSendNoQuery) {
    state.open(*container, nullptr);
    ASSERT_TRUE(firstPageShown(state));
    EXPECT_EQ(state.countText(), "45 truyện");
    service->clearLog();

    state.searchChanged("a");
    kxtest::runFor(100);
    state.searchChanged("ab");
    kxtest::runFor(100);
    QElapsedTimer sinceLastKey;
    state.searchChanged("abc");
    sinceLastKey.start();
    // The wait is timed where the text is applied, not where the service sees the request:
    // a loaded machine may take a while over the loopback connection.
    ASSERT_TRUE(kxtest::runUntil([&] { return state.q() == "abc"; }));
    EXPECT_GE(sinceLastKey.elapsed(), 380);
    EXPECT_LT(sinceLastKey.elapsed(), 2000);
    ASSERT_TRUE(kxtest::runUntil([&] { return !storyListRequests().isEmpty(); }));
    kxtest::runFor(500);
    const auto asked = storyListRequests();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].queryValue("q"), "abc");
    EXPECT_EQ(state.q(), "abc");

    // Spaces are the empty text: all stories again, without q. The search key needs no wait.
    service->clearLog();
    state.applySearch("   ");
    EXPECT_EQ(state.q(), "");
    ASSERT_TRUE(kxtest::runUntil([&] { return !storyListRequests().isEmpty(); }));
    EXPECT_FALSE(hasQuery(storyListRequests()[0], "q"));
    // Nothing reloads when the applied text does not change.
    ASSERT_TRUE(firstPageShown(state));
    service->clearLog();
    state.applySearch(" ");
    kxtest::runFor(100);
    EXPECT_TRUE(storyListRequests().isEmpty());
}

TEST_F(StoryListTest, FavouritesComeFirstOnceAndASearchWithoutHitsIsEmpty) {
    auto prefs = container->read(kx::storyPrefsProvider);
    const QDateTime now = QDateTime::currentDateTime();
    await(kx::story_library::toggleFavorite(prefs, {"truyen-05", "Truyện số 5", "Tô Hoài", 1, false, 0, {}, now}));
    await(kx::story_library::toggleFavorite(prefs, {"xa-xua", "Xa xưa", "Ai đó", 7, true, 0, {}, now}));
    state.open(*container, nullptr);
    ASSERT_TRUE(firstPageShown(state));
    ASSERT_TRUE(kxtest::runUntil([&] { return state.rows().size() == 21; }));
    const QVariantList rows = state.rows();
    EXPECT_EQ(rows[0].toMap()["slug"], "xa-xua");
    EXPECT_EQ(rows[1].toMap()["slug"], "truyen-05");
    EXPECT_TRUE(rows[1].toMap()["favorite"].toBool());
    int fives = 0;
    for (const QVariant& row : rows)
        fives += row.toMap()["slug"] == "truyen-05" ? 1 : 0;
    EXPECT_EQ(fives, 1);
    EXPECT_FALSE(rows[2].toMap()["favorite"].toBool());

    // "Xa" matches the favourite, but the service has nothing: the empty state.
    state.applySearch("Xa");
    ASSERT_TRUE(kxtest::runUntil([&] { return !state.list().loading; }));
    EXPECT_EQ(state.bodyView(), "empty");
}

TEST_F(StoryListTest, AFailedFurtherPageShowsItsRetryWhichLoadsIt) {
    state.open(*container, nullptr);
    ASSERT_TRUE(firstPageShown(state));
    EXPECT_EQ(state.endRow(), "spinner");
    service->script("GET", "/api/v1/stories", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    state.scrolled(1400, 1900);
    ASSERT_TRUE(kxtest::runUntil([&] { return state.endRow() == "moreError"; }));
    EXPECT_EQ(state.rows().size(), 20);
    EXPECT_EQ(state.bodyView(), "list");
    // While the error stands, scrolling asks nothing.
    service->clearLog();
    state.scrolled(1900, 1900);
    kxtest::runFor(100);
    EXPECT_TRUE(storyListRequests().isEmpty());

    state.retry();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.rows().size() == 40; }));
    ASSERT_EQ(storyListRequests().size(), 1);
    EXPECT_EQ(storyListRequests()[0].queryValue("page"), "2");
    EXPECT_EQ(state.endRow(), "spinner");
}

TEST_F(StoryListTest, NotNearTheEndAsksNothing) {
    state.open(*container, nullptr);
    ASSERT_TRUE(firstPageShown(state));
    service->clearLog();
    state.scrolled(0, 1900);
    kxtest::runFor(100);
    EXPECT_TRUE(storyListRequests().isEmpty());
}

// The page in a window: a view taller than page 1 brings page 2 without scrolling.
class StoryListViewTest : public kxtest::StoryPagesTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }
    void show(QSize size) {
        kx::applyAppFont();
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::desktop, false,
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                      kx::appDatabaseProvider.overrideWithValue(db)});
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/story/StoryListScreen.qml")))
            << fixture->errors().toStdString();
    }
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(StoryListViewTest, AViewTallerThanTheFirstPageLoadsTheNextWithoutScrolling) {
    kxtest::QmlWarnings warnings;
    show(QSize(1280, 2600));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return storyListRequests().size() >= 2; }));
    EXPECT_EQ(storyListRequests()[1].queryValue("page"), "2");
    // The list's end row follows the loading without feeding back into its own height.
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->root()->property("listState").value<kx::StoryListState*>()->rows().size() > 20; }));
    kxtest::runFor(100);
    EXPECT_EQ(warnings.lines().filter(QStringLiteral("Binding loop")), QStringList());
}

// A screen reader on a card hears "Truyện " and the title, then what the card shows
// under it: the favourite mark, the author, the chapter count and the audio badge.
TEST_F(StoryListViewTest, ACardDescribesWhatItShowsUnderItsTitle) {
    show(QSize(480, 844));
    ASSERT_FALSE(HasFatalFailure());
    QAccessible::setActive(true);
    await(kx::story_library::toggleFavorite(scope->container().read(kx::storyPrefsProvider),
                                            {"truyen-02", "Truyện số 2", "Nam Cao", 1, true, 0, {}, QDateTime::currentDateTime()}));
    scope->container().invalidate(kx::storyFavoritesProvider);
    auto* state = fixture->root()->property("listState").value<kx::StoryListState*>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return state->rows().size() == 20 && state->rows()[0].toMap()["favorite"].toBool(); }));
    fixture->settle();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture->view());
    int described = 0;
    for (const QVariant& value : state->rows()) {
        const QVariantMap row = value.toMap();
        QQuickItem* face = fixture->find("story-card-" + row["slug"].toString());
        if (!face || !face->isVisible())
            continue;
        const QList<QAccessibleInterface*> cards = kxtest::readableNamed(window, "Truyện " + row["title"].toString());
        ASSERT_EQ(cards.size(), 1) << row["slug"].toString().toStdString();
        QAccessibleInterface* card = cards[0];
        EXPECT_EQ(card->role(), QAccessible::Button);
        QStringList shown;
        if (row["favorite"].toBool())
            shown << "Truyện yêu thích";
        if (!row["author"].toString().isEmpty())
            shown << row["author"].toString();
        shown << row["count"].toString();
        if (row["hasAudio"].toBool())
            shown << "Có audio";
        EXPECT_EQ(card->text(QAccessible::Description), shown.join(", ")) << row["slug"].toString().toStdString();
        ++described;
    }
    EXPECT_GE(described, 3);
    EXPECT_TRUE(state->rows()[0].toMap()["details"].toString().startsWith("Truyện yêu thích, Nam Cao, "));
}

// The author filter from the keyboard: Return on the chip shows a dialog named by its
// title (the title not read again), the focus on a named row of it, the author in use
// ("Tất cả tác giả" without a filter) told selected; Escape gives the focus back.
TEST_F(StoryListViewTest, TheAuthorSheetIsANamedDialogThatGivesTheFocusBack) {
    show(QSize(480, 844));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    QAccessible::setActive(true);
    auto* state = fixture->root()->property("listState").value<kx::StoryListState*>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return state->rows().size() == 20 && state->filterShown(); }));
    fixture->settle();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture->view());
    const auto focused = [&] { return fixture->view().activeFocusItem(); };
    QQuickItem* chip = fixture->find("story-author-filter");
    ASSERT_NE(chip, nullptr);
    chip->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture->view(), "story-author-sheet-body") != nullptr; }));
    fixture->settle();
    QQuickItem* body = kxtest::visibleInWindow(fixture->view(), "story-author-sheet-body");
    const QList<QAccessibleInterface*> dialogs = kxtest::readableWithRole(window, QAccessible::Dialog);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->text(QAccessible::Name), "Lọc theo tác giả");
    // Its drawn title is not read again inside it.
    EXPECT_EQ(kxtest::readableNamed(dialogs[0], "Lọc theo tác giả").size(), 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return focused() && body->isAncestorOf(focused()); }));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(focused())->text(QAccessible::Name).isEmpty());
    QQuickItem* all = kxtest::visibleInWindow(fixture->view(), "story-author-all");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(all)->state().selected);
    kxtest::pressKey(&fixture->view(), Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture->view(), "story-author-sheet-body") == nullptr; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return focused() == chip; }))
        << (focused() ? focused()->objectName().toStdString() : "none");
}

TEST_F(StoryListViewTest, Screens) {
    auto prefs = [&] { return scope->container().read(kx::storyPrefsProvider); };
    for (const auto& [size, name] : {std::pair{QSize(390, 844), "story_list_phone.png"},
                                     std::pair{QSize(1280, 800), "story_list_desktop.png"}}) {
        show(size);
        ASSERT_FALSE(HasFatalFailure());
        await(kx::story_library::toggleFavorite(prefs(), {"truyen-02", "Truyện số 2", "Nam Cao", 1, true, 0, {},
                                                            QDateTime::currentDateTime()}));
        auto* state = fixture->root()->property("listState").value<kx::StoryListState*>();
        ASSERT_NE(state, nullptr);
        scope->container().invalidate(kx::storyFavoritesProvider);
        ASSERT_TRUE(kxtest::runUntil([&] { return state->rows().size() == 20 && state->filterShown(); }));
        fixture->grab(name);
        fixture.reset();
        scope.reset();
    }
}

}  // namespace
