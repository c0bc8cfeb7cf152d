// The player under the story audio: one audio file at a time, with five streams of what
// it does. The controller makes one lazily through the factory provider and owns it
// until the reader closes.
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

class StoryAudioEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces what was open with `url`; from `start` when that is at least 1 µs. With
    // `autoplay`, playback starts and `playing` reports true at once. Completes when the
    // player has taken the request; a file that fails to load shows up on `errors`.
    virtual QCoro::Task<> open(QString url, bool autoplay, std::chrono::microseconds start) = 0;
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> seek(std::chrono::milliseconds position) = 0;
    // Fails with std::invalid_argument ("Must be greater than 0.0") unless above 0.
    virtual QCoro::Task<> setRate(double rate) = 0;
    // Releases the player: playback stops, no event follows, later requests fail.
    virtual QCoro::Task<> dispose() = 0;

Q_SIGNALS:
    // Each but `errors` reports a value only when it differs from the last one it
    // reported since the last open.
    void errors(const QString& text);
    void completed(bool ended);
    void playing(bool running);
    void duration(qint64 milliseconds);
    void position(qint64 milliseconds);
};

// Makes an engine; fails when this device cannot play audio.
using StoryAudioEngineFactory = std::function<QCoro::Task<std::shared_ptr<StoryAudioEngine>>()>;

// Kept by the controller for its lifetime; nothing of it is called in this build.
class StoryAudioKeepAlive {
public:
    virtual ~StoryAudioKeepAlive() = default;
};

class NoopStoryAudioKeepAlive final : public StoryAudioKeepAlive {};

// A new libmpv story engine per call.
extern const Provider<StoryAudioEngineFactory> storyAudioEngineFactoryProvider;
// Always the same no-op hook.
extern const Provider<std::shared_ptr<const StoryAudioKeepAlive>> storyAudioKeepAliveProvider;

}  // namespace kx
