// The locations of the app's screens, built for links between screens, and the
// navigation ids of the shell's entries.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kx {

class Routes {
public:
    Routes() = delete;

    static QString movie(const QString& alias);
    // "?i=<index>" only from index 1 on.
    static QString movieGallery(const QString& alias, int index = 0);
    // An empty thread or highlight counts as not given.
    static QString movieComments(const QString& alias, const QString& thread = {}, const QString& highlight = {});
    static QString watchEpisode(const QString& alias, const QString& episodeId);
    static QString story(const QString& slug);
    static QString storyChapter(const QString& slug, int chapter);
    static QString storiesOfAuthor(const QString& authorSlug);
    static QString freeHdDetail(const QString& slug);
    // Without query: callers append "?tap=" and, with a named server, "&may-chu=".
    static QString freeHdWatch(const QString& slug);

    // A title page ("/phim/<alias>", with or without a trailing "/"), not its gallery
    // or comments.
    static bool isMovieDetail(const QString& path);
    // The navigation id that owns a path (without query); "home" for every path that
    // no entry owns.
    static QString navIdFor(const QString& path);
    // Navigation id to path, in the shell's order.
    static const std::vector<std::pair<QString, QString>>& navPaths();
};

}  // namespace kx
