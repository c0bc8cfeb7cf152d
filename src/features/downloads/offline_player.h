// Plays finished downloads without the service: opens the record's files as an offline
// playback, hands the request to an engine and follows its events to keep the watch
// position in the record, report it to the service on close while online, and count the
// time actually played into the offline watch-time ledger.
#pragma once

#include "core/offline/offline_item.h"
#include "core/player/player_enums.h"
#include "core/player/player_event.h"
#include "platform/async/user_facing_error.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kx {

class OfflinePlayback;
class OfflineTuviLedger;
class PlayerEngine;

// An offline play failed; the message is shown as it is.
class OfflinePlayException : public std::runtime_error, public UserFacingError {
public:
    explicit OfflinePlayException(QString message);
    const QString& message() const { return m_message; }
    QString userMessage() const override { return m_message; }
    // "OfflinePlayException(<message>)".
    QString toString() const;

private:
    QString m_message;
};

struct OfflinePlayerDeps {
    // The record's position and watched duration (DownloadsService.saveWatchPosition).
    std::function<QCoro::Task<>(QString itemId, double positionSec, double durationSec)> saveWatchPosition;
    // A new engine on every call.
    std::function<std::shared_ptr<PlayerEngine>()> engineFactory;
    std::shared_ptr<OfflineTuviLedger> ledger;
    // Sends the ledger of that user (the current one when none) while online.
    std::function<QCoro::Task<>(std::optional<QString> userId)> flushIfOnline;
    std::function<bool()> canUseNet;
    // PUT "/progress" of the watch-progress service.
    std::function<QCoro::Task<>(QString episodeId, qint64 positionSec, qint64 durationSec)> saveProgress;
    // Fetches the subtitles of a finished download again, since the service may have
    // corrected them, and answers the record as it then stands (none: as it was).
    std::function<QCoro::Task<std::optional<OfflineItem>>(QString itemId)> refreshSubtitles;
    // Wall-clock time, microseconds since the epoch; the system's when empty.
    std::function<qint64()> nowUs;
};

class OfflinePlayer : public std::enable_shared_from_this<OfflinePlayer> {
public:
    static constexpr qint64 saveIntervalUs = 15'000'000;
    static constexpr double maxCountedAdvanceSec = 120;
    // The longest an opening waits for fresh subtitles; after it the files at hand play.
    static constexpr std::chrono::milliseconds subtitleRefreshLimit{3000};

    static inline const QString fileErrorText =
        QStringLiteral("Không mở được file đã tải (thẻ nhớ đã rút hoặc file hỏng).");
    static inline const QString engineErrorText = QStringLiteral("Không mở được trình phát.");

    static std::shared_ptr<OfflinePlayer> create(OfflinePlayerDeps deps);
    ~OfflinePlayer();

    // Stops what plays, then plays the record; completes once the engine took the request.
    // Fails with OfflinePlayException.
    QCoro::Task<> play(OfflineItem item);
    // Releases the playback and sends the ledger (or tries to). Nothing when idle.
    QCoro::Task<> stop();

    const std::optional<QString>& currentItemId() const { return m_itemId; }
    double positionSec() const { return m_positionSec; }
    double durationSec() const { return m_durationSec; }

private:
    explicit OfflinePlayer(OfflinePlayerDeps deps);

    qint64 now() const;
    void onEvent(const PlayerEvent& event);
    void collectPlayed(double positionSec);
    QCoro::Task<> recordPlayed(bool finishing);
    QCoro::Task<> save();
    QCoro::Task<> finish();
    QCoro::Task<> stopInternal();
    QCoro::Task<> flushTuviIfOnline(std::optional<QString> ownerId);
    QCoro::Task<OfflineItem> withFreshSubtitles(OfflineItem item);
    void startSave();

    OfflinePlayerDeps m_deps;
    std::unique_ptr<OfflinePlayback> m_handle;
    std::shared_ptr<PlayerEngine> m_engine;
    QMetaObject::Connection m_subscription;
    std::optional<QString> m_itemId;
    std::optional<QString> m_episodeId;
    std::optional<QString> m_ownerId;
    double m_positionSec = 0;
    double m_durationSec = 0;
    qint64 m_lastSaveUs = 0;  // the epoch at first, so the first position is saved at once
    PlayerState m_state = PlayerState::opening;
    std::optional<qint64> m_playingSinceUs;
    std::optional<double> m_stretchStartSec;
    qint64 m_uncountedUs = 0;
};

}  // namespace kx
