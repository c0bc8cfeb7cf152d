/*
 * Writes bytes through QSaveFile and turns a failed open, short write or failed commit into an
 * exception.
 */
#include "platform/files/write_whole.h"

#include <QSaveFile>

#include <stdexcept>

namespace kx {

void writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

}  // namespace kx
