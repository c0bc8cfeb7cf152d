// A failure of the file system (open, write, sync, rename), with the OS error number it
// came with, so callers can tell a full disk from a volume that went away.
#pragma once

#include <QString>

#include <stdexcept>

namespace kx {

class FileSystemError : public std::runtime_error {
public:
    FileSystemError(QString operation, QString path, int osError);

    const QString& operation() const { return m_operation; }
    const QString& path() const { return m_path; }
    // The errno value; 0 when the failure had none.
    int osError() const { return m_osError; }

    // The full disk's numbers: ENOSPC (28), and 39 and 112, which other systems use for it.
    bool isNoSpace() const { return m_osError == 28 || m_osError == 39 || m_osError == 112; }

private:
    QString m_operation;
    QString m_path;
    int m_osError;
};

}  // namespace kx
