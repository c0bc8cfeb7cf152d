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

// libmpv hands a fonts.conf in its configuration folder to libass as its font set-up. It
// keeps the system's fonts for fallback and names the bundled family by the name the
// service's subtitle styles use, which is not the name inside the font files.
const QByteArray mpvFontsConf = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="same">
    <family>BeVietnamPro</family>
    <prefer><family>Be Vietnam Pro</family></prefer>
  </alias>
</fontconfig>
)";

void writeMpvFontsConf(const QString& path) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == mpvFontsConf)
        return;
    current.close();
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(mpvFontsConf) != mpvFontsConf.size() || !target.commit())
        failMpvConfigFolder(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + target.errorString());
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
        if (entry.fileName() == QStringLiteral("fonts.conf") && entry.isFile() && !entry.isSymLink())
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            failMpvConfigFolder(QStringLiteral("cannot remove ") + entry.filePath());
    }
    writeMpvFontsConf(rootDir.filePath(QStringLiteral("fonts.conf")));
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
