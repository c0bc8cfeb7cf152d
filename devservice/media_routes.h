// Media the stand-in service plays: an HLS stream under "/media/hls/<source id>/…" and a
// Matroska file at "/media/mkv/<source id>.mkv" (with byte ranges), from a folder that
// scripts/make-media filled. Links are signed: "exp" (Unix seconds) and "sig" in the
// query, 403 when the signature is wrong or the link has expired. Playlists carry the
// query of their own link into every address they list.
#pragma once

#include <QByteArray>
#include <QString>

namespace devservice {

class DevService;

class DevMedia {
public:
    // A random signing key unless one is given.
    DevMedia(DevService& service, QString mediaDir, QByteArray signingKey = {});

    // "<origin>/media/hls/<sourceId>/master.m3u8?exp=…&sig=…", valid for `validSec`
    // (negative: expired already).
    QString hlsUrl(const QString& sourceId, qint64 validSec = 3600) const;
    // "<origin>/media/mkv/<sourceId>.mkv?exp=…&sig=…".
    QString mkvUrl(const QString& sourceId, qint64 validSec = 3600) const;
    // The signed query ("exp=…&sig=…") for one signing scope: "/media/hls/<id>/" or the
    // path of one Matroska file.
    QString signedQuery(const QString& scope, qint64 expiresAt) const;

private:
    DevService& m_service;
    QString m_mediaDir;
    QByteArray m_key;
};

}  // namespace devservice
