// Download records for the downloads rules' tests, built in one expression.
#pragma once

#include "core/offline/offline_item.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <utility>

namespace kxtest {

// Wraps one OfflineItem in a builder for tests. The constructor fills the ids, folder and status,
// each setter overwrites its part and returns the same object, and the implicit conversion hands
// out a copy, so a chained expression can stand directly in a list of items.
struct RulesRecord {
    kx::OfflineItem item;

    explicit RulesRecord(const QString& episodeId, kx::OfflineStatus status = kx::OfflineStatus::queued) {
        item.episodeId = episodeId;
        item.sourceId = QStringLiteral("s1");
        item.dirPath = QStringLiteral("/data/offline/") + episodeId;
        item.status = status;
    }
    // Leaving out the second argument resets the downloaded bytes to 0.
    RulesRecord& sizes(qint64 size, qint64 downloaded = 0) {
        item.sizeBytes = size;
        item.downloadedBytes = downloaded;
        return *this;
    }
    RulesRecord& meta(std::initializer_list<std::pair<const char*, QJsonValue>> values) {
        for (const auto& [key, value] : values)
            item.meta.insert(QString::fromUtf8(key), value);
        return *this;
    }
    // The message is replaced even by an empty one, but an empty code leaves an earlier code in
    // place.
    RulesRecord& error(const QString& message, const QString& code = {}) {
        item.errorMessage = message;
        if (!code.isEmpty())
            item.errorCode = code;
        return *this;
    }
    RulesRecord& folder(const QString& dirPath) {
        item.dirPath = dirPath;
        return *this;
    }
    // Minutes after a fixed moment.
    RulesRecord& created(int minute) {
        item.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + minute * 60, Qt::UTC);
        return *this;
    }
    // Counts from the same moment as created, so completed(10) is later than created(5).
    RulesRecord& completed(int minute) {
        item.completedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + minute * 60, Qt::UTC);
        return *this;
    }
    operator kx::OfflineItem() const { return item; }
};

// Typed as 64-bit so that products such as 5000 * rulesGiB do not overflow an int.
inline constexpr qint64 rulesKiB = 1024;
inline constexpr qint64 rulesMiB = 1024 * rulesKiB;
inline constexpr qint64 rulesGiB = 1024 * rulesMiB;

}  // namespace kxtest
