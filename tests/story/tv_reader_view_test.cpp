// The TV story reader at 1280 × 720 over a stand-in service with a story of four
// chapters (long text; long text with one voice; short text with two voices; no text),
// audio on a scripted engine: the text's keys as the remote sends them, focus after a
// chapter change, the audio bar's buttons, and the screen.
#include "data/repositories/story_providers.h"
#include "device_scope.h"
#include "devservice/dev_service.h"
#include "features/story/audio/story_audio_controller.h"
#include "features/story/story_reader_state.h"
#include "features/story/tv_reader_view_state.h"
#include "input_events.h"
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

QString longText(int paragraphs) {
    QStringList list;
    for (int i = 1; i <= paragraphs; ++i)
        list << QStringLiteral("Đoạn %1. Sương sớm còn phủ kín thung lũng, tiếng chim gọi nhau trên rặng thông già, "
                               "người lữ khách khoác áo choàng bước chậm qua cây cầu gỗ cũ.")
                    .arg(i);
    return list.join(QStringLiteral("\n\n"));
}

class TvReaderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(data.isValid() && tmp.isValid());
        const QJsonArray chapters{
            QJsonObject{{"n", 1}, {"title", "Sương sớm"}, {"text", longText(40)}, {"voices", QJsonArray{}}},
            QJsonObject{{"n", 2}, {"title", "Bến đò"}, {"text", longText(40)}, {"voices", QJsonArray{"lan"}}},
            QJsonObject{{"n", 3}, {"title", "Chợ phiên"}, {"text", "Ngắn thôi."}, {"voices", QJsonArray{"lan", "minh"}}},
            QJsonObject{{"n", 4}, {"title", "Lặng im"}, {"text", ""}, {"voices", QJsonArray{}}},
        };
        const QJsonObject story{{"slug", "dai"}, {"title", "Truyện dài"}, {"author", "Kim Lân"}, {"authorSlug", "kim-lan"},
                                {"voices", QJsonArray{"lan", "minh"}}, {"defaultVoice", "lan"}, {"parts", QJsonArray{}},
                                {"audioParts", 1}, {"audioPartSeconds", 240}, {"chapters", chapters}};
        const QJsonArray voices{QJsonObject{{"key", "lan"}, {"name", "Lan"}}, QJsonObject{{"key", "minh"}, {"name", "Minh"}}};
        QFile file(data.path() + "/stories.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"voices", voices}, {"stories", QJsonArray{story}}}).toJson());
        file.close();
        service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{data.path(), kxtest::testTls().keysDir});
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"),
                                                 kxtest::memoryTokenStore(), QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"),
                                                 kxtest::testTransport());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }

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
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        ASSERT_TRUE(showsChapter(n));
        ASSERT_TRUE(focusBecomes("tv-reader-text"));
    }
    kx::StoryReaderState* reader() { return fixture->root()->property("readerState").value<kx::StoryReaderState*>(); }
    kx::TvReaderViewState* tv() {
        return fixture->find("tv-reader-view")->property("viewState").value<kx::TvReaderViewState*>();
    }
    kx::StoryAudioController& audio() { return *reader()->audioController(); }
    bool showsChapter(int n) {
        return kxtest::runUntil([&] { return reader() && reader()->content() && reader()->content()->n == n; });
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    bool focusBecomes(const QString& name) {
        return kxtest::runUntil([&] { return focusName() == name; });
    }
    void press(int key, bool autoRepeat = false) { kxtest::pressKey(&fixture->view(), key, Qt::NoModifier, autoRepeat); }
    double offset() { return fixture->find("story-text")->property("contentY").toDouble(); }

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
    EXPECT_EQ(fixture->find("tv-reader-hint")->property("text").toString(), "▲▼ cuộn · ◀▶ đổi chương · OK cài đặt");
    // Without audio the bar has only the chapter buttons; chapter 1 has no previous one.
    EXPECT_FALSE(fixture->find("tv-reader-timeline")->isVisible());
    EXPECT_FALSE(fixture->find("tv-reader-play")->isVisible());
    EXPECT_TRUE(fixture->find("tv-reader-next")->isVisible());
    EXPECT_FALSE(fixture->find("tv-reader-prev")->property("canFocus").toBool());

    // ▼ scrolls by 0.8 of the visible height.
    const double viewport = fixture->find("story-text")->height();
    const double start = offset();
    press(Qt::Key_Down);
    ASSERT_TRUE(kxtest::runUntil([&] { return std::abs(offset() - (start + 0.8 * viewport)) < 1; }));
    EXPECT_EQ(focusName(), "tv-reader-text");
    press(Qt::Key_Up);
    ASSERT_TRUE(kxtest::runUntil([&] { return std::abs(offset() - start) < 1; }));
    // ▲ at the start is not used: the focus goes up to the header.
    press(Qt::Key_Up);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() != "tv-reader-text"; }));
    EXPECT_TRUE(focusName().startsWith("tv-reader-")) << focusName().toStdString();
    fixture->find("tv-reader-text")->forceActiveFocus();

    // Page down to the end; there page down is used and does nothing, ▼ moves on to the bar.
    for (int i = 0; i < 60 && !tv()->atBottom(); ++i) {
        press(Qt::Key_PageDown);
        kxtest::runUntil([&] { return !fixture->find("story-text")->property("moving").toBool(); }, 500);
        kxtest::runFor(200);
    }
    ASSERT_TRUE(tv()->atBottom());
    const double end = offset();
    press(Qt::Key_PageDown);
    kxtest::runFor(250);
    EXPECT_EQ(focusName(), "tv-reader-text");
    EXPECT_NEAR(offset(), end, 1);
    press(Qt::Key_Down);
    EXPECT_TRUE(focusBecomes("tv-reader-next"));
}

