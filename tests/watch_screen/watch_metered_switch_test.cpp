// The metered switch: it pauses, asks once at a time, and carries out the answer on a
// native player (closed before the question, started afresh) and on the desktop player
// (kept open and paused, going on where it was).
#include "watch_flow_fixture.h"

#include "core/player/play_grant.h"
#include "features/player/watch_metered_switch.h"
#include "platform/async/completion.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

class WatchMeteredSwitchTest : public watchtest::WatchFlowTest {
protected:
    // Records the input before anything can wait or fail, so inputs counts the questions asked,
    // not those answered. The answer is read after the hold completes, and the hold is copied so
    // that the waiter keeps it alive.
    static QCoro::Task<std::optional<kx::MeteredDecision>> answerAsked(WatchMeteredSwitchTest* test,
                                                                       kx::MeteredPromptInput input) {
        test->inputs << input;
        if (auto hold = test->hold)
            co_await *hold;
        if (test->askFails)
            throw std::runtime_error("prompt broke");
        co_return test->answer;
    }

    // What the switch would hand to the rest of the screen is only logged here: exit, leave,
    // restart and release change nothing by themselves. The tests can therefore tell the switch's
    // own work on session and engine from what it delegates.
    kx::WatchMeteredSwitch::Hooks hooks() {
        kx::WatchMeteredSwitch::Hooks h;
        h.mounted = [this] { return mounted; };
        h.session = [this] { return withSession ? session : nullptr; };
        h.engine = [this] { return withEngine ? playingEngine() : nullptr; };
        // withEngine removes both engines together; otherwise a null desktop engine simply means
        // that the native player is in use.
        h.desktopEngine = [this] { return withEngine ? playingDesktop() : nullptr; };
        h.releaseSession = [this] { log << QStringLiteral("release"); };
        h.lighterThan = [this](const kx::PlaySource& source) {
            // Keeps the id that the lighter source was looked up for, so a test can check that it
            // is the playing one.
            lighterAskedFor = source.id;
            return lighter;
        };
        h.episodeTitle = [] { return std::optional<QString>(QStringLiteral("Tập 1")); };
        h.ask = [this](kx::MeteredPromptInput input) { return answerAsked(this, std::move(input)); };
        h.exit = [this] { log << QStringLiteral("exit"); };
        h.offerDownloadThenExit = [this] {
            log << QStringLiteral("download");
            return watchtest::flowDone();
        };
        h.restart = [this](std::optional<QString> sourceId, double resumeAt) {
            // Written as source@position, with "-" when no source is named: "restart:-@312" goes
            // on with the same choice at 312 seconds.
            log << QStringLiteral("restart:%1@%2").arg(sourceId.value_or(QStringLiteral("-"))).arg(resumeAt);
            return watchtest::flowDone();
        };
        h.leave = [this] {
            log << QStringLiteral("leave");
            return watchtest::flowDone();
        };
        return h;
    }

    static kx::PlaySource lighterSource() {
        kx::PlaySource source;
        source.id = QStringLiteral("s-light");
        source.sizeBytes = 300000000;
        return source;
    }

    // A default decision, for tests where the question matters and not the answer.
    std::optional<kx::MeteredDecision> answer = kx::MeteredDecision{};
    std::optional<kx::PlaySource> lighter;
    QList<kx::MeteredPromptInput> inputs;
    QString lighterAskedFor;
    std::shared_ptr<kx::Completion> hold;  // the question stays open until completed
    bool askFails = false;
    bool withSession = true;
    bool withEngine = true;
};

using Decision = std::optional<kx::MeteredDecision>;
const Decision watchOn = kx::MeteredDecision{kx::MeteredChoice::watch, false};
const Decision fromStart = kx::MeteredDecision{kx::MeteredChoice::watch, true};
const Decision lighterOne = kx::MeteredDecision{kx::MeteredChoice::lighter, false};
const Decision later = kx::MeteredDecision{kx::MeteredChoice::later, false};
const Decision dismissed = std::nullopt;

