/*
 * Answers playback requests for a service: it picks a source of an episode, hands out links to it
 * and keeps track of other devices playing on the account. addPlayRoutes makes one settings object
 * that its handlers share, so a change made by a take-over, by the other-device route or by the
 * holder of the returned pointer shows in the next request. A play request passes the sign-in,
 * episode, VIP and device checks in that order before it gets a grant or an external link. The
 * links come from functions in the settings, plain ones first, which playOnMedia replaces when
 * called after addPlayRoutes.
 */
#include "devservice/play_routes.h"

#include "devservice/media_routes.h"
#include "devservice/preview_routes.h"

#include <QDateTime>

namespace devservice {

namespace {

const QString playApi = QStringLiteral("/api/v1");

// Only the form of the header counts, not the token itself. "Bearer " is 7 characters long, so the
// size test asks for at least one more: "Bearer x" passes and "Bearer " alone does not.
bool playSignedIn(const DevRequest& request) {
    const QByteArray value = request.header("authorization");
    return value.startsWith("Bearer ") && value.size() > 7;
}

DevReply playNotSignedIn() {
    return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
}

// The asked source, else the first of the asked kind, else the first.
std::optional<QJsonObject> playChosenSource(const QJsonArray& sources, const QJsonObject& body) {
    const QString sourceId = body.value(QLatin1String("sourceId")).toString();
    const QString kind = body.value(QLatin1String("preferKind")).toString();
    // An id is binding: when no source carries it the result is empty, and neither the kind nor
    // the first source is tried instead.
    if (!sourceId.isEmpty()) {
        for (const QJsonValue& source : sources) {
            if (source.toObject().value(QLatin1String("id")).toString() == sourceId)
                return source.toObject();
        }
        return std::nullopt;
    }
    // A kind is only a preference, so when no source has it the search falls through to the first
    // source.
    if (!kind.isEmpty()) {
        for (const QJsonValue& source : sources) {
            if (source.toObject().value(QLatin1String("kind")).toString() == kind)
                return source.toObject();
        }
    }
    // Must come before first(), which may not be called on an empty array.
    if (sources.isEmpty())
        return std::nullopt;
    return sources.first().toObject();
}

// Where the stored position falls in the clip actually served. A position measured
// against the whole episode (the sample data's) moves to the same fraction of the clip;
// one the app reported while playing the clip is in the clip already.
double playResumeInClip(const DevPlayEpisode& episode, const QJsonObject& source, double clipSec) {
    // A source without "durationSec" gives 0 here, which the next test treats as nothing to scale.
    const double measuredOver =
        episode.resumeOfSec > 0 ? episode.resumeOfSec : source.value(QLatin1String("durationSec")).toDouble();
    // Plain links have a clip length of 0 and keep the stored position. Past this test
    // measuredOver is larger than a positive clipSec, so the division below can't be by zero. For
    // example, 600 s into 1200 s with a 60 s clip resumes at 600 * 60 / 1200 = 30 s.
    if (clipSec <= 0 || measuredOver <= clipSec)
        return episode.resumeSec;
    return episode.resumeSec * clipSec / measuredOver;
}

// With several sources of one kind, the order of the array decides which is taken.
std::optional<QJsonObject> playFirstOfKind(const QJsonArray& sources, const QString& kind) {
    for (const QJsonValue& source : sources) {
        if (source.toObject().value(QLatin1String("kind")).toString() == kind)
            return source.toObject();
    }
    return std::nullopt;
}

// The link for watching or saving outside the app.
DevReply playExternalLink(const DevPlaySettings& settings, const DevPlayEpisode& episode) {
    constexpr qint64 validSec = 3600;
    if (episode.external == QLatin1String("none"))
        return DevReply::error(404, QStringLiteral("NO_SOURCE"), QStringLiteral("Tập này chưa có file để mở ngoài."));
    const std::optional<QJsonObject> mkv = playFirstOfKind(episode.sources, QStringLiteral("mkv"));
    const std::optional<QJsonObject> hls = playFirstOfKind(episode.sources, QStringLiteral("hls"));
    // HLS is used only when the episode asks for it and also has an "hls" source. Otherwise the
    // answer falls back to the mkv, as it does for an empty or unknown "external" value.
    const bool asHls = episode.external.startsWith(QLatin1String("hls")) && hls;
    const std::optional<QJsonObject> chosen = asHls ? hls : mkv;
    // Reached without an mkv when HLS was not chosen, even if the episode has an "hls" source.
    if (!chosen)
        return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy bản phát."));
    const QString sourceId = chosen->value(QLatin1String("id")).toString();
    // A size or length that the source lacks is left out of the answer, because inserting an
    // undefined value into a QJsonObject leaves no key behind.
    QJsonObject answer{{QStringLiteral("source"),
                        QJsonObject{{QStringLiteral("kind"), asHls ? QStringLiteral("hls") : QStringLiteral("mkv")},
                                    {QStringLiteral("sizeBytes"), chosen->value(QLatin1String("sizeBytes"))},
                                    {QStringLiteral("durationSec"), chosen->value(QLatin1String("durationSec"))}}}};
    if (!asHls) {
        answer.insert(QStringLiteral("url"), settings.signedLink(sourceId, QStringLiteral("mkv"), validSec));
        return DevReply::json(answer);
    }
    answer.insert(QStringLiteral("url"), settings.hlsFileLink(sourceId, QStringLiteral("ext-master.m3u8"), validSec));
    answer.insert(QStringLiteral("subtitleUrl"),
                  settings.hlsFileLink(sourceId, QStringLiteral("ext-subtitle.ass"), validSec));
    // The remux link points to the mkv source, not to the HLS one chosen above, so it is left out
    // when the episode has no mkv.
    if (episode.external.startsWith(QLatin1String("hls-remux")) && mkv) {
        QString remux = settings.signedLink(mkv->value(QLatin1String("id")).toString(), QStringLiteral("mkv"), validSec);
        // "hls-remux-loi" and "hls-remux-tat": the service's remux fails, or is switched off;
        // "hls-remux-cho" and "hls-remux-dang-ghep": it stays in that state.
        const QString outcome = episode.external.mid(QStringLiteral("hls-remux-").size());
        // Plain "hls-remux" is shorter than the prefix being cut, so mid() gives an empty string
        // and the link stays as it is. "hls-remux-tat" leaves "tat", added as "?ghep=tat", or with
        // "&" when the link already has a query.
        if (!outcome.isEmpty())
            remux += (remux.contains(QLatin1Char('?')) ? QStringLiteral("&ghep=") : QStringLiteral("?ghep=")) + outcome;
        answer.insert(QStringLiteral("remuxUrl"), remux);
    }
    return DevReply::json(answer);
}

}  // namespace

// The handlers hold the settings by shared pointer, so these live on even if the caller drops the
// returned one. The service is captured by reference and has to outlive the handlers and the link
// functions set here.
std::shared_ptr<DevPlaySettings> addPlayRoutes(DevService& service, DevPlayEpisodeLookup lookup) {
    auto settings = std::make_shared<DevPlaySettings>();
    // Plain links don't expire, so the validity is ignored. Any kind other than "mkv" gets the HLS
    // master playlist. The origin is read on each call, not when the routes are added.
    settings->signedLink = [&service](const QString& sourceId, const QString& kind, qint64) {
        return kind == QLatin1String("mkv")
                   ? service.origin() + QStringLiteral("/media/mkv/") + sourceId + QStringLiteral(".mkv")
                   : service.origin() + QStringLiteral("/media/hls/") + sourceId + QStringLiteral("/master.m3u8");
    };
    settings->hlsFileLink = [&service](const QString& sourceId, const QString& file, qint64) {
        return service.origin() + QStringLiteral("/media/hls/") + sourceId + QLatin1Char('/') + file;
    };

    service.route("POST", playApi + QStringLiteral("/play"), [&service, settings, lookup](const DevRequest& request) {
        if (!playSignedIn(request))
            return playNotSignedIn();
        const QJsonObject body = request.jsonBody();
        const std::optional<DevPlayEpisode> episode = lookup(body.value(QLatin1String("episodeId")).toString());
        if (!episode)
            return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy tập phim."));
        if (episode->vipOnly && !settings->userHasVip)
            return DevReply::error(403, QStringLiteral("VIP_REQUIRED"), QStringLiteral("Phim dành cho thành viên VIP."),
                                   {{QStringLiteral("vipExpiresAt"), QJsonValue()}});
        // The single otherDevice goes before the list. New devices are appended to the list, so
        // its first entry is the one that has played longest.
        const std::optional<QJsonObject> elsewhere =
            settings->otherDevice ? settings->otherDevice
                                  : (settings->playingElsewhere.isEmpty() ? std::nullopt
                                                                          : std::optional(settings->playingElsewhere.first()));
        if (elsewhere)
            return DevReply::error(409, QStringLiteral("TOO_MANY_STREAMS"),
                                   QStringLiteral("Tài khoản đang xem trên thiết bị khác."),
                                   {{QStringLiteral("otherDevice"), *elsewhere}});
        // Placed after the VIP and device checks so that external links obey the same limits as
        // grants, but before the source choice, since playExternalLink picks its own source and
        // ignores "sourceId" and "preferKind".
        if (body.value(QLatin1String("external")).toBool())
            return playExternalLink(*settings, *episode);
        const std::optional<QJsonObject> source = playChosenSource(episode->sources, body);
        if (!source)
            return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy bản phát."));
        // One value feeds both the link and "expiresAt", so the time told to the app matches the
        // validity asked of the link. "expiresAt" is in seconds since the epoch.
        constexpr qint64 validSec = 3600;
        const QString sourceId = source->value(QLatin1String("id")).toString();
        const QString kind = source->value(QLatin1String("kind")).toString();
        QJsonObject grant{
            {QStringLiteral("source"), *source},
            {QStringLiteral("url"), settings->signedLink(sourceId, kind, validSec)},
            {QStringLiteral("expiresAt"), QDateTime::currentSecsSinceEpoch() + validSec},
            {QStringLiteral("signed"), true},
            {QStringLiteral("heartbeatSec"), settings->heartbeatSec},
            {QStringLiteral("resumeSec"), playResumeInClip(*episode, *source, settings->clipSec)},
            {QStringLiteral("thumbnails"), devPreviewThumbnails(service.origin(), body.value(QLatin1String("episodeId")).toString())},
            {QStringLiteral("mirrors"), settings->mirrors ? settings->mirrors() : QJsonArray()}};
        if (settings->subtitles) {
            const QJsonObject subtitles =
                settings->subtitles(body.value(QLatin1String("episodeId")).toString(), kind);
            // Inserted last and straight into the top level of the grant, so a subtitle field with
            // the same key as one above replaces it.
            for (auto it = subtitles.begin(); it != subtitles.end(); ++it)
                grant.insert(it.key(), it.value());
        }
        return DevReply::json(grant);
    });

    service.route("POST", playApi + QStringLiteral("/play/heartbeat"), [settings](const DevRequest& request) {
        if (!playSignedIn(request))
            return playNotSignedIn();
        // The routes here only read takenOver; it changes when the holder of the settings sets it.
        return DevReply::json(QJsonObject{{QStringLiteral("ok"), !settings->takenOver}});
    });

    service.route("POST", playApi + QStringLiteral("/play/take-over"), [settings](const DevRequest& request) {
        if (!playSignedIn(request))
            return playNotSignedIn();
        const QJsonValue rowId = request.jsonBody().value(QLatin1String("deviceRowId"));
        // Tested before anything is cleared, so a request naming this device leaves the other
        // devices playing.
        if (rowId.isString() && rowId.toString() == settings->ownDeviceRowId)
            return DevReply::error(409, QStringLiteral("SAME_DEVICE"), QStringLiteral("Đây là thiết bị này."));
        // A missing "deviceRowId" and one that isn't a string are treated alike.
        if (!rowId.isString()) {
            // Without a row: every other device stops.
            settings->otherDevice.reset();
            settings->playingElsewhere.clear();
            return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
        }
        const QString asked = rowId.toString();
        // otherDevice is looked at first, as in "/play". Dropping it can bring the first of
        // playingElsewhere forward, so "/play" may still answer 409, now naming that device.
        if (settings->otherDevice && settings->otherDevice->value(QLatin1String("id")).toString() == asked) {
            settings->otherDevice.reset();
            return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
        }
        // Removes one device and returns at once, so the shifted indexes don't matter. With
        // "row-other-1" and "row-other-2" playing, taking over the first makes "/play" name the
        // second.
        for (qsizetype i = 0; i < settings->playingElsewhere.size(); ++i) {
            if (settings->playingElsewhere[i].value(QLatin1String("id")).toString() == asked) {
                settings->playingElsewhere.removeAt(i);
                return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
            }
        }
        return DevReply::error(404, QStringLiteral("DEVICE_NOT_FOUND"), QStringLiteral("Không tìm thấy thiết bị."));
    });

    // The sample account starts playing on another device: {name, type, platform}.
    service.route("POST", QStringLiteral("/__play/other-device"), [settings](const DevRequest& request) {
        // Unlike the routes under playApi, this one asks for no sign-in.
        const QJsonObject body = request.jsonBody();
        // The counter goes up with each device and a take-over doesn't lower it, so the first two
        // devices get "row-other-1" and "row-other-2" and a removed id isn't given out again.
        QJsonObject device{{QStringLiteral("id"), QStringLiteral("row-other-%1").arg(settings->nextElsewhereRow++)},
                           {QStringLiteral("name"), body.value(QLatin1String("name")).toString()}};
        for (const QString key : {QStringLiteral("type"), QStringLiteral("platform")}) {
            // The name is present even when empty, while type and platform appear only if they
            // were sent as strings.
            if (body.value(key).isString())
                device.insert(key, body.value(key));
        }
        settings->playingElsewhere.append(device);
        return DevReply::json(device);
    });

    // Acknowledges the statistics without reading or storing the body.
    service.route("POST", playApi + QStringLiteral("/stats/playback"), [](const DevRequest& request) {
        if (!playSignedIn(request))
            return playNotSignedIn();
        return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    return settings;
}

// Works on routes already added, because the handlers look up the link functions in the shared
// settings on each request. Media is captured by reference.
void playOnMedia(DevPlaySettings& settings, const DevMedia& media) {
    settings.signedLink = [&media](const QString& sourceId, const QString& kind, qint64 validSec) {
        return DevMedia::onMirror(kind == QLatin1String("mkv") ? media.mkvUrl(sourceId, validSec)
                                                               : media.hlsUrl(sourceId, validSec));
    };
    // These links are returned as the media makes them, without the onMirror step used for the
    // main link.
    settings.hlsFileLink = [&media](const QString& sourceId, const QString& file, qint64 validSec) {
        return media.hlsFileUrl(sourceId, file, validSec);
    };
    settings.mirrors = [&media] { return media.mirrors(); };
    // Set together with the links: from here on playResumeInClip scales positions to the clip
    // these links serve.
    settings.clipSec = DevMedia::clipSec;
}

}  // namespace devservice
