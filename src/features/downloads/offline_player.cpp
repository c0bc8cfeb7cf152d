/*
 * Follows one playback and turns its engine events into a saved position and counted watch time.
 * play() stops the previous item, opens the files, subscribes to the engine and then opens the
 * request; from there onEvent() drives the bookkeeping. Played time gathers in m_uncountedUs,
 * measured in stretches that start at m_playingSinceUs and m_stretchStartSec, and recordPlayed()
 * moves its whole seconds to the ledger. A close event leads to finish(), which saves, releases
 * and reports, while stop() releases and sends the ledger without writing the position.
 */
#include "features/downloads/offline_player.h"

#include "core/offline/offline_item.h"
#include "core/offline/offline_tuvi_ledger.h"
#include "core/player/player_engine.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/offline_playback.h"
#include "platform/async/await_at_most.h"
#include "platform/async/spawn.h"

#include <QDateTime>

#include <cmath>
#include <exception>

namespace kx {

// The base is built before m_message, so the text is converted to UTF-8 before it is moved from.
OfflinePlayException::OfflinePlayException(QString message)
    : std::runtime_error(message.toStdString()), m_message(std::move(message)) {}

QString OfflinePlayException::toString() const {
    return QStringLiteral("OfflinePlayException(") + m_message + QStringLiteral(")");
}

std::shared_ptr<OfflinePlayer> OfflinePlayer::create(OfflinePlayerDeps deps) {
    return std::shared_ptr<OfflinePlayer>(new OfflinePlayer(std::move(deps)));
}

OfflinePlayer::OfflinePlayer(OfflinePlayerDeps deps) : m_deps(std::move(deps)) {}

OfflinePlayer::~OfflinePlayer() {
    QObject::disconnect(m_subscription);
}

qint64 OfflinePlayer::now() const {
    return m_deps.nowUs ? m_deps.nowUs() : QDateTime::currentMSecsSinceEpoch() * 1000;
}

// Once per opening of a finished download, while online: a failure, or a wait past the
// limit, plays the files at hand.
QCoro::Task<OfflineItem> OfflinePlayer::withFreshSubtitles(OfflineItem item) {
    if (item.status != OfflineStatus::completed || !m_deps.refreshSubtitles || !m_deps.canUseNet ||
        !m_deps.canUseNet())
        co_return item;
    // Shared with the refresh, which may still finish after the wait has ended; its late result
    // then lands here and not in a dead frame.
    auto fresh = std::make_shared<std::optional<OfflineItem>>();
    // The values are passed as parameters and not captured: the lambda object dies at the end of
    // this statement, while its coroutine can run on.
    auto refreshing = [](std::function<QCoro::Task<std::optional<OfflineItem>>(QString)> refresh, QString id,
                         std::shared_ptr<std::optional<OfflineItem>> into) -> QCoro::Task<> {
        auto asking = refresh(std::move(id));
        *into = co_await std::move(asking);
    }(m_deps.refreshSubtitles, item.id(), fresh);
    auto waiting = awaitAtMost(std::move(refreshing), subtitleRefreshLimit);
    co_await std::move(waiting);
    // An answer for another record, or one that is no longer completed, is ignored.
    if (*fresh && fresh->value().id() == item.id() && fresh->value().status == OfflineStatus::completed)
        co_return fresh->value();
    co_return item;
}

QCoro::Task<> OfflinePlayer::play(OfflineItem item) {
    std::shared_ptr<OfflinePlayer> self = shared_from_this();
    auto stopping = stop();
    co_await std::move(stopping);

    auto refreshing = withFreshSubtitles(std::move(item));
    item = co_await std::move(refreshing);

    std::unique_ptr<OfflinePlayback> handle;
    try {
        handle = OfflinePlayback::open(item);
    } catch (const OfflinePlaybackError&) {
        throw OfflinePlayException(fileErrorText);
    }
    std::shared_ptr<PlayerEngine> engine = m_deps.engineFactory ? m_deps.engineFactory() : nullptr;
    if (!engine) {
        // m_handle is not set yet, so stop() could not close this one.
        handle->close();
        throw OfflinePlayException(engineErrorText);
    }

    const PlaybackRequest request = offlinePlaybackRequest(item, handle->videoUrl(), handle->subtitleUrl(),
                                                           handle->dialogSubtitleUrl(), handle->infoSubtitleUrl());
    m_handle = std::move(handle);
    m_engine = engine;
    m_itemId = item.id();
    m_episodeId = item.episodeId;
    const QString owner = ownerOf(item);
    m_ownerId = owner.isEmpty() ? std::nullopt : std::optional<QString>(owner);
    // Starts from the resume point, so a save before the first position event does not overwrite
    // it with zero.
    m_positionSec = double(resumeSecOf(item));
    m_durationSec = metaDouble(item, QStringLiteral("durationSec"));
    m_state = PlayerState::opening;
    m_playingSinceUs.reset();
    m_stretchStartSec.reset();
    m_uncountedUs = 0;

    std::weak_ptr<OfflinePlayer> weak = self;
    // Connected before open() so that events sent while opening are not missed. The weak pointer
    // avoids a cycle, as the player owns the engine.
    m_subscription = QObject::connect(engine.get(), &PlayerEngine::events, engine.get(), [weak](const PlayerEvent& event) {
        if (std::shared_ptr<OfflinePlayer> player = weak.lock())
            player->onEvent(event);
    });

    bool failed = false;
    try {
        auto opening = engine->open(request);
        co_await std::move(opening);
    } catch (const std::exception&) {
        // A co_await cannot stand in a catch block, so the clean-up runs after it.
        failed = true;
    }
    if (failed) {
        auto stoppingAfterFailure = stop();
        co_await std::move(stoppingAfterFailure);
        throw OfflinePlayException(engineErrorText);
    }
}

void OfflinePlayer::startSave() {
    spawnDetached([](std::shared_ptr<OfflinePlayer> player) -> QCoro::Task<> {
        auto saving = player->save();
        co_await std::move(saving);
    }(shared_from_this()));
}

void OfflinePlayer::onEvent(const PlayerEvent& event) {
    if (const auto* moved = std::get_if<PlayerPosition>(&event)) {
        if (m_state == PlayerState::playing) {
            // Closes the current stretch, and the next two lines open a new one; without that
            // restart the same time would be counted again at the next event.
            collectPlayed(moved->positionSec);
            m_playingSinceUs = now();
            m_stretchStartSec = moved->positionSec;
        }
        m_positionSec = moved->positionSec;
        if (moved->durationSec > 0)
            m_durationSec = moved->durationSec;
        // After a save at 100 s on the clock, an event at 114 s is skipped and one at 115 s saves
        // again.
        if (now() - m_lastSaveUs >= saveIntervalUs) {
            m_lastSaveUs = now();
            startSave();
        }
    } else if (const auto* changed = std::get_if<PlayerStateChanged>(&event)) {
        const bool wasPlaying = m_state == PlayerState::playing;
        const bool playing = changed->state == PlayerState::playing;
        if (playing && !wasPlaying) {
            m_playingSinceUs = now();
            m_stretchStartSec = m_positionSec;
        } else if (!playing && wasPlaying) {
            // Runs while m_state is still playing, which the fallback in collectPlayed() requires.
            collectPlayed(m_positionSec);
            m_playingSinceUs.reset();
            m_stretchStartSec.reset();
        }
        m_state = changed->state;
        if (m_state == PlayerState::ended && m_durationSec > 0) {
            // Saved at full length even if the last position event fell short, and without waiting
            // for the interval.
            m_positionSec = m_durationSec;
            startSave();
        }
    } else if (const auto* closed = std::get_if<PlayerClosed>(&event)) {
        // A close without a position keeps the last one known.
        if (closed->positionSec > 0) {
            if (m_state == PlayerState::playing) {
                collectPlayed(closed->positionSec);
                m_playingSinceUs = now();
                m_stretchStartSec = closed->positionSec;
            }
            m_positionSec = closed->positionSec;
        }
        if (closed->durationSec > 0)
            m_durationSec = closed->durationSec;
        spawnDetached([](std::shared_ptr<OfflinePlayer> player) -> QCoro::Task<> {
            auto finishing = player->finish();
            co_await std::move(finishing);
        }(shared_from_this()));
    }
}

void OfflinePlayer::collectPlayed(double positionSec) {
    const qint64 elapsedUs = m_playingSinceUs ? now() - *m_playingSinceUs : 0;
    if (elapsedUs > 0) {
        // Wall-clock time counts: a seek inside a stretch neither adds nor removes time.
        m_uncountedUs += elapsedUs;
        return;
    }
    // Fallback when the clock shows no progress or went backwards: the advance of the position
    // counts instead. Going from 40.0 to 42.5 adds 2,500,000 microseconds; an advance over 120 s
    // adds nothing.
    if (m_state != PlayerState::playing || !m_stretchStartSec)
        return;
    const double advance = positionSec - *m_stretchStartSec;
    if (advance > 0 && advance <= maxCountedAdvanceSec)
        m_uncountedUs += qint64(std::llround(advance * 1000.0)) * 1000;
}

QCoro::Task<> OfflinePlayer::recordPlayed(bool finishing) {
    if (m_state == PlayerState::playing) {
        collectPlayed(m_positionSec);
        if (finishing) {
            // Leaves no open stretch, so the save() that follows in finish() does not count this
            // time twice.
            m_playingSinceUs.reset();
            m_stretchStartSec.reset();
        } else {
            m_playingSinceUs = now();
            m_stretchStartSec = m_positionSec;
        }
    }
    // With 3,700,000 microseconds gathered, 3 s are booked and 700,000 stay for the next call.
    const qint64 wholeSec = m_uncountedUs / 1'000'000;
    if (wholeSec <= 0 || !m_deps.ledger)
        co_return;
    // Subtracted before the wait, so another call running meanwhile cannot book the same seconds.
    m_uncountedUs -= wholeSec * 1'000'000;
    try {
        auto adding = m_deps.ledger->addPlayed(wholeSec, m_ownerId);
        co_await std::move(adding);
    } catch (const std::exception&) {
        // The seconds are lost to this ledger write only; playback goes on.
    }
}

QCoro::Task<> OfflinePlayer::save() {
    std::shared_ptr<OfflinePlayer> self = shared_from_this();
    if (!m_itemId)
        co_return;
    auto recording = recordPlayed(false);
    co_await std::move(recording);
    // Checked again because stop() may have cleared the id during the wait.
    if (!m_itemId || !m_deps.saveWatchPosition)
        co_return;
    try {
        auto saving = m_deps.saveWatchPosition(*m_itemId, m_positionSec, m_durationSec);
        co_await std::move(saving);
    } catch (const std::exception&) {
        // The next save tries again.
    }
}

QCoro::Task<> OfflinePlayer::finish() {
    std::shared_ptr<OfflinePlayer> self = shared_from_this();
    auto recording = recordPlayed(true);
    co_await std::move(recording);
    auto saving = save();
    co_await std::move(saving);
    // Copied before stopInternal() clears the ids, and before a new play() can replace the
    // position.
    const std::optional<QString> episodeId = m_episodeId;
    const double positionSec = m_positionSec;
    const double durationSec = m_durationSec;
    const std::optional<QString> ownerId = m_ownerId;
    // Released before the network calls, so a slow service does not keep the engine and the files
    // open.
    auto releasing = stopInternal();
    co_await std::move(releasing);
    // Converting NaN or infinity to an integer is undefined, hence the finite checks; a position
    // of 125.9 is reported as 125.
    if (episodeId && m_deps.canUseNet && m_deps.canUseNet() && positionSec > 0 && m_deps.saveProgress &&
        std::isfinite(positionSec) && std::isfinite(durationSec)) {
        try {
            auto reporting = m_deps.saveProgress(*episodeId, qint64(std::floor(positionSec)),
                                                 qint64(std::floor(durationSec)));
            co_await std::move(reporting);
        } catch (const std::exception&) {
            // The record keeps the position; the service hears of it next time.
        }
    }
    auto flushing = flushTuviIfOnline(ownerId);
    co_await std::move(flushing);
}

QCoro::Task<> OfflinePlayer::stopInternal() {
    std::shared_ptr<OfflinePlayer> self = shared_from_this();
    // The members are emptied before the first wait: a second call finds nothing to release, and a
    // play() starting meanwhile keeps its own state.
    std::unique_ptr<OfflinePlayback> handle = std::move(m_handle);
    std::shared_ptr<PlayerEngine> engine = std::move(m_engine);
    const QMetaObject::Connection subscription = m_subscription;
    m_subscription = {};
    m_itemId.reset();
    m_episodeId.reset();
    m_ownerId.reset();
    m_state = PlayerState::opening;
    m_playingSinceUs.reset();
    m_stretchStartSec.reset();
    // Whatever recordPlayed() left, such as a part of a second, is dropped here.
    m_uncountedUs = 0;

    // Done before dispose(), so a close event sent by the engine on its way out does not start
    // finish() again.
    QObject::disconnect(subscription);
    if (handle)
        handle->close();
    if (engine) {
        try {
            auto disposing = engine->dispose();
            co_await std::move(disposing);
        } catch (const std::exception&) {
            // Released as far as it could be.
        }
    }
}

QCoro::Task<> OfflinePlayer::flushTuviIfOnline(std::optional<QString> ownerId) {
    if (!m_deps.canUseNet || !m_deps.flushIfOnline || !m_deps.canUseNet())
        co_return;
    try {
        auto flushing = m_deps.flushIfOnline(std::move(ownerId));
        co_await std::move(flushing);
    } catch (const std::exception&) {
        // The ledger keeps what it could not send.
    }
}

QCoro::Task<> OfflinePlayer::stop() {
    std::shared_ptr<OfflinePlayer> self = shared_from_this();
    const bool active = m_handle || m_engine;
    // Copied now, as stopInternal() clears it before the ledger is sent.
    const std::optional<QString> ownerId = m_ownerId;
    if (active) {
        auto recording = recordPlayed(true);
        co_await std::move(recording);
    }
    auto releasing = stopInternal();
    co_await std::move(releasing);
    if (active) {
        auto flushing = flushTuviIfOnline(ownerId);
        co_await std::move(flushing);
    }
}

}  // namespace kx
