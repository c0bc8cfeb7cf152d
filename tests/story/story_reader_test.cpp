// The story reader over the stand-in service's sample story "demo" (chapters 5 and 6 with
// audio in three 3 s parts, 6 without text, no chapter 99) on the real libmpv without a
// sound device: autoplay from the route, the last chapter and the history mark, moving on
// while playing or paused, the automatic advance with its prefetch (also while no frame
// ends), leaving the page, the stored preferences, and what a failed or textless chapter
// shows.
#include "../router/session_fixture.h"
#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "device_scope.h"
#include "devservice/dev_service.h"
#include "devservice/sample_data.h"
#include "features/story/audio/mpv_story_audio_engine.h"
#include "features/story/audio/story_audio_controller.h"
#include "features/story/story_reader_state.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "test_tls.h"
#include "ui/frame_scheduler.h"
#include "../network/network_fixture.h"

#include <QStandardPaths>
#include <algorithm>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kxtest::await;

namespace {

// Drives the story reader from its route parameters through loading, playback and stored
// preferences, first as a bare state object and then as the real page in a window. SetUp starts
// the service before the client, the database and the container that are built on it. The state
// tests end frames by hand through a manual scheduler, while the window tests make a device scope
// that leaves the scheduler alone. Both kinds share the client, the database and the engine
// factory, so requests can be counted at the service and stored values read back through `prefs`.
class StoryReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(tmp.isValid());
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), kxtest::testTls().keysDir});
        // Port 0 asks the system for a free port, so the origin is known only after listen() and
        // has to be read on the line that follows.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"),
                                                 kxtest::memoryTokenStore(), QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"),
                                                 kxtest::testTransport());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        container = std::make_unique<kx::ProviderContainer>(overrides());
        // The preferences come out of the same container the reader opens on, so what a test
        // writes here is what the reader finds, and the reverse.
        prefs = container->read(kx::storyPrefsProvider);
    }

    std::vector<kx::Override> overrides() {
        // The session starts signed out, and the base resolver answers with this run's service, so
        // nothing looks for another address.
        return {kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([this] { return base; })),
                kx::frameSchedulerProvider.overrideWithValue(frames),
                kx::storyAudioEngineFactoryProvider.overrideWithValue(engineFactory()),
                routertest::sessionStartingAs(kx::SignedOut{})};
    }

    // Engines on libmpv without a sound device that trust this run's CA; counts the
    // engines made and those let go.
    kx::StoryAudioEngineFactory engineFactory() {
        // `engines` is reached after the co_await through the captured `this`, so both this
        // closure and the fixture must still exist when an engine finishes being made.
        return [this]() -> QCoro::Task<std::shared_ptr<kx::StoryAudioEngine>> {
            kx::MpvStoryAudioEngineOptions options;
            options.nullAudio = true;
            // The engine is given the CA file separately, because it does not go through the
            // client's transport and its trust settings.
            options.tlsCaFile = kxtest::testTls().caPath;
            std::shared_ptr<kx::StoryAudioEngine> engine = co_await kx::MpvStoryAudioEngine::create(options);
            // Only a weak pointer is kept: the list must not hold an engine alive, or
            // LeavingThePageLetsTheEngineGo could not see it expire.
            engines.push_back(engine);
            co_return engine;
        };
    }

    // The phone layout for a narrow window, else the desktop one, over this test's service.
    kxtest::DeviceScope deviceFor(QSize size) {
        // The limit is strict: a width of 480 gives the phone and 1280 the desktop, as 600 itself
        // would. Unlike overrides(), this leaves the frame scheduler alone, so a test in a window
        // does not end frames by hand.
        return kxtest::DeviceScope(size.width() < 600 ? kx::DeviceKind::phone : kx::DeviceKind::desktop, false,
                                   std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                             kx::appDatabaseProvider.overrideWithValue(db),
                                                             kx::apiBaseResolverProvider.overrideWithValue(
                                                                 kx::ApiBaseResolver([this] { return base; })),
                                                             kx::storyAudioEngineFactoryProvider.overrideWithValue(
                                                                 engineFactory())});
    }

    // Shows the reader page on chapter 1 in `fixture`, with the window focused.
    static bool showPage(kxtest::QmlViewFixture& fixture) {
        // The window is activated only after the page has loaded. On false the caller prints the
        // fixture's errors, which name what failed in the QML.
        return fixture.load(QUrl("qrc:/Korvanta/features/story/StoryReaderScreen.qml"), {{"slug", "demo"}, {"chapter", 1}}) &&
               kxtest::activate(fixture.view());
    }

    // Opens the reader on `n` and ends frames until that chapter is taken in.
    void open(kx::StoryReaderState& reader, int n, bool autoplay = false) {
        // The route's values are set before open(). A fatal assertion in this helper fails the
        // test but returns only to the caller, so the test's next lines still run.
        reader.setSlug("demo");
        reader.setChapter(n);
        reader.setAutoplay(autoplay);
        reader.open(*container, nullptr);
        ASSERT_TRUE(shows(reader, n));
        // The preferences are read on their own path and may arrive after the chapter. Waiting for
        // both keeps a test from changing a setting that a late read would then overwrite.
        ASSERT_TRUE(kxtest::runUntil([&] { return reader.prefsRead(); }));
    }
    bool shows(kx::StoryReaderState& reader, qint64 n) {
        // The manual scheduler ends no frame by itself, so each poll ends one. The content is
        // tested before its number because there is none until a chapter has been taken in.
        return kxtest::runUntil([&] {
            frames->finishFrame();
            return reader.content() && reader.content()->n == n;
        });
    }
    static bool plays(kx::StoryReaderState& reader, int timeoutMs = 15000) {
        // Ends no frames, so it also works where a test wants none. The long limit covers making
        // the engine and loading the first part.
        return kxtest::runUntil([&] { return reader.audioController()->playing(); }, timeoutMs);
    }
    // Counts what reached the service for one chapter's path, which tells a chapter fetched ahead
    // and reused from one fetched twice.
    int chapterRequests(int n) const { return service->requestsTo(QStringLiteral("/api/v1/stories/demo/chapters/%1").arg(n)).size(); }

    QTemporaryDir tmp;
    std::unique_ptr<devservice::DevService> service;
    QString base;
    std::shared_ptr<kx::ApiClient> client;
    std::shared_ptr<kx::AppDatabase> db;
    // With manual pacing a frame ends only where a test calls finishFrame(), which is what lets
    // one test show that the advance needs none.
    std::shared_ptr<kx::FrameScheduler> frames = std::make_shared<kx::FrameScheduler>(kx::FrameScheduler::Pacing::manual);
    std::vector<std::weak_ptr<kx::StoryAudioEngine>> engines;
    // Declared after everything its overrides use, so it is destroyed before the engines list, the
    // scheduler, the database and the client. `prefs` comes later still and is let go first.
    std::unique_ptr<kx::ProviderContainer> container;
    std::shared_ptr<kx::StoryPrefs> prefs;
};

