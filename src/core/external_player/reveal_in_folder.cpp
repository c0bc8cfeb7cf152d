#include "core/external_player/reveal_in_folder.h"

#include "platform/links/file_manager_reveal.h"
#include "platform/links/url_opener.h"

#include <QFileInfo>
#include <QUrl>

namespace kx {

QCoro::Task<> revealInFolder(QString path, QString busAddress) {
    try {
        const QFileInfo file(path);
        QCoro::Task<bool> showing = showItemInFileManager(QUrl::fromLocalFile(file.absoluteFilePath()), busAddress);
        if (co_await std::move(showing))
            co_return;
        urlOpener().openUrl(QUrl::fromLocalFile(file.absolutePath()));
    } catch (...) {
        // Showing the file is a courtesy: nothing to report when it cannot be done.
    }
}

}  // namespace kx
