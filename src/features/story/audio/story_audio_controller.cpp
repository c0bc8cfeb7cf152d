/*
 * Turns reader requests and engine reports into one set of fields, announced through changed().
 * The requests are coroutines that others can overtake while they wait, so those that change what
 * is open take a number from m_generation and, after a wait, go on only while it is the newest.
 * loadChapter, seekTo and selectVoice settle the wanted part and offset, then hand over to
 * openPart, which gets the engine from ensureEngine and opens the file. Engine reports return
 * through the slots connected in adopt, where the end of one part opens the next.
 */
#include "features/story/audio/story_audio_controller.h"

#include "features/story/story_logic.h"
#include "platform/async/shared_task.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace kx {

namespace {

using std::chrono::milliseconds;

// Rounds to the nearest millisecond instead of cutting: 12.3456 s becomes 12346 ms.
milliseconds storySecondsToMs(double seconds) {
    return milliseconds(std::llround(seconds * 1000));
}

// The listed length of the parts before `index`, in seconds.
double storyListedBefore(const ChapterAudio& audio, int index) {
    double sum = 0;
    // An index past the end stops at the last part: with parts of 60, 45 and 30 s, index 2 gives
    // 105 and index 9 gives 135.
    for (int i = 0; i < index && i < audio.parts.size(); ++i)
        sum += audio.parts[i].duration;
    return sum;
}

// A pause before a change of chapter or voice: the change goes on if it is refused.
QCoro::Task<> storyPauseBeforeChange(std::shared_ptr<StoryAudioEngine> engine) {
    try {
        // The engine is held by value in this coroutine, so it outlives the wait even if the
        // controller lets go of it meanwhile.
        QCoro::Task<> pausing = engine->pause();
        co_await std::move(pausing);
    } catch (const std::exception&) {
    }
}

void printStoryControllerFailure(const QString& kind, const QString& message) {
    logThrottled(QStringLiteral("story-audio-controller:") + kind, message);
}

// The timer is its own connection context and the returned handle owns it, so deleting the handle
// ends both the countdown and the callback. Very coarse timing keeps only whole-second accuracy,
// which is enough for delays of minutes.
std::unique_ptr<QObject> startStoryQtTimer(milliseconds delay, std::function<void()> fire) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(fire));
    timer->start(delay);
    return timer;
}

}  // namespace

StoryAudioController::StoryAudioController(StoryAudioEngineFactory engineFactory,
                                           std::shared_ptr<const StoryAudioKeepAlive> keepAlive,
                                           StoryAudioControllerOptions options, QObject* parent)
    : QObject(parent),
      m_engineFactory(std::move(engineFactory)),
      m_keepAlive(std::move(keepAlive)),
      m_options(std::move(options)) {
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTime(); };
    if (!m_options.startSleepTimer)
        m_options.startSleepTimer = startStoryQtTimer;
}

StoryAudioController::~StoryAudioController() {
    dispose();
}

void StoryAudioController::notify() {
    if (!m_disposed)
        Q_EMIT changed();
}

milliseconds StoryAudioController::position() const {
    // With no recording there are no earlier parts to add. With parts of 60 and 45 s, 5 s into
    // index 1 gives 65000 ms.
    if (!m_current)
        return m_partPosition;
    return storySecondsToMs(storyListedBefore(*m_current, m_partIndex)) + m_partPosition;
}

milliseconds StoryAudioController::total() const {
    if (!m_current)
        return milliseconds(0);
    // The listed lengths can fall short of the real file. If 105 s are listed in all, 60 s of them
    // before this part, and the engine reports 50 s for the part, the total grows to 110 s. A
    // shorter report does not shrink it.
    const milliseconds own = storySecondsToMs(m_current->totalSeconds());
    const milliseconds reached = storySecondsToMs(storyListedBefore(*m_current, m_partIndex)) + m_partDuration;
    return std::max(own, reached);
}

