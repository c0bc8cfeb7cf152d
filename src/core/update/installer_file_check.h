// The check an installer runs before it opens a downloaded update: the file is there and
// its SHA-256 is the release's.
#pragma once

#include "data/models/release.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace kx {

class UpdateChecksumException : public std::runtime_error {
public:
    UpdateChecksumException(QString expected, QString actual);
    const QString& expected() const { return m_expected; }
    const QString& actual() const { return m_actual; }

private:
    QString m_expected;
    QString m_actual;
};

// The file's SHA-256 as 64 lower-case hexadecimal digits, read in chunks off the UI
// thread. Fails when the file cannot be read.
QCoro::Task<QString> sha256OfFile(QString file);

// A missing file fails with AppInstallException "bad_file"; a file whose digest is not
// the release's is deleted and fails with UpdateChecksumException.
QCoro::Task<> verifyInstallerFile(QString file, ReleaseInfo release);

}  // namespace kx
