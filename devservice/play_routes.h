// The stand-in's playback routes: play grants made from the catalogue's sources, with
// links on the service's own media, heartbeats, take-over and the playback statistics.
// A test sets what the account looks like (VIP, another device playing) on the settings.
#pragma once

#include "devservice/dev_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace devservice {

class DevMedia;

// What a grant needs of an episode.
struct DevPlayEpisode {
    QJsonArray sources;    // the catalogue's sources, in its order
    bool vipOnly = false;  // the title is flagged "vipOnly"
    double resumeSec = 0;  // the user's progress
    // The length the progress was measured against (its "durationSec"); 0 when unknown.
    double resumeOfSec = 0;
    // What an external link gives (the title's "external"): "mkv" (the default), "hls",
    // or "hls-remux" (HLS with the service's ready file; "hls-remux-loi" and
    // "hls-remux-tat" make its remux fail or report itself switched off, "hls-remux-cho"
    // and "hls-remux-dang-ghep" keep it in that state); "none" answers NO_SOURCE.
    QString external;
};
using DevPlayEpisodeLookup = std::function<std::optional<DevPlayEpisode>(const QString& episodeId)>;

struct DevPlaySettings {
    // The link of a source ("hls" or "mkv"), valid for `validSec`; signed links on the
    // media routes once media is served, else plain links under "/media/".
    std::function<QString(const QString& sourceId, const QString& kind, qint64 validSec)> signedLink;
    bool userHasVip = false;
    // Another device playing on the account: {"id", "name", "type", "platform"}.
    std::optional<QJsonObject> otherDevice;
    // Devices that started playing through POST "/__play/other-device", oldest first;
    // "/play" names the oldest until a take-over names its row id.
    QList<QJsonObject> playingElsewhere;
    int nextElsewhereRow = 1;
    // This device's row id; a take-over naming it answers SAME_DEVICE.
    QString ownDeviceRowId = QStringLiteral("row-self");
    // The mirrors handed out with every grant; none when not set.
    std::function<QJsonArray()> mirrors;
    bool takenOver = false;  // heartbeats answer {"ok": false}
    // The heartbeat period every grant names.
    int heartbeatSec = 30;
    // The length of the served clip, 0 while links are plain. Catalogue episodes are
    // longer than the clip: a stored position resumes at the same fraction of the clip.
    double clipSec = 0;
    // Subtitle fields added to a grant (episode id, source kind); none when not set.
    std::function<QJsonObject(const QString& episodeId, const QString& kind)> subtitles;
    // The link of one file of the external-player HLS set ("ext-master.m3u8", ...).
    std::function<QString(const QString& sourceId, const QString& file, qint64 validSec)> hlsFileLink;
};

// POST "/play" with "external": true answers {url, subtitleUrl?, source: {kind,
// sizeBytes, durationSec}, remuxUrl?} instead of a grant.
std::shared_ptr<DevPlaySettings> addPlayRoutes(DevService& service, DevPlayEpisodeLookup lookup);

// Grants play the media's signed links on its first mirror and name the media's mirrors
// (its own and its twin's, once one runs). The media must outlive the routes.
void playOnMedia(DevPlaySettings& settings, const DevMedia& media);

}  // namespace devservice
