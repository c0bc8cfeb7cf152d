/*
 * Serves a made-up film catalogue and one sample user's library over HTTP: browsing, search,
 * ranking, pictures, history, favourites, likes, progress, the airing schedule and follows.
 * Handlers build a Catalog from the service's data files when a request comes in, pick titles with
 * where() and the sort helpers, and shape the answer with card(), detail() or pageOf(). User state
 * lives in a single Library that the routes share through a shared_ptr; it is filled on first use,
 * so ensureLoaded() has to run before its lists are read. addCatalogRoutes() ties it together and
 * hands the play routes a lookup for episodes.
 */
#include "devservice/catalog_routes.h"

#include "devservice/account_store.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

#include "devservice/generated_image.h"

namespace devservice {

namespace {

const QString api = QStringLiteral("/api/v1");

// A stable hash of a text (FNV-1a), for made-up figures that stay the same between runs.
quint32 stableHash(const QString& text) {
    // Arithmetic is unsigned 32-bit, so the multiplication wraps modulo 2^32 by definition; a
    // signed type would not give that guarantee.
    quint32 hash = 2166136261u;
    for (const char c : text.toUtf8()) {
        // The cast matters for bytes above 127, which Vietnamese UTF-8 text is full of: where char
        // is signed they would be sign-extended and change the upper bits of the hash.
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash;
}

// Lower case without Vietnamese diacritics, for search.
QString folded(const QString& text) {
    // Form D splits a letter into its base and combining marks, and the loop drops the marks:
    // "Đấu" becomes "đấu", then "đ", "a" and two marks, "u", and ends as "dau". Lowering comes
    // first, so a single replacement covers both cases of "đ".
    QString out;
    for (const QChar c : text.toLower().normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // "đ" has no canonical decomposition, so normalization leaves it whole and it must be
        // replaced by hand.
        out.append(c == u'đ' ? QChar(u'd') : c);
    }
    return out;
}

DevReply notSignedIn() {
    return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
}

DevReply titleNotFound() {
    return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy phim."));
}

DevReply invalidInput(const QString& message) {
    return DevReply::error(400, QStringLiteral("INVALID_INPUT"), message);
}

// Tells a signed-in request from a guest's by the shape of the header alone: the 7 characters of
// "Bearer " and at least one more. "Bearer x" passes, "Bearer " does not. The token is not matched
// to an account here, and the routes below all work on the same sample user.
bool signedIn(const DevRequest& request) {
    const QByteArray value = request.header("authorization");
    return value.startsWith("Bearer ") && value.size() > 7;
}

// An absent item and an empty one both come back as an empty string; routes that must tell them
// apart ask hasQueryItem() first.
QString queryValue(const DevRequest& request, const QString& key) {
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

QString paramValue(const DevRequest& request, const QString& name) {
    return request.params.value(name);
}

// A page request after checking: page counts from 1, and limit is the number of items per page.
struct PageArgs {
    int page = 1;
    int limit = 20;
};

// Bad numbers do not refuse the request. A page that is missing or not a number becomes 1, as do
// zero and negative pages. A limit that is missing or not a number becomes defaultLimit, while a
// number is forced into 1 to 100, so "limit=500" gives 100 and "limit=0" gives 1.
PageArgs pageArgs(const DevRequest& request, int defaultLimit) {
    bool ok = false;
    PageArgs args;
    const int page = queryValue(request, QStringLiteral("page")).toInt(&ok);
    args.page = ok ? std::max(1, page) : 1;
    const int limit = queryValue(request, QStringLiteral("limit")).toInt(&ok);
    args.limit = ok ? std::clamp(limit, 1, 100) : defaultLimit;
    return args;
}

// Cuts one page out of the full list and reports the size of the whole list as "total", so filters
// must be applied before the call. Page 3 with limit 20 over 45 items starts at index 40 and
// returns 5; a page past the end returns an empty list, not an error.
QJsonObject pageOf(const QJsonArray& all, const PageArgs& args) {
    QJsonArray items;
    // Widened before multiplying, because a huge page number times 100 would not fit an int.
    const qsizetype from = qsizetype(args.page - 1) * args.limit;
    for (qsizetype i = from; i < all.size() && i < from + args.limit; ++i)
        items.append(all.at(i));
    return {{QStringLiteral("items"), items},
            {QStringLiteral("page"), args.page},
            {QStringLiteral("limit"), args.limit},
            {QStringLiteral("total"), all.size()}};
}

// ---------------------------------------------------------------- the catalogue

class Catalog {
public:
    // Copies the titles and categories out of the service's JSON data. Handlers make a fresh
    // Catalog per request, so nothing changed in one request's copy reaches the next. Entries of
    // "movies" that are not objects are dropped, which lets the other methods treat a title as an
    // object without checking.
    explicit Catalog(const DevService& service) : m_origin(service.origin()) {
        for (const QJsonValue& value :
             service.data(QStringLiteral("movies")).object().value(QLatin1String("movies")).toArray()) {
            if (value.isObject())
                m_titles.append(value.toObject());
        }
        m_categories = service.data(QStringLiteral("categories")).object().value(QLatin1String("items")).toArray();
    }

    const QList<QJsonObject>& titles() const { return m_titles; }

    // Linear search that returns a copy of the first title in stored order whose field equals the
    // value, so with duplicate ids or aliases the earlier title wins.
    std::optional<QJsonObject> find(const QString& key, const QString& value) const {
        for (const QJsonObject& title : m_titles) {
            if (title.value(key).toString() == value)
                return title;
        }
        return std::nullopt;
    }
    std::optional<QJsonObject> byId(const QString& id) const { return find(QStringLiteral("id"), id); }
    std::optional<QJsonObject> byAlias(const QString& alias) const { return find(QStringLiteral("alias"), alias); }

    // The kind has to be one of those the picture routes in addBrowsingRoutes() serve, since this
    // address points back at them. The ".png" is part of their contract too: they refuse a file
    // name without it.
    QString image(const QString& kind, const QString& name) const {
        return m_origin + QStringLiteral("/media/") + kind + QLatin1Char('/') + name + QStringLiteral(".png");
    }

    // How many episodes can be watched now, as opposed to "episodesPlanned". Episodes are numbered
    // 1 to this figure throughout, and a missing value counts as 0, which makes all the loops over
    // episodes empty.
    static int episodesOut(const QJsonObject& title) { return title.value(QLatin1String("episodesOut")).toInt(); }
    static bool isFilm(const QJsonObject& title) { return title.value(QLatin1String("type")).toInt() == 2; }

    // The short form of a title used in lists; detail() starts from it as well. Status 2 is
    // finished, 1 is upcoming, and other values are treated as airing. With 24 planned and 8 out,
    // an airing show gets the total "8/24" and the text "Tập 8"; a finished one gets "24" and
    // "Hoàn tất (24/24)". The film test comes first, so a film reads "Full" whatever its status.
    QJsonObject card(const QJsonObject& t) const {
        const int out = episodesOut(t);
        const int planned = t.value(QLatin1String("episodesPlanned")).toInt();
        const int status = t.value(QLatin1String("status")).toInt();
        QString total = QString::number(planned);
        QString text;
        if (isFilm(t))
            text = QStringLiteral("Full");
        else if (status == 2)
            text = QStringLiteral("Hoàn tất (%1/%1)").arg(planned);
        else if (status == 1)
            text = QStringLiteral("Sắp chiếu");
        else {
            total = QStringLiteral("%1/%2").arg(out).arg(planned);
            text = QStringLiteral("Tập %1").arg(out);
        }
        QJsonObject card;
        // Copied with their JSON types unchanged. A field the title lacks is Undefined, and
        // inserting Undefined leaves the key out, so it is absent from the card rather than null.
        for (const char* key : {"id", "alias", "title", "titleEn", "titleCn", "year", "status", "type", "score",
                                "views", "hot", "schedule", "updatedAt"})
            card.insert(QLatin1String(key), t.value(QLatin1String(key)));
        // Cards name the country as people read it; the titles and the queries keep the short codes.
        static const QHash<QString, QString> countryNames{{"cn", "Trung Quốc"}, {"jp", "Nhật Bản"},
                                                          {"kr", "Hàn Quốc"},   {"us", "Âu Mỹ"},
                                                          {"vn", "Việt Nam"}};
        // A code without a name in the table is shown as it is, since the lookup falls back to the
        // code.
        const QString code = t.value(QLatin1String("country")).toString();
        card.insert(QStringLiteral("country"), countryNames.value(code, code));
        card.insert(QStringLiteral("poster"),
                    image(QStringLiteral("posters"), t.value(QLatin1String("alias")).toString()));
        card.insert(QStringLiteral("totalEpisodes"), total);
        // Null, not 0, when nothing is out yet, so clients must accept both a number and null
        // here.
        card.insert(QStringLiteral("episodeCount"), out > 0 ? QJsonValue(out) : QJsonValue());
        card.insert(QStringLiteral("episodeText"), text);
        return card;
    }

    QJsonArray cards(const QList<QJsonObject>& titles) const {
        QJsonArray array;
        for (const QJsonObject& title : titles)
            array.append(card(title));
        return array;
    }

    // A duration in seconds that varies between episodes yet comes out the same on each call, so
    // the sources and the library's starting history agree. Without "episodeMinutes" a title
    // counts as 20 minutes long: episode 3 then gives 1200 + 111 % 90 + 0.5 = 1221.5.
    static double episodeDuration(const QJsonObject& t, int n) {
        return t.value(QLatin1String("episodeMinutes")).toInt(20) * 60 + (n * 37) % 90 + 0.5;
    }

    // The form "m07-e3" is the key of Library::progress, the stem of the source ids and the
    // thumbnail's name. episodeOf() takes it apart again, so the two must change together.
    static QString episodeId(const QJsonObject& t, int n) {
        return t.value(QLatin1String("id")).toString() + QStringLiteral("-e") + QString::number(n);
    }

    // The compact form of an episode, used on its own in history and favourites and as the base of
    // episode(). Episode 3 of a show is "Tập 3" with the alias "tap-3"; a film has "Full" and
    // "full" whatever n is.
    QJsonObject episodeRef(const QJsonObject& t, int n) const {
        const bool film = isFilm(t);
        return {{QStringLiteral("id"), episodeId(t, n)},
                {QStringLiteral("title"), film ? QStringLiteral("Full") : QStringLiteral("Tập %1").arg(n)},
                {QStringLiteral("alias"), film ? QStringLiteral("full") : QStringLiteral("tap-%1").arg(n)},
                {QStringLiteral("thumb"), image(QStringLiteral("thumbs"), episodeId(t, n))}};
    }

    // Adds what playback needs to the compact form. Long shows are divided into parts of 26
    // episodes, but only when more than 26 are planned. As n counts from 1, one is taken off
    // before dividing: episode 26 gives 25 / 26 + 1 = part 1, episode 27 gives part 2. Other
    // titles get an empty "session".
    QJsonObject episode(const QJsonObject& t, int n) const {
        QJsonObject episode = episodeRef(t, n);
        const int planned = t.value(QLatin1String("episodesPlanned")).toInt();
        episode.insert(QStringLiteral("skipIntroSec"), isFilm(t) ? 0 : 85);
        episode.insert(QStringLiteral("session"),
                       !isFilm(t) && planned > 26 ? QStringLiteral("Phần %1").arg((n - 1) / 26 + 1) : QString());
        episode.insert(QStringLiteral("gallery"), QJsonArray());
        episode.insert(QStringLiteral("sources"), sources(t, n));
        return episode;
    }

    // The full record of a title: its card with texts, pictures, genres and every episode that is
    // out. `liked` has three states: unset for a guest, otherwise whether the user likes the
    // title.
    QJsonObject detail(const QJsonObject& t, std::optional<bool> liked) const {
        QJsonObject detail = card(t);
        const QString alias = t.value(QLatin1String("alias")).toString();
        const QString description = t.value(QLatin1String("description")).toString();
        detail.insert(QStringLiteral("banner"), image(QStringLiteral("banners"), alias));
        QJsonArray gallery;
        for (int i = 1; i <= 3; ++i)
            gallery.append(image(QStringLiteral("banners"), alias + QStringLiteral("-%1").arg(i)));
        detail.insert(QStringLiteral("gallery"), gallery);
        detail.insert(QStringLiteral("description"), description);
        // Escaped before it is wrapped, so that "<" or "&" in a description shows as text instead
        // of being read as markup.
        detail.insert(QStringLiteral("descriptionHtml"), QStringLiteral("<p>%1</p>").arg(description.toHtmlEscaped()));
        detail.insert(QStringLiteral("director"), t.value(QLatin1String("director")));
        detail.insert(QStringLiteral("studio"), t.value(QLatin1String("studio")));
        QJsonArray categories;
        QStringList genreTitles;
        // Titles store genres as aliases. The readable names come from the categories file and go
        // out twice, joined in "genres" and with their aliases in "categories".
        for (const QJsonValue& genre : t.value(QLatin1String("genres")).toArray()) {
            const QJsonObject category = categoryByAlias(genre.toString());
            genreTitles.append(category.value(QLatin1String("title")).toString());
            categories.append(QJsonObject{{QStringLiteral("title"), category.value(QLatin1String("title"))},
                                          {QStringLiteral("alias"), genre}});
        }
        detail.insert(QStringLiteral("genres"), genreTitles.join(QStringLiteral(", ")));
        detail.insert(QStringLiteral("categories"), categories);
        // The stored count leaves out the sample user's own like, which is added here. The like
        // route computes its answer the same way; if only one of them changed, the number would
        // jump when the title is reloaded.
        detail.insert(QStringLiteral("likeCount"),
                      t.value(QLatin1String("likeCount")).toInt() + (liked.value_or(false) ? 1 : 0));
        detail.insert(QStringLiteral("commentCount"), t.value(QLatin1String("commentCount")));
        // Left out for guests, so a client can tell "not signed in" from "not liked".
        if (liked)
            detail.insert(QStringLiteral("liked"), *liked);
        QJsonArray episodes;
        for (int n = 1; n <= episodesOut(t); ++n)
            episodes.append(episode(t, n));
        detail.insert(QStringLiteral("episodes"), episodes);
        // Passed on as stored, and left out when the title has none.
        if (t.contains(QLatin1String("story")))
            detail.insert(QStringLiteral("story"), t.value(QLatin1String("story")));
        return detail;
    }

    // Gives an empty object when no category has the alias, so callers read empty values from it
    // and need no check.
    QJsonObject categoryByAlias(const QString& alias) const {
        for (const QJsonValue& value : m_categories) {
            if (value.toObject().value(QLatin1String("alias")).toString() == alias)
                return value.toObject();
        }
        return {};
    }

    // Completes the stored categories with a picture and a count taken from the titles themselves.
    // A title with three genres is counted under all three, so the counts can add up to more than
    // the number of titles. Upcoming titles count too.
    QJsonArray categories() const {
        QJsonArray out;
        for (const QJsonValue& value : m_categories) {
            QJsonObject category = value.toObject();
            const QString alias = category.value(QLatin1String("alias")).toString();
            int count = 0;
            for (const QJsonObject& title : m_titles)
                count += title.value(QLatin1String("genres")).toArray().contains(alias) ? 1 : 0;
            category.insert(QStringLiteral("image"), image(QStringLiteral("categories"), alias));
            category.insert(QStringLiteral("count"), count);
            out.append(category);
        }
        return out;
    }

private:
    // Turns the country code into the language code of the original sound track: "jp" gives "ja".
    // Unknown countries give "und", the ISO 639 code for an undetermined language.
    static QString originalLanguage(const QJsonObject& t) {
        static const QHash<QString, QString> languages{
            {"cn", "zh"}, {"jp", "ja"}, {"kr", "ko"}, {"us", "en"}, {"vn", "vi"}};
        return languages.value(t.value(QLatin1String("country")).toString(), QStringLiteral("und"));
    }

    // One playable file or stream of an episode. `fps` is the rounded figure for display (24 or
    // 60), while the `video` object carries the exact rate (23.976 or 59.94).
    static QJsonObject source(const QString& id, const QString& kind, const QString& variant, int fps, double duration,
                              int kbps, const QJsonObject& video, const QJsonArray& audio) {
        // The size follows from bitrate and duration, as 1 kbit/s is 125 bytes/s: 4500 kbit/s over
        // 1221.5 s gives 687,093,750 bytes. The result is 64-bit because the 4K file at 18000
        // kbit/s would be 2,748,375,000 bytes, more than a 32-bit int holds.
        return {{QStringLiteral("id"), id},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("variant"), variant},
                {QStringLiteral("fps"), fps},
                {QStringLiteral("sizeBytes"), qint64(kbps * 125.0 * duration)},
                {QStringLiteral("durationSec"), duration},
                {QStringLiteral("bitrateAvgKbps"), kbps},
                {QStringLiteral("video"), video},
                {QStringLiteral("audio"), audio},
                {QStringLiteral("hasSubtitle"), true}};
    }

    static QJsonObject video(const QString& codec, int width, int height, double fps, const QString& range) {
        return {{QStringLiteral("codec"), codec},
                {QStringLiteral("width"), width},
                {QStringLiteral("height"), height},
                {QStringLiteral("fps"), fps},
                {QStringLiteral("range"), range}};
    }

    static QJsonObject audio(const QString& lang, const QString& codec, int channels, bool atmos,
                             const QString& title) {
        return {{QStringLiteral("lang"), lang},
                {QStringLiteral("codec"), codec},
                {QStringLiteral("channels"), channels},
                {QStringLiteral("atmos"), atmos},
                {QStringLiteral("title"), title}};
    }

    // Lists an episode's sources according to the title's "quality". Every title has the 1080p
    // stream. "hfr" puts a 60 fps stream before it, "uhd" adds a 4K file after the plain Matroska
    // file, and "variants" replaces that plain file with two named ones. Other values give just
    // the stream and the plain file.
    QJsonArray sources(const QJsonObject& t, int n) const {
        const QString id = episodeId(t, n);
        const double duration = episodeDuration(t, n);
        const QString quality = t.value(QLatin1String("quality")).toString();
        // Films get a wide picture, 1920x800, and shows 1920x1080. The 4K file of a "uhd" title
        // keeps the same proportions with 1600 or 2160 lines.
        const int height = isFilm(t) ? 800 : 1080;
        const QJsonArray stereo{
            audio(QStringLiteral("vi"), QStringLiteral("aac"), 2, false, QStringLiteral("Thuyết minh")),
            audio(originalLanguage(t), QStringLiteral("aac"), 2, false, QStringLiteral("Tiếng gốc"))};
        QJsonArray list;
        if (quality == QLatin1String("hfr"))
            list.append(source(id + QStringLiteral("-hls60"), QStringLiteral("hls"), QStringLiteral("1080p60"), 60,
                               duration, 7000,
                               video(QStringLiteral("h264"), 1920, height, 59.94, QStringLiteral("SDR")), stereo));
        list.append(source(id + QStringLiteral("-hls"), QStringLiteral("hls"), QStringLiteral("1080p"), 24, duration,
                           4500, video(QStringLiteral("h264"), 1920, height, 23.976, QStringLiteral("SDR")), stereo));
        // Must return here: the variants include a source with the id "-mkv", the same one the
        // plain file below uses, and carrying on would put two sources with one id in the list.
        if (quality == QLatin1String("variants")) {
            appendVariantSources(list, id, n, duration, height, t);
            return list;
        }
        list.append(source(
            id + QStringLiteral("-mkv"), QStringLiteral("mkv"), QStringLiteral("1080p"), 24, duration, 6000,
            video(QStringLiteral("hevc"), 1920, height, 23.976, QStringLiteral("SDR")),
            QJsonArray{audio(QStringLiteral("vi"), QStringLiteral("eac3"), 6, false, QStringLiteral("Thuyết minh 5.1")),
                       audio(originalLanguage(t), QStringLiteral("eac3"), 6, false, QStringLiteral("Tiếng gốc 5.1"))}));
        if (quality == QLatin1String("uhd")) {
            // Only Dolby Vision video has "dvProfile", so it is added to the finished object
            // rather than being a parameter of video(). In this file the original sound comes
            // before the Vietnamese track, the reverse of the other sources, so a client cannot
            // rely on the first track's language.
            QJsonObject uhd =
                video(QStringLiteral("hevc"), 3840, isFilm(t) ? 1600 : 2160, 23.976, QStringLiteral("DV"));
            uhd.insert(QStringLiteral("dvProfile"), QStringLiteral("8.1"));
            list.append(source(
                id + QStringLiteral("-mkv4k"), QStringLiteral("mkv"), QStringLiteral("2160p"), 24, duration, 18000, uhd,
                QJsonArray{
                    audio(originalLanguage(t), QStringLiteral("truehd"), 8, true, QStringLiteral("Tiếng gốc Atmos")),
                    audio(QStringLiteral("vi"), QStringLiteral("eac3"), 6, false, QStringLiteral("Thuyết minh 5.1"))}));
        }
        return list;
    }

    // Two named Matroska variants, "sdr" and "dv"; the second episode's SDR file has no
    // size yet (0), as the service sends for a file still being prepared.
    void appendVariantSources(QJsonArray& list, const QString& id, int n, double duration, int height,
                              const QJsonObject& t) const {
        const QJsonArray surround{
            audio(QStringLiteral("vi"), QStringLiteral("eac3"), 6, false, QStringLiteral("Thuyết minh 5.1")),
            audio(originalLanguage(t), QStringLiteral("eac3"), 6, false, QStringLiteral("Tiếng gốc 5.1"))};
        // Both variants are "mkv", so here `variant` holds a name and not a resolution; a client
        // has to tell them apart by that or by id.
        QJsonObject sdr = source(id + QStringLiteral("-mkv"), QStringLiteral("mkv"), QStringLiteral("sdr"), 24,
                                 duration, 6000, video(QStringLiteral("hevc"), 1920, height, 23.976,
                                                       QStringLiteral("SDR")),
                                 surround);
        // Replaces the size source() has just computed; duration and bitrate stay filled in, so
        // only "sizeBytes" shows that the file is not ready.
        if (n == 2)
            sdr.insert(QStringLiteral("sizeBytes"), 0);
        list.append(sdr);
        QJsonObject dvVideo = video(QStringLiteral("hevc"), 3840, 2160, 23.976, QStringLiteral("DV"));
        dvVideo.insert(QStringLiteral("dvProfile"), QStringLiteral("8.1"));
        list.append(source(id + QStringLiteral("-mkvdv"), QStringLiteral("mkv"), QStringLiteral("dv"), 24, duration,
                           16000, dvVideo, surround));
    }

    // The service's own address, put before picture paths so that they are absolute.
    QString m_origin;
    QList<QJsonObject> m_titles;
    QJsonArray m_categories;
};

// Sorts its own copy by one field and returns it. Texts compare by code unit, not by Vietnamese
// alphabet rules; other values compare as numbers, with a missing one as 0. Equal titles keep
// their earlier order in both directions, which the search relies on when it sorts twice.
QList<QJsonObject> sortedBy(QList<QJsonObject> titles, const QString& key, bool descending) {
    std::stable_sort(titles.begin(), titles.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        const QJsonValue x = a.value(key), y = b.value(key);
        const bool less = x.isString() ? x.toString() < y.toString() : x.toDouble() < y.toDouble();
        // Computed with the operands swapped rather than as "not less": for equal values both
        // results must be false, or the comparison would not be the strict ordering
        // std::stable_sort requires.
        const bool greater = x.isString() ? y.toString() < x.toString() : y.toDouble() < x.toDouble();
        return descending ? greater : less;
    });
    return titles;
}

// Titles as stored ("updatedAt" texts with offsets) sort by their instant.
QList<QJsonObject> newestFirst(QList<QJsonObject> titles) {
    // Parsing is needed because text order fails across offsets: 00:30 at +07:00 is 17:30 UTC on
    // the day before, so it is older than 20:00Z of that earlier day although its date text is
    // later. Titles updated at the same instant keep their order.
    std::stable_sort(titles.begin(), titles.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return QDateTime::fromString(a.value(QLatin1String("updatedAt")).toString(), Qt::ISODate) >
               QDateTime::fromString(b.value(QLatin1String("updatedAt")).toString(), Qt::ISODate);
    });
    return titles;
}

// Keeps the order of the titles that pass, so filtering before or after a sort gives the same
// sequence.
QList<QJsonObject> where(const QList<QJsonObject>& titles, const std::function<bool(const QJsonObject&)>& keep) {
    QList<QJsonObject> out;
    for (const QJsonObject& title : titles) {
        if (keep(title))
            out.append(title);
    }
    return out;
}

// Vietnamese day numbers: 2 = Monday ... 7 = Saturday, 1 = Sunday.
int vietnameseDay(const QDate& date) {
    // Qt counts Monday as 1 to Sunday as 7, so Monday gives 1 % 7 + 1 = 2 and Sunday 7 % 7 + 1 =
    // 1. The titles' "airDays" use these numbers.
    return date.dayOfWeek() % 7 + 1;
}

// ---------------------------------------------------------------- the sample user

struct Watch {
    // The progress route fills this struct by position, so the order of the fields is part of its
    // contract: a field added or moved here must be added or moved there.
    QString movieId;
    int episode = 1;
    qint64 positionSec = 0;
    qint64 durationSec = 0;
    bool completed = false;
    QDateTime watchedAt;
    QString deviceName;
    QString deviceType;
    // Empty for the entries from library.json, which therefore do not count as "this device".
    QByteArray userAgent;  // of the client that sent it, to tell "this device"
};

// Where the user stopped in one episode. It is kept apart from Watch because history holds a
// title's latest viewing, while progress remembers each episode that was reported. Clearing the
// history leaves it alone.
struct Progress {
    qint64 positionSec = 0;
    qint64 durationSec = 0;
    bool completed = false;
    QDateTime updatedAt;
};

// Everything the sample user has changed, held in memory only: the data file supplies the start
// and nothing is written back to it. One object serves all the routes registered by a call of
// addCatalogRoutes(), so a change made through one is seen by the rest.
struct Library {
    bool loaded = false;
    QList<Watch> history;
    // Title id and the time it was added, in the order of adding; readers sort a copy when they
    // need the newest first.
    QList<std::pair<QString, QDateTime>> favorites;
    QSet<QString> likes;
    QSet<QString> everLiked;            // a title earns points for its first like only
    QHash<QString, Progress> progress;  // by episode id
    bool scheduleEnabled = true;
    QSet<QString> following;  // title ids whose new episodes the user is reminded of

