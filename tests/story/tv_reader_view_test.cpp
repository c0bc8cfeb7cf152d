// The TV story reader at 1280 × 720 over a stand-in service with a story of four
// chapters (long text; long text with one voice; short text with two voices; no text),
// audio on a scripted engine: the text's keys as the remote sends them, focus after a
// chapter change, the audio bar's buttons, the settings panel's rows and Back, inside
// the TV shell too, and the screens.
#include "../shell/shell_view_fixture.h"
#include "data/repositories/story_providers.h"
#include "device_scope.h"
#include "devservice/dev_service.h"
#include "features/story/audio/story_audio_controller.h"
#include "features/story/story_reader_state.h"
#include "features/story/tv_reader_panel_state.h"
#include "features/story/tv_reader_view_state.h"
#include "input_events.h"
#include "reader_tree.h"
#include "platform/async/spawn.h"
#include "qml_view_fixture.h"
#include "scripted_story_engine.h"
#include "test_support.h"
#include "test_tls.h"
#include "theme/app_fonts.h"
#include "../network/network_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each paragraph starts with its own number. Forty of them run well past a 720 pixel view, which
// the scrolling test needs.
QString longText(int paragraphs) {
    QStringList list;
    for (int i = 1; i <= paragraphs; ++i)
        list << QStringLiteral("Đoạn %1. Sương sớm còn phủ kín thung lũng, tiếng chim gọi nhau trên rặng thông già, "
                               "người lữ khách khoác áo choàng bước chậm qua cây cầu gỗ cũ.")
                    .arg(i);
    // The blank line is what separates paragraphs: the reader counts 40 for longText(40).
    return list.join(QStringLiteral("\n\n"));
}

class TvReaderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends Qt's standard locations to test folders, so a run does not touch the real user's
        // files.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(data.isValid() && tmp.isValid());
        // Chapters 1 and 4 are the ends, where a side arrow has nowhere to go. Chapter 2 has audio
        // but no choice of voice, and chapter 3 is the one where the voice row can appear.
        const QJsonArray chapters{
            QJsonObject{{"n", 1}, {"title", "Sương sớm"}, {"text", longText(40)}, {"voices", QJsonArray{}}},
            QJsonObject{{"n", 2}, {"title", "Bến đò"}, {"text", longText(40)}, {"voices", QJsonArray{"lan"}}},
            QJsonObject{{"n", 3}, {"title", "Chợ phiên"}, {"text", "Ngắn thôi."}, {"voices", QJsonArray{"lan", "minh"}}},
            QJsonObject{{"n", 4}, {"title", "Lặng im"}, {"text", ""}, {"voices", QJsonArray{}}},
        };
        // One part of 240 seconds gives each recording a length of 240000 ms, the figure the
        // timeline test relies on.
        const QJsonObject story{{"slug", "dai"}, {"title", "Truyện dài"}, {"author", "Kim Lân"}, {"authorSlug", "kim-lan"},
                                {"voices", QJsonArray{"lan", "minh"}}, {"defaultVoice", "lan"}, {"parts", QJsonArray{}},
                                {"audioParts", 1}, {"audioPartSeconds", 240}, {"chapters", chapters}};
        const QJsonArray voices{QJsonObject{{"key", "lan"}, {"name", "Lan"}}, QJsonObject{{"key", "minh"}, {"name", "Minh"}}};
        QFile file(data.path() + "/stories.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"voices", voices}, {"stories", QJsonArray{story}}}).toJson());
        // Closed before the service is created, so that the whole file is on disk when the service
        // reads the folder.
        file.close();
        service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{data.path(), kxtest::testTls().keysDir});
        // Port 0 asks the system for a free one, so runs side by side do not collide. A returned 0
        // means that listening failed.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        // The origin holds the port just chosen, so it can be taken only after listen().
        base = service->origin();
        // The address is given as a function over `base`, read when it is called, so the member
        // has to outlive the client.
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"),
                                                 kxtest::memoryTokenStore(), QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"),
                                                 kxtest::testTransport());
        // The database lives in this test's own temporary folder, so font size, theme and other
        // choices saved by one test do not reach the next.
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }
    // The view is dropped before the scope, since its items use state that the scope's container
    // provides.
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }

    // Shared by show() and the shell test, so both run against the same service, database and
    // scripted engines. Engines created through the factory are listed in maker.made.
    std::vector<kx::Override> overrides() {
        return {kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([this] { return base; })),
                kx::storyAudioEngineFactoryProvider.overrideWithValue(maker.factory())};
    }

    // The reader on chapter `n`, shown once its content is taken in.
    void show(int n) {
        kx::applyAppFont();
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::tv, false, overrides());
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/story/StoryReaderScreen.qml"), {{"slug", "dai"}, {"chapter", n}}))
            << fixture->errors().toStdString();
        // Keys reach an item only through the active window's focus, so the window is activated
        // before any focus is awaited.
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        ASSERT_TRUE(showsChapter(n));
        // Waiting for the focus as well as the content means that a test's first key goes to the
        // text and not to an item still being set up.
        ASSERT_TRUE(focusBecomes("tv-reader-text"));
    }
    kx::StoryReaderState* reader() { return fixture->root()->property("readerState").value<kx::StoryReaderState*>(); }
    // For use while the reader is shown: the item is used without a null check. panel() below does
    // check, because the panel's item exists only while the panel is open.
    kx::TvReaderViewState* tv() {
        return fixture->find("tv-reader-view")->property("viewState").value<kx::TvReaderViewState*>();
    }
    kx::TvReaderPanelState* panel() {
        QQuickItem* item = fixture->find("tv-reader-panel");
        return item ? item->property("panelState").value<kx::TvReaderPanelState*>() : nullptr;
    }
    kx::StoryAudioController& audio() { return *reader()->audioController(); }
    bool showsChapter(int n) {
        // Compares the number of the loaded content and not reader()->n(), which changes as soon
        // as a chapter is asked for, before its text has come.
        return kxtest::runUntil([&] { return reader() && reader()->content() && reader()->content()->n == n; });
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        // With no focused item this gives an empty string, so a comparison fails instead of
        // crashing.
        return item ? item->objectName() : QString();
    }
    bool focusBecomes(const QString& name) {
        return kxtest::runUntil([&] { return focusName() == name; });
    }
    // `autoRepeat` marks the event as coming from a key held down, which the reader treats
    // differently for select and menu.
    void press(int key, bool autoRepeat = false) { kxtest::pressKey(&fixture->view(), key, Qt::NoModifier, autoRepeat); }
    double offset() { return fixture->find("story-text")->property("contentY").toDouble(); }
    // The shown value of a panel row.
    QString rowValue(const QString& key) {
        // Needs an open panel. The rows are read from the panel's state, so this is the value the
        // state offers and not the text drawn.
        for (const QVariant& row : panel()->rows()) {
            if (row.toMap().value("key") == key)
                return row.toMap().value("value").toString();
        }
        // A marker that tells a missing row from a row whose value is empty.
        return "(none)";
    }
    // Focuses a panel row and presses `key` on it; waits for the value to change from
    // what it was (or to stay, when `expected` is what it was).
    bool stepRow(const QString& key, int press_, const QString& expected) {
        QQuickItem* row = fixture->find(key);
        // A missing row counts as a failed step, so the caller's EXPECT reports it.
        if (!row)
            return false;
        row->forceActiveFocus();
        press(press_);
        // If the expected value equals the old one, this is true at once and proves little alone.
        // Callers that expect no change also check the reader's own state afterwards.
        return kxtest::runUntil([&] { return rowValue(key) == expected; });
    }

    // Members are destroyed from the last up: the view and scope first, then the engines,
    // database, client and service, and the two folders last, after everything that has files in
    // them.
    QTemporaryDir data;
    QTemporaryDir tmp;
    std::unique_ptr<devservice::DevService> service;
    QString base;
    std::shared_ptr<kx::ApiClient> client;
    std::shared_ptr<kx::AppDatabase> db;
    kxtest::ScriptedStoryEngineMaker maker;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(TvReaderViewTest, PageKeysScrollArrowsLeaveAtTheEnds) {
    show(1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(fixture->find("tv-reader-title")->property("text").toString(), "1/ Sương sớm");
    // Without audio the hint offers settings for OK; chapter 2 offers play and pause in the same
    // place.
    EXPECT_EQ(fixture->find("tv-reader-hint")->property("text").toString(), "▲▼ cuộn · ◀▶ đổi chương · OK cài đặt");
    // Without audio the bar has only the chapter buttons; chapter 1 has no previous one.
    EXPECT_FALSE(fixture->find("tv-reader-timeline")->isVisible());
    EXPECT_FALSE(fixture->find("tv-reader-play")->isVisible());
    EXPECT_TRUE(fixture->find("tv-reader-next")->isVisible());
    // The button cannot take the focus, so moving down from the text must pass over it. The end of
    // this test depends on that.
    EXPECT_FALSE(fixture->find("tv-reader-prev")->property("canFocus").toBool());

    // ▼ scrolls by 0.8 of the visible height, and a screen reader is told the paragraph
    // it reached, as an alert that passes.
    QAccessible::setActive(true);
    // Collects the names of the alerts now in the accessibility tree. Comparing the whole list
    // also rules out a second alert.
    const auto told = [&] {
        QStringList alerts;
        for (QAccessibleInterface* node : kxtest::readableWithRole(QAccessible::queryAccessibleInterface(&fixture->view()),
                                                                   QAccessible::AlertMessage))
            alerts << node->text(QAccessible::Name);
        return alerts;
    };
    // Opening a chapter tells no place; that comes only after a scroll key.
    EXPECT_EQ(told(), QStringList{});
    const double viewport = fixture->find("story-text")->height();
    const double start = offset();
    press(Qt::Key_Down);
    // Polled, because the offset may take a while to arrive. The margin of one pixel absorbs
    // rounding of 0.8 times the height.
    ASSERT_TRUE(kxtest::runUntil([&] { return std::abs(offset() - (start + 0.8 * viewport)) < 1; }));
    EXPECT_EQ(focusName(), "tv-reader-text");
    // The paragraph at the top now, of the 40.
    const int top = fixture->find("story-text")->property("contentY").toInt() + 24;
    int firstItem = -1;
    // indexAt takes content coordinates, so the point is measured from the content's start and
    // includes the scroll offset.
    QMetaObject::invokeMethod(fixture->find("story-text"), "indexAt", Q_RETURN_ARG(int, firstItem), Q_ARG(qreal, 10),
                              Q_ARG(qreal, top));
    // More than 1 rules out three results at once: -1 for no item, 0 for the heading and 1 for the
    // first paragraph. As the heading is item 0, the index is also the paragraph's number.
    ASSERT_GT(firstItem, 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return !told().isEmpty(); }));
    EXPECT_EQ(told(), QStringList{QStringLiteral("Đoạn %1 trên 40").arg(firstItem)});
    // The alert must go away by itself after toldMs; the extra second is slack for a slow run.
    EXPECT_TRUE(kxtest::runUntil([&] { return told().isEmpty(); }, kx::TvReaderViewState::toldMs + 1000));
    press(Qt::Key_Up);
    ASSERT_TRUE(kxtest::runUntil([&] { return std::abs(offset() - start) < 1; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return !told().isEmpty(); }));
    // The heading is at the top again, and it is told as paragraph 1.
    EXPECT_EQ(told(), QStringList{"Đoạn 1 trên 40"});
    // ▲ at the start is not used: the focus goes up to the header.
    press(Qt::Key_Up);
    // Waits for the focus to leave the text without naming the target. The prefix check after it
    // makes sure that it went to an item of the reader and was not lost.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() != "tv-reader-text"; }));
    EXPECT_TRUE(focusName().startsWith("tv-reader-")) << focusName().toStdString();
    fixture->find("tv-reader-text")->forceActiveFocus();

    // Page down to the end; there page down is used and does nothing, ▼ moves on to the bar.
    for (int i = 0; i < 60 && !tv()->atBottom(); ++i) {
        // The loop stops after 60 presses even if the end is never reached. Each round lets the
        // movement stop before the next press, so that a page is measured from rest; the ASSERT
        // after the loop decides.
        press(Qt::Key_PageDown);
        kxtest::runUntil([&] { return !fixture->find("story-text")->property("moving").toBool(); }, 500);
        kxtest::runFor(200);
    }
    ASSERT_TRUE(tv()->atBottom());
    const double end = offset();
    press(Qt::Key_PageDown);
    kxtest::runFor(250);
    EXPECT_EQ(focusName(), "tv-reader-text");
    // The key was used, so the focus stayed, but the offset was already at its limit.
    EXPECT_NEAR(offset(), end, 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return tv()->placeTold().endsWith(", cuối chương"); }));
    // Which paragraph is at the top depends on the layout, so only the words around its number are
    // compared.
    EXPECT_TRUE(tv()->placeTold().startsWith("Đoạn ")) << tv()->placeTold().toStdString();
    EXPECT_TRUE(tv()->placeTold().contains(" trên 40")) << tv()->placeTold().toStdString();
    press(Qt::Key_Down);
    // The next button is what remains to land on: the timeline and play are hidden without audio,
    // and the previous button cannot take the focus in chapter 1.
    EXPECT_TRUE(focusBecomes("tv-reader-next"));
}

