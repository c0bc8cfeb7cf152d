/*
 * Builds locations from aliases, slugs and numbers, and maps a path back to the navigation entry
 * that owns it. Path segments and query values go through different encoders, and the longer
 * locations extend the shorter ones, so a change in movie() carries into the gallery and the
 * comments. The reverse direction does not follow by itself: isMovieDetail() and navIdFor() spell
 * the paths again and must be kept in step by hand.
 */
#include "ui/nav/routes.h"

#include "platform/router/uri_encoding.h"

#include <QRegularExpression>

#include <array>

namespace kx {

QString Routes::movie(const QString& alias) {
    return QStringLiteral("/phim/") + encodeUriComponent(alias);
}

QString Routes::movieGallery(const QString& alias, int index) {
    QString location = movie(alias) + QStringLiteral("/anh");
    // Index 2 ends the location in "/anh?i=2"; 0 or a negative index leaves the plain gallery
    // path.
    if (index >= 1)
        location += QStringLiteral("?i=") + QString::number(index);
    return location;
}

QString Routes::movieComments(const QString& alias, const QString& thread, const QString& highlight) {
    // Collected first so that "&" stands only between parts: both give "?luong=…&bl=…", a
    // highlight alone gives "?bl=…", and neither gives no "?".
    QStringList query;
    if (!thread.isEmpty())
        query << QStringLiteral("luong=") + encodeQueryComponent(thread);
    if (!highlight.isEmpty())
        query << QStringLiteral("bl=") + encodeQueryComponent(highlight);
    QString location = movie(alias) + QStringLiteral("/binh-luan");
    if (!query.isEmpty())
        location += u'?' + query.join(u'&');
    return location;
}

QString Routes::watchEpisode(const QString& alias, const QString& episodeId) {
    return QStringLiteral("/xem?phim=") + encodeQueryComponent(alias) + QStringLiteral("&tap=") +
           encodeQueryComponent(episodeId);
}

QString Routes::story(const QString& slug) {
    return QStringLiteral("/truyen/") + encodeUriComponent(slug);
}

QString Routes::storyChapter(const QString& slug, int chapter) {
    return story(slug) + u'/' + QString::number(chapter);
}

QString Routes::storiesOfAuthor(const QString& authorSlug) {
    return QStringLiteral("/truyen?tacgia=") + encodeQueryComponent(authorSlug);
}

QString Routes::freeHdDetail(const QString& slug) {
    return QStringLiteral("/hoat-hinh/") + encodeUriComponent(slug);
}

QString Routes::freeHdWatch(const QString& slug) {
    return freeHdDetail(slug) + QStringLiteral("/xem");
}

bool Routes::isMovieDetail(const QString& path) {
    // Anchored to the whole path, and a segment cannot hold "/": "/phim/a" and "/phim/a/" match,
    // "/phim/a/anh" does not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("/phim/[^/]+/?")));
    return pattern.match(path).hasMatch();
}

const std::vector<std::pair<QString, QString>>& Routes::navPaths() {
    // The ids are those of the entries in nav_destination.cpp.
    static const std::vector<std::pair<QString, QString>> paths{
        {QStringLiteral("home"), QStringLiteral("/")},
        {QStringLiteral("search"), QStringLiteral("/tim-kiem")},
        {QStringLiteral("genres"), QStringLiteral("/the-loai")},
        {QStringLiteral("schedule"), QStringLiteral("/lich-chieu")},
        {QStringLiteral("ranking"), QStringLiteral("/bang-xep-hang")},
        {QStringLiteral("treasure"), QStringLiteral("/tu-bao-cac")},
        {QStringLiteral("freeHd"), QStringLiteral("/hoat-hinh")},
        {QStringLiteral("stories"), QStringLiteral("/truyen")},
        {QStringLiteral("notifications"), QStringLiteral("/thong-bao")},
        {QStringLiteral("favorites"), QStringLiteral("/yeu-thich")},
        {QStringLiteral("history"), QStringLiteral("/lich-su-xem")},
        {QStringLiteral("downloads"), QStringLiteral("/da-tai")},
        {QStringLiteral("account"), QStringLiteral("/tai-khoan")},
    };
    return paths;
}

QString Routes::navIdFor(const QString& path) {
    // Whole paths are tried first; "/" could not be tested as a prefix, since every absolute path
    // begins with it.
    for (const auto& [id, navPath] : navPaths()) {
        if (navPath == path)
            return id;
    }
    // Takes in the detail and watch pages below the entry's own path.
    if (path.startsWith(u"/hoat-hinh"))
        return QStringLiteral("freeHd");
    // The "/" in the prefix keeps a path that merely begins with the same letters from counting as
    // a story.
    if (path == u"/truyen" || path.startsWith(u"/truyen/"))
        return QStringLiteral("stories");
    // Pages with no entry of their own that belong under the account entry; they match only as
    // whole paths.
    static constexpr std::array accountPages{
        u"/ho-so", u"/cai-dat", u"/bao-mat", u"/thiet-bi", u"/mua-vip",
        u"/donate", u"/lich-su-thanh-toan", u"/do-toc-do", u"/cap-nhat", u"/xac-nhan-tv",
    };
    if (path.startsWith(u"/tai-khoan") ||
        std::any_of(accountPages.begin(), accountPages.end(), [&](QStringView page) { return path == page; }))
        return QStringLiteral("account");
    // Title and watch pages, "/phim/…" and "/xem", end up here.
    return QStringLiteral("home");
}

}  // namespace kx
