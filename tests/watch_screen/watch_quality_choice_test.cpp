// The quality choice: a picked variant is remembered and switches the source when it
// differs, a frame-rate pick changes the setting, decoder failures step down (a 4K one
// remembered once), the switch offered after an error, and mirror switches.
#include "watch_flow_fixture.h"

#include "core/player/playback_session.h"
#include "services/player/play_source_rules.h"
#include "features/player/watch_quality_choice.h"
#include "features/player/watch_variant_state.h"
#include "platform/async/completion.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The width follows from 16:9, multiplying first so that whole numbers stay exact: 1080 * 16 / 9
// is 1920 and 720 gives 1280. The frame rate goes into both the source and its video, so the two
// agree.
kx::PlaySource qualityTestSource(const char* id, qint64 height, qint64 fps = 24, qint64 sizeBytes = 0) {
    kx::PlaySource source;
    source.id = QString::fromUtf8(id);
    source.kind = kx::SourceKind::hls;
    source.fps = fps;
    source.sizeBytes = sizeBytes;
    kx::SourceVideo video;
    video.codec = QStringLiteral("h264");
    video.width = height * 16 / 9;
    video.height = height;
    video.fps = double(fps);
    source.video = video;
    return source;
}

class WatchQualityChoiceTest : public watchtest::WatchFlowTest {
protected:
    // The stand-in service grants `source` to the next /play request.
    void grantNext(const kx::PlaySource& source) {
        kxtest::GrantShape shape;
        shape.sourceId = source.id;
        QJsonObject grant = grantJson(shape);
        QJsonObject granted = grant.value("source").toObject();
        granted.insert("fps", source.fps);
        granted.insert("video", QJsonObject{{"codec", "h264"},
                                            {"width", source.video->width},
                                            {"height", source.video->height},
                                            {"fps", double(source.fps)}});
        grant.insert("source", granted);
        service->script("POST", kxtest::sessionPlayPath, devservice::DevReply::json(grant), 1);
    }

    // A session on the desktop engine playing `source` of `sources`, the menu made from them.
    void playing(const kx::PlaySource& source, const QList<kx::PlaySource>& sources) {
        // Cases in a loop call this repeatedly, so the session before is disposed of first.
        if (session)
            kxtest::await(session->dispose());
        options.engine = desktop.get();
        // Scripted before the start, which is the request that takes it.
        grantNext(source);
        make();
        ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(kxtest::await(session->start())));
        variants.setSources(sources);
        // Must follow setSources(), because selectionPicking() builds its options from the sources
        // held in variants.
        variants.adopt(kx::VariantChoice(), selectionPicking(source.id));
        desktop->calls.clear();
    }

    // Offers each known source as an option and marks the one with this id as picked. An unknown
    // or empty id leaves picked unset, with the options still filled.
    kx::VariantSelection selectionPicking(const QString& id) const {
        kx::VariantSelection selection;
        for (const kx::PlaySource& source : variants.sources()) {
            kx::VariantOption option;
            option.source = source;
            selection.options.append(option);
            if (source.id == id)
                selection.picked = source;
        }
        return selection;
    }

    // The source ids in request order, including the request that started the session; tests that
    // care about switches skip that one or look at the last.
    QStringList playedSources() const {
        QStringList ids;
        for (const devservice::DevRequest& request : to(kxtest::sessionPlayPath))
            ids << request.jsonBody().value("sourceId").toString();
        return ids;
    }

    // The session and the play requests are real, while storing, snacks and mirror memory are only
    // recorded. Choosing a variant is taken out of the rules' hands: select ignores the choice and
    // picks pickId.
    kx::WatchQualityChoice::Hooks hooks() {
        kx::WatchQualityChoice::Hooks h;
        h.mounted = [this] { return mounted; };
        h.session = [this] { return withSession ? session : nullptr; };
        h.variants = [this] { return &variants; };
        h.movieId = [this] { return movieId; };
        h.storeChoice = [this](QString movie, kx::VariantChoice choice) {
            log << QStringLiteral("store:") + movie;
            stored = choice;
            return watchtest::flowDone();
        };
        // The return type is spelled out because a plain lambda would return a copy, and the
        // reference the hook hands on would then dangle.
        h.settings = [this]() -> const kx::AppSettings& { return settings; };
        // Using a setting and storing it are separate hooks: this one changes the value later
        // reads see, the other only leaves a log entry. A test can thus check that both took
        // place.
        h.useSetting = [this](const kx::SettingKey<bool>& key, bool value) { settings = settings.withValue(key, value); };
        h.storeSetting = [this](const kx::SettingKey<bool>& key, bool value) {
            log << QStringLiteral("setting:%1=%2").arg(key.name(), value ? "on" : "off");
        };
        h.select = [this](const kx::VariantChoice&) { return selectionPicking(pickId); };
        h.rebuild = [this] { ++rebuilds; };
        h.showSnack = [this](const QString& text, int ms) { log << QStringLiteral("snack:%1:%2").arg(text).arg(ms); };
        h.rememberMirror = [this](const QString& id) {
            if (noMirrorMemory)
                throw std::runtime_error("no mirror memory");
            log << QStringLiteral("remember:") + id;
        };
        return h;
    }

    // Three heights with falling sizes, so that stepping down in height also means a lighter
    // source.
    const kx::PlaySource uhd = qualityTestSource("s2160", 2160, 24, 9000);
    const kx::PlaySource fullHd = qualityTestSource("s1080", 1080, 24, 4000);
    const kx::PlaySource hd = qualityTestSource("s720", 720, 24, 2000);
    kx::WatchVariantState variants;
    kx::AppSettings settings;
    std::optional<QString> movieId = QStringLiteral("m1");
    std::optional<kx::VariantChoice> stored;
    QString pickId;  // what a selection picks
    int rebuilds = 0;
    bool withSession = true;
    bool noMirrorMemory = false;
};