// The text area that takes the focus is named by the chapter: a reader hears the new one
// as it comes, and only there (neither the header's title nor the heading drawn over the
// text reads it again).
TEST_F(TvReaderViewTest, SideArrowsChangeChapterAndTheNewTextTakesTheFocus) {
    show(1);
    ASSERT_FALSE(HasFatalFailure());
    QAccessible::setActive(true);
    // The first chapter: ◀ is used and stays.
    press(Qt::Key_Left);
    // A change that should not happen has no event to wait for, so the test allows it 100 ms to
    // show itself.
    kxtest::runFor(100);
    EXPECT_EQ(reader()->n(), 1);
    EXPECT_EQ(focusName(), "tv-reader-text");

    press(Qt::Key_Right);
    // Checked without waiting: the number changes with the key press, while the content follows
    // later.
    EXPECT_EQ(reader()->n(), 2);
    // The chapter's name is not known until it has loaded, so the title falls back to the number.
    EXPECT_EQ(fixture->find("tv-reader-title")->property("text").toString(), "Chương 2") << "while loading";
    ASSERT_TRUE(showsChapter(2));
    ASSERT_TRUE(focusBecomes("tv-reader-text"));
    fixture->settle();
    {
        const QString title = reader()->title();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(fixture->view().activeFocusItem())->text(QAccessible::Name), title);
        // Gathers the nodes that carry the chapter's title. Exactly one may do so, and it must be
        // the focused text, or the title would be heard twice.
        const QList<QAccessibleInterface*> named =
            kxtest::readableNamed(QAccessible::queryAccessibleInterface(&fixture->view()), title);
        ASSERT_EQ(named.size(), 1);
        EXPECT_EQ(named.first()->object(), fixture->view().activeFocusItem());
    }
    // A held arrow goes on to the next chapter too, unlike a held select.
    press(Qt::Key_Right, true);  // held
    ASSERT_TRUE(showsChapter(3));
    press(Qt::Key_Right);
    ASSERT_TRUE(showsChapter(4));
    // Chapter 4 has empty text, so a notice stands in for it. The text area still holds the focus,
    // which keeps the side arrows working there.
    EXPECT_TRUE(kxtest::runUntil([&] { return fixture->find("story-reader-no-text")->isVisible(); }));
    // The last chapter: ▶ is used and stays.
    press(Qt::Key_Right);
    kxtest::runFor(100);
    EXPECT_EQ(reader()->n(), 4);
    EXPECT_EQ(focusName(), "tv-reader-text");

    // The bar's chapter buttons change chapter too, and the text takes the focus back.
    QQuickItem* prev = fixture->find("tv-reader-prev");
    // Focused directly, since the path to the button is not what is tested here.
    prev->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(showsChapter(3));
    EXPECT_TRUE(focusBecomes("tv-reader-text"));
}