TEST_F(StoryReaderTest, AutoplayFromTheRouteAndWhatTheChapterWrites) {
    kx::StoryReaderState reader;
    open(reader, 5, true);
    ASSERT_TRUE(plays(reader));
    ASSERT_TRUE(reader.audioController()->current().has_value());
    EXPECT_EQ(reader.audioController()->current()->voice, "lan");  // the story's default voice
    EXPECT_EQ(reader.audioController()->nowPlayingTitle(), "Chuyện Làng Sương");
    // The last chapter is written some time after the chapter is shown, hence the polling. It is
    // stored as text, "5", under a key of its own for each story.
    ASSERT_TRUE(kxtest::runUntil([&] { return await(prefs->read(kx::kvkeys::storyLast("demo"))) == QString("5"); }));
    QList<kx::StoryMark> history;
    // The assignment inside the condition keeps the list that ended the wait, so the checks below
    // look at that same reading.
    ASSERT_TRUE(kxtest::runUntil([&] { return !(history = await(kx::story_library::history(prefs))).isEmpty(); }));
    EXPECT_EQ(history.first().slug, "demo");
    EXPECT_EQ(history.first().n, 5);
    EXPECT_TRUE(history.first().hasAudio);
    EXPECT_EQ(history.first().chapterTitle, "Hội làng");
}

TEST_F(StoryReaderTest, WithoutNgheTheAudioWaits) {
    kx::StoryReaderState reader;
    open(reader, 5, false);
    // The recording becomes current without being played. Waiting for it first means the check
    // below cannot pass merely because nothing had loaded yet.
    ASSERT_TRUE(kxtest::runUntil([&] { return reader.audioController()->current().has_value(); }, 15000));
    // A play that must not happen cannot be waited for, so the test gives it 300 ms in which to
    // show itself.
    kxtest::runFor(300);
    EXPECT_FALSE(reader.audioController()->playing());
    EXPECT_TRUE(reader.hasAudio());
}

TEST_F(StoryReaderTest, MovingOnPlaysTheNextChapterOnlyWhilePlaying) {
    {
        // The block ends this reader and its audio before the second one opens on the same
        // container.
        kx::StoryReaderState reader;
        open(reader, 5, true);
        ASSERT_TRUE(plays(reader));
        reader.goNext();
        // The number moves at once while the text is still on its way, so n() is already 6 with
        // the body telling "loading".
        EXPECT_EQ(reader.n(), 6);
        EXPECT_EQ(reader.bodyView(), "loading");
        ASSERT_TRUE(shows(reader, 6));
        // playing() alone could still speak of chapter 5. The address of the current first part
        // proves that the sound is chapter 6's.
        ASSERT_TRUE(kxtest::runUntil([&] {
            return reader.audioController()->playing() && reader.audioController()->current() &&
                   reader.audioController()->current()->parts.first().url.contains("/audio/6/");
        }, 15000));
    }
    kx::StoryReaderState paused;
    open(paused, 5, false);
    // The paused reader has its recording ready before it moves on, so the silence afterwards
    // comes from the pause and not from missing audio.
    ASSERT_TRUE(kxtest::runUntil([&] { return paused.audioController()->current().has_value(); }, 15000));
    paused.goNext();
    ASSERT_TRUE(shows(paused, 6));
    kxtest::runFor(500);
    EXPECT_FALSE(paused.audioController()->playing());
}

TEST_F(StoryReaderTest, AutoNextPrefetchesDuringTheLastPartAndPlaysOnWithoutFrames) {
    kx::StoryReaderState reader;
    open(reader, 5, true);
    ASSERT_TRUE(plays(reader));
    // Taken at the start of playback, in the first part, this shows that the next chapter is not
    // asked for early.
    EXPECT_EQ(chapterRequests(6), 0);
    // In the last part (from 6 s on) chapter 6 is fetched and kept.
    ASSERT_TRUE(kxtest::runUntil([&] { return reader.prefetchN() == 6; }, 20000));
    // Chapter 5 is three parts of 3 s, so the last one runs from 6 s to 9 s. That leaves about 3 s
    // for the fetch before the advance needs it.
    EXPECT_TRUE(reader.audioController()->onLastPart());
    // prefetchN() can be set before the service has recorded the request, so the count is polled
    // and not read once.
    ASSERT_TRUE(kxtest::runUntil([&] { return chapterRequests(6) == 1; }));
    // No frame ends from here on: the end of 5 still moves on and plays 6.
    ASSERT_TRUE(kxtest::runUntil([&] { return reader.content() && reader.content()->n == 6; }, 20000));
    // Again the part's address is checked along with playing(), as the controller could otherwise
    // still be reporting the chapter that has just ended.
    ASSERT_TRUE(kxtest::runUntil([&] {
        return reader.audioController()->playing() && reader.audioController()->current() &&
               reader.audioController()->current()->parts.first().url.contains("/audio/6/");
    }, 15000));
    EXPECT_EQ(chapterRequests(6), 1);  // the kept chapter served the advance
    EXPECT_EQ(reader.prefetchN(), std::nullopt);  // the chapter taken in releases the prefetch
}

