/*
 * Holds one absolute, cleaned folder path; goUp(), enter() and setFolderUrl() all go through
 * setFolder(), which rejects bad input and emits folderChanged only when the path really differs.
 */
#include "ui/folder_picker_state.h"

#include "platform/files/save_file_dialog.h"
#include "ui/icons/kx_icons.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

FolderPickerState::FolderPickerState(QObject* parent) : QObject(parent), m_folder(QDir::cleanPath(QDir::homePath())) {}

void FolderPickerState::setFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    const QString cleaned = QDir::cleanPath(folder);
    // Compared after cleaning, so "/a/b/" or "/a/./b" while "/a/b" is shown emits nothing.
    if (cleaned == m_folder)
        return;
    m_folder = cleaned;
    emit folderChanged();
}

void FolderPickerState::setFolderUrl(const QUrl& url) {
    if (url.isLocalFile())
        setFolder(url.toLocalFile());
}

QString FolderPickerState::folderName() const {
    const QString name = QFileInfo(m_folder).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

QString FolderPickerState::folderIcon() const {
    return strokeSvg(u"<path d=\"M3 7a2 2 0 012-2h4l2 2h8a2 2 0 012 2v8a2 2 0 01-2 2H5a2 2 0 01-2-2z\"/>", true, true);
}

void FolderPickerState::goUp() {
    if (canGoUp())
        setFolder(QFileInfo(m_folder).path());
}

void FolderPickerState::enter(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(u'/'))
        return;
    // At the root this joins to "//usr", which cleanPath() in setFolder() folds to "/usr" on Unix.
    // The folder's existence is not checked here.
    setFolder(m_folder + u'/' + name);
}

QUrl FolderPickerState::fileIn(const QString& name, const QStringList& extensions) const {
    const QString path = savePathIn(m_folder, name, extensions);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

}  // namespace kx
