// The small helpers around plain downloads: the safe file name, the folder, the size
// text, and the Vietnamese text of a failure.
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace kx {

// A stream that ended before its announced size.
class PlainIncompleteFileError : public std::runtime_error {
public:
    PlainIncompleteFileError(qint64 received, qint64 total);

    qint64 received() const { return m_received; }
    qint64 total() const { return m_total; }

private:
    qint64 m_received;
    qint64 m_total;
};

// A Matroska file name that every desktop file system accepts: no control characters
// or < > : " / \ | ? *, single blanks, at most 120 characters, no trailing dots or
// blanks, "KORVANTA" when nothing is left, "_" before a reserved device name; then ".mkv".
QString safeMediaFileName(const QString& displayName);

// The system's Downloads folder, else the documents folder, + "/KORVANTA". Not created.
QString defaultPlainDirectory();

// "<n> MB" below 1 GiB (whole MiB, halves away from zero); "<n,nn> GB" from 1 GiB.
QString plainBytesText(qint64 bytes);

// The text a person sees for a failed plain download.
QString plainDownloadErrorText(const std::exception_ptr& error);

// "<folder>/<fileName>" when free; else the stem, " (2)", " (3)", ... and the extension:
// the first path that does not exist.
QString freePlainPath(const QString& folder, const QString& fileName);

}  // namespace kx
