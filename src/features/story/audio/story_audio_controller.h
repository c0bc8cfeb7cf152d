// The audio of one chapter at a time for one reader: picks the recording, plays its
// parts in order through one lazily made engine, keeps one position across the parts,
// and offers play and pause, seeking, voice, rate, a sleep timer and a retry. Every
// change of its state emits `changed()`; the bars bind to its properties.
#pragma once

#include "data/models/story.h"
#include "features/story/audio/story_audio_engine.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

template <typename T>
class SharedTask;

// Starts a one-shot timer that calls `fire` after `delay`; dropping the handle cancels it.
using StorySleepTimerStart =
    std::function<std::unique_ptr<QObject>(std::chrono::milliseconds delay, std::function<void()> fire)>;

struct StoryAudioControllerOptions {
    // The wall clock of the sleep timer's end. Default: the local time now.
    std::function<QDateTime()> now;
    // Default: a QTimer.
    StorySleepTimerStart startSleepTimer;
};

class StoryAudioController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY changed)
    Q_PROPERTY(qint64 totalMs READ totalMs NOTIFY changed)
    Q_PROPERTY(double rate READ rate NOTIFY changed)
    Q_PROPERTY(int sleepMinutes READ sleepMinutesOrZero NOTIFY changed)
    Q_PROPERTY(QDateTime sleepEndsAt READ sleepEndsAtOrNull NOTIFY changed)
    Q_PROPERTY(QString currentVoice READ currentVoice NOTIFY changed)
    Q_PROPERTY(bool onLastPart READ onLastPart NOTIFY changed)
public:
    static inline const QString cannotPlayMessage = QStringLiteral("Không phát được audio. Kiểm tra mạng rồi thử lại.");
    static inline const QString unsupportedMessage = QStringLiteral("Thiết bị này chưa hỗ trợ phát audio.");

    StoryAudioController(StoryAudioEngineFactory engineFactory, std::shared_ptr<const StoryAudioKeepAlive> keepAlive,
                         StoryAudioControllerOptions options = {}, QObject* parent = nullptr);
    ~StoryAudioController() override;

    // Called when the last part of the current audio has played to its end.
    std::function<void()> onEnded;

    QCoro::Task<> loadChapter(QList<ChapterAudio> audios, bool autoplay, std::optional<QString> defaultVoice,
                              std::optional<QString> chosenVoice);
    QCoro::Task<> togglePlay();
    QCoro::Task<> retry();
    QCoro::Task<> seekTo(std::chrono::milliseconds target);
    QCoro::Task<> seekBy(std::chrono::milliseconds offset);
    QCoro::Task<> selectVoice(QString voice);
    QCoro::Task<> setRate(double rate);
    void setSleepTimer(std::optional<int> minutes);
    void setNowPlaying(QString title, QString subtitle);
    void dispose();

    std::chrono::milliseconds position() const;
    std::chrono::milliseconds total() const;
    bool onLastPart() const;

    const QString& nowPlayingTitle() const { return m_nowPlayingTitle; }
    const QString& nowPlayingSubtitle() const { return m_nowPlayingSubtitle; }
    const QList<ChapterAudio>& audios() const { return m_audios; }
    const std::optional<ChapterAudio>& current() const { return m_current; }
    int partIndex() const { return m_partIndex; }
    std::chrono::milliseconds partPosition() const { return m_partPosition; }
    std::chrono::milliseconds partDuration() const { return m_partDuration; }
    bool playing() const { return m_playing; }
    bool loading() const { return m_loading; }
    bool opened() const { return m_opened; }
    const std::optional<QString>& error() const { return m_error; }
    double rate() const { return m_rate; }
    const std::optional<QDateTime>& sleepEndsAt() const { return m_sleepEndsAt; }
    const std::optional<int>& sleepMinutes() const { return m_sleepMinutes; }
    bool disposed() const { return m_disposed; }
    const std::shared_ptr<StoryAudioEngine>& engine() const { return m_engine; }

Q_SIGNALS:
    void changed();

private:
    void notify();
    QCoro::Task<> guarded(QCoro::Task<> request);
    QCoro::Task<std::shared_ptr<StoryAudioEngine>> ensureEngine();
    QCoro::Task<bool> makeEngine();
    void adopt(std::shared_ptr<StoryAudioEngine> engine);
    QCoro::Task<> openPart(int index, std::chrono::milliseconds start);
    void pauseDetached();
    void onPosition(qint64 ms);
    void onDuration(qint64 ms);
    void onPlaying(bool running);
    void onCompleted(bool ended);
    void onErrors(const QString& text);
    void onSleepTimer();

    QString errorText() const { return m_error.value_or(QString()); }
    qint64 positionMs() const { return position().count(); }
    qint64 totalMs() const { return total().count(); }
    int sleepMinutesOrZero() const { return m_sleepMinutes.value_or(0); }
    QDateTime sleepEndsAtOrNull() const { return m_sleepEndsAt.value_or(QDateTime()); }
    QString currentVoice() const { return m_current ? m_current->voice : QString(); }

    StoryAudioEngineFactory m_engineFactory;
    std::shared_ptr<const StoryAudioKeepAlive> m_keepAlive;
    StoryAudioControllerOptions m_options;
    QString m_nowPlayingTitle;
    QString m_nowPlayingSubtitle;
    std::shared_ptr<StoryAudioEngine> m_engine;
    std::shared_ptr<SharedTask<bool>> m_creating;
    QList<QMetaObject::Connection> m_subscriptions;
    bool m_disposed = false;
    QList<ChapterAudio> m_audios;
    std::optional<ChapterAudio> m_current;
    int m_partIndex = 0;
    std::chrono::milliseconds m_partPosition{0};
    std::chrono::milliseconds m_partDuration{0};
    bool m_playing = false;
    bool m_loading = false;
    bool m_opened = false;
    std::optional<QString> m_error;
    double m_rate = 1.0;
    std::unique_ptr<QObject> m_sleepTimer;
    std::optional<QDateTime> m_sleepEndsAt;
    std::optional<int> m_sleepMinutes;
    quint64 m_generation = 0;
    // The generation of the open sent to the engine last, and how many are under way:
    // an unwanted open that the engine took last must not play on.
    quint64 m_lastOpenGeneration = 0;
    int m_opensRunning = 0;
    // The sleep timer fired while a part was loading: it pauses once that part is open.
    bool m_pauseWhenOpened = false;
};

}  // namespace kx
