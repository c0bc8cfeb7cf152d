// The story page's state over the stand-in service: reading on from the chapter last
// read, the page of chapters it opens on, the page dialog and the part pick, the jump
// box, the favourite and voice writes, and coming back from the reader.
#include "../router/session_fixture.h"
#include "data/db/kv_keys.h"
#include "data/repositories/story_library.h"
#include "features/story/story_detail_state.h"
#include "platform/async/spawn.h"
#include "story_pages_service.h"
#include "ui/nav/app_router.h"

namespace {

using kxtest::await;

class StoryDetailTest : public kxtest::StoryPagesTest {
protected:
    void SetUp() override {
        StoryPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            routertest::sessionStartingAs(kx::SignedOut{})});
        prefs = container->read(kx::storyPrefsProvider);
    }
    // Opens `slug` and waits for its chapter page.
    void open(const QString& slug, kx::Router* router = nullptr) {
        state.setSlug(slug);
        state.open(*container, router);
        ASSERT_TRUE(kxtest::runUntil([&] { return state.bodyView() == "story" && state.chaptersView() == "list"; }));
    }
    QStringList chapterQueries(const QString& slug) const {
        QStringList queries;
        for (const auto& request : service->requestsTo("/api/v1/stories/" + slug + "/chapters"))
            queries << request.query.toString();
        return queries;
    }
    QVariantMap entryOf(int n) const {
        for (const QVariant& entry : state.entries()) {
            if (entry.toMap()["n"].toInt() == n)
                return entry.toMap();
        }
        return {};
    }
    std::shared_ptr<kx::StoryPrefs> prefs;
    kx::StoryDetailState state;
};

TEST_F(StoryDetailTest, OpensOnThePageOfTheChapterLastRead) {
    await(prefs->setLastChapter("demo120", 73));
    open("demo120");
    EXPECT_EQ(state.resumeLabel(), "Đọc tiếp · Chương 73");
    EXPECT_EQ(state.pagerLabel(), "Trang 2 / 3");
    EXPECT_TRUE(entryOf(73)["reading"].toBool());
    EXPECT_FALSE(entryOf(72)["reading"].toBool());
    EXPECT_EQ(chapterQueries("demo120"), QStringList{"from=51&limit=50"});
    EXPECT_EQ(state.partButtonLabel(), "Chọn phần ▾");  // the part from 51 has no title
}

TEST_F(StoryDetailTest, ALastChapterBeyondTheStoryOrBelowOneIsClampedOrIgnored) {
    struct Case {
        QString stored;
        QString label;
        QString pager;
    };
    const Case cases[] = {
        {"140", "Đọc tiếp · Chương 120", "Trang 3 / 3"},
        {"0", "Đọc từ chương 1", "Trang 1 / 3"},
        {"abc", "Đọc từ chương 1", "Trang 1 / 3"},
    };
    for (const Case& c : cases) {
        await(prefs->write(kx::kvkeys::storyLast("demo120"), c.stored));
        kx::StoryDetailState shown;
        shown.setSlug("demo120");
        shown.open(*container, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown.chaptersView() == "list"; })) << c.stored.toStdString();
        EXPECT_EQ(shown.resumeLabel(), c.label) << c.stored.toStdString();
        EXPECT_EQ(shown.pagerLabel(), c.pager) << c.stored.toStdString();
        EXPECT_TRUE(shown.resumeEnabled());
    }
}

TEST_F(StoryDetailTest, ThePageDialogAndTheJumpBoxStayWithinTheStory) {
    open("demo120");
    state.pageAnswered(99);
    EXPECT_EQ(state.pagerLabel(), "Trang 3 / 3");
    ASSERT_TRUE(kxtest::runUntil([&] { return !entryOf(101).isEmpty(); }));
    state.pageAnswered(0);
    EXPECT_EQ(state.pagerLabel(), "Trang 1 / 3");

    for (const QString& text : {QString("0"), QString("121"), QString("")}) {
        state.submitJump(text);
        EXPECT_EQ(state.jumpError(), "Nhập số từ 1 đến 120") << text.toStdString();
    }
    state.submitJump("12");
    EXPECT_EQ(state.jumpError(), "");
}

