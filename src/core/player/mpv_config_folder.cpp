#include "core/player/mpv_config_folder.h"

#include "platform/async/run_on_worker.h"
#include "platform/async/shared_task.h"
#include "platform/log/throttled_log.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>

namespace kx {

namespace {

[[noreturn]] void failMpvConfigFolder(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

void copyMpvConfigFont(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        failMpvConfigFolder(QStringLiteral("cannot read ") + from);
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || target.write(source.readAll()) != source.size() || !target.commit())
        failMpvConfigFolder(QStringLiteral("cannot write ") + to + QStringLiteral(": ") + target.errorString());
}

}  // namespace

void prepareMpvConfigFolder(const QString& root, const QString& fontSource) {
    const QDir rootDir(root);
    const QString fonts = rootDir.filePath(QStringLiteral("fonts"));
    if (!QDir().mkpath(fonts))
        failMpvConfigFolder(QStringLiteral("cannot make ") + fonts);
    // libmpv would read whatever else lies here as its settings, scripts or key bindings.
    const QFileInfoList entries =
        rootDir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == QStringLiteral("fonts") && entry.isDir() && !entry.isSymLink())
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            failMpvConfigFolder(QStringLiteral("cannot remove ") + entry.filePath());
    }
    const QDir sourceDir(fontSource);
    const QStringList names = sourceDir.entryList({QStringLiteral("*.ttf")}, QDir::Files);
    if (names.isEmpty())
        failMpvConfigFolder(QStringLiteral("no fonts in ") + fontSource);
    for (const QString& name : names) {
        const QFileInfo source(sourceDir.filePath(name));
        const QFileInfo copy(QDir(fonts).filePath(name));
        if (copy.isFile() && !copy.isSymLink() && copy.size() == source.size())
            continue;
        if (copy.exists() || copy.isSymLink())
            QFile::remove(copy.filePath());
        copyMpvConfigFont(source.filePath(), copy.filePath());
    }
}

QCoro::Task<std::optional<QString>> appMpvConfigFolder() {
    static std::shared_ptr<SharedTask<std::optional<QString>>> made;
    if (!made) {
        made = std::make_shared<SharedTask<std::optional<QString>>>([]() -> QCoro::Task<std::optional<QString>> {
            const QString root =
                QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/mpv-config");
            try {
                QFuture<void> preparing = runOnWorker([root] { prepareMpvConfigFolder(root); });
                co_await preparing;
                co_return root;
            } catch (const std::exception& e) {
                logThrottled(QStringLiteral("mpv-config"), QStringLiteral("mpv: không đặt được thư mục phông phụ đề: ") +
                                                               QString::fromUtf8(e.what()));
                co_return std::nullopt;
            }
        }());
    }
    QCoro::Task<std::optional<QString>> waiting = made->result();
    co_return co_await std::move(waiting);
}

QList<QPair<QByteArray, QByteArray>> mpvConfigFolderOptions(const QString& folder) {
    return {{"config", "yes"}, {"config-dir", QFile::encodeName(folder)}};
}

}  // namespace kx
