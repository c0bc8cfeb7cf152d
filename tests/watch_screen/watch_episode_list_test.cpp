// Where the watch screen is in its title: the asked-for episode, the one opened, the next.
#include "services/settings/app_settings.h"
#include "features/player/watch_episode_list.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// Episodes keep the order of `ids`, which is the order `next()` is tested against. The card id is
// the same for every title, so a test tells two titles apart by the card title.
MovieDetail episodesTitle(const QString& title, const QStringList& ids) {
    MovieDetail detail;
    detail.card.id = QStringLiteral("m1");
    detail.card.title = title;
    for (const QString& id : ids) {
        Episode episode;
        episode.id = id;
        episode.title = QStringLiteral("Tập ") + id;
        detail.episodes.append(episode);
    }
    return detail;
}

// Turns a missing episode into "-", so one string comparison covers both outcomes and a failure
// prints which id came back.
QString idOf(const std::optional<Episode>& episode) {
    return episode ? episode->id : QStringLiteral("-");
}

}  // namespace

TEST(WatchEpisodeList, OpenKeepsThePreviousTitleWhenTheEpisodeIsGone) {
    WatchEpisodeList list;
    // The id is set before `open`, because `open` looks for that id among the episodes of the
    // title it is given.
    list.setCurrentId(QStringLiteral("2"));
    ASSERT_TRUE(list.open(episodesTitle(QStringLiteral("Phim"), {"1", "2", "3"})));
    EXPECT_EQ(idOf(list.opened()), "2");

    // Id 9 is not in the new title, so `open` answers false and replaces nothing: both the opened
    // episode and the detail still belong to the first title.
    list.setCurrentId(QStringLiteral("9"));
    EXPECT_FALSE(list.open(episodesTitle(QStringLiteral("Khác"), {"1"})));
    EXPECT_EQ(idOf(list.opened()), "2");
    EXPECT_EQ(list.detail()->card.title, "Phim");
}

TEST(WatchEpisodeList, OtherAndNextFollowTheAskedForEpisode) {
    WatchEpisodeList list;
    // With no title opened yet, both lookups answer with no episode.
    EXPECT_EQ(idOf(list.next()), "-");
    EXPECT_EQ(idOf(list.other(QStringLiteral("1"))), "-");

    list.setCurrentId(QStringLiteral("1"));
    list.open(episodesTitle(QStringLiteral("Phim"), {"1", "2", "3"}));
    struct Case {
        const char* current;
        const char* asked;
        const char* other;
        const char* next;
    };
    // The opened episode stays 1 while the viewer's pick moves on.
    const Case cases[] = {
        {"1", "1", "-", "2"},
        {"1", "3", "3", "2"},
        {"2", "1", "1", "3"},
        {"3", "9", "-", "-"},
    };
    // `other` and `next` go by the current id, not the opened one. With current 2, asking for 1
    // gives 1 although 1 is the opened episode, and next is 3. With current 3 there is no next,
    // and the unknown id 9 gives nothing.
    for (const Case& c : cases) {
        list.setCurrentId(QString::fromUtf8(c.current));
        EXPECT_EQ(idOf(list.other(QString::fromUtf8(c.asked))), c.other) << c.current << " " << c.asked;
        EXPECT_EQ(idOf(list.next()), c.next) << c.current;
        EXPECT_EQ(idOf(list.opened()), "1");
    }
}

TEST(WatchEpisodeList, TargetDescribesTheOpenedEpisode) {
    WatchEpisodeList list;
    list.setCurrentId(QStringLiteral("2"));
    list.open(episodesTitle(QStringLiteral("Phim"), {"1", "2", "3"}));
    // The current id moves to 3 after opening 2. The target must still describe 2, with "Tập 3" as
    // its next title; a target built from the current id would have no next episode.
    list.setCurrentId(QStringLiteral("3"));
    const AppSettings settings = AppSettings()
                                     .withValue(SettingKeys::autoplayNext, true)
                                     .withValue(SettingKeys::preferredAudio, PreferredAudio::dub);
    const PlaybackTarget target = list.target(settings);
    EXPECT_EQ(target.movieId, "m1");
    EXPECT_EQ(target.episodeId, "2");
    EXPECT_EQ(target.nextEpisodeTitle, QStringLiteral("Tập 3"));
    EXPECT_TRUE(target.autoplayNext);
    EXPECT_EQ(target.preferredAudio, AudioPreference::dub);
    EXPECT_EQ(target.episodes.size(), 3);
}

TEST(WatchEpisodeList, TitleLineLeavesOutEmptyParts) {
    struct Case {
        const char* title;
        const char* episode;
        const char* line;
    };
    const Case cases[] = {
        {"Phim", "Tập 1", "Phim · Tập 1"},
        {"", "Tập 1", "Tập 1"},
        {"Phim", "", "Phim"},
    };
    for (const Case& c : cases) {
        MovieDetail detail = episodesTitle(QString::fromUtf8(c.title), {"1"});
        detail.episodes[0].title = QString::fromUtf8(c.episode);
        WatchEpisodeList list;
        list.setCurrentId(QStringLiteral("1"));
        // The separator appears only when both the title and the episode have text.
        list.open(detail);
        EXPECT_EQ(list.titleLine(), QString::fromUtf8(c.line)) << c.line;
    }
    EXPECT_EQ(WatchEpisodeList().titleLine(), "");
}