TEST_F(StoryDetailTest, FavouriteAndVoiceChipWriteTheirKeys) {
    open("demo120");
    EXPECT_FALSE(state.favorite());
    await(state.toggleFavoriteNow());
    ASSERT_TRUE(kxtest::runUntil([&] { return state.favorite(); }));
    const QList<kx::StoryMark> favourites = await(kx::story_library::favorites(prefs));
    ASSERT_EQ(favourites.size(), 1);
    EXPECT_EQ(favourites[0].slug, "demo120");
    EXPECT_EQ(favourites[0].chapterCount, 120);
    EXPECT_EQ(favourites[0].n, 0);

    EXPECT_TRUE(state.voiceChips()[0].toMap()["selected"].toBool());  // the default voice
    await(state.pickVoiceNow("minh"));
    EXPECT_EQ(await(prefs->read("story.voice.demo120.v1")), std::optional<QString>("minh"));
    ASSERT_TRUE(kxtest::runUntil([&] { return state.voiceChips()[1].toMap()["selected"].toBool(); }));
    EXPECT_EQ(state.voiceChips()[1].toMap()["spoken"], "Giọng Minh, đang chọn");
    EXPECT_EQ(state.voiceChips()[2].toMap()["label"], "thu");
}

TEST_F(StoryDetailTest, APartPickAndComingBackFromTheReaderMoveThePage) {
    kx::Router& router = *container->read(kx::routerProvider);
    router.go("/truyen/dai-1203");
    open("dai-1203", &router);
    EXPECT_EQ(state.pagerLabel(), "Trang 1 / 25");
    EXPECT_EQ(state.partButtonLabel(), "Quyển 1 ▾");

    // Coming back from chapter 200 of a story not paged by the person: page 4.
    bool back = false;
    kx::spawn(state.openChapterNow(200), [&] { back = true; }, [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/truyen/dai-1203/200"; }));
    await(prefs->setLastChapter("dai-1203", 200));
    ASSERT_TRUE(router.pop());
    ASSERT_TRUE(kxtest::runUntil([&] { return back && state.pagerLabel() == "Trang 4 / 25"; }));
    EXPECT_EQ(state.resumeLabel(), "Đọc tiếp · Chương 200");

    state.partPicked(450);
    EXPECT_EQ(state.pageStartInUse(), 401);
    ASSERT_TRUE(kxtest::runUntil([&] { return state.chaptersView() == "list" && !entryOf(401).isEmpty(); }));
    EXPECT_EQ(state.partButtonLabel(), "Quyển 1 ▾");
    EXPECT_TRUE(chapterQueries("dai-1203").contains("from=401&limit=50"));
}

}  // namespace

#include "device_scope.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"

namespace {

// The page in a window on chapter 73 of "demo120", and its part sheet.
TEST_F(StoryDetailTest, Screens) {
    await(prefs->setLastChapter("demo120", 73));
    kx::applyAppFont();
    for (const auto& [size, name] : {std::pair{QSize(390, 844), "story_detail_phone.png"},
                                     std::pair{QSize(1280, 800), "story_detail_desktop.png"}}) {
        kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                                  std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                            kx::appDatabaseProvider.overrideWithValue(db)});
        kxtest::QmlViewFixture fixture(size);
        ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryDetailScreen.qml"), {{"slug", "demo120"}}))
            << fixture.errors().toStdString();
        auto* shown = fixture.root()->property("detailState").value<kx::StoryDetailState*>();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list"; }));
        ASSERT_NE(fixture.find("story-resume"), nullptr);
        ASSERT_NE(fixture.find("voice-chip-minh"), nullptr);
        fixture.settle();
        fixture.grab(name);
        if (size.width() == 390) {
            shown->choosePart();
            fixture.settle();
            fixture.grab("story_part_sheet.png");
        }
    }
}

}  // namespace

#include "input_events.h"
#include "reader_tree.h"

