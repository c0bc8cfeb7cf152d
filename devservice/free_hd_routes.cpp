/*
 * Answers the catalogue's list, title and episode requests from one JSON document, and serves the
 * embed pages that episode sources can point at. freeHdRoute wraps the three catalogue handlers:
 * it loads the document, applies the off switch and passes the data on, so a handler works on a
 * single snapshot. Episode lists are not sent as stored but expanded by freeHdEpisodesOf, and both
 * the title page and the episode lookup rely on the keys it makes. The embed pages are registered
 * separately and do not read the catalogue.
 */
#include "devservice/free_hd_routes.h"

#include "devservice/media_routes.h"
#include "devservice/route_support.h"

#include <QFile>
#include <QJsonArray>
#include <QUrl>

#include <optional>

namespace devservice {

namespace {

const QString freeHdApi = QStringLiteral("/api/v1/hoat-hinh");
// Where embed pages live unless a server names another host.
const QString freeHdEmbedHost = QStringLiteral("embed.test");

QJsonObject freeHdData(const DevService& service) {
    return service.data(QStringLiteral("free_hd")).object();
}

// The slug must match exactly, case included; if two titles share one, the first in the document
// wins.
std::optional<QJsonObject> freeHdTitle(const QJsonObject& data, const QString& slug) {
    for (const QJsonValue title : data.value(QLatin1String("titles")).toArray()) {
        if (title[QLatin1String("slug")].toString() == slug)
            return title.toObject();
    }
    return std::nullopt;
}

// A server's "episodes": a count gives "1" ... "N"; a list of names gives those names,
// each keyed by its lower-case form.
QJsonArray freeHdEpisodesOf(const QJsonObject& server) {
    // A list such as ["OVA"] gives key "ova" with name "OVA"; the count 3 gives keys and names
    // "1", "2" and "3".
    const QJsonValue episodes = server.value(QLatin1String("episodes"));
    QJsonArray out;
    if (episodes.isArray()) {
        for (const QJsonValue name : episodes.toArray())
            out.append(QJsonObject{{QStringLiteral("key"), name.toString().toLower()}, {QStringLiteral("name"), name}});
        return out;
    }
    // A missing value or one that is not a whole number converts to 0, so the loop does not run
    // and the list is empty.
    const qint64 count = episodes.toInteger();
    for (qint64 n = 1; n <= count; ++n)
        out.append(QJsonObject{{QStringLiteral("key"), QString::number(n)}, {QStringLiteral("name"), QString::number(n)}});
    return out;
}

QString freeHdPicture(const DevService& service, const QString& kind, const QString& slug) {
    return service.origin() + QStringLiteral("/media/") + kind + u'/' + slug + QStringLiteral(".png");
}

QJsonObject freeHdCard(const DevService& service, const QJsonObject& title) {
    QJsonObject card;
    // Fields the title lacks are left out of the card rather than sent as null, so a client has to
    // cope with their absence.
    for (const QString key : {QStringLiteral("slug"), QStringLiteral("name"), QStringLiteral("originName"),
                              QStringLiteral("year"), QStringLiteral("quality"), QStringLiteral("language"),
                              QStringLiteral("totalEpisodes"), QStringLiteral("episodeCurrent"),
                              QStringLiteral("country"), QStringLiteral("done"), QStringLiteral("hasApp4k")}) {
        if (title.contains(key))
            card.insert(key, title.value(key));
    }
    const QString slug = title.value(QLatin1String("slug")).toString();
    // The names cross over here: "thumb" links to the "posters" folder and "poster" to "banners".
    card.insert(QStringLiteral("thumb"), freeHdPicture(service, QStringLiteral("posters"), slug));
    card.insert(QStringLiteral("poster"), freeHdPicture(service, QStringLiteral("banners"), slug));
    return card;
}

// Without an alias this is an explicit JSON null, so the "app4k" key is still present in the
// answer.
QJsonValue freeHdApp4k(const QJsonObject& title) {
    const QString alias = title.value(QLatin1String("app4k")).toString();
    return alias.isEmpty() ? QJsonValue() : QJsonValue(QJsonObject{{QStringLiteral("alias"), alias}});
}

// Extends the list card, so a field added to freeHdCard shows up here too. Inserting an undefined
// value into a QJsonObject adds nothing, so a title without a description or genres gets an answer
// without those keys.
QJsonObject freeHdDetail(const DevService& service, const QJsonObject& title) {
    QJsonObject detail = freeHdCard(service, title);
    detail.insert(QStringLiteral("description"), title.value(QLatin1String("description")));
    detail.insert(QStringLiteral("genres"), title.value(QLatin1String("genres")));
    // Only "nhat-ban" is told apart; any other country, or none, gets the second name.
    const QString country = title.value(QLatin1String("country")).toString();
    detail.insert(QStringLiteral("countries"),
                  QJsonArray{country == QLatin1String("nhat-ban") ? QStringLiteral("Nhật Bản") : QStringLiteral("Trung Quốc")});
    QJsonArray servers;
    for (const QJsonValue server : title.value(QLatin1String("servers")).toArray())
        servers.append(QJsonObject{{QStringLiteral("name"), server[QLatin1String("name")]},
                                   {QStringLiteral("episodes"), freeHdEpisodesOf(server.toObject())}});
    detail.insert(QStringLiteral("servers"), servers);
    // The title's own list is its first server's unless the title names its own.
    detail.insert(QStringLiteral("episodes"), title.contains(QLatin1String("episodes")) ? QJsonValue(freeHdEpisodesOf(title))
                                              : servers.isEmpty()                       ? QJsonValue(QJsonArray())
                                                                                        : servers.first()[QLatin1String("episodes")]);
    // Becomes false when the title does not set it, so this key is present either way.
    detail.insert(QStringLiteral("episodesError"), title.value(QLatin1String("episodesError")).toBool());
    detail.insert(QStringLiteral("app4k"), freeHdApp4k(title));
    return detail;
}

// Returns a position rather than the episode because the caller also needs the neighbours on both
// sides. Keys were lower-cased when the list was made, so an upper-case key in a request finds
// nothing.
std::optional<qsizetype> freeHdIndexOf(const QJsonArray& episodes, const QString& key) {
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        if (episodes[i][QLatin1String("key")].toString() == key)
            return i;
    }
    return std::nullopt;
}

DevReply freeHdOff() {
    return DevReply::error(503, QStringLiteral("HOAT_HINH_TAT"), QStringLiteral("Mục hoạt hình miễn phí đang tạm tắt."));
}

DevReply freeHdTitleNotFound() {
    return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy phim"));
}

using FreeHdHandler = std::function<DevReply(const DevRequest&, const QJsonObject& data)>;

// The file is read once per request; "tat" switches every route off.
DevService::Handler freeHdRoute(const DevService& service, FreeHdHandler handler) {
    return [&service, handler](const DevRequest& request) {
        const QJsonObject data = freeHdData(service);
        // Only a JSON true switches the routes off; a missing key or a string like "true" counts
        // as false.
        if (data.value(QLatin1String("tat")).toBool())
            return freeHdOff();
        return handler(request, data);
    };
}

}  // namespace

