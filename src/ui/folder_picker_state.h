// The app's own folder picker: the folder it shows, the way up and into subfolders, and
// its texts. The folder's subfolders are listed by the view (off the UI thread).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FolderPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An absolute local path, cleaned; the home folder until one is given.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl WRITE setFolderUrl NOTIFY folderChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString upLabel READ upLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString folderIcon READ folderIcon CONSTANT)

public:
    explicit FolderPickerState(QObject* parent = nullptr);

    QString folder() const { return m_folder; }
    // A relative or empty path leaves the folder as it is.
    void setFolder(const QString& folder);
    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    // Only a local folder's address counts.
    void setFolderUrl(const QUrl& url);
    // The last part of the path, "/" for the root.
    QString folderName() const;
    bool canGoUp() const { return m_folder != QStringLiteral("/"); }

    QString title() const { return QStringLiteral("Chọn thư mục"); }
    QString upLabel() const { return QStringLiteral("Lên thư mục trên"); }
    QString cancelLabel() const { return QStringLiteral("Hủy"); }
    QString emptyText() const { return QStringLiteral("Không có thư mục con"); }
    QString folderIcon() const;

    Q_INVOKABLE void goUp();
    // Opens a subfolder by its name; a name that is not one folder's name ("..", "a/b")
    // changes nothing.
    Q_INVOKABLE void enter(const QString& name);
    // The address of a file named `name` in the folder shown (`savePathIn`); empty for a
    // name that is not one plain file name.
    Q_INVOKABLE QUrl fileIn(const QString& name, const QStringList& extensions) const;

signals:
    void folderChanged();

private:
    QString m_folder;
};

}  // namespace kx