bool StoryAudioController::onLastPart() const {
    return m_current && m_partIndex >= m_current->parts.size() - 1;
}

// Awaits an engine request and turns a failure into the error state instead of passing it on.
// Success changes no field here: the new state arrives through the engine's own reports. The
// QPointer is needed because the controller can be deleted during the wait.
QCoro::Task<> StoryAudioController::guarded(QCoro::Task<> request) {
    QPointer<StoryAudioController> self(this);
    bool failed = false;
    try {
        co_await std::move(request);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!failed || !self || m_disposed)
        co_return;
    m_playing = false;
    m_error = cannotPlayMessage;
    notify();
}

void StoryAudioController::pauseDetached() {
    if (m_engine)
        spawnDetached(guarded(m_engine->pause()));
}

// ---- the engine ----

QCoro::Task<std::shared_ptr<StoryAudioEngine>> StoryAudioController::ensureEngine() {
    QPointer<StoryAudioController> self(this);
    if (m_engine)
        co_return std::shared_ptr<StoryAudioEngine>(m_engine);  // a copy: the task moves what it is given
    // Callers during one creation share it.
    if (!m_creating)
        m_creating = std::make_shared<SharedTask<bool>>(makeEngine());
    // This copy keeps the shared creation alive through the wait and identifies it afterwards.
    std::shared_ptr<SharedTask<bool>> creating = m_creating;
    bool failed = false;
    try {
        QCoro::Task<bool> waiting = creating->result();
        co_await std::move(waiting);
    } catch (const std::exception& e) {
        failed = true;
        printStoryControllerFailure(QStringLiteral("engine"), QString::fromUtf8(e.what()));
    }
    if (!self || m_disposed)
        co_return std::shared_ptr<StoryAudioEngine>();
    // Several callers can wake from one creation, and an earlier one may already have started
    // another; only the creation this caller waited for is cleared.
    if (m_creating == creating)
        m_creating.reset();  // a later play tries again after a failure
    if (failed || !m_engine) {
        m_error = unsupportedMessage;
        notify();
        co_return std::shared_ptr<StoryAudioEngine>();
    }
    co_return std::shared_ptr<StoryAudioEngine>(m_engine);
}

QCoro::Task<bool> StoryAudioController::makeEngine() {
    QPointer<StoryAudioController> self(this);
    // A copy in the coroutine frame keeps the factory's captures alive while it works, even if the
    // controller is destroyed in that time.
    const StoryAudioEngineFactory factory = m_engineFactory;
    QCoro::Task<std::shared_ptr<StoryAudioEngine>> making = factory();
    std::shared_ptr<StoryAudioEngine> made = co_await std::move(making);
    if (!made)
        throw std::runtime_error("no engine");
    if (!self || m_disposed) {
        // Arrived after the controller ended: nothing may play on.
        spawnDetached(made->dispose());
        co_return false;
    }
    adopt(std::move(made));
    co_return true;
}

void StoryAudioController::adopt(std::shared_ptr<StoryAudioEngine> engine) {
    m_engine = std::move(engine);
    StoryAudioEngine* e = m_engine.get();
    // The connections are kept so that dispose() can cut them before it releases the engine.
    m_subscriptions = {
        connect(e, &StoryAudioEngine::position, this, &StoryAudioController::onPosition),
        connect(e, &StoryAudioEngine::duration, this, &StoryAudioController::onDuration),
        connect(e, &StoryAudioEngine::playing, this, &StoryAudioController::onPlaying),
        connect(e, &StoryAudioEngine::completed, this, &StoryAudioController::onCompleted),
        connect(e, &StoryAudioEngine::errors, this, &StoryAudioController::onErrors),
    };
    // A new engine starts at the chosen rate; a refusal leaves it at its own.
    spawnDetached(m_engine->setRate(m_rate));
}

// ---- opening ----