TEST_F(StoryReaderTest, AutoNextOffStaysOnTheChapterWithoutPrefetch) {
    kx::StoryReaderState reader;
    open(reader, 5, true);
    ASSERT_TRUE(plays(reader));
    // Switched off while chapter 5 is already playing, so the setting has to be obeyed at the
    // chapter's end and not only at opening.
    reader.setAutoNext(false);
    // The three parts play to their end.
    kx::StoryAudioController& audio = *reader.audioController();
    // The index is 2 from 6 s onwards, so it does not mark the end by itself. With nothing opened
    // and nothing loading, the last part has also finished and no other is on its way.
    ASSERT_TRUE(kxtest::runUntil([&] { return audio.partIndex() == 2 && !audio.opened() && !audio.loading(); }, 20000));
    EXPECT_FALSE(audio.error().has_value());
    EXPECT_FALSE(audio.playing());
    kxtest::runFor(300);
    // A frame is ended between the two waits so that an advance held back until a frame's end
    // would also come to light.
    frames->finishFrame();
    kxtest::runFor(50);
    EXPECT_EQ(reader.n(), 5);
    EXPECT_EQ(reader.prefetchN(), std::nullopt);
    EXPECT_EQ(chapterRequests(6), 0);
    // The switch is stored as the text "false", not only kept in the reader.
    EXPECT_EQ(await(prefs->read(kx::kvkeys::storyAutoNext)), QString("false"));
}

TEST_F(StoryReaderTest, LeavingThePageLetsTheEngineGo) {
    {
        kx::StoryReaderState reader;
        open(reader, 5, true);
        ASSERT_TRUE(plays(reader));
        // Exactly one engine was made, so engines.front() below is the one this reader used.
        ASSERT_EQ(engines.size(), 1u);
        reader.dispose();
        // The controller can still be asked after dispose(): it reports itself disposed and no
        // longer holds an engine.
        EXPECT_TRUE(reader.audioController()->disposed());
        EXPECT_EQ(reader.audioController()->engine(), nullptr);
    }
    // The last reference may be dropped by work that is still finishing, so expiry is waited for,
    // after the reader itself has gone out of scope.
    ASSERT_TRUE(kxtest::runUntil([&] { return engines.front().expired(); }));
}

TEST_F(StoryReaderTest, FailedAndTextlessChapters) {
    kx::StoryReaderState missing;
    // The open() helper waits for content with the asked number, which chapter 99 never gets, so
    // the steps are written out here.
    missing.setSlug("demo");
    missing.setChapter(99);
    missing.open(*container, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return missing.bodyView() == "error"; }));
    EXPECT_EQ(missing.errorTexts().title, "Không tìm thấy chương này");
    EXPECT_TRUE(missing.errorTexts().notFound);
    // With no chapter loaded there is no name to add, and the title is the bare number.
    EXPECT_EQ(missing.title(), "99");

    kx::StoryReaderState textless;
    open(textless, 6);
    // Without text the page still offers the audio. Chapter 6 is also the story's end, so only the
    // way back is enabled.
    EXPECT_EQ(textless.bodyView(), "noText");
    EXPECT_EQ(textless.noTextMessage(), "Bạn vẫn có thể nghe audio ở thanh phía dưới.");
    EXPECT_FALSE(textless.nextEnabled());
    EXPECT_TRUE(textless.prevEnabled());

    kx::StoryReaderState plain;
    open(plain, 1);
    EXPECT_EQ(plain.bodyView(), "text");
    // The opposite case: chapter 1 has text and no recording, so the message for missing text
    // stays empty. The title joins number and name as "1/ Sương sớm".
    EXPECT_FALSE(plain.hasAudio());
    EXPECT_EQ(plain.noTextMessage(), "");
    EXPECT_EQ(plain.title(), "1/ Sương sớm");
    EXPECT_EQ(plain.paragraphs().size(), 2);
}

TEST_F(StoryReaderTest, PreferencesAreReadAtOpeningAndStoredOnEachChange) {
    // These are written before the reader exists, so the values checked below can only have come
    // from the store.
    await(prefs->setFontSize(24));
    await(prefs->write(kx::kvkeys::storyReaderTheme, "sepia"));
    await(prefs->setAutoNext(false));
    kx::StoryReaderState reader;
    open(reader, 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return reader.prefsRead(); }));
    EXPECT_EQ(reader.fontSize(), 24);
    EXPECT_EQ(reader.style().theme, kx::StoryReaderTheme::sepia);
    EXPECT_FALSE(reader.autoNext());

    // The font stays within 14..28 by the buttons and the slider alike.
    for (const auto& [change, expected] : std::vector<std::pair<std::function<void()>, double>>{
             {[&] { reader.setFont(40); }, 28}, {[&] { reader.stepFont(1); }, 28}, {[&] { reader.setFont(13.2); }, 14},
             {[&] { reader.stepFont(-1); }, 14}, {[&] { reader.stepFont(1); }, 15}}) {
        // Each step starts from the size the last one left: 40 is cut to 28, one up stays at 28,
        // 13.2 is raised to 14, one down stays at 14, and one up gives 15. Reordering the rows
        // would change the expected values.
        change();
        EXPECT_EQ(reader.fontSize(), expected);
    }
    EXPECT_EQ(reader.fontSizeLabel(), "Cỡ chữ: 15");

    // Each chip stores its key.
    reader.pickFace("donCach");
    reader.pickWeight("dam");
    reader.pickTextColor("vang");
    reader.pickTheme("den");
    // The picks are stored a little later than they are made. The wait is for text colour and
    // theme, the last two picked, and the face and weight picked before them are then read once.
    ASSERT_TRUE(kxtest::runUntil([&] {
        return await(prefs->read(kx::kvkeys::storyReaderTextColor)) == QString("vang") &&
               await(prefs->read(kx::kvkeys::storyReaderTheme)) == QString("den");
    }));
    EXPECT_EQ(await(prefs->read(kx::kvkeys::storyReaderFace)), QString("donCach"));
    EXPECT_EQ(await(prefs->read(kx::kvkeys::storyReaderWeight)), QString("dam"));
    EXPECT_EQ(await(prefs->fontSize()), 15);
    // The gold text colour wins over the theme, while the background still follows the theme and
    // is black.
    EXPECT_EQ(reader.bodyStyle().color.rgba(), 0xFFE8C766);
    EXPECT_EQ(reader.background().rgba(), 0xFF000000);
    // The sheet's "Theo nền" swatch draws the theme's own body colour; the chosen one is marked.
    const QVariantMap followsTheme = reader.textColorSwatches().first().toMap();
    EXPECT_EQ(followsTheme["glyph"], "A");
    EXPECT_EQ(followsTheme["color"].value<QColor>().rgba(), 0xFFCFCFCF);
    // Index 1 is the black theme's place in the list, so this check depends on the order of the
    // themes.
    EXPECT_EQ(reader.themeSwatches()[1].toMap()["spoken"], "Nền Đen");
    EXPECT_TRUE(reader.themeSwatches()[1].toMap()["selected"].toBool());

    // The voice picked is stored for the story.
    reader.pickVoice("minh");
    // The voice is kept under the story's slug, so picking one for "demo" is read back with that
    // slug.
    ASSERT_TRUE(kxtest::runUntil([&] { return await(prefs->voice("demo")) == QString("minh"); }));
}

}  // namespace


