/*
 * Builds the one-line message that what() returns, such as "open /d/a.part: No such file or
 * directory (errno 2)".
 */
#include "core/offline/file_system_error.h"

#include <cstring>

namespace kx {

// The base is initialised first, so the message reads both strings before they are moved.
FileSystemError::FileSystemError(QString operation, QString path, int osError)
    : std::runtime_error((operation + QStringLiteral(" ") + path + QStringLiteral(": ") +
                          QString::fromLocal8Bit(std::strerror(osError)) + QStringLiteral(" (errno ") +
                          QString::number(osError) + QStringLiteral(")"))
                             .toStdString()),
      m_operation(std::move(operation)), m_path(std::move(path)), m_osError(osError) {}

}  // namespace kx
