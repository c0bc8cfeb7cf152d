/*
 * Converts download records to and from JSON text, makes changed copies of them and builds the
 * paths of their files. Writing goes through a small writer that keeps the order of members,
 * whereas reading starts from a parsed object. Reading is strict about the ids, the folder, the
 * optional texts and the sizes, and rejects the whole record if one has the wrong type; times,
 * status and meta fall back to defaults. Status names and OfflineStatus values are matched by
 * position.
 */
#include "core/offline/offline_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kx {

namespace {

// Indexed by the value of OfflineStatus, so the order must match the enum. A new status needs its
// name at the same position, and renaming one makes stored records with the old name read as
// failed.
constexpr std::array<const char*, 5> offlineStatusNames{"queued", "downloading", "paused", "completed", "failed"};

// Writes a JSON object's members in the order they are added (QJsonObject would sort
// them); Qt's own writer makes each value's text.
class OfflineItemJsonWriter {
public:
    void add(const QString& key, const QJsonValue& value) { addText(key, valueText(value)); }
    // Takes finished JSON and inserts it unchanged, which is how the nested meta object gets in
    // without being sorted. Neither its syntax nor a repeated key is checked.
    void addText(const QString& key, const QByteArray& valueJson) {
        m_text += m_text.isEmpty() ? '{' : ',';
        // The key goes through the value writer too, so that it is quoted and escaped.
        m_text += valueText(QJsonValue(key));
        m_text += ':';
        m_text += valueJson;
    }
    QByteArray finish() const { return m_text.isEmpty() ? QByteArray("{}") : m_text + '}'; }