TEST_F(TvReaderViewTest, SideArrowsChangeChapterAndTheNewTextTakesTheFocus) {
    show(1);
    ASSERT_FALSE(HasFatalFailure());
    // The first chapter: ◀ is used and stays.
    press(Qt::Key_Left);
    kxtest::runFor(100);
    EXPECT_EQ(reader()->n(), 1);
    EXPECT_EQ(focusName(), "tv-reader-text");

    press(Qt::Key_Right);
    EXPECT_EQ(reader()->n(), 2);
    EXPECT_EQ(fixture->find("tv-reader-title")->property("text").toString(), "Chương 2") << "while loading";
    ASSERT_TRUE(showsChapter(2));
    ASSERT_TRUE(focusBecomes("tv-reader-text"));
    press(Qt::Key_Right, true);  // held
    ASSERT_TRUE(showsChapter(3));
    press(Qt::Key_Right);
    ASSERT_TRUE(showsChapter(4));
    EXPECT_TRUE(kxtest::runUntil([&] { return fixture->find("story-reader-no-text")->isVisible(); }));
    // The last chapter: ▶ is used and stays.
    press(Qt::Key_Right);
    kxtest::runFor(100);
    EXPECT_EQ(reader()->n(), 4);
    EXPECT_EQ(focusName(), "tv-reader-text");

    // The bar's chapter buttons change chapter too, and the text takes the focus back.
    QQuickItem* prev = fixture->find("tv-reader-prev");
    prev->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(showsChapter(3));
    EXPECT_TRUE(focusBecomes("tv-reader-text"));
}

TEST_F(TvReaderViewTest, TheBarsTimelineStepsByATwentiethAndPlayShowsItsState) {
    show(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().current().has_value(); }));
    fixture->settle();
    fixture->grab("tv_reader.png");
    QQuickItem* play = fixture->find("tv-reader-play");
    play->forceActiveFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().playing(); }));
    EXPECT_EQ(kxtest::attached(play, "Accessible.name").toString(), "Tạm dừng");
    ASSERT_EQ(audio().total().count(), 240000);
    QQuickItem* timeline = fixture->find("tv-reader-timeline");
    timeline->forceActiveFocus();
    press(Qt::Key_Right);  // 4 minutes: 15 s
    ASSERT_TRUE(kxtest::runUntil([&] { return audio().position().count() >= 15000; }));
    EXPECT_LT(audio().position().count(), 16000);
    EXPECT_EQ(focusName(), "tv-reader-timeline");
    EXPECT_TRUE(kxtest::attached(timeline, "Accessible.name").toString().startsWith("Thanh tiến độ audio 0:1"));
}

}  // namespace