#include <QAccessible>
#include <QTest>
#include "features/story/story_audio_bar_state.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"

namespace {

// The reader in a window: chapter 5 with its audio bar on the phone and desktop, the font
// sheet, the sepia theme, a chapter the service does not know and one without text.
TEST_F(StoryReaderTest, Screens) {
    // Set before any window is made, so the text is laid out in the app's font from the start and
    // the pictures show it.
    kx::applyAppFont();
    struct Shot {
        QSize size;
        int chapter;
        const char* name;
        const char* view;
    };
    // Each row gives the window size, the chapter, the picture's name and the body view to wait
    // for. The phone row of chapter 5 also yields the font sheet and sepia pictures further down.
    for (const Shot& shot : {Shot{{390, 844}, 5, "reader_phone.png", "text"}, Shot{{1280, 800}, 5, "reader_desktop.png", "text"},
                             Shot{{390, 844}, 99, "reader_error.png", "error"},
                             Shot{{390, 844}, 6, "reader_no_text.png", "noText"}}) {
        // Every shot has its own scope and window, but the database is shared, so preferences
        // stored during one shot are there for the next.
        kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                                  std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                            kx::appDatabaseProvider.overrideWithValue(db),
                                                            kx::apiBaseResolverProvider.overrideWithValue(
                                                                kx::ApiBaseResolver([this] { return base; })),
                                                            kx::storyAudioEngineFactoryProvider.overrideWithValue(engineFactory())});
        kxtest::QmlViewFixture fixture(shot.size);
        ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryReaderScreen.qml"),
                                 {{"slug", "demo"}, {"chapter", shot.chapter}}))
            << fixture.errors().toStdString();
        // The page offers its state as a property. The cast gives null when the property is
        // missing or of another type, hence the check before use.
        auto* reader = fixture.root()->property("readerState").value<kx::StoryReaderState*>();
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return reader->bodyView() == shot.view; })) << shot.name;
        // Chapter 99 has no content and thus no audio to wait for. For the others the wait ends
        // when a recording is current, or at once when the chapter has none, so the bar is
        // complete in the picture.
        if (shot.chapter != 99)
            ASSERT_TRUE(kxtest::runUntil([&] { return reader->audioController()->current().has_value() || !reader->hasAudio(); }, 15000));
        fixture.settle();
        QQuickItem* bottom = fixture.find("story-reader-bottom");
        ASSERT_NE(bottom, nullptr);
        // The bottom bar is hidden only for the chapter that could not be loaded. It stays for the
        // one without text, which can still be listened to.
        EXPECT_EQ(bottom->isVisible(), shot.chapter != 99) << shot.name;
        if (shot.chapter == 6) {
            // The empty state sits above the bar.
            QQuickItem* empty = fixture.find("story-reader-no-text");
            ASSERT_NE(empty, nullptr);
            // The two items have different parents, so both edges are taken to scene coordinates:
            // the lower edge of the empty state must not pass the upper edge of the bar.
            EXPECT_LE(empty->mapToScene(QPointF(0, empty->height())).y(), bottom->mapToScene(QPointF(0, 0)).y());
            ASSERT_NE(fixture.find("story-audio-bar"), nullptr);
            EXPECT_TRUE(fixture.find("story-audio-bar")->isVisible());
        }
        fixture.grab(shot.name);
        if (shot.chapter == 5 && shot.size.width() == 390) {
            reader->openFontSheet();
            fixture.settle();
            fixture.grab("reader_font_sheet.png");
            // The sheet is closed before the theme changes, so that the sepia picture shows the
            // page and not the sheet over it.
            QTest::keyClick(&fixture.view(), Qt::Key_Escape);
            // This pick is stored in the database that the later shots open on as well.
            reader->pickTheme("sepia");
            fixture.settle();
            fixture.grab("reader_sepia.png");
        }
    }
}

