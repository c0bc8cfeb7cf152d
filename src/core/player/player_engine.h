// The contract of a playback engine. An engine opens requests, reports every event through
// one signal that any number of listeners may connect to (each hears what comes after it
// connected, in the engine's order), and is released with dispose. A desktop engine also
// draws the video in the app's own player screen and takes its controls.
#pragma once

#include "core/player/playback_request.h"
#include "core/player/player_event.h"
#include "platform/async/user_facing_error.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

class QQuickItem;

namespace kx {

struct DesktopPlayerStatus;

// An operation the engine refused: code "BAD_ARGS" with the request check's message for
// a request or address that may not be opened.
class PlayerEngineError : public std::runtime_error, public UserFacingError {
public:
    PlayerEngineError(QString code, QString message);

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    QString userMessage() const override { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// An operation the engine's state does not allow, such as any use after dispose.
class PlayerEngineStateError : public std::logic_error, public UserFacingError {
public:
    explicit PlayerEngineStateError(QString message);
    QString userMessage() const override { return m_message; }

private:
    QString m_message;
};

class PlayerEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes when the stream is loaded. A request with a problem (playbackRequestProblem)
    // fails with PlayerEngineError "BAD_ARGS" and the problem's text. A new open replaces
    // the current stream.
    virtual QCoro::Task<> open(PlaybackRequest request) = 0;
    // Swaps the stream address of the current request and goes on from `positionSec`;
    // an address that fails isAllowedPlaybackUrl fails with "BAD_ARGS".
    virtual QCoro::Task<> replaceUrl(QString url, double positionSec) = 0;
    virtual QCoro::Task<> pause() = 0;
    // `message`: the reason the player shows; none shows none.
    virtual QCoro::Task<> stop(std::optional<QString> message = std::nullopt) = 0;
    // Releases the engine; a second call does nothing. The engine is not used afterwards.
    virtual QCoro::Task<> dispose() = 0;

Q_SIGNALS:
    // Every event of this engine. Playback failures arrive here, never as failed calls.
    void events(const kx::PlayerEvent& event);
};

class DesktopPlayerEngine : public PlayerEngine {
    Q_OBJECT
public:
    using PlayerEngine::PlayerEngine;

    // The engine's current status; statusChanged tells of every change.
    virtual const DesktopPlayerStatus& status() const = 0;
    // A new item showing the video; the caller owns it (usually by parenting it).
    virtual QQuickItem* buildVideo() = 0;

    virtual QCoro::Task<> playOrPause() = 0;
    // A negative target counts as 0, one past the known duration as the duration.
    virtual QCoro::Task<> seekTo(double seconds) = 0;
    virtual QCoro::Task<> seekBy(double seconds) = 0;
    virtual QCoro::Task<> setRate(double rate) = 0;
    // Clamped to 0..100; above 0 also ends muting.
    virtual QCoro::Task<> setVolume(double volume) = 0;
    virtual QCoro::Task<> setMuted(bool muted) = 0;
    virtual QCoro::Task<> selectAudioTrack(QString trackId) = 0;
    // With an always-on subtitle file, hiding switches to that file.
    virtual QCoro::Task<> setSubtitlesEnabled(bool enabled) = 0;
    // Loads another subtitle for the current request (its subtitleUrl becomes `address`);
    // the changed request must pass playbackRequestProblem, app files allowed exactly when
    // `appFile` is set, else "BAD_ARGS".
    virtual QCoro::Task<> reloadSubtitle(QString address, bool appFile, bool infoOnly) = 0;
    // Lifts the subtitles by `percent` of the picture's height, above controls drawn over
    // its bottom; 0 puts them back in their own place. An engine that cannot does nothing.
    virtual QCoro::Task<> setSubtitleLift(int percent);
    // Seeks to the request's skipIntroSec when it is above 0.
    virtual QCoro::Task<> skipIntro() = 0;
    virtual QCoro::Task<> resume() = 0;
    // The viewer leaves: sends PlayerClosed, stops the timers and pauses, without stopping
    // or releasing.
    virtual QCoro::Task<> close() = 0;

Q_SIGNALS:
    void statusChanged();
};

}  // namespace kx