QCoro::Task<> StoryAudioController::openPart(int index, milliseconds start) {
    // Waits twice, first for the engine and then for the open, and checks after each wait whether
    // the result is still wanted. A missing recording or an index out of range does nothing.
    QPointer<StoryAudioController> self(this);
    // Copied because m_current can be replaced during the waits, while the address is read after
    // the first one.
    const QList<AudioPart> parts = m_current ? m_current->parts : QList<AudioPart>();
    if (index < 0 || index >= parts.size())
        co_return;
    // A newer operation during the engine's creation takes over.
    const quint64 before = m_generation;
    QCoro::Task<std::shared_ptr<StoryAudioEngine>> ensuring = ensureEngine();
    const std::shared_ptr<StoryAudioEngine> engine = co_await std::move(ensuring);
    if (!self || m_disposed || !engine || m_generation != before)
        co_return;
    // Taking a number here makes every operation that is still waiting with an older one give up
    // when it wakes.
    const quint64 g = ++m_generation;
    m_partIndex = index;
    // The target shows at once, before the engine reports. The zero duration makes total() rely on
    // the listed lengths until the new file's length is known.
    m_partPosition = start;
    m_partDuration = milliseconds(0);
    m_loading = true;
    // While this is false, onPosition, onPlaying and onCompleted drop what they get, so reports
    // about the previous file cannot alter the new part's state.
    m_opened = false;
    m_error.reset();
    notify();

    ++m_opensRunning;
    m_lastOpenGeneration = g;
    bool ok = true;
    try {
        QCoro::Task<> opening = engine->open(parts[index].url, true, start);
        co_await std::move(opening);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!self)
        co_return;
    // Counted down before any of the later returns; a count left above zero would keep the check
    // below from ever pausing an unwanted open.
    --m_opensRunning;
    if (m_disposed)
        co_return;
    // Suppose this open has number 5 and loadChapter without autoplay then takes 6: no open
    // followed, so the engine is paused. Had another open been sent as 7, m_lastOpenGeneration
    // would be 7 and the engine would be left to that one.
    if (m_generation != g) {
        // Unwanted now; if the engine took no open after it, it would play on unseen.
        if (ok && m_lastOpenGeneration == g && m_opensRunning == 0 && engine == m_engine)
            spawnDetached(engine->pause());
        co_return;
    }
    m_loading = false;
    // m_opened stays false and the part and offset are kept, so togglePlay() and retry() open the
    // same place again.
    if (!ok) {
        m_playing = false;
        m_error = cannotPlayMessage;
        notify();
        co_return;
    }
    m_opened = true;
    if (m_pauseWhenOpened) {
        // Cleared before the wait, so that one expiry of the sleep timer pauses one open only.
        m_pauseWhenOpened = false;
        m_playing = false;
        notify();
        co_await guarded(engine->pause());
        co_return;
    }
    m_playing = true;
    notify();
}

QCoro::Task<> StoryAudioController::loadChapter(QList<ChapterAudio> audios, bool autoplay,
                                                std::optional<QString> defaultVoice,
                                                std::optional<QString> chosenVoice) {
    QPointer<StoryAudioController> self(this);
    // Taken before the first wait, so an open or voice change still under way is out of date from
    // this moment.
    const quint64 g = ++m_generation;
    // The old audio is paused while its state is still in place; the fields change only if nothing
    // newer came during the wait.
    if (m_engine && (m_playing || m_opened)) {
        QCoro::Task<> pausing = storyPauseBeforeChange(m_engine);
        co_await std::move(pausing);
        if (!self || m_disposed || m_generation != g)
            co_return;
    }
    m_audios = std::move(audios);
    // When no recording is picked, m_current is empty, the position and total are zero and nothing
    // is opened.
    m_current = pickAudio(m_audios, chosenVoice, defaultVoice);
    m_partIndex = 0;
    m_partPosition = milliseconds(0);
    m_partDuration = milliseconds(0);
    m_playing = false;
    m_loading = false;
    m_opened = false;
    m_error.reset();
    // A pause left waiting by the old chapter's open must not stop the new one.
    m_pauseWhenOpened = false;
    notify();
    if (autoplay && m_current)
        co_await openPart(0, milliseconds(0));
}

