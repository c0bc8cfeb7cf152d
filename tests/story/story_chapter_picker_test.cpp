// The chapter picker over the stand-in service: the group of the current chapter, its
// title and first offset, the ends of the list with and without a total, a part's
// group, two quick moves whose first answer comes late, and the sheet, dialog and TV
// panel answering.
#include "data/repositories/story_providers.h"
#include "features/story/story_chapter_picker_state.h"
#include "story_pages_service.h"

namespace {

// Tests the chapter picker at two levels: first its state object alone, then the window built on
// it, as phone sheet, desktop dialog and TV panel. The state tests make a picker from the
// repository in the container, wait until its body stops loading, and compare its title, offset
// and enabled moves, or the queries the service recorded. The window tests load a sample page in a
// device scope that hands on the same client and database, open the picker through
// showStoryChapterPicker and wait for the callback to store an answer. Waits come before checks
// because pages and answers arrive asynchronously.
class StoryChapterPickerTest : public kxtest::StoryPagesTest {
protected:
    std::shared_ptr<kx::StoryRepository> repository() { return container->read(kx::storyRepositoryProvider); }
    // "error" counts as shown too, so a test that needs the list or the error checks bodyView()
    // itself. After a move this waits for the new group only if the move has already set the body
    // to "loading"; otherwise it returns at once.
    bool shown(kx::StoryChapterPickerState& picker) {
        return kxtest::runUntil([&] { return picker.bodyView() != "loading"; });
    }
    // Collects the query of each chapter request, so comparing it with a one-element list checks
    // both the range asked for and that no other group was fetched.
    QStringList queries() const {
        QStringList all;
        for (const auto& request : service->requestsTo("/api/v1/stories/dai-1203/chapters"))
            all << request.query.toString();
        return all;
    }
};

TEST_F(StoryChapterPickerTest, OpensOnTheGroupOfTheCurrentChapterScrolledToIt) {
    kx::StoryChapterPickerState picker(repository(), "dai-1203", 250, 1203);
    ASSERT_TRUE(shown(picker));
    // Groups hold 100 chapters and start at 1, 101, 201 and so on, so chapter 250 falls in
    // 201–300.
    EXPECT_EQ(picker.title(), "Chương 201–300 / 1203");
    EXPECT_EQ(queries(), QStringList{"from=201&limit=100"});
    const QList<kx::ChapterListEntry> entries = picker.entries();
    // Stays -1 when no row carries chapter 250, which the ASSERT_GE below turns into a failure.
    qsizetype i = -1;
    for (qsizetype k = 0; k < entries.size(); ++k) {
        // An entry may be something other than a chapter row; get_if then gives null and the entry
        // is passed over, yet it still counts in the index.
        if (const auto* row = std::get_if<kx::ChapterRow>(&entries[k]); row && row->chapter.n == 250)
            i = k;
    }
    // From index 3 on, the expected offset is at least one row (52), so a list left at its top
    // cannot pass the next check.
    ASSERT_GE(i, 3);
    // Two rows of 52 stay visible above the current one: an entry at index 49 would give 47 * 52 =
    // 2444.
    EXPECT_EQ(picker.firstOffset(), double(i - 2) * 52);
    EXPECT_TRUE(picker.previousEnabled());
    EXPECT_TRUE(picker.nextEnabled());
}

TEST_F(StoryChapterPickerTest, TheEndsOfTheListWithAndWithoutATotal) {
    kx::StoryChapterPickerState first(repository(), "dai-1203", 1, 1203);
    ASSERT_TRUE(shown(first));
    EXPECT_FALSE(first.previousEnabled());
    // Chapter 1 has no two rows to keep above it; index 0 would give -104, and the offset has to
    // be 0 instead.
    EXPECT_EQ(first.firstOffset(), 0);
    first.goGroup(1201);
    ASSERT_TRUE(shown(first));
    // The last group is cut at the total: 1201 + 99 would be 1300, but the title ends at 1203.
    EXPECT_EQ(first.title(), "Chương 1201–1203 / 1203");
    EXPECT_FALSE(first.nextEnabled());

    // Without a total, the service's hasNext decides.
    kx::StoryChapterPickerState untotalled(repository(), "dai-1203", 1, std::nullopt);
    ASSERT_TRUE(shown(untotalled));
    // With no total known, the title gives the whole range of the group and leaves out the "/
    // 1203".
    EXPECT_EQ(untotalled.title(), "Chương 1–100");
    EXPECT_TRUE(untotalled.nextEnabled());
    untotalled.goNext();
    ASSERT_TRUE(shown(untotalled));
    EXPECT_EQ(untotalled.from(), 101);
    untotalled.goGroup(1201);
    ASSERT_TRUE(shown(untotalled));
    EXPECT_FALSE(untotalled.nextEnabled());
}

TEST_F(StoryChapterPickerTest, APartMovesToTheGroupOfItsFirstChapter) {
    kx::StoryChapterPickerState picker(repository(), "dai-1203", 1, 1203);
    ASSERT_TRUE(shown(picker));
    picker.partPicked(450);
    // Chapter 450 lies in 401–500. from() is read before any wait, so the move has to set it at
    // once and not when the reply arrives.
    EXPECT_EQ(picker.from(), 401);
    ASSERT_TRUE(shown(picker));
    EXPECT_EQ(picker.title(), "Chương 401–500 / 1203");
}

TEST_F(StoryChapterPickerTest, OnlyTheLatestMovesAnswerIsShown) {
    kx::StoryChapterPickerState picker(repository(), "dai-1203", 1, 1203);
    ASSERT_TRUE(shown(picker));
    // The first move's answer comes late and names a chapter of its own.
    devservice::DevReply late = devservice::DevReply::json(
        QJsonObject{{"items", QJsonArray{QJsonObject{{"n", 777}, {"title", "Muộn"}}}}, {"hasNext", true}});
    // Longer than the 50 ms pause between the two moves, so this reply is still outstanding when
    // the second goNext() is called.
    late.delayMs = 400;
    service->script("GET", "/api/v1/stories/dai-1203/chapters", late, 1);
    picker.goNext();
    kxtest::runFor(50);
    picker.goNext();
    ASSERT_TRUE(shown(picker));
    EXPECT_EQ(picker.from(), 101);
    // Outlasts the 400 ms delay, so the late reply has had time to arrive before the title is
    // read.
    kxtest::runFor(600);
    EXPECT_EQ(picker.title(), "Chương 101–200 / 1203");
}

TEST_F(StoryChapterPickerTest, AFailedGroupShowsItsRetry) {
    // Scripted before the picker is made, since the picker asks for its first group without a
    // further call. The 1 spends the error on that request and leaves the retry an ordinary
    // answer.
    service->script("GET", "/api/v1/stories/dai-1203/chapters", devservice::DevReply::error(500, "ERR", "x"), 1);
    kx::StoryChapterPickerState picker(repository(), "dai-1203", 1, 1203);
    ASSERT_TRUE(shown(picker));
    EXPECT_EQ(picker.bodyView(), "error");
    picker.retry();
    ASSERT_TRUE(shown(picker));
    EXPECT_EQ(picker.bodyView(), "list");
}

}  // namespace