    // The starting lists of library.json, read on first use.
    void ensureLoaded(const DevService& service, const Catalog& catalog) {
        // Runs its body once. Loading again would append the starting entries a second time and
        // bring back what the user has removed.
        if (loaded)
            return;
        loaded = true;
        // Taken once, so that all the "minutes ago" entries count back from the same moment and
        // keep their distances from one another.
        const QDateTime loadedAt = QDateTime::currentDateTimeUtc();
        const QJsonObject data = service.data(QStringLiteral("library")).object();
        for (const QJsonValue& value : data.value(QLatin1String("history")).toArray()) {
            const QJsonObject o = value.toObject();
            const auto title = catalog.byId(o.value(QLatin1String("movieId")).toString());
            if (!title)
                continue;
            Watch watch;
            watch.movieId = o.value(QLatin1String("movieId")).toString();
            // Forces the episode into the range that is out. The inner max is needed for a title
            // with nothing out yet: std::clamp requires that the upper bound is not below the
            // lower one, and such a title then gets episode 1.
            watch.episode =
                std::clamp(o.value(QLatin1String("episode")).toInt(1), 1, std::max(1, Catalog::episodesOut(*title)));
            watch.positionSec = o.value(QLatin1String("positionSec")).toInteger();
            // Computed, not read from the file, so it matches the duration in the episode's
            // sources except for the dropped fraction: 1221.5 becomes 1221.
            watch.durationSec = qint64(Catalog::episodeDuration(*title, watch.episode));
            watch.completed = o.value(QLatin1String("completed")).toBool();
            // Minutes before the first use keep the sample's "today" and "yesterday" true.
            const QJsonValue minutesAgo = o.value(QLatin1String("watchedMinutesAgo"));
            // A number in "watchedMinutesAgo" wins over a fixed "watchedAt": 90 there means 5400
            // seconds before loading.
            watch.watchedAt = minutesAgo.isDouble()
                                  ? loadedAt.addSecs(-60 * minutesAgo.toInteger())
                                  : QDateTime::fromString(o.value(QLatin1String("watchedAt")).toString(), Qt::ISODate);
            watch.deviceName = o.value(QLatin1String("deviceName")).toString();
            watch.deviceType = o.value(QLatin1String("deviceType")).toString();
            history.append(watch);
            // Seeds the episode's progress from the same entry, so history and the progress route
            // agree from the start. If two entries name the same episode, the later one in the
            // file decides the progress.
            progress.insert(Catalog::episodeId(*title, watch.episode),
                            Progress{watch.positionSec, watch.durationSec, watch.completed, watch.watchedAt});
        }
        for (const QJsonValue& value : data.value(QLatin1String("favorites")).toArray()) {
            // Ids are not looked up in the catalogue here; the routes that list favourites skip
            // those without a title.
            const QJsonObject o = value.toObject();
            favorites.append({o.value(QLatin1String("movieId")).toString(),
                              QDateTime::fromString(o.value(QLatin1String("addedAt")).toString(), Qt::ISODate)});
        }
        // Entered in both sets, so a starting like that is taken back and given again earns no
        // points.
        for (const QJsonValue& value : data.value(QLatin1String("likes")).toArray()) {
            likes.insert(value.toString());
            everLiked.insert(value.toString());
        }
        scheduleEnabled = data.value(QLatin1String("schedule")).toObject().value(QLatin1String("enabled")).toBool(true);
    }