QCoro::Task<> StoryAudioController::togglePlay() {
    if (!m_current || m_loading)
        co_return;
    // The pause and play branches leave m_playing alone; onPlaying updates it when the engine
    // reports. The last branch covers a part not yet opened, one that failed and one that ended,
    // and opens at the remembered place.
    if (m_playing && m_engine) {
        co_await guarded(m_engine->pause());
    } else if (m_opened && !m_error && m_engine) {
        co_await guarded(m_engine->play());
    } else {
        co_await openPart(m_partIndex, m_partPosition);
    }
}

QCoro::Task<> StoryAudioController::retry() {
    co_await openPart(m_partIndex, m_partPosition);
}

QCoro::Task<> StoryAudioController::seekTo(milliseconds target) {
    if (!m_current)
        co_return;
    if (target < milliseconds(0))
        target = milliseconds(0);
    const milliseconds all = total();
    // A total of zero means the length is unknown, so the target then has no upper limit.
    if (all > milliseconds(0) && target > all)
        target = all;
    const PartLocation at = locateInParts(m_current->parts, static_cast<double>(target.count()) / 1000);
    const milliseconds offset = storySecondsToMs(at.offsetSec);
    // Inside the open part the engine can seek without a new open, and the generation stays as it
    // is. The offset is stored before the wait so that the bar moves at once.
    if (at.index == m_partIndex && m_opened && m_engine) {
        m_partPosition = offset;
        notify();
        co_await guarded(m_engine->seek(offset));
        co_return;
    }
    // An open under way is for the old place: it is reopened here instead.
    const bool active = m_playing || m_loading;
    ++m_generation;
    m_partIndex = at.index;
    m_partPosition = offset;
    m_opened = false;
    if (!active)
        m_loading = false;
    notify();
    // When paused, only the place is remembered; the next togglePlay() opens the part there.
    if (active)
        co_await openPart(at.index, offset);
}

QCoro::Task<> StoryAudioController::seekBy(milliseconds offset) {
    co_await seekTo(position() + offset);
}

QCoro::Task<> StoryAudioController::selectVoice(QString voice) {
    QPointer<StoryAudioController> self(this);
    const std::optional<ChapterAudio> next = pickAudio(m_audios, voice, std::nullopt);
    if (!next || (m_current && next->voice == m_current->voice))
        co_return;
    // Read before m_current changes, because the position is summed from the old voice's part
    // lengths.
    const milliseconds p = position();
    // An open under way is for the old voice: it is reopened in the new one.
    const bool wasPlaying = m_playing || m_loading;
    const quint64 g = ++m_generation;
    if (m_opened && m_engine) {
        QCoro::Task<> pausing = storyPauseBeforeChange(m_engine);
        co_await std::move(pausing);
        if (!self || m_disposed || m_generation != g)
            co_return;
    }
    m_current = next;
    m_opened = false;
    m_loading = false;
    m_playing = false;
    m_error.reset();
    // The new voice may divide the chapter differently, so the chapter time is located afresh
    // instead of keeping the old index and offset.
    const PartLocation at = locateInParts(next->parts, static_cast<double>(p.count()) / 1000);
    m_partIndex = at.index;
    m_partPosition = storySecondsToMs(at.offsetSec);
    m_partDuration = milliseconds(0);
    notify();
    if (wasPlaying)
        co_await openPart(m_partIndex, m_partPosition);
}

QCoro::Task<> StoryAudioController::setRate(double rate) {
    // Stored even without an engine: adopt() applies it to one made later.
    m_rate = rate;
    notify();
    if (m_engine)
        co_await guarded(m_engine->setRate(rate));
}