TEST_F(TvReaderViewTest, SelectPlaysOrOpensThePanelMenuOpensIt) {
    show(2);
    ASSERT_FALSE(HasFatalFailure());
    // Select depends on the audio: with none it would open the panel, so the first press waits
    // until a part is current.
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().current().has_value(); }));
    EXPECT_EQ(fixture->find("tv-reader-hint")->property("text").toString(), "▲▼ cuộn · ◀▶ đổi chương · OK phát/dừng");
    EXPECT_TRUE(fixture->find("tv-reader-timeline")->isVisible());
    EXPECT_TRUE(fixture->find("tv-reader-play")->isVisible());

    // Not loading: OK toggles play; a held OK does not.
    press(Qt::Key_Select);
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().playing(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return !audio().playing(); }));
    // Playback is stopped at this point. A held key that toggled would start it again, and one
    // treated as "no audio" would open the panel; neither may happen.
    press(Qt::Key_Return, true);
    kxtest::runFor(100);
    EXPECT_FALSE(audio().playing());
    EXPECT_FALSE(tv()->panelOpen());

    // While a part loads OK opens the panel instead; Back closes it onto "Cài đặt".
    kxtest::ScriptedStoryEngine& engine = *maker.made.last();
    // Holds the next open unfinished, so the loading state lasts until finishOpen() and does not
    // pass between two polls.
    engine.holdOpens = true;
    // Started without waiting for it, because its open is held until further down; awaiting it
    // here would block the test.
    kx::spawnDetached(audio().retry());
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().loading(); }));
    press(Qt::Key_Select);
    ASSERT_TRUE(focusBecomes("tv-reader-font"));
    EXPECT_TRUE(tv()->panelOpen());
    press(Qt::Key_Escape);
    ASSERT_TRUE(focusBecomes("tv-reader-settings"));
    // The closed panel is gone from the tree, not just hidden, so its rows cannot take the focus.
    EXPECT_EQ(fixture->find("tv-reader-panel"), nullptr);
    // Finishes the latest open, the one started by the retry. Opens are numbered from 0, hence the
    // size less one.
    engine.finishOpen(int(engine.opens.size()) - 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return !audio().loading(); }));

    fixture->find("tv-reader-text")->forceActiveFocus();
    press(Qt::Key_Menu);
    ASSERT_TRUE(focusBecomes("tv-reader-font"));
    // Disabling the column behind the panel keeps the arrows from moving the focus out of the open
    // panel.
    EXPECT_FALSE(fixture->find("tv-reader-column")->isEnabled()) << "the reader column leaves the focus order";
}