    // The latest viewing of a title, or null when there is none. The pointer goes into `history`,
    // so it is valid only until that list is changed.
    const Watch* lastWatch(const QString& movieId) const {
        const Watch* latest = nullptr;
        for (const Watch& watch : history) {
            if (watch.movieId == movieId && (!latest || watch.watchedAt > latest->watchedAt))
                latest = &watch;
        }
        return latest;
    }
};

// "KORVANTA/0.1.0 (macOS; 14.5)" gives "macOS".
QString platformOf(const QByteArray& userAgent) {
    // Captures what follows the first "(" up to a ";" or ")". An agent without brackets gives the
    // fallback text, so a device name can be built in either case.
    static const QRegularExpression pattern(QStringLiteral("\\(([^;)]+)"));
    const auto match = pattern.match(QString::fromUtf8(userAgent));
    return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("máy lạ");
}

// "m07-e3" gives the title and episode 3, when that episode is out.
std::optional<std::pair<QJsonObject, int>> episodeOf(const Catalog& catalog, const QString& episodeId) {
    // The first group is greedy, so the number is taken from the last "-e": "a-e1-e3" is episode 3
    // of the title "a-e1". Five digits at most keep the conversion to int from overflowing.
    static const QRegularExpression pattern(QStringLiteral("^(.+)-e([0-9]{1,5})$"));
    const auto match = pattern.match(episodeId);
    if (!match.hasMatch())
        return std::nullopt;
    const auto title = catalog.byId(match.captured(1));
    const int n = match.captured(2).toInt();
    // The title is tested first because the last condition dereferences it. Planned episodes that
    // are not out yet are treated like unknown ones.
    if (!title || n < 1 || n > Catalog::episodesOut(*title))
        return std::nullopt;
    return std::make_pair(*title, n);
}

// ---------------------------------------------------------------- routes

void addBrowsingRoutes(DevService& service) {
    // Four lists of at most 24 cards. "latest" and "popular" leave out upcoming titles; "hot"
    // depends on the title's own flag, whatever its status, and "airing" on status 0. A title may
    // appear in several lists.
    service.route("GET", api + QStringLiteral("/home"), [&service](const DevRequest&) {
        const Catalog catalog(service);
        const QList<QJsonObject> shown =
            where(catalog.titles(), [](const QJsonObject& t) { return t.value(QLatin1String("status")).toInt() != 1; });
        // mid() returns the whole list when it has fewer than 24 titles, so no length check is
        // needed.
        const auto first = [](QList<QJsonObject> list) { return list.mid(0, 24); };
        return DevReply::json(QJsonObject{
            {QStringLiteral("hot"),
             catalog.cards(first(sortedBy(
                 where(catalog.titles(), [](const QJsonObject& t) { return t.value(QLatin1String("hot")).toBool(); }),
                 QStringLiteral("views"), true)))},
            {QStringLiteral("latest"), catalog.cards(first(newestFirst(shown)))},
            {QStringLiteral("popular"), catalog.cards(first(sortedBy(shown, QStringLiteral("views"), true)))},
            {QStringLiteral("airing"),
             catalog.cards(first(newestFirst(where(catalog.titles(), [](const QJsonObject& t) {
                 return t.value(QLatin1String("status")).toInt() == 0;
             }))))}});
    });

    service.route("GET", api + QStringLiteral("/categories"), [&service](const DevRequest&) {
        return DevReply::json(QJsonObject{{QStringLiteral("items"), Catalog(service).categories()}});
    });

    // Filters first, then sorts, then cuts the page, so "total" counts the titles that pass the
    // filters and the order runs on across pages. The filters in force are sent back in "filters".
    service.route("GET", api + QStringLiteral("/movies"), [&service](const DevRequest& request) {
        const Catalog catalog(service);
        QJsonObject filters;
        QList<QJsonObject> titles = catalog.titles();
        const QString category = queryValue(request, QStringLiteral("category"));
        if (!category.isEmpty()) {
            titles = where(titles, [&](const QJsonObject& t) {
                return t.value(QLatin1String("genres")).toArray().contains(category);
            });
            filters.insert(QStringLiteral("category"), category);
        }
        bool ok = false;
        const int status = queryValue(request, QStringLiteral("status")).toInt(&ok);
        // A status that is missing or not a number is ignored and not echoed, so the answer shows
        // that it had no effect.
        if (ok) {
            titles =
                where(titles, [&](const QJsonObject& t) { return t.value(QLatin1String("status")).toInt() == status; });
            filters.insert(QStringLiteral("status"), status);
        }
        // Tested by presence, unlike the category: "country=" with no value still filters, by an
        // empty code.
        if (request.query.hasQueryItem(QStringLiteral("country"))) {
            const QString country = queryValue(request, QStringLiteral("country"));
            titles = where(
                titles, [&](const QJsonObject& t) { return t.value(QLatin1String("country")).toString() == country; });
            filters.insert(QStringLiteral("country"), country);
        }
        QString sort = queryValue(request, QStringLiteral("sort"));
        if (sort == QLatin1String("popular") || sort == QLatin1String("views"))
            titles = sortedBy(titles, QStringLiteral("views"), true);
        else if (sort == QLatin1String("score"))
            titles = sortedBy(titles, QStringLiteral("score"), true);
        else if (sort == QLatin1String("name"))
            titles = sortedBy(titles, QStringLiteral("title"), false);
        else if (sort == QLatin1String("year"))
            titles = sortedBy(titles, QStringLiteral("year"), true);
        else {
            // An unknown or missing sort is answered as "latest", and the name is replaced so that
            // the echo tells what was really done. "popular" and "views" sort alike and are echoed
            // as sent.
            sort = QStringLiteral("latest");
            titles = newestFirst(titles);
        }
        filters.insert(QStringLiteral("sort"), sort);
        QJsonObject page = pageOf(catalog.cards(titles), pageArgs(request, 24));
        page.insert(QStringLiteral("filters"), filters);
        return DevReply::json(page);
    });

    service.route("GET", api + QStringLiteral("/search"), [&service](const DevRequest& request) {
        const Catalog catalog(service);
        // Folded like the titles it is compared with, so "đấu" and "dau" find the same ones. The
        // minimum length is checked after folding and trimming: a lone "ấ" shrinks to "a" and is
        // refused.
        const QString q = folded(queryValue(request, QStringLiteral("q")).trimmed());
        if (q.size() < 2)
            return invalidInput(QStringLiteral("Từ khóa cần ít nhất 2 ký tự."));
        QJsonObject filters;
        // A title matches when one of four fields, the alias included, contains the words
        // anywhere; it is listed once even if several fields match.
        QList<QJsonObject> found = where(catalog.titles(), [&](const QJsonObject& t) {
            for (const char* key : {"title", "titleEn", "titleCn", "alias"}) {
                if (folded(t.value(QLatin1String(key)).toString()).contains(q))
                    return true;
            }
            return false;
        });
        if (request.query.hasQueryItem(QStringLiteral("country"))) {
            const QString country = queryValue(request, QStringLiteral("country"));
            found = where(
                found, [&](const QJsonObject& t) { return t.value(QLatin1String("country")).toString() == country; });
            filters.insert(QStringLiteral("country"), country);
        }
        if (request.query.hasQueryItem(QStringLiteral("status"))) {
            const QString status = queryValue(request, QStringLiteral("status"));
            // A status by name ("airing") or by its code ("0").
            static const QHash<QString, QString> statusCodes{{"airing", "0"}, {"upcoming", "1"}, {"completed", "2"}};
            // A text that is not one of the names is used as a code. Something unknown such as
            // "foo" then equals no number and finds nothing, whereas the film list ignores a
            // status it cannot read. The echo keeps the caller's own wording.
            const QString code = statusCodes.value(status, status);
            found = where(found, [&](const QJsonObject& t) {
                return QString::number(t.value(QLatin1String("status")).toInt()) == code;
            });
            filters.insert(QStringLiteral("status"), status);
        }
        // Titles that begin with the words first, then the most watched.
        found = sortedBy(found, QStringLiteral("views"), true);
        // Must come after the sort by views: being stable, it only moves the titles that begin
        // with the words to the front and leaves both groups ordered by views. The comparison is
        // true just when the first title begins with them and the second does not, which keeps
        // equal pairs equal.
        std::stable_sort(found.begin(), found.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            return folded(a.value(QLatin1String("title")).toString()).startsWith(q) &&
                   !folded(b.value(QLatin1String("title")).toString()).startsWith(q);
        });
        QJsonArray named;
        for (const QJsonObject& title : found)
            named.append(catalog.card(title));
        QJsonObject page = pageOf(named, pageArgs(request, 20));
        page.insert(QStringLiteral("filters"), filters);
        return DevReply::json(page);
    });

