/*
 * Keeps a list of path and size pairs, mirrored in a JSON file, that decides which files on disk
 * count as the app's own. load() replaces the list from disk, add() changes it and writes all of
 * it back, and owns() and freeTarget() answer from memory. So load() has to finish first: before
 * it nothing is owned, and add() would save a list without the earlier entries. The worker jobs
 * capture copies and never touch the list itself.
 */
#include "core/update/update_file_records.h"

#include "platform/async/run_on_worker.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace kx {

namespace {

constexpr qsizetype updateRecordsKept = 32;
constexpr int updateFreeNameTries = 1000;

}  // namespace

UpdateFileRecords::UpdateFileRecords(QString file) : m_file(std::move(file)) {}

QCoro::Task<> UpdateFileRecords::load() {
    QFuture<QByteArray> reading = runOnWorker([file = m_file] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    });
    // A file that cannot be opened gives empty text, which parses to an empty array, so the list
    // ends up empty without an error.
    const QByteArray text = co_await std::move(reading);
    m_entries.clear();
    for (const QJsonValue value : QJsonDocument::fromJson(text).array()) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value(QLatin1String("path")).toString();
        if (!path.isEmpty())
            m_entries.append({path, entry.value(QLatin1String("size")).toInteger()});
    }
}

bool UpdateFileRecords::owns(const QString& path, qint64 size) const {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.path == absolute && entry.size == size; });
}

QCoro::Task<> UpdateFileRecords::add(QString path, qint64 size) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Dropping the old entry and appending the new one makes this path the newest, so the trim
    // below, which cuts from the front, reaches it last.
    m_entries.removeIf([&](const Entry& entry) { return entry.path == absolute; });
    m_entries.append({absolute, size});
    if (m_entries.size() > updateRecordsKept)
        m_entries.remove(0, m_entries.size() - updateRecordsKept);
    QJsonArray entries;
    for (const Entry& entry : m_entries)
        entries.append(QJsonObject{{QStringLiteral("path"), entry.path}, {QStringLiteral("size"), entry.size}});
    // QSaveFile replaces the old records only on commit, so a failed write leaves them as they
    // were.
    QFuture<void> writing = runOnWorker([file = m_file, text = QJsonDocument(entries).toJson(QJsonDocument::Compact)] {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            throw std::runtime_error(("cannot write " + file + ": " + out.errorString()).toStdString());
    });
    co_await std::move(writing);
}

QString UpdateFileRecords::freeTarget(const QString& path, qint64 size) const {
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    // Only the last suffix is split off: "a.tar.gz" gives "a.tar (1).gz".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 0; n < updateFreeNameTries; ++n) {
        const QString candidate =
            n == 0 ? path : info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        const bool mine = owns(candidate, size);
        if (mine || (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + QStringLiteral(".part"))))
            return candidate;
    }
    throw std::runtime_error(("no free name beside " + path).toStdString());
}

}  // namespace kx
