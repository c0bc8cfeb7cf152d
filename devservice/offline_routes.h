// Download links at POST "/api/v1/offline/download-url" {episodeId, sourceId}: a signed
// link to one file served at GET "/downloads/<source id>.mkv" with byte ranges (206, 416
// "bytes */size"), read from disk as it goes out; its size and SHA-256; and the subtitle
// files of the episode (DevSubtitles) with their SHA-256. Errors are scripted on the
// path through DevService::script.
#pragma once

#include <QByteArray>
#include <QString>

namespace devservice {

class DevService;
class DevSubtitles;

class DevOfflineDownloads {
public:
    // `subtitles` may be null (no subtitle links); both must outlive the routes.
    DevOfflineDownloads(DevService& service, const DevSubtitles* subtitles);

    // The file every link serves, its size and SHA-256 read now (blocking); the
    // Matroska sample of scripts/make-media, say, or a large file a test made.
    bool setFile(const QString& path);
    const QString& filePath() const { return m_path; }
    qint64 fileSize() const { return m_size; }
    const QString& fileSha256() const { return m_sha256; }

    // How long new links work, in seconds (negative: expired already). One hour at first.
    void setLinkLifetime(qint64 seconds) { m_lifetimeSec = seconds; }
    // Above 0: file bodies go out at about this many bytes a second.
    void setBytesPerSec(qint64 bytesPerSec) { m_bytesPerSec = bytesPerSec; }

    // A signed link to the file as the source `sourceId`, valid for `validSec`.
    QString fileUrl(const QString& sourceId, qint64 validSec) const;
    // How many file requests came (ranges included).
    int fileRequests() const { return m_fileRequests; }

private:
    QString signature(const QString& path, qint64 expiresAt) const;

    DevService& m_service;
    const DevSubtitles* m_subtitles;
    QByteArray m_key;
    QString m_path;
    qint64 m_size = 0;
    QString m_sha256;
    qint64 m_lifetimeSec = 3600;
    qint64 m_bytesPerSec = 0;
    int m_fileRequests = 0;
};

}  // namespace devservice