TEST_F(WatchQualityChoiceTest, APickIsRememberedThenSwitchesTheSourceWhenItDiffers) {
    struct Case {
        const char* name;
        const char* picks;
        QStringList plays;  // the /play requests after the start
    };
    const QList<Case> cases{
        {"another source", "s720", {"s720"}},
        {"the playing source", "s1080", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playing(fullHd, {uhd, fullHd, hd});
        log.clear();
        rebuilds = 0;
        pickId = QString::fromUtf8(c.picks);
        // Scripted in both cases, though picking the playing source must make no request that
        // would use it.
        grantNext(hd);
        // Leaves the starting request out of the comparison, so plays lists just what the pick
        // caused.
        const qsizetype before = to(kxtest::sessionPlayPath).size();
        kx::WatchQualityChoice quality(hooks());
        kxtest::await(quality.selectVariant(kx::watchVariantOptionFor(pickId == "s720" ? hd : fullHd)));
        EXPECT_EQ(log, QStringList{"store:m1"});
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->kind, kx::SourceKind::hls);
        EXPECT_EQ(playedSources().mid(before), c.plays);
        EXPECT_EQ(variants.selection()->picked->id, pickId);
        // Expected in both cases, so the menu is refreshed even when the source stays the same.
        EXPECT_EQ(rebuilds, 2);
        EXPECT_TRUE(session->isActive());
    }
}

TEST_F(WatchQualityChoiceTest, ASwitchTheServiceRefusesShowsWhy) {
    playing(fullHd, {uhd, fullHd, hd});
    // Takes the place of the grant for the switch; the start has already used its own reply.
    service->script("POST", kxtest::sessionPlayPath,
                    devservice::DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Bản này không còn.")),
                    1);
    pickId = QStringLiteral("s720");
    kx::WatchQualityChoice quality(hooks());
    kxtest::await(quality.selectVariant(kx::watchVariantOptionFor(hd)));
    ASSERT_EQ(log.size(), 2);
    // The snack joins the fixed opening with the service's own message and stays for 4000 ms. It
    // is the second entry, so the size is asserted before at(1) is read.
    EXPECT_EQ(log.at(1), "snack:Không đổi được bản phát: Bản này không còn.:4000");
}