#include "device_scope.h"
#include "features/story/story_pickers.h"
#include "input_events.h"
#include "platform/async/spawn.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"

namespace {

// Walks the visual tree breadth first from the window's content item, so it also reaches items
// shown outside the loaded page. Returns the first visible match, or null when there is none.
QQuickItem* findInWindow(QQuickWindow& window, const QString& name) {
    QList<QQuickItem*> pending{window.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        // A hidden item of the same name is passed over, and the search goes on through the rest.
        if (item->objectName() == name && item->isVisible())
            return item;
        pending += item->childItems();
    }
    return nullptr;
}

// The picker as a sheet on the phone and a dialog on desktop, on the group of 250 of
// 1,203 scrolled to it; a row answers its chapter. A screen reader meets a dialog named
// as its opener, the focus on the row of the chapter on show, told selected; ▼ moves on
// to the next row, and Return on a row answers it as a tap does.
TEST_F(StoryChapterPickerTest, SheetAndDialogAnswerTheChapterTapped) {
    kx::applyAppFont();
    // Both runs use the desktop device kind; the window size alone decides between sheet and
    // dialog.
    for (const auto& [size, name] : {std::pair{QSize(390, 844), "story_picker_sheet.png"},
                                     std::pair{QSize(1280, 800), "story_picker_dialog.png"}}) {
        // Declared before the view fixture, so the overrides outlive the page that uses them.
        kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                                  std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                            kx::appDatabaseProvider.overrideWithValue(db)});
        kxtest::QmlViewFixture fixture(size);
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "StoryTapSample.qml"))) << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
        QAccessible::setActive(true);
        // The outer optional tells whether the picker has answered, the inner one whether it named
        // a chapter. A failure engages the outer one with nothing inside, so a wait for an answer
        // ends there too.
        std::optional<std::optional<qint64>> answer;
        kx::spawn(kx::showStoryChapterPicker(fixture.root(), 250, "dai-1203", 1203),
                  [&](std::optional<qint64> n) { answer = n; }, [&](std::exception_ptr) { answer.emplace(); });
        // The result is kept and asserted later, so a picker that never appears still leaves a
        // screenshot. The assertion then prints whether the call had already ended.
        const bool shown = kxtest::runUntil([&] { return findInWindow(fixture.view(), "story-picker-250") != nullptr; }, 5000);
        fixture.settle();
        if (!shown)
            fixture.grab("story_picker_failed.png");
        ASSERT_TRUE(shown) << answer.has_value();
        QQuickItem* body = findInWindow(fixture.view(), "story-picker-body");
        ASSERT_NE(body, nullptr);
        QQuickItem* popup = body->parentItem();
        QQuickItem* current = findInWindow(fixture.view(), "story-picker-250");
        // The current chapter sits in view, two rows under the list's top.
        const QQuickItem* list = findInWindow(fixture.view(), "story-picker-list-201");
        ASSERT_NE(list, nullptr);
        // Measured in the list's own coordinates: two rows of 52 put the current row at 104.
        EXPECT_NEAR(current->mapToItem(list, QPointF(0, 0)).y(), 2 * 52, 1) << name;
        if (size.width() == 390) {
            EXPECT_EQ(popup->width(), 390);
            // The sheet takes 80 % of the window height, 675.2 of 844, and its bottom edge meets
            // the window's.
            EXPECT_NEAR(popup->height(), 844 * 0.8, 1);
            EXPECT_NEAR(popup->y() + popup->height(), 844, 0.5);
        } else {
            EXPECT_EQ(popup->width(), 520);
            // For the dialog 80 % is only an upper limit: at most 640 of 800.
            EXPECT_LE(popup->height(), 800 * 0.8);
        }
        fixture.grab(name);

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
        QStringList dialogs;
        for (QAccessibleInterface* node : kxtest::readableWithRole(window, QAccessible::Dialog))
            dialogs << node->text(QAccessible::Name);
        EXPECT_EQ(dialogs, QStringList{"Danh sách chương"}) << name;
        const auto focused = [&] { return fixture.view().activeFocusItem(); };
        ASSERT_TRUE(kxtest::runUntil([&] { return focused() == current; }))
            << name << " " << (focused() ? focused()->objectName().toStdString() : "none");
        EXPECT_FALSE(kxtest::accessibleName(current).isEmpty()) << name;
        // The focus stays there: the dialog's own keeper does not take it back to its top.
        kxtest::runFor(500);
        EXPECT_EQ(focused(), current) << name;
        for (const char* row : {"story-picker-250", "story-picker-251"}) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(findInWindow(fixture.view(), row));
            ASSERT_NE(node, nullptr) << row;
            // Comparing through string_view compares the text; two plain char pointers would
            // compare addresses.
            EXPECT_EQ(bool(node->state().selected), std::string_view(row) == "story-picker-250") << row;
        }

        QQuickItem* other = findInWindow(fixture.view(), "story-picker-251");
        ASSERT_NE(other, nullptr);
        // The phone run answers by a tap, the desktop run by Down from 250 to 251 and then Return;
        // both must give 251.
        if (size.width() == 390) {
            kxtest::clickItem(&fixture.view(), other);
        } else {
            kxtest::pressKey(&fixture.view(), Qt::Key_Down);
            ASSERT_TRUE(kxtest::runUntil([&] { return focused() == other; }))
                << (focused() ? focused()->objectName().toStdString() : "none");
            kxtest::pressKey(&fixture.view(), Qt::Key_Return);
        }
        ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, 251) << name;
    }
}