void addFreeHdRoutes(DevService& service, const DevMedia* media) {
    DevService* s = &service;
    // Holds plain pointers and is copied into the episode handler, which runs long after this
    // function has returned; both objects must still exist then.
    const auto streamOf = [s, media](const QString& sourceId) {
        return media ? media->hlsUrl(sourceId)
                     : s->origin() + QStringLiteral("/media/hls/") + sourceId + QStringLiteral("/master.m3u8");
    };

    service.route("GET", freeHdApi, freeHdRoute(service, [s](const DevRequest& request, const QJsonObject& data) {
                      // An empty or blank search keeps every title; otherwise it is enough that
                      // either the name or the original name contains the text, in any letter
                      // case.
                      const QString q = request.queryValue(QStringLiteral("q")).trimmed();
                      QJsonArray matching;
                      for (const QJsonValue title : data.value(QLatin1String("titles")).toArray()) {
                          if (!q.isEmpty() && !title[QLatin1String("name")].toString().contains(q, Qt::CaseInsensitive) &&
                              !title[QLatin1String("originName")].toString().contains(q, Qt::CaseInsensitive))
                              continue;
                          matching.append(freeHdCard(*s, title.toObject()));
                      }
                      const PageRequest page = pageRequest(request, 24);
                      // The total counts the matches before the page is cut out, so a client can
                      // work out how many pages there are.
                      return DevReply::json(QJsonObject{{QStringLiteral("items"), page.slice(matching)},
                                                        {QStringLiteral("page"), page.page},
                                                        {QStringLiteral("limit"), page.limit},
                                                        {QStringLiteral("total"), matching.size()}});
                  }));

    service.route("GET", freeHdApi + QStringLiteral("/<slug>"),
                  freeHdRoute(service, [s](const DevRequest& request, const QJsonObject& data) {
                      const auto title = freeHdTitle(data, request.params.value(QStringLiteral("slug")));
                      return title ? DevReply::json(freeHdDetail(*s, *title)) : freeHdTitleNotFound();
                  }));

    service.route(
        "GET", freeHdApi + QStringLiteral("/<slug>/<key>"),
        freeHdRoute(service, [streamOf](const DevRequest& request, const QJsonObject& data) {
            const QString slug = request.params.value(QStringLiteral("slug"));
            const QString key = request.params.value(QStringLiteral("key"));
            const auto title = freeHdTitle(data, slug);
            if (!title)
                return freeHdTitleNotFound();
            // Every server that has the episode gives its stream, then its embed page (or
            // only one of them when the server names its kinds).
            QJsonArray sources;
            // Set by the first server that has the episode, together with both neighbours. Later
            // servers only add sources, even if their lists order the episodes differently.
            std::optional<QJsonObject> tap;
            QJsonValue prev;
            QJsonValue next;
            // Built from slug and key alone, so the links do not tell servers apart: slug "abc"
            // with key "2" gives "abc-2", and the stream source "hoat-hinh-abc-2".
            const QString id = QString::fromLatin1(QUrl::toPercentEncoding(slug + u'-' + key));
            for (const QJsonValue serverValue : title->value(QLatin1String("servers")).toArray()) {
                const QJsonObject server = serverValue.toObject();
                const QJsonArray episodes = freeHdEpisodesOf(server);
                const std::optional<qsizetype> at = freeHdIndexOf(episodes, key);
                if (!at)
                    continue;
                if (!tap) {
                    tap = episodes[*at].toObject();
                    // Neighbours come from this server's list only. With keys "1", "2", "3" and
                    // key "1" asked for, prev is null and next is "2"; at the last episode next is
                    // null.
                    prev = *at > 0 ? episodes[*at - 1][QLatin1String("key")] : QJsonValue();
                    next = *at + 1 < episodes.size() ? episodes[*at + 1][QLatin1String("key")] : QJsonValue();
                }
                // The default applies when "kinds" is missing or not an array. An empty array is
                // taken as it is: the server then adds no sources, though its episode still counts
                // as found.
                const QJsonArray kinds = server.value(QLatin1String("kinds")).toArray(
                    QJsonArray{QStringLiteral("m3u8"), QStringLiteral("embed")});
                const QString name = server.value(QLatin1String("name")).toString();
                const QString host = server.value(QLatin1String("embedHost")).toString(freeHdEmbedHost);
                for (const QJsonValue kind : kinds) {
                    // Any kind other than "m3u8" gets an embed link, while the answer repeats the
                    // kind as the data spells it.
                    const bool stream = kind.toString() == QLatin1String("m3u8");
                    sources.append(QJsonObject{
                        {QStringLiteral("server"), name},
                        {QStringLiteral("kind"), kind},
                        {QStringLiteral("url"), stream ? streamOf(QStringLiteral("hoat-hinh-") + id)
                                                       : QStringLiteral("https://%1/nhung/%2").arg(host, id)}});
                }
            }
            // Reached when the title exists but none of its servers lists the key, which is why
            // the error code differs from that of an unknown title.
            if (!tap)
                return DevReply::error(404, QStringLiteral("EPISODE_NOT_FOUND"), QStringLiteral("Không tìm thấy tập"));
            return DevReply::json(QJsonObject{{QStringLiteral("tap"), *tap},
                                              {QStringLiteral("prev"), prev},
                                              {QStringLiteral("next"), next},
                                              {QStringLiteral("sources"), sources},
                                              {QStringLiteral("app4k"), freeHdApp4k(*title)}});
        }));
}