TEST_F(WatchQualityChoiceTest, NothingIsPickedWithoutAPlayingSessionOrATitle) {
    struct Case {
        const char* name;
        bool withSession;
        bool withTitle;
        bool closed;
    };
    // Each row lacks one condition: a session, a title id to store the choice under, or a session
    // that is still active. None may store, show or rebuild anything.
    const Case cases[] = {
        {"no session", false, true, false},
        {"no title", true, false, false},
        {"closed session", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playing(fullHd, {uhd, fullHd, hd});
        if (c.closed)
            kxtest::await(session->close());
        withSession = c.withSession;
        movieId = c.withTitle ? std::optional<QString>(QStringLiteral("m1")) : std::nullopt;
        log.clear();
        rebuilds = 0;
        pickId = QStringLiteral("s720");
        kx::WatchQualityChoice quality(hooks());
        kxtest::await(quality.selectVariant(kx::watchVariantOptionFor(hd)));
        EXPECT_TRUE(log.isEmpty());
        EXPECT_EQ(rebuilds, 0);
    }
}

TEST_F(WatchQualityChoiceTest, AFrameRatePickChangesTheSettingOnlyWhenItDiffers) {
    const kx::PlaySource fast = qualityTestSource("s60", 1080, 60);
    const kx::PlaySource slow = qualityTestSource("s24", 1080, 24);
    playing(slow, {fast, slow});
    // One choice serves all the steps, so the setting changed by one step is what the next one
    // starts from.
    kx::WatchQualityChoice quality(hooks());
    struct Step {
        kx::PlaySource pick;
        QStringList log;
        bool prefersHigh;
    };
    // The first 60 fps pick turns the setting on, the second finds it on and stores only the
    // choice, and the 24 fps pick turns it off again.
    const QList<Step> steps{
        {fast, {"store:m1", "setting:preferHighFrameRate=on"}, true},
        {fast, {"store:m1"}, true},
        {slow, {"store:m1", "setting:preferHighFrameRate=off"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pick.id.toStdString());
        log.clear();
        pickId = step.pick.id;
        grantNext(step.pick);
        kxtest::await(quality.selectVariant(kx::watchVariantOptionFor(step.pick)));
        EXPECT_EQ(log, step.log);
        EXPECT_EQ(settings.preferHighFrameRate(), step.prefersHigh);
    }
}

TEST_F(WatchQualityChoiceTest, ADecoderFailureStepsDownAndA4kOneIsRememberedOnce) {
    // Starts at 2160, so the first failure counts as a 4K one: it is stored, and the cap drops to
    // 1080.
    playing(uhd, {uhd, fullHd, hd});
    kx::WatchQualityChoice quality(hooks());
    pickId = QStringLiteral("s1080");
    grantNext(uhd);  // the service grants 4K again: it fails again
    kxtest::await(quality.onDecodeError());
    EXPECT_EQ(log, (QStringList{"setting:decodeUhdFailed=on", "store:m1"}));
    EXPECT_TRUE(settings.decode4kFailed());
    EXPECT_EQ(variants.caps().maxHeight, 1080);
    EXPECT_EQ(variants.decodeFallbacks(), 1);
    // What was asked for, not what was granted: the request names s1080 although the reply is the
    // 4K source again.
    EXPECT_EQ(playedSources().last(), "s1080");

    log.clear();
    grantNext(fullHd);
    kxtest::await(quality.onDecodeError());
    // The choice is stored again but the setting is not, since it already holds; the number of
    // fallbacks still rises to 2.
    EXPECT_EQ(log, QStringList{"store:m1"}) << "the 4K failure is stored once";
    EXPECT_EQ(variants.decodeFallbacks(), 2);
}

TEST_F(WatchQualityChoiceTest, ADecoderFailureWithNothingEasierSwitchesNothing) {
    // The playing source is already the lowest of the three, so there is nothing to step down to
    // and the fallback must not be counted.
    playing(hd, {uhd, fullHd, hd});
    const qsizetype before = to(kxtest::sessionPlayPath).size();
    kx::WatchQualityChoice quality(hooks());
    kxtest::await(quality.onDecodeError());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(variants.decodeFallbacks(), 0);
    EXPECT_EQ(to(kxtest::sessionPlayPath).size(), before);
}

TEST_F(WatchQualityChoiceTest, OnlyAMenuEntryIsPicked) {
    playing(fullHd, {uhd, fullHd, hd});
    pickId = QStringLiteral("s720");
    grantNext(hd);
    kx::WatchQualityChoice quality(hooks());
    quality.onVariantRequested(QStringLiteral("no-such-source"));
    // onVariantRequested() isn't awaited, so an unwanted pick would only show after the loop has
    // run for a while.
    kxtest::runFor(20);
    EXPECT_TRUE(log.isEmpty());
    quality.onVariantRequested(QStringLiteral("s720"));
    // A finished pick rebuilds twice, which serves here as the sign that the switch is through.
    ASSERT_TRUE(kxtest::runUntil([&] { return rebuilds == 2; }));
    EXPECT_EQ(playedSources().last(), "s720");

    // Before the menu exists nothing is picked.
    kx::WatchVariantState empty;
    // The hook hands out the address of variants, so swapping in an empty state makes the same
    // choice object see no menu.
    std::swap(variants, empty);
    log.clear();
    quality.onVariantRequested(QStringLiteral("s720"));
    kxtest::runFor(20);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(WatchQualityChoiceTest, TheSwitchAfterAnErrorGoesToTheFallbackWhileThereIsOne) {
    playing(uhd, {uhd, fullHd, hd});
    kx::WatchQualityChoice quality(hooks());
    // An empty function means that no switch can be offered; it is checked before it is called.
    std::function<void()> switchAfterError = quality.switchAfterErrorOrNull();
    ASSERT_TRUE(switchAfterError);
    pickId = QStringLiteral("s720");  // the lighter source comes first
    grantNext(hd);
    switchAfterError();
    ASSERT_TRUE(kxtest::runUntil([&] { return rebuilds == 2; }));
    EXPECT_EQ(playedSources().last(), "s720");

    withSession = false;
    // The same object is asked again: the offer depends on the session at the time of asking, not
    // on the earlier result.
    EXPECT_FALSE(quality.switchAfterErrorOrNull());
}

TEST_F(WatchQualityChoiceTest, TheSwitchAfterAnErrorOutlivingItsChoiceDoesNothing) {
    playing(uhd, {uhd, fullHd, hd});
    std::function<void()> switchAfterError;
    {
        // The inner scope destroys the choice while the function it gave out lives on, as a button
        // on an error view might keep it.
        kx::WatchQualityChoice quality(hooks());
        switchAfterError = quality.switchAfterErrorOrNull();
    }
    // It must still be a callable function, or the call below would throw instead of showing that
    // nothing happens.
    ASSERT_TRUE(switchAfterError);
    const qsizetype before = to(kxtest::sessionPlayPath).size();
    switchAfterError();
    kxtest::runFor(20);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(to(kxtest::sessionPlayPath).size(), before);
}

TEST_F(WatchQualityChoiceTest, AMirrorSwitchIsRememberedAndShown) {
    kx::PlayMirror mirror;
    mirror.id = QStringLiteral("b");
    mirror.label = QStringLiteral("Máy chủ 2");
    struct Case {
        const char* name;
        bool memory;
        bool mounted;
        bool remembered;
        bool shown;
    };
    // Remembering and showing are independent: a memory that throws doesn't stop the snack, and a
    // screen that is gone is shown nothing though the mirror is still remembered.
    const Case cases[] = {
        {"remembered and shown", true, true, true, true},
        {"without a memory", false, true, false, true},
        {"screen gone", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        rebuilds = 0;
        noMirrorMemory = !c.memory;
        mounted = c.mounted;
        kx::WatchQualityChoice quality(hooks());
        quality.onMirrorSwitched(mirror);
        EXPECT_EQ(log.contains("remember:b"), c.remembered);
        // contains() matches whole entries, so the text and the 3000 ms must both be right; the
        // order of the entries isn't tested.
        EXPECT_EQ(log.contains(QStringLiteral("snack:%1:3000").arg(kx::mirrorSwitchedMessage(mirror))), c.shown)
            << log.join(" | ").toStdString();
        // One rebuild in each case, even with the memory failing or the screen gone.
        EXPECT_EQ(rebuilds, 1);
    }
}

}  // namespace