namespace {

// A screen reader on the page, phone and desktop: the story's title is read once (the
// top bar's heading; the big title under it is only drawn), and the part button tells
// the part it shows ("Quyển 1") beside what it does.
TEST_F(StoryDetailTest, TheTitleIsReadOnceAndThePartButtonTellsItsPart) {
    kx::applyAppFont();
    struct Case {
        QSize size;
        const char* slug;
        const char* part;       // on the first page
        qint64 laterFrom;       // a later page
        const char* laterPart;  // on it; empty: an untitled part
    };
    const Case cases[] = {
        {{480, 844}, "dai-1203", "Quyển 1", 451, "Quyển 2"},
        {{1280, 800}, "dai-1203", "Quyển 1", 451, "Quyển 2"},
        {{1280, 800}, "demo120", "Phần một", 51, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug + std::string(" at ") + std::to_string(c.size.width()));
        kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                                  std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                            kx::appDatabaseProvider.overrideWithValue(db)});
        kxtest::QmlViewFixture fixture(c.size);
        ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryDetailScreen.qml"), {{"slug", c.slug}}))
            << fixture.errors().toStdString();
        QAccessible::setActive(true);
        auto* shown = fixture.root()->property("detailState").value<kx::StoryDetailState*>();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list"; }));
        fixture.settle();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
        const QString title = shown->facts().value("title").toString();
        ASSERT_FALSE(title.isEmpty());
        EXPECT_EQ(shown->title(), title);
        const QList<QAccessibleInterface*> named = kxtest::readableNamed(window, title);
        ASSERT_EQ(named.size(), 1) << kxtest::readableNames(window).join(" | ").toStdString();
        EXPECT_EQ(named[0]->role(), QAccessible::Heading);
        ASSERT_NE(fixture.find("story-detail-title"), nullptr);
        EXPECT_TRUE(fixture.find("story-detail-title")->isVisible());

        const QList<QAccessibleInterface*> part = kxtest::readableNamed(window, "Chọn quyển hoặc phần để chuyển nhanh");
        ASSERT_EQ(part.size(), 1);
        EXPECT_EQ(part[0]->role(), QAccessible::Button);
        EXPECT_EQ(part[0]->text(QAccessible::Description), QString::fromUtf8(c.part));
        EXPECT_EQ(shown->partButtonLabel(), QString::fromUtf8(c.part) + " ▾");
        shown->goFrom(c.laterFrom);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list" && shown->currentPartTitle() == c.laterPart; }));
        fixture.settle();
        EXPECT_EQ(part[0]->text(QAccessible::Description), QString::fromUtf8(c.laterPart));
    }
}

// The part sheet and the page dialog as a keyboard and screen reader user meets them on
// the phone: Return on the opener shows a dialog named by its title (the title itself not
// read again), the focus on a named control of it, the part on show told selected, and
// Escape gives the focus back to the opener.
TEST_F(StoryDetailTest, ThePartSheetAndThePageDialogAreNamedDialogsThatGiveTheFocusBack) {
    kx::applyAppFont();
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                              std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                        kx::appDatabaseProvider.overrideWithValue(db)});
    kxtest::QmlViewFixture fixture(QSize(480, 844));
    ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryDetailScreen.qml"), {{"slug", "dai-1203"}}))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QAccessible::setActive(true);
    auto* shown = fixture.root()->property("detailState").value<kx::StoryDetailState*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list"; }));
    fixture.settle();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
    const auto focused = [&] { return fixture.view().activeFocusItem(); };
    const auto focusName = [&] { return focused() ? focused()->objectName().toStdString() : std::string("none"); };

    struct Dialog {
        const char* opener;
        const char* body;
        const char* name;
        const char* selected;  // the row told selected, if any
    };
    for (const Dialog& d : {Dialog{"story-part-button", "story-part-sheet-body", "Chọn quyển / phần", "story-part-q1"},
                            Dialog{"story-page-label", "story-page-dialog-body", "Tới trang (1–25)", nullptr}}) {
        SCOPED_TRACE(d.name);
        QQuickItem* opener = fixture.find(d.opener);
        ASSERT_NE(opener, nullptr);
        opener->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&fixture.view(), Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture.view(), d.body) != nullptr; }));
        fixture.settle();
        QQuickItem* body = kxtest::visibleInWindow(fixture.view(), d.body);
        const QList<QAccessibleInterface*> dialogs = kxtest::readableWithRole(window, QAccessible::Dialog);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0]->text(QAccessible::Name), QString::fromUtf8(d.name));
        // Its drawn title is not read again inside it.
        EXPECT_EQ(kxtest::readableNamed(dialogs[0], QString::fromUtf8(d.name)).size(), 1);
        ASSERT_TRUE(kxtest::runUntil([&] { return focused() && body->isAncestorOf(focused()); })) << focusName();
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(focused())->text(QAccessible::Name).isEmpty()) << focusName();
        if (d.selected) {
            QQuickItem* row = kxtest::visibleInWindow(fixture.view(), d.selected);
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(row)->state().selected);
        }
        kxtest::pressKey(&fixture.view(), Qt::Key_Escape);
        ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture.view(), d.body) == nullptr; }));
        ASSERT_TRUE(kxtest::runUntil([&] { return focused() == opener; })) << focusName();
    }
}