// The font and colour sheet as a keyboard and screen reader user meets it: a dialog
// named as its opener, the focus on its first control (never on the dialog), the current
// face, weight, text colour and background told checked (and the check following a
// pick), and Escape giving the focus back to the opener.
TEST_F(StoryReaderTest, FontSheetFocusesItsFirstControlAndChecksTheCurrentChoices) {
    kx::applyAppFont();
    // Declared before the fixture, so the scope and its overrides are there when the page is built
    // and are still there when the page is torn down.
    kxtest::DeviceScope scope(kx::DeviceKind::phone, false,
                              std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                        kx::appDatabaseProvider.overrideWithValue(db),
                                                        kx::apiBaseResolverProvider.overrideWithValue(
                                                            kx::ApiBaseResolver([this] { return base; })),
                                                        kx::storyAudioEngineFactoryProvider.overrideWithValue(engineFactory())});
    kxtest::QmlViewFixture fixture(QSize(480, 844));
    ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryReaderScreen.qml"), {{"slug", "demo"}, {"chapter", 5}}))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    auto* reader = fixture.root()->property("readerState").value<kx::StoryReaderState*>();
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return reader->bodyView() == "text"; }));
    fixture.settle();
    QQuickItem* opener = fixture.find("story-font-button");
    ASSERT_NE(opener, nullptr);
    // The opener needs the focus before the key press: Return has to reach it, and the end of the
    // test expects the focus to come back to it.
    opener->forceActiveFocus(Qt::TabFocusReason);
    const auto focused = [&] { return fixture.view().activeFocusItem(); };
    // The sheet counts as shown when its first control is visible in the window, and as closed
    // when that control no longer is.
    const auto sheetShown = [&] { return kxtest::visibleInWindow(fixture.view(), "story-font-down") != nullptr; };
    kxtest::pressKey(&fixture.view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil(sheetShown));
    // Being visible and having the focus can come at different moments, so the focus has a wait of
    // its own.
    ASSERT_TRUE(kxtest::runUntil([&] { return focused() && focused()->objectName() == "story-font-down"; }))
        << (focused() ? focused()->objectName().toStdString() : "none");
    // The focus stays there: no late move onto the dialog.
    for (int i = 0; i < 5; ++i)
        fixture.settle();
    EXPECT_EQ(focused()->objectName(), "story-font-down");

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
    QStringList dialogNames;
    for (QAccessibleInterface* node : kxtest::readableWithRole(window, QAccessible::Dialog))
        dialogNames << node->text(QAccessible::Name);
    // Comparing the whole list checks the name and also that just one dialog is readable.
    EXPECT_EQ(dialogNames, QStringList({"Chỉnh chữ và màu nền"}));

    struct Group {
        const char* choices;
        const char* prefix;
    };
    // Each row pairs the reader's property listing the choices with the object name prefix of
    // their controls. The key completes the name: "story-theme-" and "sepia" make
    // "story-theme-sepia".
    const Group groups[] = {{"faceChips", "story-face-"}, {"weightChips", "story-weight-"},
                            {"textColorSwatches", "story-textcolor-"}, {"themeSwatches", "story-theme-"}};
    // The reader's state is the reference and the accessible tree is compared with it, so the same
    // check serves before and after a pick. A fatal assertion inside leaves only this lambda.
    const auto checkGroups = [&] {
        for (const Group& group : groups) {
            SCOPED_TRACE(group.choices);
            int current = 0;
            for (const QVariant& value : reader->property(group.choices).toList()) {
                const QVariantMap choice = value.toMap();
                QQuickItem* item = kxtest::visibleInWindow(fixture.view(), group.prefix + choice.value("key").toString());
                ASSERT_NE(item, nullptr) << choice.value("key").toString().toStdString();
                QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
                ASSERT_NE(node, nullptr);
                EXPECT_TRUE(node->state().checkable);
                // The accessible state keeps this flag as a one-bit field, so it is turned into a
                // bool before being compared with the reader's value.
                EXPECT_EQ(bool(node->state().checked), choice.value("selected").toBool())
                    << choice.value("key").toString().toStdString();
                // A selected choice adds 1 and any other adds 0, so a sum of 1 means exactly one
                // choice is current in the group.
                current += choice.value("selected").toBool();
            }
            EXPECT_EQ(current, 1);
        }
    };
    checkGroups();

    // A background picked by key is the one told checked.
    QString other;
    // Ends with the key of the last theme not in use. Picking the theme already current would
    // change nothing and prove nothing.
    for (const QVariant& value : reader->property("themeSwatches").toList()) {
        if (!value.toMap().value("selected").toBool())
            other = value.toMap().value("key").toString();
    }
    ASSERT_FALSE(other.isEmpty());
    kxtest::visibleInWindow(fixture.view(), "story-theme-" + other)->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture.view(), Qt::Key_Space);
    fixture.settle();
    // The focus is still on the swatch that was picked, so the focused item is the one that must
    // now be told checked.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(focused())->state().checked);
    checkGroups();

    kxtest::pressKey(&fixture.view(), Qt::Key_Escape);
    // The sheet has to be gone before the focus is looked at, since the return to the opener
    // belongs to its closing.
    ASSERT_TRUE(kxtest::runUntil([&] { return !sheetShown(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return focused() == opener; }))
        << (focused() ? focused()->objectName().toStdString() : "none");
}