void StoryAudioController::setSleepTimer(std::optional<int> minutes) {
    // Dropping the old handle cancels its countdown, so at most one timer runs. A missing, zero or
    // negative value stops here, with the timer off.
    m_sleepTimer.reset();
    m_sleepEndsAt.reset();
    m_sleepMinutes.reset();
    if (minutes && *minutes > 0) {
        m_sleepMinutes = *minutes;
        m_sleepEndsAt = m_options.now().addSecs(qint64(*minutes) * 60);
        m_sleepTimer = m_options.startSleepTimer(std::chrono::minutes(*minutes), [this] {
            // The callback runs from the timer's signal, and an exception must not travel through
            // Qt's event loop.
            try {
                onSleepTimer();
            } catch (const std::exception& e) {
                printStoryControllerFailure(QStringLiteral("sleep"), QString::fromUtf8(e.what()));
            }
        });
    }
    notify();
}

void StoryAudioController::onSleepTimer() {
    // The timer object may not be deleted from inside its own signal.
    if (m_sleepTimer)
        m_sleepTimer.release()->deleteLater();
    m_sleepEndsAt.reset();
    m_sleepMinutes.reset();
    if (m_loading) {
        // A pause now could land before the open starts playback: pause once it is open.
        m_pauseWhenOpened = true;
        m_playing = false;
    } else if (m_engine && m_playing) {
        pauseDetached();
    }
    notify();
}

void StoryAudioController::setNowPlaying(QString title, QString subtitle) {
    // No changed() is emitted, so something bound to that signal does not learn of new titles from
    // this call.
    m_nowPlayingTitle = std::move(title);
    m_nowPlayingSubtitle = std::move(subtitle);
}

void StoryAudioController::dispose() {
    if (m_disposed)
        return;
    // Set first: coroutines that wake later see it and stop, and notify() stays silent from here
    // on.
    m_disposed = true;
    m_sleepTimer.reset();
    for (const QMetaObject::Connection& c : m_subscriptions)
        disconnect(c);
    m_subscriptions.clear();
    if (std::shared_ptr<StoryAudioEngine> engine = std::move(m_engine)) {
        m_engine.reset();
        spawnDetached(engine->dispose());
    }
}

// ---- what the engine reports ----

void StoryAudioController::onPosition(qint64 ms) {
    if (!m_opened || m_loading)
        return;
    m_partPosition = milliseconds(ms);
    notify();
}

void StoryAudioController::onDuration(qint64 ms) {
    // Unlike a position, a length is also accepted while loading, since it can arrive before the
    // open completes.
    if (!m_opened && !m_loading)
        return;
    m_partDuration = milliseconds(ms);
    notify();
}

void StoryAudioController::onPlaying(bool running) {
    if (!m_opened || running == m_playing)
        return;
    m_playing = running;
    notify();
}

void StoryAudioController::onCompleted(bool ended) {
    if (!ended || !m_opened || m_loading || !m_current)
        return;
    if (m_partIndex + 1 < m_current->parts.size()) {
        spawnDetached(openPart(m_partIndex + 1, milliseconds(0)));
        return;
    }
    m_playing = false;
    // The index stays on the last part and m_opened is cleared, so a later togglePlay() opens that
    // part from its start.
    m_partPosition = milliseconds(0);
    m_opened = false;
    notify();
    // Runs after the state has settled and been announced, so a chapter loaded by the callback is
    // not overwritten here.
    if (onEnded) {
        try {
            onEnded();
        } catch (const std::exception& e) {
            printStoryControllerFailure(QStringLiteral("ended"), QString::fromUtf8(e.what()));
        }
    }
}

void StoryAudioController::onErrors(const QString&) {
    if (m_loading)
        return;
    // Paused too: else the audio runs on under a bar that shows it stopped.
    if (m_opened)
        pauseDetached();
    m_playing = false;
    // With an error set, togglePlay() opens the part again instead of calling play() on the
    // engine.
    m_error = cannotPlayMessage;
    notify();
}

}  // namespace kx
