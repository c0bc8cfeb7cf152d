// The watch screen's flows on their own: a playback session against the stand-in service
// on either a native engine (the recording engine) or a desktop engine that records what
// it is asked, and a log of what a flow asks of its screen.
#pragma once

#include "../player_blocks/status_engine_fake.h"
#include "../player_session/session_fixture.h"

#include <QStringList>

namespace watchtest {

// A desktop engine noting each call and what it was given; it plays what it opens and
// reports its position.
class FlowDesktopEngine : public kxtest::StatusEngineFake {
public:
    QCoro::Task<> open(kx::PlaybackRequest request) override {
        calls << QStringLiteral("open");
        opened << request;
        kx::DesktopPlayerStatus next = status();
        next.request = request;
        next.state = kx::PlayerState::playing;
        next.positionSec = request.resumeSec;
        setStatus(next);
        co_return;
    }
    QCoro::Task<> replaceUrl(QString url, double) override {
        calls << QStringLiteral("replaceUrl");
        replaced << url;
        co_return;
    }
    QCoro::Task<> pause() override {
        calls << QStringLiteral("pause");
        co_return;
    }
    QCoro::Task<> resume() override {
        calls << QStringLiteral("resume");
        co_return;
    }
    QCoro::Task<> seekTo(double seconds) override {
        calls << QStringLiteral("seek:%1").arg(seconds);
        co_return;
    }
    QCoro::Task<> stop(std::optional<QString> message) override {
        calls << QStringLiteral("stop");
        stopMessages << message.value_or(QString());
        co_return;
    }
    QCoro::Task<> close() override {
        calls << QStringLiteral("close");
        co_return;
    }
    QCoro::Task<> selectAudioTrack(QString id) override {
        calls << QStringLiteral("audio:") + id;
        co_return;
    }
    QCoro::Task<> setSubtitlesEnabled(bool on) override {
        calls << (on ? QStringLiteral("subtitles:on") : QStringLiteral("subtitles:off"));
        co_return;
    }
    QCoro::Task<> reloadSubtitle(QString address, bool appFile, bool infoOnly) override {
        calls << QStringLiteral("reloadSubtitle");
        reloads << Reload{address, appFile, infoOnly};
        co_return;
    }
    void position(double seconds) {
        Q_EMIT events(kx::PlayerPosition{seconds, 1200});
        kx::DesktopPlayerStatus next = status();
        next.positionSec = seconds;
        next.durationSec = 1200;
        setStatus(next);
    }

    struct Reload {
        QString address;
        bool appFile;
        bool infoOnly;
    };
    QStringList calls;
    QList<kx::PlaybackRequest> opened;
    QStringList replaced;
    QStringList stopMessages;
    QList<Reload> reloads;
};

// A task that is already done, for hooks that only note their call.
inline QCoro::Task<> flowDone() {
    co_return;
}

class WatchFlowTest : public kxtest::PlaybackSessionTest {
protected:
    // A session playing on the desktop engine (else on the recording engine) at `positionSec`.
    void playOn(bool onDesktop, double positionSec = 312) {
        if (session)
            kxtest::await(session->dispose());
        options.engine = onDesktop ? static_cast<kx::PlayerEngine*>(desktop.get()) : engine.get();
        ASSERT_TRUE(std::holds_alternative<kx::PlayStartOk>(startPlaying()));
        if (onDesktop)
            desktop->position(positionSec);
        else
            send(kx::PlayerPosition{positionSec, 1200});
        kxtest::runFor(20);
        engine->calls.clear();
        desktop->calls.clear();
    }

    kx::PlayerEngine* playingEngine() const { return options.engine; }
    kx::DesktopPlayerEngine* playingDesktop() const {
        return options.engine == desktop.get() ? desktop.get() : nullptr;
    }
    // The position the last progress report carried (-1 without one).
    double lastReportedPosition() const {
        const QList<devservice::DevRequest> reports = to(kxtest::sessionProgressPath);
        return reports.isEmpty() ? -1 : reports.last().jsonBody().value("positionSec").toDouble(-1);
    }

    std::unique_ptr<FlowDesktopEngine> desktop = std::make_unique<FlowDesktopEngine>();
    bool mounted = true;
    QStringList log;  // what the flow asked of its screen, in order
};

}  // namespace watchtest