    // A chart of up to 20 titles with invented but repeatable figures. An unknown or missing range
    // becomes "week", and the answer names the range used.
    service.route("GET", api + QStringLiteral("/ranking"), [&service](const DevRequest& request) {
        const Catalog catalog(service);
        QString range = queryValue(request, QStringLiteral("range"));
        if (range != QLatin1String("day") && range != QLatin1String("month"))
            range = QStringLiteral("week");
        // The part of a title's total views that falls in the range: a thirtieth for a day, a
        // quarter for a week, all of it for a month.
        const double share = range == QLatin1String("day") ? 1.0 / 30 : range == QLatin1String("week") ? 0.25 : 1.0;
        QList<std::pair<qint64, QJsonObject>> ranked;
        for (const QJsonObject& title : catalog.titles()) {
            if (title.value(QLatin1String("status")).toInt() == 1)
                continue;
            // Hashing the range with the id gives a title a different factor per chart, so the
            // three orders can differ. The factor runs from 0.60 to 1.39: 120,000 views in the
            // week chart with hash % 80 = 25 give 120000 * 0.25 * 0.85 = 25,500.
            const quint32 hash = stableHash(title.value(QLatin1String("id")).toString() + range);
            const double views = title.value(QLatin1String("views")).toDouble() * share * (0.6 + (hash % 80) / 100.0);
            ranked.append({qint64(views), title});
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QJsonArray items;
        for (qsizetype i = 0; i < ranked.size() && i < 20; ++i) {
            QJsonObject item = catalog.card(ranked[i].second);
            // A second hash with another ending, so that the movement does not follow from the
            // view factor. It is made up as well, not worked out from an earlier chart.
            const quint32 hash =
                stableHash(ranked[i].second.value(QLatin1String("id")).toString() + range + QStringLiteral("move"));
            const bool isNew = hash % 9 == 0;
            item.insert(QStringLiteral("rank"), int(i + 1));
            item.insert(QStringLiteral("viewCount"), ranked[i].first);
            // From -3 to 3, or null for a new entry, which has no earlier rank. The cast comes
            // before the subtraction because unsigned arithmetic would wrap below zero. Hash 12 is
            // not new (12 % 9 = 3) and gives 12 % 7 - 3 = 2.
            item.insert(QStringLiteral("rankChange"), isNew ? QJsonValue() : QJsonValue(int(hash % 7) - 3));
            item.insert(QStringLiteral("isNew"), isNew);
            items.append(item);
        }
        return DevReply::json(QJsonObject{{QStringLiteral("range"), range}, {QStringLiteral("items"), items}});
    });

    // Pictures, made on first request; one route per kind, so other areas keep theirs.
    const std::pair<QString, QSize> kinds[] = {{QStringLiteral("posters"), {300, 450}},
                                               {QStringLiteral("banners"), {960, 540}},
                                               {QStringLiteral("thumbs"), {480, 270}},
                                               {QStringLiteral("categories"), {320, 180}}};
    for (const auto& [kind, size] : kinds) {
        // The handler takes kind and size by value, because the array they come from is gone once
        // this function returns.
        service.route("GET", QStringLiteral("/media/") + kind + QStringLiteral("/<file>"),
                      [kind, size](const DevRequest& request) {
                          static QHash<QString, QByteArray> made;  // the same for every service
                          const QString file = paramValue(request, QStringLiteral("file"));
                          // Limits the length of the names, which become keys of the store below.
                          if (!file.endsWith(QLatin1String(".png")) || file.size() > 120)
                              return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy."));
                          // The kind belongs in the key: the loop creates one lambda type, so its
                          // static store is shared by all four routes, and a poster and a banner
                          // with the same name differ in size.
                          const QString key = kind + QLatin1Char('/') + file;
                          if (!made.contains(key)) {
                              // Checked before inserting, so the store holds 501 pictures at most.
                              // Dropping them all costs just the time to make them again.
                              if (made.size() > 500)
                                  made.clear();  // any name makes a picture: keep the store bounded
                              // The name goes in without ".png" and with the size of its kind; the
                              // result is kept under the full name.
                              made.insert(key, generatedPng(file.chopped(4), size.width(), size.height()));
                          }
                          DevReply reply = DevReply::raw(200, "image/png", made.value(key));
                          // Lets clients and proxies reuse a picture for 24 hours, so a changed
                          // picture under the same name may not be seen until then.
                          reply.headers.append({QByteArray("Cache-Control"), QByteArray("public, max-age=86400")});
                          return reply;
                      });
    }
}

using UserHandler = std::function<DevReply(const DevRequest&, const Catalog&, Library&)>;

// A route of the signed-in user: refused without a bearer token; the user's lists are
// loaded before the handler runs.
void userRoute(DevService& service, const std::shared_ptr<Library>& library, const QByteArray& method,
               const QString& path, UserHandler handler) {
    // The token test comes before the catalogue is built, so a refused request costs little and
    // does not load the library. The closure holds a share in the library and thus keeps it alive
    // as long as the route; the service is held by reference and has to outlive its routes.
    service.route(method, path, [&service, library, handler = std::move(handler)](const DevRequest& request) {
        if (!signedIn(request))
            return notSignedIn();
        const Catalog catalog(service);
        library->ensureLoaded(service, catalog);
        return handler(request, catalog, *library);
    });
}

// Registers the routes around the user's own lists. All but the title record go through
// userRoute(), so their handlers can take a loaded library for granted.
void addLibraryRoutes(DevService& service, const std::shared_ptr<Library>& library) {
    // A title's record; "liked" only for a signed-in user.
    service.route("GET", api + QStringLiteral("/movies/<alias>"), [&service, library](const DevRequest& request) {
        // Open to guests, so it is not a userRoute() and has to load the library itself before
        // reading the likes.
        const Catalog catalog(service);
        const auto title = catalog.byAlias(paramValue(request, QStringLiteral("alias")));
        if (!title)
            return titleNotFound();
        std::optional<bool> liked;
        if (signedIn(request)) {
            library->ensureLoaded(service, catalog);
            liked = library->likes.contains(title->value(QLatin1String("id")).toString());
        }
        return DevReply::json(catalog.detail(*title, liked));
    });

    userRoute(service, library, "GET", api + QStringLiteral("/history"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  // A copy, so that sorting for the answer does not reorder the stored history.
                  QList<Watch> watches = library.history;
                  std::stable_sort(watches.begin(), watches.end(),
                                   [](const Watch& a, const Watch& b) { return a.watchedAt > b.watchedAt; });
                  QJsonArray all;
                  for (const Watch& watch : watches) {
                      // History keeps only ids, so title and episode are looked up now; an entry
                      // whose title is not in the catalogue is passed over and does not take a
                      // place on the page.
                      const auto title = catalog.byId(watch.movieId);
                      if (!title)
                          continue;
                      // The card is built to reuse its poster address; four of its fields go into
                      // the answer.
                      const QJsonObject card = catalog.card(*title);
                      QJsonObject movie;
                      for (const char* key : {"id", "alias", "title", "poster"})
                          movie.insert(QLatin1String(key), card.value(QLatin1String(key)));
                      all.append(
                          QJsonObject{{QStringLiteral("movie"), movie},
                                      {QStringLiteral("episode"), catalog.episodeRef(*title, watch.episode)},
                                      {QStringLiteral("positionSec"), watch.positionSec},
                                      {QStringLiteral("durationSec"), watch.durationSec},
                                      {QStringLiteral("completed"), watch.completed},
                                      {QStringLiteral("watchedAt"), isoUtc(watch.watchedAt)},
                                      {QStringLiteral("deviceName"), watch.deviceName},
                                      {QStringLiteral("deviceType"), watch.deviceType},
                                      {QStringLiteral("isThisDevice"),
                                       !watch.userAgent.isEmpty() && watch.userAgent == request.header("user-agent")}});
                  }
                  // Paged like the other lists, but this answer has no total, so the field is
                  // taken out again.
                  QJsonObject page = pageOf(all, pageArgs(request, 20));
                  page.remove(QStringLiteral("total"));
                  return DevReply::json(page);
              });

    userRoute(
        service, library, "DELETE", api + QStringLiteral("/history/<movieId>"),
        [](const DevRequest& request, const Catalog& catalog, Library& library) {
            const QString movieId = paramValue(request, QStringLiteral("movieId"));
            // Reports how many entries went; an unknown id gives 0 and still "ok". The episodes'
            // progress stays, so playback can resume after the entry is gone.
            const qsizetype removed = library.history.removeIf([&](const Watch& w) { return w.movieId == movieId; });
            return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("removed"), removed}});
        });

    userRoute(service, library, "DELETE", api + QStringLiteral("/history"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  // Progress and likes are untouched. Favourites do change: without a last viewing
                  // their "watchingEpisode" and "newEpisodes" turn null.
                  library.history.clear();
                  return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
              });

    userRoute(service, library, "GET", api + QStringLiteral("/favorites"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  auto favorites = library.favorites;
                  std::stable_sort(favorites.begin(), favorites.end(),
                                   [](const auto& a, const auto& b) { return a.second > b.second; });
                  QJsonArray items;
                  for (const auto& [movieId, addedAt] : favorites) {
                      const auto title = catalog.byId(movieId);
                      if (!title)
                          continue;
                      const QJsonObject card = catalog.card(*title);
                      QJsonObject item;
                      for (const char* key : {"id", "alias", "title", "poster"})
                          item.insert(QLatin1String(key), card.value(QLatin1String(key)));
                      item.insert(QStringLiteral("addedAt"), isoUtc(addedAt));
                      const Watch* watch = library.lastWatch(movieId);
                      // Only airing titles carry "newEpisodes": the episodes out after the one
                      // last watched, so 8 out and episode 5 watched gives 3. It is null when the
                      // title has not been watched, as there is nothing to count from.
                      if (title->value(QLatin1String("status")).toInt() == 0) {
                          item.insert(QStringLiteral("newEpisodes"),
                                      watch ? QJsonValue(std::max(0, Catalog::episodesOut(*title) - watch->episode))
                                            : QJsonValue());
                      }
                      if (watch) {
                          // The episode without its thumbnail but with the position. It comes from
                          // the history entry, not from the progress map, so it is the title's
                          // latest viewing.
                          QJsonObject watching = catalog.episodeRef(*title, watch->episode);
                          watching.remove(QStringLiteral("thumb"));
                          watching.insert(QStringLiteral("positionSec"), watch->positionSec);
                          watching.insert(QStringLiteral("durationSec"), watch->durationSec);
                          watching.insert(QStringLiteral("completed"), watch->completed);
                          item.insert(QStringLiteral("watchingEpisode"), watching);
                      } else {
                          item.insert(QStringLiteral("watchingEpisode"), QJsonValue());
                      }
                      items.append(item);
                  }
                  return DevReply::json(QJsonObject{{QStringLiteral("items"), items}});
              });

    userRoute(service, library, "POST", api + QStringLiteral("/favorites"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  const QString movieId = request.jsonBody().value(QLatin1String("movieId")).toString();
                  // Two different refusals: a missing or non-text id is a bad request, an id
                  // without a title is not found.
                  if (movieId.isEmpty())
                      return invalidInput(QStringLiteral("Thiếu mã phim."));
                  if (!catalog.byId(movieId))
                      return titleNotFound();
                  // Adding a title twice is answered with "ok" but keeps the first entry and its
                  // date, so its place in the sorted list does not move.
                  const bool known = std::any_of(library.favorites.cbegin(), library.favorites.cend(),
                                                 [&](const auto& entry) { return entry.first == movieId; });
                  if (!known)
                      library.favorites.append({movieId, QDateTime::currentDateTimeUtc()});
                  return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
              });

    userRoute(service, library, "DELETE", api + QStringLiteral("/favorites/<movieId>"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  const QString movieId = paramValue(request, QStringLiteral("movieId"));
                  // Removing a title that is not a favourite is also "ok", so a client may repeat
                  // the call.
                  library.favorites.removeIf([&](const auto& entry) { return entry.first == movieId; });
                  return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
              });

    userRoute(service, library, "POST", api + QStringLiteral("/likes"),
              [store = service.accountStore()](const DevRequest& request, const Catalog& catalog, Library& library) {
                  // One call toggles: the first likes the title, the next takes the like back.
                  // Repeating a request therefore undoes it, unlike the favourites routes. The
                  // account store is fetched once, when the route is registered, and shared with
                  // the handler.
                  const QString movieId = request.jsonBody().value(QLatin1String("movieId")).toString();
                  const auto title = catalog.byId(movieId);
                  if (!title)
                      return titleNotFound();
                  const bool liked = !library.likes.contains(movieId);
                  qint64 gained = 0;
                  if (liked) {
                      library.likes.insert(movieId);
                      // Points are given when the title enters everLiked, and taking a like back
                      // does not remove it there. Like, unlike and like again thus gives
                      // firstLikeTuvi once and a "tuviGained" of 0 the second time.
                      if (!library.everLiked.contains(movieId)) {
                          library.everLiked.insert(movieId);
                          gained = firstLikeTuvi;
                          store->addBalance("tuvi", gained);
                      }
                  } else {
                      library.likes.remove(movieId);
                  }
                  return DevReply::json(QJsonObject{
                      {QStringLiteral("liked"), liked},
                      {QStringLiteral("likeCount"), title->value(QLatin1String("likeCount")).toInt() + (liked ? 1 : 0)},
                      {QStringLiteral("tuviGained"), gained}});
              });

    userRoute(
        service, library, "PUT", api + QStringLiteral("/progress"),
        [](const DevRequest& request, const Catalog& catalog, Library& library) {
            // Saves the place in an episode and moves its title to the newest place in the
            // history. All checks come before the first change, so a refused report leaves the
            // library as it was.
            const QJsonObject body = request.jsonBody();
            const QJsonValue position = body.value(QLatin1String("positionSec"));
            const QJsonValue duration = body.value(QLatin1String("durationSec"));
            // Both values must be JSON numbers between 0 and 86400, that is 24 hours; numbers sent
            // as text are refused.
            if (!position.isDouble() || !duration.isDouble() || position.toDouble() < 0 || duration.toDouble() < 0 ||
                position.toDouble() > 86400 || duration.toDouble() > 86400)
                return invalidInput(QStringLiteral("Vị trí xem không hợp lệ."));
            const QString episodeId = body.value(QLatin1String("episodeId")).toString();
            const auto episode = episodeOf(catalog, episodeId);
            if (!episode)
                return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy tập phim."));
            Progress saved{position.toInteger(), duration.toInteger(), false, QDateTime::currentDateTimeUtc()};
            // An episode counts as watched from 90 percent, tested in whole numbers to avoid
            // rounding: of 1221 seconds, 1099 is enough (10990 >= 10989) and 1098 is not. A
            // duration of 0 cannot count as completed, although 0 >= 0 would hold.
            saved.completed = saved.durationSec > 0 && saved.positionSec * 10 >= saved.durationSec * 9;
            library.progress.insert(episodeId, saved);

            const QString movieId = episode->first.value(QLatin1String("id")).toString();
            // The old entry goes first, so after a report the title has a single one: going on to
            // episode 4 replaces episode 3 in the history, while the progress of both remains.
            library.history.removeIf([&](const Watch& w) { return w.movieId == movieId; });
            const QByteArray agent = request.header("user-agent");
            const QString platform = platformOf(agent);
            // Devices are sorted into two types only; a platform that names neither system is a
            // desktop, an unrecognized agent included.
            const bool phone = platform.contains(QLatin1String("iOS")) || platform.contains(QLatin1String("Android"));
            // The entry takes the time of the saved progress instead of reading the clock again,
            // so both records carry the same instant. The agent is kept to recognize the device
            // later.
            library.history.append(Watch{movieId, episode->second, saved.positionSec, saved.durationSec,
                                         saved.completed, saved.updatedAt, QStringLiteral("KORVANTA trên ") + platform,
                                         phone ? QStringLiteral("phone") : QStringLiteral("desktop"), agent});
            return DevReply::json(QJsonObject{{QStringLiteral("completed"), saved.completed},
                                              {QStringLiteral("positionSec"), saved.positionSec},
                                              {QStringLiteral("durationSec"), saved.durationSec}});
        });

    userRoute(service, library, "GET", api + QStringLiteral("/progress"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  QJsonArray items;
                  // An unknown or missing title gives an empty list, not an error.
                  if (const auto title = catalog.byId(queryValue(request, QStringLiteral("movieId")))) {
                      for (int n = 1; n <= Catalog::episodesOut(*title); ++n) {
                          const QString episodeId = Catalog::episodeId(*title, n);
                          if (!library.progress.contains(episodeId))
                              continue;
                          // operator[] would insert an empty record for a missing key; the
                          // contains() test above is what keeps this read from changing the map.
                          const Progress& p = library.progress[episodeId];
                          items.append(QJsonObject{{QStringLiteral("episodeId"), episodeId},
                                                   {QStringLiteral("positionSec"), p.positionSec},
                                                   {QStringLiteral("durationSec"), p.durationSec},
                                                   {QStringLiteral("completed"), p.completed},
                                                   {QStringLiteral("updatedAt"), isoUtc(p.updatedAt)}});
                      }
                  }
                  return DevReply::json(QJsonObject{{QStringLiteral("items"), items}});
              });

    userRoute(service, library, "GET", api + QStringLiteral("/schedule/mine"),
              [](const DevRequest& request, const Catalog& catalog, Library& library) {
                  const QDate today = QDate::currentDate();
                  const QDate tomorrow = today.addDays(1);
                  // Builds the "today" and "tomorrow" objects alike, with the weekday in
                  // Vietnamese numbering so that it can be compared with an item's "days".
                  const auto dayObject = [](const QDate& date, const QString& label) {
                      return QJsonObject{{QStringLiteral("weekday"), vietnameseDay(date)},
                                         {QStringLiteral("date"), date.toString(Qt::ISODate)},
                                         {QStringLiteral("label"), label}};
                  };
                  QJsonArray items;
                  for (const auto& [movieId, addedAt] : library.favorites) {
                      const auto title = catalog.byId(movieId);
                      // Finished and upcoming favourites have no place in a schedule and are left
                      // out, as are ids without a title.
                      if (!title || title->value(QLatin1String("status")).toInt() != 0)
                          continue;
                      const QJsonArray days = title->value(QLatin1String("airDays")).toArray();
                      const bool airsToday = days.contains(vietnameseDay(today));
                      const bool airsTomorrow = days.contains(vietnameseDay(tomorrow));
                      QJsonObject item = catalog.card(*title);
                      item.insert(QStringLiteral("days"), days);
                      item.insert(QStringLiteral("airsToday"), airsToday);
                      item.insert(QStringLiteral("airsTomorrow"), airsTomorrow);
                      // The nearer day wins when the title airs on both. The key joins title id
                      // and date, as in "m07:" and the ISO date, so it changes with every airing;
                      // it is empty when the title airs on neither day.
                      const QDate airing = airsToday ? today : airsTomorrow ? tomorrow : QDate();
                      item.insert(
                          QStringLiteral("remindKey"),
                          airing.isValid() ? movieId + QLatin1Char(':') + airing.toString(Qt::ISODate) : QString());
                      items.append(item);
                  }
                  return DevReply::json(
                      QJsonObject{{QStringLiteral("enabled"), library.scheduleEnabled},
                                  {QStringLiteral("today"), dayObject(today, QStringLiteral("Hôm nay"))},
                                  {QStringLiteral("tomorrow"), dayObject(tomorrow, QStringLiteral("Ngày mai"))},
                                  {QStringLiteral("items"), items}});
              });
}