TEST_F(TvReaderViewTest, WithoutAudioSelectOpensThePanelWithoutAudioRows) {
    show(1);
    ASSERT_FALSE(HasFatalFailure());
    press(Qt::Key_Enter);
    ASSERT_TRUE(focusBecomes("tv-reader-font"));
    // The rate, sleep and auto-next rows are absent as well as the voice, since they have nothing
    // to act on in a chapter without audio.
    EXPECT_EQ(panel()->rowKeys(), QStringList({"tv-reader-font", "tv-reader-face", "tv-reader-weight",
                                               "tv-reader-textcolor", "tv-reader-theme"}));
    // A change keeps the row, and with it the focus, in place: the next ▶ changes it again.
    QQuickItem* fontRow = fixture->view().activeFocusItem();
    press(Qt::Key_Right);
    // Compares the item itself and not its name: a row built anew after the change would have the
    // same name but would have lost the focus.
    EXPECT_EQ(fixture->view().activeFocusItem(), fontRow);
    press(Qt::Key_Right);
    EXPECT_EQ(fixture->view().activeFocusItem(), fontRow);
    // The row shows the result of both presses, so the second one did reach it.
    EXPECT_EQ(fontRow->property("value").toString(), QStringLiteral("22"));
    // "Đóng" closes it as Back does.
    fixture->find("tv-reader-panel-close")->forceActiveFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(focusBecomes("tv-reader-settings"));
}