// A keyboard and screen reader user moving on with "Chương sau" (Return) and back with
// "Chương trước": the new chapter is told once its text shows, in the words of the page's
// one heading (the top bar's; the heading over the text is only drawn), the button keeps
// the focus, and a moment later the heading alone reads the chapter. Back on the first
// chapter "Chương trước" has none to go to: the focus goes onto "Danh sách chương". While
// the chapter loads the chapter buttons stay, and the focus never rests on anything
// unnamed. The first chapter shown is not told: the page opening says it.
TEST_F(StoryReaderTest, MovingToAChapterTellsItAndKeepsTheFocusOnTheButton) {
    kx::applyAppFont();
    // Both layouts go through the same steps, and SCOPED_TRACE adds the width to a failure's
    // message.
    for (const QSize size : {QSize(480, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        const kxtest::DeviceScope scope = deviceFor(size);
        kxtest::QmlViewFixture fixture(size);
        ASSERT_TRUE(showPage(fixture)) << fixture.errors().toStdString();
        // Qt may leave accessibility inactive until a screen reader asks for it, so the test turns
        // it on itself.
        QAccessible::setActive(true);
        auto* reader = fixture.root()->property("readerState").value<kx::StoryReaderState*>();
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return reader->bodyView() == "text"; }));
        fixture.settle();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
        // Collects the roles of all readable nodes with a given name. This tells the lasting
        // heading from the passing announcement, which carry the same words.
        const auto named = [&](const QString& name) {
            QList<int> roles;
            for (QAccessibleInterface* node : kxtest::readableNamed(window, name))
                roles << node->role();
            return roles;
        };
        const QString first = reader->title();
        EXPECT_EQ(named(first), QList<int>{QAccessible::Heading});
        // Nothing has been announced for the chapter the page opened on.
        EXPECT_EQ(reader->chapterTold(), "");
        const auto focused = [&] { return fixture.view().activeFocusItem(); };
        const auto focusName = [&] { return focused() ? focused()->objectName().toStdString() : std::string("none"); };

        struct Press {
            const char* button;
            const char* focusAfter;
            const char* spoken;
        };
        // The presses walk the chapters 1, 2, 3, 2, 1, so each round starts where the last one
        // ended. Only the last press ends with the focus elsewhere, as its button has no chapter
        // left to go to.
        for (const Press& press : {Press{"story-next", "story-next", "Chương sau"},
                                   Press{"story-next", "story-next", "Chương sau"},
                                   Press{"story-prev", "story-prev", "Chương trước"},
                                   Press{"story-prev", "story-chapters", "Danh sách chương"}}) {
            SCOPED_TRACE(std::string(press.button) + " from " + std::to_string(reader->n()));
            const int from = reader->n();
            QQuickItem* item = fixture.find(press.button);
            QQuickItem* after = fixture.find(press.focusAfter);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(after, nullptr);
            item->forceActiveFocus(Qt::TabFocusReason);
            // Collects every stop the focus makes while the chapter loads, with the name a screen
            // reader would say. A short stop on an unnamed item would be missed by looking only at
            // the end.
            QStringList focusPath;
            // The handler writes to this round's `focusPath` by reference, so the connection is
            // cut again below before that list goes out of scope.
            const QMetaObject::Connection watch =
                QObject::connect(&fixture.view(), &QQuickWindow::activeFocusItemChanged, [&] {
                    QQuickItem* now = focused();
                    focusPath << (now ? now->objectName() + "|" + kxtest::accessibleName(now) : QString("none"));
                });
            kxtest::pressKey(&fixture.view(), Qt::Key_Return);
            // Checked right after the key press with no wait between: the move has to be marked,
            // and the bar still visible, before the new chapter arrives.
            EXPECT_TRUE(reader->changing());
            EXPECT_TRUE(fixture.find("story-reader-bottom")->isVisible()) << "while the chapter loads";
            ASSERT_TRUE(kxtest::runUntil([&] { return reader->n() != from && reader->bodyView() == "text"; }));
            EXPECT_FALSE(reader->changing());
            QObject::disconnect(watch);
            const QString afterStep = QString(press.focusAfter) + "|" + QString::fromUtf8(press.spoken);
            // Either the focus did not move at all, or it made one step straight to the expected
            // button. Any stop in between makes the list longer or different.
            EXPECT_TRUE(focusPath.isEmpty() || focusPath == QStringList{afterStep}) << focusPath.join(", ").toStdString();
            fixture.settle();
            const QString title = reader->title();
            EXPECT_EQ(reader->chapterTold(), title);
            QQuickItem* told = kxtest::visibleInWindow(fixture.view(), "story-reader-told");
            ASSERT_NE(told, nullptr);
            QList<int> roles = named(title);
            // The order of nodes in the tree is not what matters here, so the roles are sorted.
            // The expected list is in the same rising order, AlertMessage before Heading.
            std::sort(roles.begin(), roles.end());
            EXPECT_EQ(roles, (QList<int>{QAccessible::AlertMessage, QAccessible::Heading}));
            ASSERT_TRUE(kxtest::runUntil([&] { return focused() == after; })) << focusName();
            EXPECT_EQ(QAccessible::queryAccessibleInterface(after)->text(QAccessible::Name), QString::fromUtf8(press.spoken));
            // The announcement clears itself. The limit is three times toldMs, so a slow run does
            // not fail while a message that stays does.
            ASSERT_TRUE(kxtest::runUntil([&] { return reader->chapterTold().isEmpty(); }, kx::StoryReaderState::toldMs * 3));
            fixture.settle();
            // With the announcement gone, only the heading still carries the title, so a screen
            // reader does not meet the chapter twice.
            EXPECT_EQ(named(title), QList<int>{QAccessible::Heading});
            EXPECT_EQ(focused(), after) << focusName();
        }
        // The page goes under a dialog and comes back (the chapter list, say), which then
        // gives the focus back to its opener: the button last pressed does not take it.
        QQuickItem* next = fixture.find("story-next");
        ASSERT_NE(next, nullptr);
        next->forceActiveFocus(Qt::TabFocusReason);
        const int from = reader->n();
        kxtest::pressKey(&fixture.view(), Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return reader->n() != from && !reader->changing(); }));
        QQuickItem* chapters = fixture.find("story-chapters");
        ASSERT_NE(chapters, nullptr);
        chapters->forceActiveFocus(Qt::TabFocusReason);
        // Hiding and showing the page's root stands for a dialog covering it and closing, without
        // having to open one.
        fixture.root()->setVisible(false);
        kxtest::runFor(50);
        fixture.root()->setVisible(true);
        // Where a closing dialog leaves the focus for a moment, before its opener takes it.
        fixture.root()->forceActiveFocus(Qt::OtherFocusReason);
        // A button that wrongly takes the focus back could do so a moment late, so the test waits
        // before looking.
        kxtest::runFor(100);
        EXPECT_NE(focused(), next) << "the last chapter button pressed took the focus";
    }
}