// ---------------------------------------------------------------- schedule and follow

QHash<const DevService*, std::shared_ptr<DevScheduleSettings>>& scheduleSettingsByService() {
    // Maps a service's address to its schedule settings. The map holds a share in them, so they
    // stay until replaced. Being local to the function, it is built on first call and does not
    // depend on the order of static initialization.
    static QHash<const DevService*, std::shared_ptr<DevScheduleSettings>> all;
    return all;
}

// An airing time of day for a title, the same on every run.
QTime scheduleAirTime(const QJsonObject& title) {
    // One hash gives both parts: the remainder by 5 picks the hour from 18 to 22, and the quotient
    // picks a quarter of an hour. Hash 47 gives 18 + 2 = 20 and 47 / 5 % 4 = 1, so 20:15.
    const quint32 hash = stableHash(title.value(QLatin1String("id")).toString() + QStringLiteral("air"));
    return QTime(18 + int(hash % 5), int(hash / 5 % 4) * 15);
}

// The settings are read through the pointer on every request, so whoever holds them can change the
// answers while the service runs.
void addScheduleRoutes(DevService& service, const std::shared_ptr<Library>& library,
                       const std::shared_ptr<DevScheduleSettings>& settings) {
    // The current week, or the one `week` weeks away, day by day in Vietnam time; the
    // older day-group form alone when the settings ask for it.
    service.route("GET", api + QStringLiteral("/schedule"), [&service, library, settings](const DevRequest& request) {
        const Catalog catalog(service);
        QList<QJsonObject> airing;
        // Sorted by update time before anything else: this order fixes the sequence of the older
        // day groups and breaks ties between shows at the same time.
        for (const QJsonObject& title : newestFirst(catalog.titles())) {
            if (title.value(QLatin1String("status")).toInt() == 0)
                airing.append(title);
        }
        // The older form puts titles with the same "schedule" text into one group. QHash has no
        // defined order, so the texts are listed separately as they first appear. It returns
        // before the week is worked out and carries neither "week" nor "calendar".
        if (settings->legacy) {
            QStringList order;
            QHash<QString, QList<QJsonObject>> groups;
            for (const QJsonObject& title : airing) {
                const QString text = title.value(QLatin1String("schedule")).toString();
                if (!groups.contains(text))
                    order.append(text);
                groups[text].append(title);
            }
            QJsonArray days;
            for (const QString& text : order)
                days.append(QJsonObject{{QStringLiteral("schedule"), text},
                                        {QStringLiteral("items"), catalog.cards(groups.value(text))}});
            return DevReply::json(QJsonObject{{QStringLiteral("days"), days}});
        }

        const bool user = signedIn(request);
        // This route is open to guests too, so it loads the library itself; without that,
        // "following" would be read from an unloaded one.
        if (user)
            library->ensureLoaded(service, catalog);
        // A missing or unreadable week converts to 0, the current week; others are held within
        // about a year either way.
        const int offset = std::clamp(queryValue(request, QStringLiteral("week")).toInt(), -52, 52);
        // The clock is moved seven hours ahead but still labelled UTC, so date() and time() read
        // as Vietnam's wall clock. It is not a true instant any more and may be compared only with
        // values built the same way, as the `aired` test does.
        const QDateTime nowVietnam = QDateTime::currentDateTimeUtc().addSecs(7 * 3600);
        const QDate today = nowVietnam.date();
        // Back to Monday, then by whole weeks: on a Thursday (4) with offset 0 that is 1 - 4 = -3
        // days, with offset 1 it is +4.
        const QDate monday = today.addDays(1 - today.dayOfWeek() + 7 * offset);
        QJsonArray calendar;
        for (int i = 0; i < 7; ++i) {
            const QDate date = monday.addDays(i);
            QJsonArray items;
            // A day's shows in the order they air.
            QList<QJsonObject> ofDay;
            for (const QJsonObject& title : airing) {
                // A show that airs on several days appears under each of them, and a day without
                // shows stays in the calendar with an empty list.
                if (title.value(QLatin1String("airDays")).toArray().contains(vietnameseDay(date)))
                    ofDay.append(title);
            }
            std::stable_sort(ofDay.begin(), ofDay.end(), [](const QJsonObject& a, const QJsonObject& b) {
                return scheduleAirTime(a) < scheduleAirTime(b);
            });
            for (const QJsonObject& title : std::as_const(ofDay)) {
                const QTime airTime = scheduleAirTime(title);
                // The airing time is labelled UTC to match nowVietnam; with another time zone here
                // the comparison would be off by hours.
                const bool aired = QDateTime(date, airTime, Qt::UTC) <= nowVietnam;
                QJsonObject item = catalog.card(title);
                item.insert(QStringLiteral("airTime"), airTime.toString(QStringLiteral("HH:mm")));
                item.insert(QStringLiteral("aired"), aired);
                item.insert(QStringLiteral("has4k"), aired);
                // A showing that has aired bears the number of the newest episode out, one still
                // to come the number after it: with 8 out, "Tập 8" or "Tập 9".
                item.insert(QStringLiteral("episode"),
                            QJsonObject{{QStringLiteral("title"),
                                         QStringLiteral("Tập %1").arg(Catalog::episodesOut(title) + (aired ? 0 : 1))}});
                // Left out for guests, like "liked" in a title's record.
                if (user)
                    item.insert(QStringLiteral("following"),
                                library->following.contains(title.value(QLatin1String("id")).toString()));
                items.append(item);
            }
            calendar.append(QJsonObject{{QStringLiteral("date"), date.toString(Qt::ISODate)},
                                        {QStringLiteral("weekday"), vietnameseDay(date)},
                                        {QStringLiteral("isToday"), date == today},
                                        {QStringLiteral("items"), items}});
        }
        // Airing titles without air days would be missing from the calendar altogether, so they go
        // into "days" as one group with an empty schedule text. "days" is an empty list when there
        // are none.
        QList<QJsonObject> unscheduled;
        for (const QJsonObject& title : airing) {
            if (title.value(QLatin1String("airDays")).toArray().isEmpty())
                unscheduled.append(title);
        }
        QJsonArray days;
        if (!unscheduled.isEmpty())
            days.append(QJsonObject{{QStringLiteral("schedule"), QString()},
                                    {QStringLiteral("items"), catalog.cards(unscheduled)}});
        return DevReply::json(QJsonObject{
            {QStringLiteral("week"), QJsonObject{{QStringLiteral("offset"), offset},
                                                 {QStringLiteral("from"), monday.toString(Qt::ISODate)},
                                                 {QStringLiteral("to"), monday.addDays(6).toString(Qt::ISODate)}}},
            {QStringLiteral("calendar"), calendar},
            {QStringLiteral("days"), days}});
    });

    // Following a title: reminders of its new episodes.
    for (const char* method : {"POST", "DELETE"}) {
        // One handler serves both methods. The flag is fixed per turn of the loop and captured by
        // value, so each registered route keeps its own.
        const bool follow = QByteArray(method) == "POST";
        userRoute(service, library, method, api + QStringLiteral("/movies/<alias>/follow"),
                  [follow, settings](const DevRequest& request, const Catalog& catalog, Library& library) {
                      const auto title = catalog.byAlias(paramValue(request, QStringLiteral("alias")));
                      if (!title)
                          return titleNotFound();
                      DevReply reply;
                      // The title is looked up before this, so an unknown alias is a 404 even
                      // while failures are switched on. A failed request leaves the follow list as
                      // it was. Any value above 0 is used as the HTTP status.
                      if (settings->followFailStatus > 0) {
                          reply = DevReply::error(settings->followFailStatus, QStringLiteral("SERVER_ERROR"),
                                                  QStringLiteral("Lỗi máy chủ."));
                      } else {
                          const QString id = title->value(QLatin1String("id")).toString();
                          if (follow)
                              library.following.insert(id);
                          else
                              library.following.remove(id);
                          reply = DevReply::json(QJsonObject{{QStringLiteral("following"), follow}});
                      }
                      // Set after both branches, so a failing POST is delayed as well; DELETE
                      // answers without delay.
                      reply.delayMs = follow ? settings->followPostDelayMs : 0;
                      return reply;
                  });
    }
}

}  // namespace

