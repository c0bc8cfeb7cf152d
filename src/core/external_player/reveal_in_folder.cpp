#include "core/external_player/reveal_in_folder.h"

#include "platform/links/desktop_program.h"
#include "platform/links/file_manager_reveal.h"

#include <QFileInfo>
#include <QUrl>

namespace kx {

QCoro::Task<bool> revealInFolder(QString path, QString busAddress, FolderOpen openFolder) {
    try {
        const QFileInfo file(path);
        QCoro::Task<bool> showing = showItemInFileManager(QUrl::fromLocalFile(file.absoluteFilePath()), busAddress);
        if (co_await std::move(showing))
            co_return true;
        // The desktop's own opener reports success even when nothing opens: xdg-open
        // tells a desktop without a handler apart.
        QCoro::Task<bool> opening = openFolder ? openFolder(file.absolutePath()) : openWithXdgOpen(file.absolutePath());
        co_return co_await std::move(opening);
    } catch (...) {
        co_return false;
    }
}

}  // namespace kx