// A chapter moved to from the keys that fails to load hides the chapter buttons with the
// focus on one: "Thử lại" takes the focus, named, so the keys can try again.
TEST_F(StoryReaderTest, AChapterThatFailsAfterAMoveGivesTheFocusToTryAgain) {
    kx::applyAppFont();
    for (const QSize size : {QSize(480, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        // The first round uses the service from SetUp and then drops it, so the second round has
        // to start another. It may get a different port, and since the client and the resolver
        // read `base` when asked, setting it again is enough.
        if (!service) {
            service = std::make_unique<devservice::DevService>(
                devservice::DevServiceOptions{devservice::sampleDataDir(), kxtest::testTls().keysDir});
            ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
            base = service->origin();
        }
        const kxtest::DeviceScope scope = deviceFor(size);
        kxtest::QmlViewFixture fixture(size);
        ASSERT_TRUE(showPage(fixture)) << fixture.errors().toStdString();
        auto* reader = fixture.root()->property("readerState").value<kx::StoryReaderState*>();
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return reader->bodyView() == "text"; }));
        // The page must be settled on its first chapter before the service goes, so the failure
        // below belongs to the move and not to the opening.
        fixture.settle();
        // The service goes: the next chapter cannot be had.
        service.reset();
        QQuickItem* next = fixture.find("story-next");
        ASSERT_NE(next, nullptr);
        next->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&fixture.view(), Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return reader->bodyView() == "error"; }));
        // Kept outside the condition so that the failure message can name the last item that had
        // the focus.
        QQuickItem* focused = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] {
            focused = fixture.view().activeFocusItem();
            // The item must be visible as well as focused: the hidden chapter button could
            // otherwise still be holding the focus.
            return focused && focused->isVisible() && kxtest::accessibleName(focused) == QStringLiteral("Thử lại");
        })) << (focused ? focused->objectName().toStdString() + " / " + kxtest::accessibleName(focused).toStdString()
                        : std::string("nothing"));
    }
}

// The audio bar's menus from the keyboard: Return on the voice, speed or options button
// opens a menu named as its button, the focus on the choice in use (the first one for the
// options), no item without a name (the options' rule is only drawn), and Escape gives
// the focus back to the button.
TEST_F(StoryReaderTest, TheAudioBarsMenusAreNamedAndStartOnTheChoiceInUse) {
    kx::applyAppFont();
    kxtest::DeviceScope scope(kx::DeviceKind::phone, false,
                              std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                        kx::appDatabaseProvider.overrideWithValue(db),
                                                        kx::apiBaseResolverProvider.overrideWithValue(
                                                            kx::ApiBaseResolver([this] { return base; })),
                                                        kx::storyAudioEngineFactoryProvider.overrideWithValue(engineFactory())});
    kxtest::QmlViewFixture fixture(QSize(480, 844));
    ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryReaderScreen.qml"), {{"slug", "demo"}, {"chapter", 5}}))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QAccessible::setActive(true);
    auto* reader = fixture.root()->property("readerState").value<kx::StoryReaderState*>();
    ASSERT_NE(reader, nullptr);
    // The voice and speed menus mark a choice in use, so the test waits until a recording is
    // current before opening them.
    ASSERT_TRUE(kxtest::runUntil([&] { return reader->audioController()->current().has_value(); }, 15000));
    fixture.settle();
    const auto focused = [&] { return fixture.view().activeFocusItem(); };
    struct Menu {
        const char* opener;
        const char* name;
        bool startsChecked;
    };
    // The last field tells whether the focus should start on a checked item. The options menu has
    // no choice in use and starts on its first item.
    for (const Menu& menu : {Menu{"story-audio-voice", "Chọn giọng đọc", true}, Menu{"story-audio-rate", "Tốc độ phát", true},
                             Menu{"story-audio-more", "Tùy chọn audio", false}}) {
        SCOPED_TRACE(menu.name);
        QQuickItem* opener = fixture.find(menu.opener);
        ASSERT_NE(opener, nullptr);
        opener->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&fixture.view(), Qt::Key_Return);
        // Qt's menu item class is recognised by its name through the meta-object, so no private Qt
        // header is needed.
        ASSERT_TRUE(kxtest::runUntil([&] { return focused() && focused()->inherits("QQuickMenuItem"); }))
            << (focused() ? focused()->metaObject()->className() : "none");
        fixture.settle();
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(focused());
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->text(QAccessible::Name).isEmpty());
        if (menu.startsChecked)
            EXPECT_TRUE(focused()->property("checked").toBool()) << item->text(QAccessible::Name).toStdString();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture.view());
        QStringList menus;
        for (QAccessibleInterface* node : kxtest::readableWithRole(window, QAccessible::PopupMenu))
            menus << node->text(QAccessible::Name);
        // The whole list is compared, so a menu left readable from an earlier round would fail
        // this as well as a wrong name.
        EXPECT_EQ(menus, QStringList{QString::fromUtf8(menu.name)});
        // Goes through everything that reads as a menu item, so a separator exposed with that role
        // and no name would show up here.
        for (QAccessibleInterface* node : kxtest::readableWithRole(window, QAccessible::MenuItem))
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty());
        kxtest::pressKey(&fixture.view(), Qt::Key_Escape);
        // The menu has to give up the focus before the next round sets it on another opener, or
        // the key press could reach the old menu.
        ASSERT_TRUE(kxtest::runUntil([&] { return !focused() || !focused()->inherits("QQuickMenuItem"); }));
        fixture.settle();
    }
}

