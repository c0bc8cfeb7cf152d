// Media the stand-in service plays: an HLS stream under "/media/hls/<source id>/…" and a
// Matroska file at "/media/mkv/<source id>.mkv" (with byte ranges), from a folder that
// scripts/make-media filled. Links are signed: "exp" (Unix seconds) and "sig" in the
// query, 403 when the signature is wrong or the link has expired. Playlists carry the
// query of their own link into every address they list.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QHash>
#include <QString>

namespace devservice {

class DevService;

// What every media answer of one service suffers, for tests of mirrors.
struct DevMediaFault {
    qint64 bytesPerSec = 0;  // above 0: bodies go out at this pace
    bool stall = false;      // no answer at all; the connection stays open
    QString redirectTo;      // not empty: 302 to this address
    bool full = false;       // 503, the server is full

    bool operator==(const DevMediaFault&) const = default;
};

// What a "Range" header asks of a file of `size` bytes: the whole file (no header, or
// one this service does not read), bytes first..last, or nothing it can give.
struct DevByteRange {
    enum class Kind { whole, part, unsatisfiable };
    Kind kind = Kind::whole;
    qint64 first = 0;
    qint64 last = 0;
};
DevByteRange devByteRange(const QByteArray& range, qint64 size);
// The 416 answer for a file of `size` bytes ("bytes */size").
DevReply devRangeNotSatisfiable(qint64 size);
// "bytes first-last/size".
QByteArray devContentRange(const DevByteRange& range, qint64 size);
// The answer to a range request of the file at `path` (`size` bytes), its body read from
// disk as it goes out: the whole file (200), one part (206) or 416 with "bytes */size".
DevReply devFileRangeReply(const QString& path, qint64 size, const QByteArray& range, const QByteArray& contentType);
// `body` as the "Range" header asks: 200 with all of it, 206 with one part, or 416; each
// with "Accept-Ranges".
DevReply devRangeReply(const QByteArray& body, const QByteArray& range, const QByteArray& type);

// The mirrors a grant names: "<origin>/cdn", and "<twin origin>/cdn" when a twin runs.
QJsonArray devServiceMirrorBases(const QString& origin, const QString& twinOrigin = {});

class DevMedia {
public:
    // Every title plays the same clip; scripts/make-media cuts it this long.
    static constexpr double clipSec = 30;

    // A random signing key unless one is given.
    DevMedia(DevService& service, QString mediaDir, QByteArray signingKey = {});

    // "<origin>/media/hls/<sourceId>/master.m3u8?exp=…&sig=…", valid for `validSec`
    // (negative: expired already).
    QString hlsUrl(const QString& sourceId, qint64 validSec = 3600) const;
    // "<origin>/media/hls/<sourceId>/<file>?exp=…&sig=…": one file of the HLS folder.
    QString hlsFileUrl(const QString& sourceId, const QString& file, qint64 validSec = 3600) const;
    // "<origin>/media/mkv/<sourceId>.mkv?exp=…&sig=…".
    QString mkvUrl(const QString& sourceId, qint64 validSec = 3600) const;
    // The signed query ("exp=…&sig=…") for one signing scope: "/media/hls/<id>/" or the
    // path of one Matroska file.
    QString signedQuery(const QString& scope, qint64 expiresAt) const;

    // The same media are also served under "/cdn/media/…", the mirror form of a link.
    // "https://host:port/media/…" becomes "https://host:port/cdn/media/…".
    static QString onMirror(const QString& url);

    // A twin shares the signing key, so one signed link plays on both.
    const QByteArray& signingKey() const { return m_key; }
    void setTwinOrigin(const QString& origin) { m_twinOrigin = origin; }
    // devServiceMirrorBases of this service and its twin.
    QJsonArray mirrors() const;

    void setFault(const DevMediaFault& fault) { m_fault = fault; }

    // A Matroska link asked with "trangthai=1" answers how far the service's remux of
    // that file is: {state, percent, message, size}, 409 until it is ready. Each such
    // poll moves it on: "cho", "dang-ghep" 40 and 80, "dang-tai-len", then "xong". With
    // "ghep=loi" or "ghep=tat" in the link it answers "loi" or "tat" at once; with
    // "ghep=cho" or "ghep=dang-ghep" (40 %) it stays in that state. A check
    // ("kiemtra=1") reads the state without moving it.
    static constexpr int remuxPollsUntilReady = 5;

private:
    DevReply remuxStatusReply(const QString& path, const QString& outcome, bool advance, qint64 size);

    DevService& m_service;
    QString m_mediaDir;
    QByteArray m_key;
    QString m_twinOrigin;
    DevMediaFault m_fault;
    QHash<QString, int> m_remuxPolls;  // per Matroska path
};

}  // namespace devservice