    // A JSON document holds an array or an object, not a bare value, so the value is wrapped in a
    // one-element array and the two brackets are cut off: [12] gives 12.
    static QByteArray valueText(const QJsonValue& value) {
        const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return list.mid(1, list.size() - 2);
    }

private:
    QByteArray m_text;
};

QString offlineItemTimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A text that parses as an ISO-8601 time; none for anything else.
std::optional<QDateTime> offlineItemTimeOf(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

// An optional text member: absent or null is none, a text is itself, anything else
// makes the record unreadable (false).
bool readOfflineItemText(const QJsonObject& json, const char* key, std::optional<QString>& into) {
    const QJsonValue value = json.value(QLatin1String(key));
    // The target is left untouched, so an absent member keeps the default of the new item.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

// A size member: absent or null is 0, a number is cut toward zero, anything else makes
// the record unreadable (false).
bool readOfflineItemSize(const QJsonObject& json, const char* key, qint64& into) {
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    // The smallest qint64 serves as the mark for "not a whole number in range". Whole numbers take
    // this path and keep full precision, which a double loses above 2^53.
    const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
    if (whole != std::numeric_limits<qint64>::min()) {
        into = whole;
        return true;
    }
    // Fractions and huge numbers end up here: 1536.7 gives 1536, -3.7 gives -3 and 1e30 is held at
    // 9.2e18.
    const double number = std::trunc(value.toDouble());
    constexpr double limit = 9.2e18;  // inside qint64, so the conversion is defined
    into = static_cast<qint64>(std::clamp(number, -limit, limit));
    return true;
}

std::optional<QString> joinedOfflinePath(const QString& folder, const std::optional<QString>& name) {
    if (!name)
        return std::nullopt;
    return joinOfflinePath(folder, *name);
}

}  // namespace

QString offlineStatusName(OfflineStatus status) {
    return QString::fromLatin1(offlineStatusNames[static_cast<std::size_t>(status)]);
}

// The match is exact, including case: "Queued" reads as failed.
OfflineStatus offlineStatusFromName(const QString& name) {
    for (std::size_t i = 0; i < offlineStatusNames.size(); ++i) {
        if (name == QLatin1String(offlineStatusNames[i]))
            return static_cast<OfflineStatus>(i);
    }
    return OfflineStatus::failed;
}

// ---------------------------------------------------------------- OfflineMeta

OfflineMeta OfflineMeta::fromJson(const QJsonObject& object) {
    OfflineMeta meta;
    // The keys of a JSON object are unique, so entries can be appended without looking for an
    // earlier one.
    for (auto it = object.begin(); it != object.end(); ++it)
        meta.m_entries.append({it.key(), it.value()});
    return meta;
}

// The search before appending keeps keys unique, which the comparison of two metas relies on.
void OfflineMeta::insert(const QString& key, const QJsonValue& value) {
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

QJsonValue OfflineMeta::value(const QString& key) const {
    for (const auto& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return QJsonValue(QJsonValue::Undefined);
}

// A stored null counts as present, since null differs from undefined.
bool OfflineMeta::contains(const QString& key) const {
    return !value(key).isUndefined();
}

// With equal sizes and unique keys, checking one direction is enough: if each key of a is found in
// b with the same value, b has no room for another.
bool operator==(const OfflineMeta& a, const OfflineMeta& b) {
    if (a.m_entries.size() != b.m_entries.size())
        return false;
    for (const auto& [key, value] : a.m_entries) {
        if (b.value(key) != value)
            return false;
    }
    return true;
}

QStringList OfflineMeta::keys() const {
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        keys.append(entry.first);
    return keys;
}

// ---------------------------------------------------------------- OfflineItem

QString OfflineItem::makeId(const QString& episodeId, const QString& sourceId) {
    return episodeId + QLatin1Char('_') + sourceId;
}

// Unset optional members are left out rather than written as null; reading treats both alike. The
// sizes are written even when 0.
QByteArray OfflineItem::toJson() const {
    OfflineItemJsonWriter writer;
    const auto addIfSet = [&writer](const char* key, const std::optional<QString>& text) {
        if (text)
            writer.add(QLatin1String(key), *text);
    };
    writer.add(QStringLiteral("episodeId"), episodeId);
    writer.add(QStringLiteral("sourceId"), sourceId);
    writer.add(QStringLiteral("dirPath"), dirPath);
    writer.add(QStringLiteral("createdAt"), offlineItemTimeText(createdAt));
    writer.add(QStringLiteral("status"), offlineStatusName(status));
    // The meta gets its own writer, so its entries keep their insertion order inside the record.
    OfflineItemJsonWriter metaWriter;
    for (const auto& [key, value] : meta.entries())
        metaWriter.add(key, value);
    writer.addText(QStringLiteral("meta"), metaWriter.finish());
    addIfSet("fileName", fileName);
    addIfSet("subtitleFileName", subtitleFileName);
    addIfSet("subtitleSha256", subtitleSha256);
    addIfSet("dialogSubtitleFileName", dialogSubtitleFileName);
    addIfSet("infoSubtitleFileName", infoSubtitleFileName);
    addIfSet("dialogSubtitleSha256", dialogSubtitleSha256);
    addIfSet("infoSubtitleSha256", infoSubtitleSha256);
    writer.add(QStringLiteral("sizeBytes"), sizeBytes);
    writer.add(QStringLiteral("downloadedBytes"), downloadedBytes);
    addIfSet("sha256", sha256);
    addIfSet("errorCode", errorCode);
    addIfSet("errorMessage", errorMessage);
    if (completedAt)
        writer.add(QStringLiteral("completedAt"), offlineItemTimeText(*completedAt));
    return writer.finish();
}

std::optional<OfflineItem> OfflineItem::fromJson(const QJsonObject& json) {
    const QJsonValue episode = json.value(QLatin1String("episodeId"));
    const QJsonValue source = json.value(QLatin1String("sourceId"));
    const QJsonValue folder = json.value(QLatin1String("dirPath"));
    // Without these three the record has neither an identity nor a place for its files, so nothing
    // else is read.
    if (!episode.isString() || !source.isString() || !folder.isString())
        return std::nullopt;
    OfflineItem item;
    item.episodeId = episode.toString();
    item.sourceId = source.toString();
    item.dirPath = folder.toString();
    // A missing or unreadable creation time becomes the epoch, while an unreadable completion time
    // just stays unset.
    item.createdAt = offlineItemTimeOf(json.value(QLatin1String("createdAt")))
                         .value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    item.completedAt = offlineItemTimeOf(json.value(QLatin1String("completedAt")));
    const QJsonValue status = json.value(QLatin1String("status"));
    // A status that is missing or not a text reads as failed, not as the queued default of a new
    // item.
    item.status = status.isString() ? offlineStatusFromName(status.toString()) : OfflineStatus::failed;
    // A meta that is missing or not an object gives an empty one.
    item.meta = OfflineMeta::fromJson(json.value(QLatin1String("meta")).toObject());
    // Stops at the first member of the wrong type; the partly filled item is then discarded.
    const bool readable = readOfflineItemText(json, "fileName", item.fileName) &&
                          readOfflineItemText(json, "subtitleFileName", item.subtitleFileName) &&
                          readOfflineItemText(json, "subtitleSha256", item.subtitleSha256) &&
                          readOfflineItemText(json, "dialogSubtitleFileName", item.dialogSubtitleFileName) &&
                          readOfflineItemText(json, "infoSubtitleFileName", item.infoSubtitleFileName) &&
                          readOfflineItemText(json, "dialogSubtitleSha256", item.dialogSubtitleSha256) &&
                          readOfflineItemText(json, "infoSubtitleSha256", item.infoSubtitleSha256) &&
                          readOfflineItemText(json, "sha256", item.sha256) &&
                          readOfflineItemText(json, "errorCode", item.errorCode) &&
                          readOfflineItemText(json, "errorMessage", item.errorMessage) &&
                          readOfflineItemSize(json, "sizeBytes", item.sizeBytes) &&
                          readOfflineItemSize(json, "downloadedBytes", item.downloadedBytes);
    if (!readable)
        return std::nullopt;
    return item;
}

OfflineItem OfflineItem::copyWith(const Changes& changes) const {
    OfflineItem next = *this;
    // An empty change means "keep", so this can set an optional field but cannot unset it. That is
    // why the error and the hash have clear flags of their own.
    const auto take = [](auto& field, const auto& change) {
        if (change)
            field = *change;
    };
    take(next.status, changes.status);
    take(next.meta, changes.meta);
    take(next.dirPath, changes.dirPath);
    take(next.fileName, changes.fileName);
    take(next.subtitleFileName, changes.subtitleFileName);
    take(next.subtitleSha256, changes.subtitleSha256);
    take(next.dialogSubtitleFileName, changes.dialogSubtitleFileName);
    take(next.dialogSubtitleSha256, changes.dialogSubtitleSha256);
    take(next.infoSubtitleFileName, changes.infoSubtitleFileName);
    take(next.infoSubtitleSha256, changes.infoSubtitleSha256);
    take(next.sizeBytes, changes.sizeBytes);
    take(next.downloadedBytes, changes.downloadedBytes);
    take(next.sha256, changes.sha256);
    take(next.errorCode, changes.errorCode);
    take(next.errorMessage, changes.errorMessage);
    take(next.completedAt, changes.completedAt);
    // The clear flags are applied after the changes and therefore win: a new hash given together
    // with clearSha256 is dropped.
    if (changes.clearError) {
        next.errorCode.reset();
        next.errorMessage.reset();
    }
    if (changes.clearSha256)
        next.sha256.reset();
    return next;
}

std::optional<QString> OfflineItem::filePath() const {
    return joinedOfflinePath(dirPath, fileName);
}

// Derived from the final path, so both files share a folder: "/d" and "e1.mp4" give
// "/d/e1.mp4.part".
std::optional<QString> OfflineItem::partPath() const {
    const std::optional<QString> path = filePath();
    if (!path)
        return std::nullopt;
    return *path + QStringLiteral(".part");
}

std::optional<QString> OfflineItem::subtitlePath() const {
    return joinedOfflinePath(dirPath, subtitleFileName);
}

std::optional<QString> OfflineItem::dialogSubtitlePath() const {
    return joinedOfflinePath(dirPath, dialogSubtitleFileName);
}

std::optional<QString> OfflineItem::infoSubtitlePath() const {
    return joinedOfflinePath(dirPath, infoSubtitleFileName);
}

QString joinOfflinePath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    // A folder that mixes both separators gets "/". "C:\dl" and "a.mp4" give "C:\dl\a.mp4", while
    // "C:/dl\x" gives "C:/dl\x/a.mp4".
    const bool backslashOnly = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'));
    return folder + (backslashOnly ? QLatin1Char('\\') : QLatin1Char('/')) + name;
}

}  // namespace kx
