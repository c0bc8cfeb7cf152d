/*
 * Turns a save request into the texts a file dialog needs, asks the user through a QML dialog, and
 * gives back a local path. The dialog is set up by one callback and read by another, with the
 * waiting in between done by the coroutine. Joining a name to a folder is separate and shows
 * nothing.
 */
#include "platform/files/save_file_dialog.h"

#include "platform/files/dialog_window.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace kx {

QString saveFileFilter(const SaveFileRequest& request) {
    QStringList patterns;
    for (const QString& extension : request.extensions)
        patterns << QStringLiteral("*.") + extension;
    return request.filterLabel + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString savePathIn(const QString& folder, const QString& name, const QStringList& extensions) {
    QString file = name.trimmed();
    if (file.isEmpty() || file == QStringLiteral(".") || file == QStringLiteral("..") || file.contains(u'/') ||
        file.contains(QChar(0)) || folder.isEmpty())
        return {};
    // An empty extension list accepts the name as it is, which also keeps first() below from
    // running on an empty list. With "jpg" and "png", "a.PNG" stays and "a.gif" becomes
    // "a.gif.jpg".
    const bool hasExtension = extensions.isEmpty() || std::any_of(extensions.begin(), extensions.end(), [&](const QString& e) {
                                  return file.endsWith(u'.' + e, Qt::CaseInsensitive);
                              });
    if (!hasExtension)
        file += u'.' + extensions.first();
    return QDir::cleanPath(folder + u'/' + file);
}

QCoro::Task<std::optional<QString>> QuickSaveFileDialog::askSavePath(SaveFileRequest request) {
    const QString filter = saveFileFilter(request);
    const QUrl suggested = QUrl::fromLocalFile(request.suggestedName);
    QCoro::Task<std::optional<QVariant>> asking = runQuickDialog(
        "import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.SaveFile }", QStringLiteral("save-file-dialog"),
        [filter, suggested](QObject* dialog) {
            dialog->setProperty("nameFilters", QStringList{filter});
            dialog->setProperty("selectedFile", suggested);
        },
        [](QObject* dialog) { return QVariant(dialog->property("selectedFile").toUrl().toLocalFile()); });
    const std::optional<QVariant> chosen = co_await std::move(asking);
    // toLocalFile() gives an empty text for a URL that is not a local file, so that choice counts
    // as a dismissal too.
    if (!chosen || chosen->toString().isEmpty())
        co_return std::nullopt;
    co_return chosen->toString();
}

}  // namespace kx