TEST_F(TvReaderViewTest, TheBarsTimelineStepsByATwentiethAndPlayShowsItsState) {
    show(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().current().has_value(); }));
    fixture->settle();
    // Taken before anything is pressed, with the audio ready, so the picture shows the bar
    // complete and at rest.
    fixture->grab("tv_reader.png");
    QQuickItem* play = fixture->find("tv-reader-play");
    play->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().playing(); }));
    // The button is named by what a press would do now, so while playing it reads as pause.
    EXPECT_EQ(kxtest::attached(play, "Accessible.name").toString(), "Tạm dừng");
    ASSERT_EQ(audio().total().count(), 240000);
    QQuickItem* timeline = fixture->find("tv-reader-timeline");
    timeline->forceActiveFocus();
    press(Qt::Key_Right);  // 4 minutes: 15 s
    // A twentieth of 240 s is 12 s, raised to the least step of 15 s. Playback is running, so a
    // little more than 15000 is accepted, but less than 16000.
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().position().count() >= 15000; }));
    EXPECT_LT(audio().position().count(), 16000);
    EXPECT_EQ(focusName(), "tv-reader-timeline");
    // The last digit is left open for the same reason; the prefix fits 0:10 to 0:19.
    EXPECT_TRUE(kxtest::attached(timeline, "Accessible.name").toString().startsWith("Thanh tiến độ audio 0:1"));
}

