// The free HD section's records as read from the service's JSON: titles (cards and
// details), servers, episodes, playback answers with their sources, and the keys the list
// and episode providers are selected by. Reading is lenient: a malformed answer never
// throws; wrong types give empty texts, none, false or empty lists.
#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <optional>
#include <utility>

namespace kx {

// In this order; the labels are what the pages show.
enum class FreeHdCountry { china, japan };

QString apiValueOf(FreeHdCountry country);  // "trung-quoc", "nhat-ban"
QString labelOf(FreeHdCountry country);     // "Trung Quốc", "Nhật Bản"
// The member whose API value equals the value exactly (a text, case-sensitive); else none.
std::optional<FreeHdCountry> freeHdCountryFromApi(const QJsonValue& value);

// One title in the lists and in the home row.
struct FreeHdCard {
    QString slug;  // the title's key in every path
    QString name;
    QString originName;  // the title in the language of its country
    std::optional<qint64> year;
    std::optional<QString> thumb;   // trimmed; secure addresses only
    std::optional<QString> poster;  // trimmed; secure addresses only
    QString quality;                // the source's quality note ("FHD")
    QString language;               // the source's language note
    std::optional<qint64> totalEpisodes;
    QString episodeCurrent;  // the source's progress note
    std::optional<FreeHdCountry> country;
    bool done = false;       // the title is complete
    bool hasApp4k = false;   // the service has its own 4K title of it

    static FreeHdCard fromJson(const QJsonValue& value);
    bool operator==(const FreeHdCard&) const = default;
};

struct FreeHdEpisode {
    QString key;
    QString name;

    // The object elements with a non-empty "key", in order; the name falls back to the
    // key. Nothing is trimmed and duplicate keys stay.
    static QList<FreeHdEpisode> listFrom(const QJsonValue& value);

    friend bool operator==(const FreeHdEpisode&, const FreeHdEpisode&) = default;
};

inline size_t qHash(const FreeHdEpisode& e, size_t seed = 0) {
    return qHashMulti(seed, e.key, e.name);
}

struct FreeHdServer {
    QString name;
    QList<FreeHdEpisode> episodes;

    static FreeHdServer fromJson(const QJsonObject& object);
    bool operator==(const FreeHdServer&) const = default;
};

// The service's own 4K title of the same work.
struct FreeHdApp4k {
    QString alias;

    // None when the trimmed "alias" is empty (no link).
    static std::optional<FreeHdApp4k> fromJson(const QJsonValue& value);
    bool operator==(const FreeHdApp4k&) const = default;
};

struct FreeHdDetail {
    FreeHdCard card;  // read from the same object
    QString description;
    QStringList genres;
    QStringList countries;
    QList<FreeHdServer> servers;
    QList<FreeHdEpisode> episodes;  // the title's own list
    bool episodesError = false;     // the service could not fetch the episode list
    std::optional<FreeHdApp4k> app4k;

    static FreeHdDetail fromJson(const QJsonValue& value);
    bool operator==(const FreeHdDetail&) const = default;
};

enum class FreeHdSourceKind {
    m3u8,   // an HLS stream played in the app's player
    embed,  // a page of an outside player shown in a web view
};

struct FreeHdSource {
    QString server;  // untrimmed
    FreeHdSourceKind kind = FreeHdSourceKind::m3u8;
    QString url;  // trimmed, starts with "https://"

    // None unless "kind" is exactly "m3u8" or "embed" and the trimmed "url" is secure.
    static std::optional<FreeHdSource> fromJson(const QJsonObject& object);

    friend bool operator==(const FreeHdSource&, const FreeHdSource&) = default;
};

inline size_t qHash(const FreeHdSource& s, size_t seed = 0) {
    return qHashMulti(seed, s.server, int(s.kind), s.url);
}

// One episode's playback answer.
struct FreeHdPlay {
    FreeHdEpisode tap;  // its key may be empty
    std::optional<QString> prev;
    std::optional<QString> next;
    QList<FreeHdSource> sources;  // only those with a kind and a secure address
    std::optional<FreeHdApp4k> app4k;

    static FreeHdPlay fromJson(const QJsonValue& value);
    bool operator==(const FreeHdPlay&) const = default;
};

// The key of one list: the search text, and whether the list is paged by numbers (the
// desktop layout) or appended while scrolling (the phone layout).
struct FreeHdQuery {
    QString q;
    bool desktop = false;

    // "q" (the trimmed text, only when not empty), "page", "limit", in this order.
    QList<std::pair<QString, QString>> toQuery(qint64 limit, qint64 page) const;

    friend bool operator==(const FreeHdQuery&, const FreeHdQuery&) = default;
    friend std::strong_ordering operator<=>(const FreeHdQuery&, const FreeHdQuery&) = default;
};

inline size_t qHash(const FreeHdQuery& query, size_t seed = 0) {
    return qHashMulti(seed, query.q, query.desktop);
}

// The key of one episode fetch.
struct FreeHdEpisodeRef {
    QString slug;
    QString key;

    friend bool operator==(const FreeHdEpisodeRef&, const FreeHdEpisodeRef&) = default;
    friend std::strong_ordering operator<=>(const FreeHdEpisodeRef&, const FreeHdEpisodeRef&) = default;
};

inline size_t qHash(const FreeHdEpisodeRef& ref, size_t seed = 0) {
    return qHashMulti(seed, ref.slug, ref.key);
}

}  // namespace kx
