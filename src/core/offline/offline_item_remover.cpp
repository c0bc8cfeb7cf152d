/*
 * Works out from the stored record which files may belong to it, deletes them on a worker, and
 * then drops the record from the store. The record is read first because the paths come from it,
 * and it goes last so that a deletion interrupted between the steps still leaves a record to start
 * from.
 */
#include "core/offline/offline_item_remover.h"

#include "core/offline/download_rules.h"
#include "core/offline/offline_store.h"
#include "platform/async/run_on_worker.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QStringList>

namespace kx {

namespace {

void removeOfflineFilesQuietly(const QStringList& paths) {
    for (const QString& path : paths) {
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

// The record's files, and the refresh files a stopped subtitle refresh may have left.
QStringList offlineItemFiles(const OfflineItem& item) {
    QStringList paths;
    for (const std::optional<QString>& path : {item.filePath(), item.partPath()}) {
        if (path)
            paths << *path;
    }
    for (const std::optional<QString>& path : {item.subtitlePath(), item.dialogSubtitlePath(), item.infoSubtitlePath()}) {
        if (path)
            paths << *path << *path + subtitleRefreshSuffix;
    }
    // The subtitle paths are built from the file name as well, so a file whose path the record
    // does not hold is still found; paths that then appear twice are dropped below.
    if (item.fileName) {
        for (const QString kind : {QStringLiteral("sub"), QStringLiteral("thoai"), QStringLiteral("thong-tin")}) {
            const QString path = joinOfflinePath(item.dirPath, downloadSubtitleFileName(*item.fileName, kind));
            paths << path << path + subtitleRefreshSuffix;
        }
    }
    paths.removeDuplicates();
    return paths;
}

}  // namespace

OfflineItemRemover::OfflineItemRemover(std::shared_ptr<OfflineStore> store) : m_store(std::move(store)) {}

QCoro::Task<> OfflineItemRemover::deleteItem(QString id) {
    // This copy keeps the store alive across the suspensions, even if the remover itself is
    // destroyed meanwhile.
    std::shared_ptr<OfflineStore> store = m_store;
    QCoro::Task<std::optional<OfflineItem>> reading = store->get(id);
    const std::optional<OfflineItem> item = co_await std::move(reading);
    if (!item)
        co_return;
    QFuture<void> removing = runOnWorker([paths = offlineItemFiles(*item)] { removeOfflineFilesQuietly(paths); });
    co_await std::move(removing);
    QCoro::Task<> dropping = store->remove(id);
    co_await std::move(dropping);
}

}  // namespace kx