// Paging from the keyboard: the page moved to is told ("Trang 2 trên 25") while the focus
// stays on a named pager control over the list all along: the one pressed there, the same
// one for a press on the pager under the list (it hides while the page loads, and the
// page scrolls up to the list's heading), or the page label when that control has
// nothing to lead to on the new page. A moment later the alert is gone.
TEST_F(StoryDetailTest, APageMovedToIsToldAndThePagerKeepsTheFocus) {
    kx::applyAppFont();
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                              std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                        kx::appDatabaseProvider.overrideWithValue(db)});
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryDetailScreen.qml"), {{"slug", "dai-1203"}}))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QAccessible::setActive(true);
    auto* shown = fixture.root()->property("detailState").value<kx::StoryDetailState*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list"; }));
    fixture.settle();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
    const auto focused = [&] { return fixture.view().activeFocusItem(); };
    const auto describe = [](QQuickItem* item) {
        return item ? item->objectName() + "|" + kxtest::accessibleName(item) : QString("none");
    };
    EXPECT_EQ(shown->pageTold(), "");
    // The control named `name` of the pager over the list (`top`) or under it.
    const auto control = [&](bool top, const char* name) {
        QQuickItem* found = nullptr;
        QQuickItem* list = fixture.find("story-detail-list");
        const auto y = [&](QQuickItem* item) { return item->mapToItem(list, QPointF(0, 0)).y(); };
        kxtest::visibleInWindow(fixture.view(), [&](QQuickItem* item) {
            if (item->objectName() == name && (!found || (top ? y(item) < y(found) : y(item) > y(found))))
                found = item;
            return false;
        });
        return found;
    };

    struct Press {
        bool top;
        const char* button;
        int page;
        const char* focusAfter;  // a control of the pager over the list
    };
    const Press presses[] = {
        {true, "story-page-next", 2, "story-page-next"},
        {false, "story-page-next", 3, "story-page-next"},
        {false, "story-page-last", 25, "story-page-label"},
        {true, "story-page-first", 1, "story-page-label"},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.top ? "over " : "under ") + press.button);
        QQuickItem* button = control(press.top, press.button);
        ASSERT_NE(button, nullptr);
        button->forceActiveFocus(Qt::TabFocusReason);
        QStringList focusPath;
        const QMetaObject::Connection watch = QObject::connect(&fixture.view(), &QQuickWindow::activeFocusItemChanged,
                                                               [&] { focusPath << describe(focused()); });
        kxtest::pressKey(&fixture.view(), Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list" && shown->currentPage() == press.page; }));
        fixture.settle();
        QObject::disconnect(watch);
        QQuickItem* after = control(true, press.focusAfter);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(focused(), after) << describe(focused()).toStdString();
        for (const QString& step : focusPath)
            EXPECT_FALSE(step.endsWith('|') || step == "none") << "unnamed on the way: " << focusPath.join(", ").toStdString();
        EXPECT_LE(focusPath.size(), 1) << focusPath.join(", ").toStdString();
        const QString page = QStringLiteral("Trang %1 trên 25").arg(press.page);
        const QList<QAccessibleInterface*> told = kxtest::readableNamed(window, page);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0]->role(), QAccessible::AlertMessage);
    }
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->pageTold().isEmpty(); }, kx::StoryDetailState::toldMs * 3));
    fixture.settle();
    EXPECT_TRUE(kxtest::readableNamed(window, "Trang 1 trên 25").isEmpty());

    // The page dialog opened from the label under the list: as it closes it gives the
    // focus back to that label, which passes it on to the one over the list.
    QQuickItem* asker = control(false, "story-page-label");
    ASSERT_NE(asker, nullptr);
    asker->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture.view(), "story-page-input") != nullptr; }));
    kxtest::visibleInWindow(fixture.view(), "story-page-input")->setProperty("text", "9");
    kxtest::visibleInWindow(fixture.view(), "story-page-go")->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->chaptersView() == "list" && shown->currentPage() == 9; }));
    QQuickItem* overList = control(true, "story-page-label");
    ASSERT_TRUE(kxtest::runUntil([&] { return focused() == overList; })) << describe(focused()).toStdString();
    kxtest::runFor(500);
    EXPECT_EQ(focused(), overList) << describe(focused()).toStdString();
}

}  // namespace
