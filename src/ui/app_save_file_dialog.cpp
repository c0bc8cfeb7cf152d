#include "ui/app_save_file_dialog.h"

#include "platform/files/dialog_window.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kx {

QCoro::Task<std::optional<QString>> AppSaveFileDialog::askSavePath(SaveFileRequest request) {
    // A start folder that is not there starts at home.
    const QString start = !request.startFolder.isEmpty() && QFileInfo(request.startFolder).isDir()
                              ? request.startFolder
                              : QDir::homePath();
    const QString title = request.title;
    const QString name = request.suggestedName;
    const QStringList extensions = request.extensions;
    QCoro::Task<std::optional<QVariant>> asking = runQuickDialog(
        "import Korvanta\nKxSaveFileDialog {}", QStringLiteral("save-file-dialog"),
        [start, title, name, extensions](QObject* dialog) {
            if (!title.isEmpty())
                dialog->setProperty("title", title);
            dialog->setProperty("extensions", extensions);
            dialog->setProperty("fileName", name);
            dialog->setProperty("currentFolder", QUrl::fromLocalFile(start));
        },
        [](QObject* dialog) { return QVariant(dialog->property("selectedFile").toUrl().toLocalFile()); });
    const std::optional<QVariant> chosen = co_await std::move(asking);
    if (!chosen || chosen->toString().isEmpty())
        co_return std::nullopt;
    co_return chosen->toString();
}

}  // namespace kx
