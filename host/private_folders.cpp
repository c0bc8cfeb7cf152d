/*
 * Walks the cleaned path from the root down and makes each level in turn, since mkdir needs the
 * parent to exist.
 */
#include "private_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace korvanta_host {

void makePrivateFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    // For /home/u/data, path is /home, then /home/u, then /home/u/data.
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        ::mkdir(QFile::encodeName(path).constData(), 0700);  // an existing folder keeps its mode
    }
}

}  // namespace korvanta_host
