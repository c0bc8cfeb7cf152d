// The state of one plain download (an episode saved as one Matroska file), as the
// controller publishes it: a new value replaces the old on every change.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace kx {

enum class PlainDownloadStatus { preparing, downloading, done, failed, cancelled };

struct PlainDownloadState {
    PlainDownloadStatus status = PlainDownloadStatus::preparing;
    qint64 offset = 0;                   // bytes of the file written so far
    std::optional<qint64> total;         // expected size, when known
    std::optional<double> knownFraction; // progress given directly (server remux, local remux)
    std::optional<QString> path;         // the finished file (done only)
    std::optional<QString> message;      // a server note while preparing; the error text when failed
    // failed: the service's code when it refused the episode's link ("NO_SOURCE", ...),
    // so a caller can tell an episode with nothing to save from a broken transfer.
    std::optional<QString> refusal;

    // knownFraction when set; else offset / total clamped to 0..1 when the total is
    // known and not 0; else none (progress unknown).
    std::optional<double> fraction() const;

    bool operator==(const PlainDownloadState&) const = default;
};

// Episode id to its state.
using PlainDownloadStates = QMap<QString, PlainDownloadState>;

}  // namespace kx