// On TV: a panel on the right whose first focus is the current chapter's cell; the group
// chips are disabled where they lead nowhere; "Đóng" and Back answer nothing, OK on a
// cell answers its chapter.
TEST_F(StoryChapterPickerTest, TheTvPanelMovesBetweenGroupsAndAnswers) {
    kx::applyAppFont();
    kxtest::DeviceScope scope(kx::DeviceKind::tv, false,
                              std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                        kx::appDatabaseProvider.overrideWithValue(db)});
    kxtest::QmlViewFixture fixture(QSize(1280, 720));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "StoryTapSample.qml"))) << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    std::optional<std::optional<qint64>> answer;
    // Clears the last answer first; otherwise the next wait for one would end at once on the old
    // value.
    const auto ask = [&] {
        answer.reset();
        kx::spawn(kx::showStoryChapterPicker(fixture.root(), 250, "dai-1203", 1203),
                  [&](std::optional<qint64> n) { answer = n; }, [&](std::exception_ptr) { answer.emplace(); });
    };
    const auto focusName = [&] {
        QQuickItem* item = fixture.view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // Gives what the control's tryActivate returns. It stays false as well when no visible item
    // has that name.
    const auto select = [&](const QString& name) {
        bool done = false;
        if (QQuickItem* item = findInWindow(fixture.view(), name))
            QMetaObject::invokeMethod(item, "tryActivate", Q_RETURN_ARG(bool, done));
        return done;
    };
    // Waits for both the grid named after the group's first chapter and that chapter's cell, so
    // the group's chapters are there and not just an empty grid.
    const auto onGroup = [&](int from) {
        return kxtest::runUntil([&] {
            return findInWindow(fixture.view(), QStringLiteral("tv-story-picker-grid-%1").arg(from)) &&
                   findInWindow(fixture.view(), QStringLiteral("story-picker-%1").arg(from));
        });
    };

    ask();
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "story-picker-250"; })) << focusName().toStdString();
    QQuickItem* panel = findInWindow(fixture.view(), "tv-story-picker-panel");
    ASSERT_NE(panel, nullptr);
    const QRectF box = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    // In scene coordinates the panel is 680 wide and full height against the right edge: 1280 -
    // 680 = 600.
    EXPECT_EQ(box, QRectF(600, 0, 680, 720));
    EXPECT_EQ(findInWindow(fixture.view(), "tv-story-picker-title")->property("text").toString(), "Chương 201–300 / 1203");
    EXPECT_EQ(kxtest::accessibleName(findInWindow(fixture.view(), "story-picker-250")), "250/ Đoạn 250, có audio");
    EXPECT_FALSE(select("story-picker-current"));  // already on its group
    fixture.grab("tv_story_picker.png");

    ASSERT_TRUE(select("story-picker-first"));
    ASSERT_TRUE(onGroup(1));
    EXPECT_FALSE(select("story-picker-first"));
    EXPECT_FALSE(select("story-picker-prev"));
    ASSERT_TRUE(select("story-picker-next"));
    ASSERT_TRUE(onGroup(101));
    // The second part starts inside 401–500, after chapter 401. Picking it therefore lands on a
    // group whose first chapter still belongs to the first part, and "story-part-q1" is the one
    // selected until the move to 501.
    ASSERT_TRUE(select("story-part-q2"));
    ASSERT_TRUE(onGroup(401));
    // The part of the group's first chapter is the one selected.
    EXPECT_TRUE(findInWindow(fixture.view(), "story-part-q1")->property("selected").toBool());
    ASSERT_TRUE(select("story-picker-next"));
    ASSERT_TRUE(onGroup(501));
    EXPECT_TRUE(findInWindow(fixture.view(), "story-part-q2")->property("selected").toBool());
    // A reader is told the chosen part, and only that one.
    EXPECT_TRUE(kxtest::attached(findInWindow(fixture.view(), "story-part-q2"), "Accessible.selected").toBool());
    EXPECT_FALSE(kxtest::attached(findInWindow(fixture.view(), "story-part-q1"), "Accessible.selected").toBool());
    ASSERT_TRUE(select("story-picker-current"));
    ASSERT_TRUE(onGroup(201));
    EXPECT_FALSE(select("story-picker-current"));

    // Up from the grid's top row at its right end: the parts, the moves, then "Đóng";
    // no row is passed for the close button lying right above.
    findInWindow(fixture.view(), "story-picker-210")->forceActiveFocus();
    kxtest::pressKey(&fixture.view(), Qt::Key_Up);
    // Only the prefix is checked, as any of the part chips is a right stop on the way up.
    EXPECT_TRUE(focusName().startsWith("story-part-")) << focusName().toStdString();
    kxtest::pressKey(&fixture.view(), Qt::Key_Up);
    EXPECT_TRUE(QStringList({"story-picker-first", "story-picker-prev", "story-picker-next"}).contains(focusName()))
        << focusName().toStdString();
    kxtest::pressKey(&fixture.view(), Qt::Key_Up);
    EXPECT_EQ(focusName(), "story-picker-close");

    findInWindow(fixture.view(), "story-picker-250")->forceActiveFocus();
    kxtest::pressKey(&fixture.view(), Qt::Key_Left);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "story-picker-249"; })) << focusName().toStdString();
    kxtest::pressKey(&fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, 249);

    for (const bool byBack : {false, true}) {
        // The panel can outlast its answer. Without this wait its cell for 250 could be taken for
        // that of the panel opened next.
        ASSERT_TRUE(kxtest::runUntil([&] { return findInWindow(fixture.view(), "tv-story-picker-panel") == nullptr; }));
        ask();
        ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "story-picker-250"; })) << byBack;
        if (byBack)
            kxtest::pressKey(&fixture.view(), Qt::Key_Back);
        else
            ASSERT_TRUE(select("story-picker-close"));
        ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); })) << byBack;
        // Answered, but with no chapter: the outer optional is engaged and the inner one empty.
        EXPECT_FALSE(answer->has_value()) << byBack;
    }
}

}  // namespace
