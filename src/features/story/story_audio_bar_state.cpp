/*
 * Derives what an audio bar shows from a StoryAudioController and turns taps, drags and menu
 * choices into calls on it. Little is stored here: values are computed on each read, and the
 * controller's changed() is passed on as this object's own so that bindings read again. A drag is
 * the exception, as its time replaces the real position until dragEnd() sends one seek. Voice,
 * rate and auto-next choices are only emitted as signals, while the sleep timer is set on the
 * controller directly. Without a controller the getters fall back to neutral values.
 */
#include "features/story/story_audio_bar_state.h"

#include "data/repositories/story_providers.h"
#include "features/story/audio/story_audio_controller.h"
#include "features/story/audio/story_rate_label.h"
#include "features/story/story_logic.h"
#include "platform/async/spawn.h"
#include "ui/kiem_geometry.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

constexpr double barTimelineHeight = 22;
constexpr int sleepChoices[] = {15, 30, 60};

QVariantMap barItem(const QString& value, const QString& label, bool ticked, bool gold = false) {
    return {{QStringLiteral("value"), value},
            {QStringLiteral("label"), label},
            {QStringLiteral("ticked"), ticked},
            {QStringLiteral("gold"), gold}};
}

QString audioLabel(const ChapterAudio& audio) {
    return audio.name.isEmpty() ? audio.voice : audio.name;
}

}  // namespace

// This clock is compared with the controller's sleepEndsAt(), so both must tell the same time; the
// controller's default is the local time as well.
StoryAudioBarState::StoryAudioBarState(QObject* parent)
    : QObject(parent), m_now([] { return QDateTime::currentDateTime(); }) {}

void StoryAudioBarState::setController(StoryAudioController* controller) {
    if (controller == m_controller)
        return;
    // The old link is cut first, or changes of the former controller would still refresh this bar.
    // A drag in progress is dropped because its time belongs to the former controller's audio.
    QObject::disconnect(m_connection);
    m_controller = controller;
    m_dragMs.reset();
    if (controller)
        m_connection = connect(controller, &StoryAudioController::changed, this, &StoryAudioBarState::changed);
    emit changed();
}

QObject* StoryAudioBarState::controllerObject() const {
    return m_controller;
}

void StoryAudioBarState::setControllerObject(QObject* controller) {
    // An object of another type casts to null, which detaches the bar.
    setController(qobject_cast<StoryAudioController*>(controller));
}

void StoryAudioBarState::setAutoNext(bool on) {
    if (on == m_autoNext)
        return;
    m_autoNext = on;
    emit changed();
}

QString StoryAudioBarState::error() const {
    return m_controller && m_controller->error() ? *m_controller->error() : QString();
}

qint64 StoryAudioBarState::shownMs() const {
    const qint64 total = m_controller ? m_controller->total().count() : 0;
    // A drag wins over the real position, so reports during playback do not pull the thumb away
    // from the finger.
    const qint64 v = m_dragMs ? *m_dragMs : (m_controller ? m_controller->position().count() : 0);
    // With an unknown length the upper bound is 1 ms, which keeps the range valid and matches the
    // divisor in played().
    return std::clamp<qint64>(v, 0, total > 0 ? total : 1);
}

double StoryAudioBarState::played() const {
    const qint64 total = m_controller ? m_controller->total().count() : 0;
    // At 30000 ms of 120000 this gives 0.25; the substitute divisor of 1 avoids a division by
    // zero.
    return double(shownMs()) / double(total > 0 ? total : 1);
}

QString StoryAudioBarState::positionLabel() const {
    // Whole seconds are cut, not rounded: 65999 ms counts as 65 s.
    return storyClock(shownMs() / 1000);
}

QString StoryAudioBarState::totalLabel() const {
    return storyClock(m_controller ? m_controller->total().count() / 1000 : 0);
}

bool StoryAudioBarState::seekable() const {
    // A length of zero means it is not known yet, and a point on the timeline cannot be turned
    // into a time without it.
    return m_controller && m_controller->total().count() > 0;
}

double StoryAudioBarState::positionSec() const {
    return seekable() ? double(shownMs()) / 1000.0 : 0.0;
}

double StoryAudioBarState::totalSec() const {
    return seekable() ? double(m_controller->total().count()) / 1000.0 : 0.0;
}

bool StoryAudioBarState::playing() const {
    return m_controller && m_controller->playing();
}

bool StoryAudioBarState::loading() const {
    return m_controller && m_controller->loading();
}

QString StoryAudioBarState::playSpoken() const {
    return playing() ? QStringLiteral("Tạm dừng") : QStringLiteral("Phát");
}

QString StoryAudioBarState::voiceLabel() const {
    return m_controller && m_controller->current() ? audioLabel(*m_controller->current()) : QStringLiteral("Giọng");
}

QVariantList StoryAudioBarState::voiceItems() const {
    QVariantList items;
    if (!m_controller)
        return items;
    const std::optional<ChapterAudio>& current = m_controller->current();
    for (const ChapterAudio& audio : m_controller->audios()) {
        // A recording without parts has nothing to play, so it is not offered.
        if (audio.parts.isEmpty())
            continue;
        items.push_back(barItem(audio.voice, audioLabel(audio), current && current->voice == audio.voice));
    }
    return items;
}

QString StoryAudioBarState::rateText() const {
    return rateLabel(m_controller ? m_controller->rate() : StoryPrefs::defaultRate);
}