void addFreeHdEmbedPages(DevService& service, const QString& mediaDir) {
    service.route("GET", QStringLiteral("/nhung/<id>"), [](const DevRequest& request) {
        // Encoded again because the id goes into the clip's address inside the page, where a raw
        // slash, quote or space would break the path or the attribute.
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(request.params.value(QStringLiteral("id"))));
        // Both values go in through a single arg call, which replaces the markers in one pass.
        // Chained calls could mistake a percent sequence in the encoded id for another marker. The
        // video is muted because browsers commonly refuse to autoplay sound.
        const QByteArray page =
            QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Nhúng</title>"
                           "<style>html,body{margin:0;height:100%;background:%1}"
                           "video{position:absolute;left:8px;top:8px;width:96px;height:54px}</style></head>"
                           "<body><video src=\"/nhung/%2/clip.webm\" autoplay muted loop playsinline></video>"
                           "</body></html>")
                .arg(QLatin1String(freeHdEmbedPageColor), id.toHtmlEscaped())
                .toUtf8();
        return DevReply::raw(200, "text/html; charset=utf-8", page);
    });
    // The id is ignored, so each embed page plays the same clip. The file is opened per request,
    // so one put there later is picked up without a restart.
    service.route("GET", QStringLiteral("/nhung/<id>/clip.webm"), [mediaDir](const DevRequest&) {
        QFile file(mediaDir + QStringLiteral("/embed.webm"));
        // The empty check comes before the open because the path would otherwise be "/embed.webm"
        // at the root of the file system.
        if (mediaDir.isEmpty() || !file.open(QIODevice::ReadOnly))
            return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không có đoạn phim"));
        return DevReply::raw(200, "video/webm", file.readAll());
    });
}

}  // namespace devservice