TEST_F(TvReaderViewTest, PanelRowsStepThroughTheirValues) {
    show(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().current().has_value(); }));
    // Opened through the state, since the keys that open it have their own test.
    tv()->openPanel();
    ASSERT_TRUE(focusBecomes("tv-reader-font"));
    // One voice with parts: no voice row.
    EXPECT_EQ(panel()->rowKeys(),
              QStringList({"tv-reader-font", "tv-reader-face", "tv-reader-weight", "tv-reader-textcolor", "tv-reader-theme",
                           "tv-reader-rate", "tv-reader-sleep", "tv-reader-autonext"}));

    // The four steps go from off to 15, back to off, over the start to 60, and over the end to off
    // again, so both wraps are crossed.
    EXPECT_TRUE(stepRow("tv-reader-sleep", Qt::Key_Right, "15 phút"));
    EXPECT_TRUE(stepRow("tv-reader-sleep", Qt::Key_Left, "Tắt"));
    EXPECT_TRUE(stepRow("tv-reader-sleep", Qt::Key_Left, "60 phút"));
    EXPECT_TRUE(stepRow("tv-reader-sleep", Qt::Key_Right, "Tắt"));
    // Besides the row's text, the timer itself must be cleared when the row returns to off.
    EXPECT_FALSE(audio().sleepEndsAt().has_value());

    // Starts from the fastest rate, so that one step right has to wrap to 0.75 and one step left
    // has to come back.
    reader()->setRate(2.0);
    ASSERT_TRUE(kxtest::runUntil([&] { return rowValue("tv-reader-rate") == "2×"; }));
    EXPECT_TRUE(stepRow("tv-reader-rate", Qt::Key_Right, "0,75×"));
    EXPECT_TRUE(stepRow("tv-reader-rate", Qt::Key_Left, "2×"));

    reader()->setFont(28);
    // The size does not wrap as the rate does: right from 28 stays at 28. The row already showed
    // 28, so the check of fontSize() below matters.
    EXPECT_TRUE(stepRow("tv-reader-font", Qt::Key_Right, "28"));
    EXPECT_EQ(reader()->fontSize(), 28);
    reader()->setFont(15);
    EXPECT_TRUE(stepRow("tv-reader-font", Qt::Key_Left, "14"));
    EXPECT_EQ(reader()->fontSize(), 14);

    // The starting value is taken as found. Left, right and return each flip the switch, so three
    // presses end on the opposite of `on`.
    const bool on = reader()->autoNext();
    EXPECT_TRUE(stepRow("tv-reader-autonext", Qt::Key_Left, on ? "Tắt" : "Bật"));
    EXPECT_TRUE(stepRow("tv-reader-autonext", Qt::Key_Right, on ? "Bật" : "Tắt"));
    EXPECT_TRUE(stepRow("tv-reader-autonext", Qt::Key_Return, on ? "Tắt" : "Bật"));
    EXPECT_EQ(reader()->autoNext(), !on);

    EXPECT_TRUE(stepRow("tv-reader-theme", Qt::Key_Right, "Đen"));
    EXPECT_EQ(reader()->style().theme, kx::StoryReaderTheme::den);
    EXPECT_TRUE(stepRow("tv-reader-theme", Qt::Key_Right, "Giấy"));
    // Puts the focus back on the first row, so the picture does not depend on which row was
    // stepped last.
    fixture->find("tv-reader-font")->forceActiveFocus();
    fixture->settle();
    fixture->grab("tv_reader_panel.png");

    // Two voices with parts: the voice row steps between them.
    tv()->closePanel();
    // Waits until the focus has left the panel before changing chapter, so the later wait for the
    // font row cannot be met by the old panel.
    ASSERT_TRUE(focusBecomes("tv-reader-settings"));
    reader()->goTo(3);
    ASSERT_TRUE(showsChapter(3));
    // The voice row depends on the recordings, which can arrive after the text, so both must be
    // there before the panel opens.
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().audios().size() == 2; }));
    tv()->openPanel();
    ASSERT_TRUE(focusBecomes("tv-reader-font"));
    EXPECT_TRUE(panel()->rowKeys().contains("tv-reader-voice"));
    // "lan" is the story's default voice and no other was chosen, so the row starts on Lan.
    EXPECT_EQ(rowValue("tv-reader-voice"), "Lan");
    EXPECT_TRUE(stepRow("tv-reader-voice", Qt::Key_Right, "Minh"));
}

TEST_F(TvReaderViewTest, BackClosesThePanelThenReachesTheShell) {
    kx::applyAppFont();
    // Takes the place of show(): the shell makes its own view, and the reader is reached by its
    // route, so Back passes through the same layers as on a device.
    shelltest::RoutedShell shell(kx::DeviceKind::tv, QSize(1280, 720), shelltest::features(true, true), overrides());
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(*shell.window()));
    shell.go("/truyen/dai/2");
    const auto focusIs = [&](const char* name) {
        // Nothing may have the focus while the route changes, so the item is checked before its
        // name is read.
        return kxtest::runUntil([&] { return shell.focused() && shell.focused()->objectName() == name; });
    };
    ASSERT_TRUE(focusIs("tv-reader-text"));
    kxtest::pressKey(shell.window(), Qt::Key_Menu);
    ASSERT_TRUE(focusIs("tv-reader-font"));
    kxtest::pressKey(shell.window(), Qt::Key_Escape);
    ASSERT_TRUE(focusIs("tv-reader-settings"));
    EXPECT_EQ(shell.find("tv-reader-panel"), nullptr);
    // The first Back is used up by the panel; had it gone further as well, the shell would have
    // reacted to the same press.
    EXPECT_EQ(shell.location(), "/truyen/dai/2");
    kxtest::pressKey(shell.window(), Qt::Key_Escape);
    // With the panel closed the reader leaves Back alone. The shell moves the focus to its
    // sidebar, and the route stays on the chapter.
    EXPECT_TRUE(kxtest::runUntil([&] { return shell.holdsFocus("kx-tv-sidebar"); }));
    EXPECT_EQ(shell.location(), "/truyen/dai/2");
}

}  // namespace
