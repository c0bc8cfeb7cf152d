// Small rules of the download engine: SHA-256 texts, whether a finished download's
// subtitles are out of date, file-name stems, Content-Range values and the transfer speed.
#pragma once

#include <QElapsedTimer>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kx {

struct OfflineItem;

// Exactly 64 characters 0-9, a-f, A-F, in lower case; none for anything else.
std::optional<QString> parseSha256Hex(const QJsonValue& value);

// Whether the service's subtitle hashes differ from a completed record's. The dialogue
// and information hashes count only as a pair.
bool subtitleIsStale(const OfflineItem& item, const std::optional<QString>& mainSha256,
                     const std::optional<QString>& dialogSha256, const std::optional<QString>& infoSha256);

// A safe file-name stem: the last path segment, every run of characters other than
// A-Z, a-z, 0-9, ".", "_" and "-" as one "-", one extension cut (not a leading dot),
// "tap" when empty, at most 100 characters.
QString downloadFileStem(const QString& name);

// The subtitle files beside a video: the video's stem, ".", the kind ("sub", "thoai" or
// "thong-tin") and ".ass", the form the offline player opens.
inline const QString downloadSubtitleExtension = QStringLiteral(".ass");
QString downloadSubtitleFileName(const QString& videoFileName, const QString& kind);
// What a subtitle refresh writes before it swaps the file in.
inline const QString subtitleRefreshSuffix = QStringLiteral(".moi");

// "bytes <first>-<last>/<total or *>" (case-sensitive, the whole trimmed value): the first
// byte and the total (none for "*"). None for no value, any other form, or a range that is
// not one (the last byte before the first, or not below the total).
struct ContentRange {
    qint64 first = 0;
    std::optional<qint64> total;
    friend bool operator==(const ContentRange&, const ContentRange&) = default;
};
std::optional<ContentRange> parseContentRange(const std::optional<QString>& value);

// The speed over the batches of the last five seconds.
class DownloadSpeed {
public:
    static constexpr qint64 windowMs = 5000;

    DownloadSpeed();
    void add(qint64 bytes);
    // The bytes of all samples but the first over the time from the first to the last.
    double bytesPerSec() const;

    // For tests: the sample as if taken at `atMs` on the speed's own clock.
    void addAt(qint64 atMs, qint64 bytes);

private:
    QElapsedTimer m_clock;
    QList<std::pair<qint64, qint64>> m_samples;  // (ms on the clock, bytes)
};

}  // namespace kx
