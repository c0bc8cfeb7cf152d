#include "features/downloads/win_download_folder.h"

#include "core/offline/win_paths.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kx {

namespace {

QCoro::Task<std::optional<QString>> readDownloadFolder(std::shared_ptr<AppDatabase> db) {
    QCoro::Task<std::optional<QString>> reading = db->getValue(kvkeys::offlineSettings);
    const std::optional<QString> raw = co_await std::move(reading);
    if (!raw)
        co_return std::nullopt;
    const QJsonValue dir = QJsonDocument::fromJson(raw->toUtf8()).object().value(QStringLiteral("dir"));
    const QString folder = dir.isString() ? normalizeWinDir(dir.toString()) : QString();
    if (folder.isEmpty())
        co_return std::nullopt;
    co_return folder;
}

}  // namespace

const FutureProvider<std::optional<QString>> winDownloadFolderProvider(
    "winDownloadFolderProvider", [](Ref& ref) { return readDownloadFolder(ref.watch(appDatabaseProvider)); });

}  // namespace kx