QVariantList StoryAudioBarState::rateItems() const {
    QVariantList items;
    const double current = m_controller ? m_controller->rate() : StoryPrefs::defaultRate;
    for (const double rate : StoryPrefs::rates) {
        // The comparison is exact, so a current rate that is not in the list ticks no item. The
        // number is also stored under its own key, which spares the receiver parsing it back from
        // text.
        QVariantMap item = barItem(QString::number(rate), rateLabel(rate), rate == current);
        item.insert(QStringLiteral("rate"), rate);
        items.push_back(item);
    }
    return items;
}

bool StoryAudioBarState::sleepRunning() const {
    return m_controller && m_controller->sleepEndsAt().has_value();
}

int StoryAudioBarState::sleepMinutesLeft() const {
    if (!sleepRunning())
        return 0;
    const qint64 seconds = m_now().secsTo(*m_controller->sleepEndsAt());
    // Rounds up to whole minutes: 61 s gives 2 and 60 s gives 1. The lower bound below keeps it at
    // 1 when the end has been reached but the timer has not fired yet.
    const qint64 minutes = seconds > 0 ? (seconds + 59) / 60 : 0;
    return int(std::clamp<qint64>(minutes, 1, 1000));
}

QVariantList StoryAudioBarState::moreItems() const {
    QVariantList items;
    items.push_back(barItem(QStringLiteral("auto"), QStringLiteral("Tự chuyển chương khi hết"), m_autoNext));
    items.push_back(barItem(QString(), QString(), false));
    // The chosen length is compared, not the time left, so the 30-minute choice stays ticked
    // during the whole countdown. An empty value equals none of the choices.
    const std::optional<int> minutes = m_controller ? m_controller->sleepMinutes() : std::nullopt;
    for (const int choice : sleepChoices)
        items.push_back(barItem(QStringLiteral("sleep-%1").arg(choice), QStringLiteral("Hẹn giờ tắt sau %1 phút").arg(choice),
                                minutes == choice));
    if (sleepRunning())
        items.push_back(barItem(QStringLiteral("sleep-off"),
                                QStringLiteral("Hủy hẹn giờ (còn %1 phút)").arg(sleepMinutesLeft()), false, true));
    return items;
}

qint64 StoryAudioBarState::fractionToMs(double x, double width) const {
    // Callers must check seekable() first, since the controller is used here without a null check.
    // A fraction of 0.25 on a 120000 ms chapter gives 30000.
    const double total = double(m_controller->total().count());
    return qint64(std::llround(kiemFraction(x, width, barTimelineHeight) * total));
}

void StoryAudioBarState::tapAt(double x, double width) {
    if (!seekable())
        return;
    spawnDetached(m_controller->seekTo(std::chrono::milliseconds(fractionToMs(x, width))));
}

void StoryAudioBarState::dragTo(double x, double width) {
    if (!seekable())
        return;
    // Only the shown time moves; seeking at each step could open a new part again and again as the
    // finger crosses part borders.
    m_dragMs = fractionToMs(x, width);
    emit changed();
}

void StoryAudioBarState::dragEnd() {
    if (!m_dragMs)
        return;
    // Copied before the reset empties it. The drag ends even if the controller has gone, and only
    // the seek is then left out.
    const qint64 target = *m_dragMs;
    m_dragMs.reset();
    emit changed();
    if (m_controller)
        spawnDetached(m_controller->seekTo(std::chrono::milliseconds(target)));
}

void StoryAudioBarState::seekToSec(double seconds) {
    // NaN and infinity have no usable result from llround, so they are turned away before the
    // conversion.
    if (!seekable() || !std::isfinite(seconds))
        return;
    const qint64 target = std::clamp<qint64>(std::llround(seconds * 1000.0), 0, m_controller->total().count());
    spawnDetached(m_controller->seekTo(std::chrono::milliseconds(target)));
}

void StoryAudioBarState::togglePlay() {
    if (m_controller && !m_controller->loading())
        spawnDetached(m_controller->togglePlay());
}

void StoryAudioBarState::skip(bool back) {
    // The offset applies to the whole chapter, so it can cross into another part; seekTo() limits
    // the result, and going back from 10 s lands at 0.
    if (m_controller)
        spawnDetached(m_controller->seekBy(std::chrono::seconds(back ? -15 : 15)));
}

void StoryAudioBarState::retry() {
    if (m_controller)
        spawnDetached(m_controller->retry());
}

void StoryAudioBarState::chooseVoice(const QString& key) {
    // The controller is not touched here: the label and tick change only once the receiver has
    // applied the choice.
    emit voicePicked(key);
}

void StoryAudioBarState::chooseRate(double rate) {
    emit ratePicked(rate);
}

void StoryAudioBarState::chooseMore(const QString& value) {
    if (value == QLatin1String("auto")) {
        // Asks for the opposite of the current value; m_autoNext itself changes only through
        // setAutoNext().
        emit autoNextPicked(!m_autoNext);
    } else if (value == QLatin1String("sleep-off")) {
        if (m_controller)
            m_controller->setSleepTimer(std::nullopt);
    } else if (value.startsWith(QLatin1String("sleep-"))) {
        bool ok = false;
        // Skips the six characters of the prefix, so "sleep-30" gives 30. Text that is not a
        // number leaves ok false and the running timer as it was. The cancel value shares this
        // prefix and is therefore tested earlier.
        const int minutes = value.mid(6).toInt(&ok);
        if (ok && m_controller)
            m_controller->setSleepTimer(minutes);
    }
}

}  // namespace kx