TEST_F(WatchMeteredSwitchTest, ANativePlayerClosesWithItsPositionThenTheAnswerStartsAfresh) {
    struct Case {
        const char* name;
        Decision answer;
        bool hasLighter;
        QStringList log;
    };
    // A native player is always released before the answer is acted on. Restarting keeps 312
    // unless the answer says from the start, which gives 0; choosing lighter when there is none
    // restarts without naming a source.
    const QList<Case> cases{
        {"watch on", watchOn, false, {"release", "restart:-@312"}},
        {"from the start", fromStart, false, {"release", "restart:-@0"}},
        {"lighter", lighterOne, true, {"release", "restart:s-light@312"}},
        {"lighter without one", lighterOne, false, {"release", "restart:-@312"}},
        {"later", later, false, {"release", "download"}},
        {"dismissed", dismissed, false, {"release", "exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(false);
        log.clear();
        answer = c.answer;
        lighter = c.hasLighter ? std::optional<kx::PlaySource>(lighterSource()) : std::nullopt;
        kx::WatchMeteredSwitch metered(hooks());
        kxtest::await(metered.run());
        EXPECT_EQ(log, c.log);
        // The order matters: paused while still open, then stopped. Only the first two calls are
        // compared, so later ones don't disturb the check.
        EXPECT_EQ(engine->calls.mid(0, 2), (QStringList{"pause", "stop"}));
        EXPECT_FALSE(session->isActive());
        // The restart position and the reported one must agree, or the next play would resume
        // somewhere else.
        EXPECT_EQ(lastReportedPosition(), 312);
        EXPECT_FALSE(metered.busy());
    }
}

TEST_F(WatchMeteredSwitchTest, TheDesktopPlayerStaysOpenAndGoesOnAsAnswered) {
    struct Case {
        const char* name;
        Decision answer;
        QStringList callsAfterPause;
        QStringList log;
        bool staysActive;
    };
    // Going on from the start seeks before it resumes, so the old position isn't heard or seen
    // again. "later" stops the player and ends the session, while "dismissed" leaves that to the
    // leave hook, which only logs here, so the session stays active.
    const QList<Case> cases{
        {"watch on", watchOn, {"resume"}, {}, true},
        {"from the start", fromStart, {"seek:0", "resume"}, {}, true},
        {"later", later, {"stop"}, {"download"}, false},
        {"dismissed", dismissed, {}, {"leave"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(true);
        log.clear();
        answer = c.answer;
        kx::WatchMeteredSwitch metered(hooks());
        kxtest::await(metered.run());
        EXPECT_EQ(desktop->calls.value(0), "pause");
        // mid(1) skips the pause checked above and is empty when nothing followed it.
        EXPECT_EQ(desktop->calls.mid(1), c.callsAfterPause) << desktop->calls.join(' ').toStdString();
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(session->isActive(), c.staysActive);
    }
}

TEST_F(WatchMeteredSwitchTest, TheDesktopPlayerSwitchesToTheLighterSourceBeforeResuming) {
    playOn(true);
    answer = lighterOne;
    lighter = lighterSource();
    // Counted before the run, because starting the session has already made a play request of its
    // own.
    const qsizetype plays = to(kxtest::sessionPlayPath).size();
    kx::WatchMeteredSwitch metered(hooks());
    kxtest::await(metered.run());
    const QList<devservice::DevRequest> after = to(kxtest::sessionPlayPath);
    ASSERT_EQ(after.size(), plays + 1);
    EXPECT_EQ(after.last().jsonBody().value("sourceId").toString(), "s-light");
    EXPECT_EQ(desktop->calls.first(), "pause");
    // Resuming comes last, after the new source has been requested; nothing is logged, since the
    // desktop player is neither released nor restarted.
    EXPECT_EQ(desktop->calls.last(), "resume");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(session->isActive());
}

TEST_F(WatchMeteredSwitchTest, TheQuestionShowsThePlayingSourceAtItsPosition) {
    playOn(true, 95);
    lighter = lighterSource();
    kx::WatchMeteredSwitch metered(hooks());
    kxtest::await(metered.run());
    ASSERT_EQ(inputs.size(), 1);
    const kx::MeteredPromptInput& input = inputs.first();
    // The look-up must start from the source being played, and the input below must carry the
    // position given to playOn(), 95, and not the default one.
    EXPECT_EQ(lighterAskedFor, "s1");
    EXPECT_EQ(input.resumeSec, 95);
    EXPECT_EQ(input.durationSec, 1200);
    EXPECT_EQ(input.lighterBytes, 300000000);
    EXPECT_EQ(input.episodeLabel, QStringLiteral("Tập 1"));
}

TEST_F(WatchMeteredSwitchTest, NothingIsAskedWithoutAPlayingSessionOrAnEngine) {
    struct Case {
        const char* name;
        bool withSession;
        bool withEngine;
        bool closed;
    };
    // Each row takes away one thing the switch needs. In the last one both hooks still answer, so
    // it is the ended session alone that stops it.
    const Case cases[] = {
        {"no session", false, true, false},
        {"no engine", true, false, false},
        {"closed session", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(true);
        if (c.closed)
            kxtest::await(session->close());
        // Starting or closing may already have used the engine; after this, even a pause would be
        // the switch's doing.
        desktop->calls.clear();
        withSession = c.withSession;
        withEngine = c.withEngine;
        inputs.clear();
        kx::WatchMeteredSwitch metered(hooks());
        kxtest::await(metered.run());
        EXPECT_TRUE(inputs.isEmpty());
        EXPECT_TRUE(desktop->calls.isEmpty()) << desktop->calls.join(' ').toStdString();
        EXPECT_TRUE(log.isEmpty());
    }
}

TEST_F(WatchMeteredSwitchTest, OneQuestionAtATime) {
    playOn(true);
    hold = kx::Completion::make();
    kx::WatchMeteredSwitch metered(hooks());
    auto first = metered.run();
    // The first run reaches the question in its own time, so the test waits until it is open
    // before trying a second.
    ASSERT_TRUE(kxtest::runUntil([&] { return inputs.size() == 1; }));
    EXPECT_TRUE(metered.busy());
    // Returns although hold is still open: the second run neither queues behind the first nor
    // pauses the player again.
    kxtest::await(metered.run());  // while the question is open: nothing more
    EXPECT_EQ(inputs.size(), 1);
    EXPECT_EQ(desktop->calls, QStringList{"pause"});

    hold->complete();
    kxtest::await(std::move(first));
    EXPECT_FALSE(metered.busy());
    EXPECT_EQ(desktop->calls, (QStringList{"pause", "resume"}));
    // The next change asks again.
    hold.reset();
    kxtest::await(metered.run());
    EXPECT_EQ(inputs.size(), 2);
}

TEST_F(WatchMeteredSwitchTest, AnAnswerAfterTheScreenWentOrThePlayEndedChangesNothing) {
    struct Case {
        const char* name;
        bool unmount;
        bool endPlay;
    };
    const Case cases[] = {
        {"screen gone", true, false},
        {"play ended", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(true);
        mounted = true;
        log.clear();
        hold = kx::Completion::make();
        // An answer that would cause both a seek and a resume, so acting on it by mistake can't go
        // unnoticed.
        answer = fromStart;
        kx::WatchMeteredSwitch metered(hooks());
        auto running = metered.run();
        ASSERT_TRUE(kxtest::runUntil([&] { return !inputs.isEmpty(); }));
        // Emptied so that the wait in the next case sees its own question and not this one.
        inputs.clear();
        if (c.unmount)
            mounted = false;
        if (c.endPlay)
            kxtest::await(session->close());
        // Cleared after the close, which may itself use the engine, and before the answer arrives.
        desktop->calls.clear();
        hold->complete();
        kxtest::await(std::move(running));
        EXPECT_TRUE(desktop->calls.isEmpty()) << desktop->calls.join(' ').toStdString();
        EXPECT_TRUE(log.isEmpty());
        EXPECT_FALSE(metered.busy());
    }
}

TEST_F(WatchMeteredSwitchTest, AFailingQuestionEndsTheSwitchAndLetsTheNextOneAsk) {
    playOn(true);
    askFails = true;
    kx::WatchMeteredSwitch metered(hooks());
    // The failure reaches the caller, but busy() must be false again by then or no later change
    // could ask.
    EXPECT_THROW(kxtest::await(metered.run()), std::runtime_error);
    EXPECT_FALSE(metered.busy());
    // Nothing resumes the player after a failed question; it stays paused until the next switch is
    // answered.
    EXPECT_EQ(desktop->calls, QStringList{"pause"});
    askFails = false;
    kxtest::await(metered.run());
    // Both questions count, as the failing one was recorded before it threw.
    EXPECT_EQ(inputs.size(), 2);
    EXPECT_EQ(desktop->calls.last(), "resume");
}

TEST_F(WatchMeteredSwitchTest, ASwitchDestroyedWhileAskingTouchesNothingAfter) {
    playOn(false);
    hold = kx::Completion::make();
    auto metered = std::make_unique<kx::WatchMeteredSwitch>(hooks());
    auto running = metered->run();
    ASSERT_TRUE(kxtest::runUntil([&] { return !inputs.isEmpty(); }));
    // Taken while the question is open, so whatever the switch did before asking is allowed for
    // and only later entries would fail the test.
    const QStringList before = log;
    metered.reset();
    hold->complete();
    kxtest::await(std::move(running));
    EXPECT_EQ(log, before);
}

}  // namespace
