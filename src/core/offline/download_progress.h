// One progress report of a running download.
#pragma once

#include <QMetaType>
#include <QString>

namespace kx {

struct DownloadProgress {
    QString id;                 // the record id
    qint64 downloadedBytes = 0; // video bytes written to the partial file so far
    qint64 sizeBytes = 0;       // expected size; 0 while unknown
    double bytesPerSecond = 0;  // 0 in the first report of a run
    bool operator==(const DownloadProgress&) const = default;
};

}  // namespace kx

Q_DECLARE_METATYPE(kx::DownloadProgress)