// Null until addCatalogRoutes() has run for this service. The object is shared, so changes made
// through it affect the running routes.
std::shared_ptr<DevScheduleSettings> scheduleSettings(const DevService& service) {
    return scheduleSettingsByService().value(&service);
}

// The entry point: creates the one library and the schedule settings, registers all the groups of
// routes, and returns the settings of the play routes. The service is captured by reference and
// must outlive the handlers. Calling it for a second service gives that one a library of its own.
std::shared_ptr<DevPlaySettings> addCatalogRoutes(DevService& service) {
    auto library = std::make_shared<Library>();
    addLibraryRoutes(service, library);
    addBrowsingRoutes(service);
    auto schedule = std::make_shared<DevScheduleSettings>();
    scheduleSettingsByService().insert(&service, schedule);  // replaces a gone service's at the same address
    addScheduleRoutes(service, library, schedule);
    // The play routes get episodes through this function and need not know the catalogue or the
    // library. It gives nothing for an id that is malformed, unknown or not out yet.
    return addPlayRoutes(service, [&service, library](const QString& episodeId) -> std::optional<DevPlayEpisode> {
        const Catalog catalog(service);
        // The lookup does not pass through userRoute(), so the library has to be loaded here
        // before its progress is read.
        library->ensureLoaded(service, catalog);
        const auto episode = episodeOf(catalog, episodeId);
        if (!episode)
            return std::nullopt;
        DevPlayEpisode facts;
        // Goes through episode() because sources() is private to the catalogue, and so offers
        // exactly the sources the title's record lists.
        facts.sources = catalog.episode(episode->first, episode->second).value(QLatin1String("sources")).toArray();
        facts.vipOnly = episode->first.value(QLatin1String("vipOnly")).toBool();
        facts.external = episode->first.value(QLatin1String("external")).toString();
        const auto saved = library->progress.constFind(episodeId);
        // An episode that was completed starts from the beginning: the two resume fields are left
        // as they were made, just as for one without progress.
        if (saved != library->progress.constEnd() && !saved->completed) {
            facts.resumeSec = double(saved->positionSec);
            facts.resumeOfSec = double(saved->durationSec);
        }
        return facts;
    });
}

}  // namespace devservice
