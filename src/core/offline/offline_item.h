// One episode downloaded for offline viewing: the record the download engine, the
// downloads screens and the offline player share. Stored as JSON text by OfflineStore.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonObject;

namespace kx {

enum class OfflineStatus { queued, downloading, paused, completed, failed };

// The stored name ("queued", ...).
QString offlineStatusName(OfflineStatus status);
// The status of a stored name; any other name reads as failed.
OfflineStatus offlineStatusFromName(const QString& name);

// The record's display and watch data: JSON values by text key, kept in the order the
// keys were first set (a record read back from text has them in key order).
class OfflineMeta {
public:
    OfflineMeta() = default;
    static OfflineMeta fromJson(const QJsonObject& object);

    // Replaces the value of a known key in place; a new key goes last.
    void insert(const QString& key, const QJsonValue& value);
    // Undefined when absent.
    QJsonValue value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;
    const QList<QPair<QString, QJsonValue>>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The same keys with the same values, in any order.
    friend bool operator==(const OfflineMeta& a, const OfflineMeta& b);

private:
    QList<QPair<QString, QJsonValue>> m_entries;
};

struct OfflineItem {
    QString episodeId;
    QString sourceId;
    QString dirPath;  // folder that holds the record's files
    QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    OfflineStatus status = OfflineStatus::queued;
    OfflineMeta meta;
    std::optional<QString> fileName;
    std::optional<QString> subtitleFileName;
    std::optional<QString> subtitleSha256;
    std::optional<QString> dialogSubtitleFileName;
    std::optional<QString> infoSubtitleFileName;
    std::optional<QString> dialogSubtitleSha256;
    std::optional<QString> infoSubtitleSha256;
    qint64 sizeBytes = 0;
    qint64 downloadedBytes = 0;
    std::optional<QString> sha256;
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;
    std::optional<QDateTime> completedAt;

    // "e1" and "s2" give "e1_s2".
    static QString makeId(const QString& episodeId, const QString& sourceId);
    QString id() const { return makeId(episodeId, sourceId); }

    // Compact JSON text with the keys in the record's own order: the six fixed ones, the
    // file names and hashes that are set, the two sizes, then the rest that are set.
    // Times are UTC with milliseconds ("2025-03-01T14:05:09.120Z").
    QByteArray toJson() const;
    // None when an id or the folder is not a text, or an optional text or a size has
    // the wrong type; other ill-typed members take their defaults, unknown ones are ignored.
    static std::optional<OfflineItem> fromJson(const QJsonObject& json);

    // Values left out keep the current ones. The ids and the creation time never change.
    struct Changes {
        std::optional<OfflineStatus> status;
        std::optional<OfflineMeta> meta;
        std::optional<QString> dirPath;
        std::optional<QString> fileName;
        std::optional<QString> subtitleFileName;
        std::optional<QString> subtitleSha256;
        std::optional<QString> dialogSubtitleFileName;
        std::optional<QString> dialogSubtitleSha256;
        std::optional<QString> infoSubtitleFileName;
        std::optional<QString> infoSubtitleSha256;
        std::optional<qint64> sizeBytes;
        std::optional<qint64> downloadedBytes;
        std::optional<QString> sha256;
        std::optional<QString> errorCode;
        std::optional<QString> errorMessage;
        std::optional<QDateTime> completedAt;
        bool clearError = false;  // drops the error code and message, even new ones
        bool clearSha256 = false;
    };
    OfflineItem copyWith(const Changes& changes) const;

    // Paths of the record's files; none while the file has no name.
    std::optional<QString> filePath() const;
    std::optional<QString> partPath() const;  // the video file while it is being written
    std::optional<QString> subtitlePath() const;
    std::optional<QString> dialogSubtitlePath() const;
    std::optional<QString> infoSubtitlePath() const;

    friend bool operator==(const OfflineItem&, const OfflineItem&) = default;
};

// A file name inside a folder: no separator is added after a trailing "/" or "\"; else
// "\" for a folder written only with "\", "/" otherwise.
QString joinOfflinePath(const QString& folder, const QString& name);

}  // namespace kx