// The page's bar works on the reader's controller, which the reader makes only after a
// page built in a shown window has bound the bar: before any play the bar shows the
// chapter's length and recordings, and its play button fetches the first part and runs
// the time.
TEST_F(StoryReaderTest, ThePagesPlayButtonPlaysTheChapter) {
    struct Chapter {
        const char* slug;
        int n;
        const char* total;
    };
    // The expected length is written as minutes and seconds: the three 3 s parts of "demo" chapter
    // 5 make "0:09".
    for (const Chapter& chapter : {Chapter{"kiem-khach-suong-mu", 1, "0:50"}, Chapter{"demo", 5, "0:09"}}) {
        SCOPED_TRACE(chapter.slug);
        kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                                  std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                            kx::appDatabaseProvider.overrideWithValue(db),
                                                            kx::apiBaseResolverProvider.overrideWithValue(
                                                                kx::ApiBaseResolver([this] { return base; })),
                                                            kx::storyAudioEngineFactoryProvider.overrideWithValue(engineFactory())});
        kxtest::QmlViewFixture fixture(QSize(1280, 800));
        // The host page is loaded first and opens the reader only when told to, so the reader page
        // is created inside a window that is already shown.
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "ReaderPageHost.qml"))) << fixture.errors().toStdString();
        // Functions written in QML take their arguments as QVariant, so both values are wrapped
        // that way for the call to match. The page is read from the host only afterwards.
        QMetaObject::invokeMethod(fixture.root(), "open", Q_ARG(QVariant, QString(chapter.slug)), Q_ARG(QVariant, chapter.n));
        auto* page = fixture.root()->property("page").value<QQuickItem*>();
        ASSERT_NE(page, nullptr);
        auto* reader = page->property("readerState").value<kx::StoryReaderState*>();
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return reader->hasAudio(); }));
        QQuickItem* barItem = fixture.find("story-audio-bar");
        ASSERT_NE(barItem, nullptr);
        auto* bar = barItem->property("barState").value<kx::StoryAudioBarState*>();
        ASSERT_NE(bar, nullptr);
        // The bar must end up on the very controller the reader made, even though that came into
        // being after the bar was bound.
        EXPECT_EQ(bar->controller(), reader->audioController());
        // Nothing has been played yet, so the length cannot come from a running clock.
        ASSERT_TRUE(kxtest::runUntil([&] { return bar->totalLabel() == chapter.total; })) << bar->totalLabel().toStdString();
        EXPECT_EQ(bar->voiceLabel(), "Lan");
        QStringList voices;
        for (const QVariant& item : bar->voiceItems())
            voices.append(item.toMap().value("label").toString());
        EXPECT_EQ(voices, (QStringList{"Lan", "Minh"}));

        fixture.settle();
        // A screen reader hears the voice and the speed the buttons show, not only what
        // they are for.
        for (const auto& [key, shown] : {std::pair{"story-audio-voice", bar->voiceLabel()},
                                         std::pair{"story-audio-rate", bar->rateText()}}) {
            // The label shown on the button is compared with the description of its Accessible
            // attached object. An empty label is ruled out first, since two empty texts would
            // match.
            QQuickItem* button = fixture.find(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            const QObject* spoken = kxtest::accessibleAttached(button);
            ASSERT_NE(spoken, nullptr) << key;
            EXPECT_FALSE(shown.isEmpty()) << key;
            EXPECT_EQ(spoken->property("description").toString(), shown) << key;
        }
        QQuickItem* play = fixture.find("story-audio-play");
        ASSERT_NE(play, nullptr);
        kxtest::clickItem(&fixture.view(), play);
        // For the second row this gives "/api/v1/stories/demo/audio/5/lan/1.wav": the default
        // voice and a part number counted from 1. Story and chapter differ between the rounds, so
        // a request from the first cannot satisfy the second.
        const QString firstPart = QStringLiteral("/api/v1/stories/%1/audio/%2/lan/1.wav").arg(chapter.slug).arg(chapter.n);
        ASSERT_TRUE(kxtest::runUntil([&] { return !service->requestsTo(firstPart).isEmpty(); }));
        // Waiting for a full second shown makes the label check below certain, as it would still
        // read "0:00" before that.
        ASSERT_TRUE(kxtest::runUntil([&] { return bar->playing() && bar->shownMs() >= 1000; }));
        EXPECT_NE(bar->positionLabel(), "0:00");
        // While the chapter plays, the button's spoken name is the one for pausing.
        EXPECT_EQ(bar->playSpoken(), "Tạm dừng");
    }
}

// Where no audio output opens, play leaves the bar saying so rather than running a clock
// over silence.
TEST_F(StoryReaderTest, WithoutAnAudioOutputTheBarSaysTheDeviceCannotPlay) {
    kx::applyAppFont();
    QTemporaryDir dir;
    // The folder "missing" is never created, so the output file cannot be opened there and the
    // engine is left without an audio output.
    const QByteArray missing = dir.filePath("missing/out.wav").toUtf8();
    kx::StoryAudioEngineFactory noOutput = [missing]() -> QCoro::Task<std::shared_ptr<kx::StoryAudioEngine>> {
        kx::MpvStoryAudioEngineOptions options;
        // Selects mpv's output that writes sound to a file. The failure is then the same on every
        // machine, whether or not it has a sound device.
        options.audioOutput = {{"ao", "pcm"}, {"ao-pcm-file", missing}};
        options.tlsCaFile = kxtest::testTls().caPath;
        co_return co_await kx::MpvStoryAudioEngine::create(options);
    };
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                              std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                                        kx::appDatabaseProvider.overrideWithValue(db),
                                                        kx::apiBaseResolverProvider.overrideWithValue(
                                                            kx::ApiBaseResolver([this] { return base; })),
                                                        kx::storyAudioEngineFactoryProvider.overrideWithValue(noOutput)});
    kxtest::QmlViewFixture fixture(QSize(390, 844));
    ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/features/story/StoryReaderScreen.qml"), {{"slug", "demo"}, {"chapter", 5}}))
        << fixture.errors().toStdString();
    auto* reader = fixture.root()->property("readerState").value<kx::StoryReaderState*>();
    ASSERT_NE(reader, nullptr);
    // The recording becomes current even without an output. The fault shows only when play is
    // pressed.
    ASSERT_TRUE(kxtest::runUntil([&] { return reader->audioController()->current().has_value(); }));
    fixture.settle();
    kxtest::clickItem(&fixture.view(), fixture.find("story-audio-play"));
    QQuickItem* error = fixture.find("story-audio-error");
    ASSERT_NE(error, nullptr);
    // The error item exists in the bar from the start, so what is waited for is its becoming
    // visible.
    ASSERT_TRUE(kxtest::runUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->property("text").toString(), kx::StoryAudioController::unsupportedMessage);
    EXPECT_FALSE(reader->audioController()->playing());
    // No request for the first part reached the service: the missing output stopped playback
    // before any audio was fetched.
    EXPECT_TRUE(service->requestsTo("/api/v1/stories/demo/audio/5/lan/1.wav").isEmpty());
    fixture.settle();
    fixture.grab("reader_no_audio_output.png");
}

}  // namespace
