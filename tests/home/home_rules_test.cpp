// The home page's pure rules: the continue row and its card texts, country tabs, VIP
// texts, free-HD badges and the hero's choice and texts.
#include "core/player/audio_track_rules.h"
#include "data/episode_display.h"
#include "data/format.h"
#include "data/models/history.h"
#include "data/models/vip.h"
#include "services/session/session_state.h"
#include "services/free_hd/free_hd_home_row.h"
#include "features/home/home_free_hd_card.h"
#include "features/home/home_hero.h"
#include "services/catalog/home_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <ctime>

namespace {

using kx::HistoryItem;
using kx::MovieCard;

// Builds one history entry. The title repeats the episode id, and an empty alias still gives a
// movie id, \"-id\", so such an entry lacks only its alias.
HistoryItem homeRulesWatched(const QString& alias, const QString& episodeId, bool completed = false) {
    HistoryItem item;
    item.movie.id = alias + "-id";
    item.movie.alias = alias;
    item.episode.id = episodeId;
    item.episode.title = episodeId;
    item.completed = completed;
    return item;
}

// Joins both parts, as in \"a/7\", so that a comparison covers which title was kept, which episode
// stands for it, and the order.
QStringList homeRulesEpisodeIdsOf(const QList<HistoryItem>& items) {
    QStringList ids;
    for (const HistoryItem& item : items)
        ids.append(item.movie.alias + "/" + item.episode.id);
    return ids;
}

// The lists are given newest first, and the first usable entry settles a title for good: a/7 is
// unfinished, so the finished a/6 after it changes nothing.
TEST(HomeContinueRows, FirstEntryOfEachTitleDecides) {
    EXPECT_EQ(homeRulesEpisodeIdsOf(kx::continueWatchingItems({homeRulesWatched("a", "7"), homeRulesWatched("a", "6", true)})),
              QStringList{"a/7"});
    // The newest entry is finished: the older unfinished one does not bring the title back.
    EXPECT_TRUE(kx::continueWatchingItems({homeRulesWatched("a", "7", true), homeRulesWatched("a", "6")}).isEmpty());
    // An entry without an episode id is skipped and does not hide the next one.
    EXPECT_EQ(homeRulesEpisodeIdsOf(kx::continueWatchingItems({homeRulesWatched("a", ""), homeRulesWatched("a", "3"), homeRulesWatched("", "9")})),
              QStringList{"a/3"});
}

// Twelve different titles go in; t1 to t10 come out in their original order, and t11 and t12 are
// cut.
TEST(HomeContinueRows, AtMostTenTitles) {
    QList<HistoryItem> items;
    QStringList expected;
    for (int n = 1; n <= 12; ++n) {
        items.append(homeRulesWatched(QStringLiteral("t%1").arg(n), "1"));
        if (n <= 10)
            expected.append(QStringLiteral("t%1/1").arg(n));
    }
    EXPECT_EQ(homeRulesEpisodeIdsOf(kx::continueWatchingItems(items)), expected);
}

// The movie's poster serves only while the episode has no thumb; setting the thumb replaces it
// although the poster is still there.
TEST(HomeContinueRows, ImagePrefersTheEpisodeThumb) {
    HistoryItem item = homeRulesWatched("a", "1");
    item.movie.poster = "poster";
    EXPECT_EQ(kx::continueImage(item), "poster");
    item.episode.thumb = "thumb";
    EXPECT_EQ(kx::continueImage(item), "thumb");
}

// The time left is duration minus position, rounded up to whole minutes. 1200 - 630 = 570 seconds
// is nine and a half minutes and reads as 600; 1200 - 1139 = 61 reads as 120. With no duration, or
// nothing left, that part is dropped along with its separator.
TEST(HomeContinueRows, MetaTexts) {
    struct Case {
        const char* name;
        QString title;
        QString alias;
        qint64 position;
        qint64 duration;
        QString expected;
    };
    const Case cases[] = {
        {"rounded up to ten minutes", "Tập 7", "tap-7", 630, 1200, "Tập 7 · còn " + kx::formatDurationText(600)},
        {"61 seconds read as two minutes", "Tập 7", "tap-7", 1139, 1200, "Tập 7 · còn " + kx::formatDurationText(120)},
        {"no duration", "Tập 7", "tap-7", 10, 0, "Tập 7"},
        {"at the end", "Tập 7", "tap-7", 1200, 1200, "Tập 7"},
        {"past the end", "Tập 7", "tap-7", 1300, 1200, "Tập 7"},
        {"alias without a title", "", "tap-7", 0, 60, "tap-7 · còn " + kx::formatDurationText(60)},
        {"no label at all", "", "", 630, 1200, "còn " + kx::formatDurationText(600)},
    };
    // The table builds its expected texts with the same function, so this line pins the wording
    // once; without it a wrong format would pass in each case.
    EXPECT_EQ(kx::formatDurationText(600), "10 phút");
    for (const Case& c : cases) {
        HistoryItem item = homeRulesWatched("a", "1");
        // Overwrites the title that homeRulesWatched() filled from the episode id, so the cases
        // with an empty title really have none.
        item.episode.title = c.title;
        item.episode.alias = c.alias;
        item.positionSec = c.position;
        item.durationSec = c.duration;
        EXPECT_EQ(kx::continueMeta(item), c.expected) << c.name;
    }
}

MovieCard homeRulesCardFrom(const QString& country) {
    MovieCard card;
    card.alias = country.isEmpty() ? QStringLiteral("none") : country;
    card.country = country;
    return card;
}

QStringList homeRulesCountriesOf(const QList<MovieCard>& cards) {
    QStringList out;
    for (const MovieCard& card : cards)
        out.append(card.country);
    return out;
}

// The two Chinese spellings look alike but differ in code points, composed against decomposed.
// Matching has to bring both to one form, ignore case and outer spaces, and accept Japan written
// without accents or in English.
TEST(HomeCountryTabs, FilterOnComposedLowerCaseText) {
    const QString chinaNfc = QStringLiteral("Trung Quốc");
    const QString chinaNfd = chinaNfc.normalized(QString::NormalizationForm_D);
    const QString japanNfd = QStringLiteral("Nhật Bản").normalized(QString::NormalizationForm_D);
    // Guards the input: if both forms were equal, the test would say nothing about normalisation.
    ASSERT_NE(chinaNfc, chinaNfd);
    const QList<MovieCard> cards = {homeRulesCardFrom("Nhat Ban"), homeRulesCardFrom(chinaNfc), homeRulesCardFrom(chinaNfd), homeRulesCardFrom(""),
                                    homeRulesCardFrom(japanNfd),   homeRulesCardFrom(" JAPAN "), homeRulesCardFrom("Hàn Quốc")};
    // This tab filters nothing, so the card without a country and the Korean one stay in.
    EXPECT_EQ(kx::filterByCountry(cards, kx::HomeCountryTab::all), cards);
    // The cards come back in order with their own spelling; the normalised text serves for
    // comparing only.
    EXPECT_EQ(homeRulesCountriesOf(kx::filterByCountry(cards, kx::HomeCountryTab::china)), (QStringList{chinaNfc, chinaNfd}));
    EXPECT_EQ(homeRulesCountriesOf(kx::filterByCountry(cards, kx::HomeCountryTab::japan)),
              (QStringList{"Nhat Ban", japanNfd, " JAPAN "}));
    EXPECT_EQ(kx::homeCountryTabLabel(kx::HomeCountryTab::japan), "Anime Nhật");
    EXPECT_EQ("tab-" + kx::homeCountryTabName(kx::HomeCountryTab::china), "tab-china");
}

// Local time of a fixed zone for one test.
class HomeRulesFixedTimeZone {
public:
    // The old value is saved by the initialisers, before the body changes TZ. tzset() makes the C
    // library read the variable again.
    explicit HomeRulesFixedTimeZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // TZ belongs to the whole process, so it is put back for the tests that follow. A variable
    // that was not set is removed and not left empty, since the two can mean different zones.
    ~HomeRulesFixedTimeZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    // Needed next to m_old because qgetenv() returns an empty array both for an unset variable and
    // for an empty one.
    bool m_had;
};

TEST(HomeVipTexts, RenewalTexts) {
    const HomeRulesFixedTimeZone zone("Asia/Ho_Chi_Minh");
    kx::VipStatus vip;
    // Zero and negative counts read as one day, so the text never shows 0 or a minus sign.
    for (qint64 days : {0, -3})  {
        vip.daysLeft = days;
        EXPECT_EQ(kx::renewalDaysText(vip), "VIP còn 1 ngày") << days;
    }
    vip.daysLeft = 5;
    EXPECT_EQ(kx::renewalDaysText(vip), "VIP còn 5 ngày");
    // Without an expiry date the desktop text is the same as the short one.
    EXPECT_EQ(kx::renewalDesktopText(vip), "VIP còn 5 ngày");
    // 20 March, 20:00 UTC is already the 21st in Vietnam.
    vip.daysLeft = 0;
    // Vietnam is seven hours ahead of UTC, so this is 03:00 on the 21st there. The fixed zone
    // makes the expected date the same on any machine.
    vip.expiresAt = QDateTime(QDate(2025, 3, 20), QTime(20, 0), Qt::UTC);
    EXPECT_EQ(kx::renewalDesktopText(vip), "VIP còn 1 ngày (hết hạn 21/03/2025)");
}

// Each variant is a copy of the plain member with one flag changed, so each flag is shown to hide
// the promo by itself.
TEST(HomeVipTexts, PromoShowsToGuestsAndPlainMembersOnline) {
    EXPECT_TRUE(kx::showVipPromo(std::nullopt));
    kx::SignedIn member;
    member.user.id = "u1";
    EXPECT_TRUE(kx::showVipPromo(member));
    kx::SignedIn offline = member;
    offline.offline = true;
    EXPECT_FALSE(kx::showVipPromo(offline));
    kx::SignedIn vip = member;
    vip.vip.isVip = true;
    EXPECT_FALSE(kx::showVipPromo(vip));
    kx::SignedIn admin = member;
    admin.vip.isSuperadmin = true;
    EXPECT_FALSE(kx::showVipPromo(admin));
}

// Completed status gives a badge without any episode count, while an airing title needs the count
// to have one.
TEST(HomePosterTexts, BadgesAndSubtitles) {
    MovieCard card;
    card.statusCode = kx::movieStatusCode(kx::MovieStatus::completed);
    EXPECT_EQ(kx::posterEpisodeBadge(card), QString("Hoàn tất"));
    card.statusCode = kx::movieStatusCode(kx::MovieStatus::airing);
    EXPECT_EQ(kx::posterEpisodeBadge(card), std::nullopt);
    card.totalEpisodes = "7/12";
    EXPECT_EQ(kx::posterEpisodeBadge(card), kx::episodeBadgeText(card));
    // Needed beside the comparison above, which would also hold if both sides were empty.
    EXPECT_TRUE(kx::posterEpisodeBadge(card).has_value());
    // A total of one marks a single film, so the subtitle says so instead of counting episodes.
    card.totalEpisodes = "1";
    EXPECT_EQ(kx::posterEpisodeSubtitle(card), QString("Phim lẻ"));
}

TEST(HomeFreeHdCards, BadgeAndImage) {
    struct Case {
        const char* name;
        QString current;
        bool done;
        std::optional<QString> badge;
    };
    // The note is trimmed first. For a finished title, an empty note or one that begins with the
    // completed wording in any letter case becomes the plain label, so \" Hoàn Tất (12/12) \"
    // loses its count. Other notes stay as they are, and a blank note on an unfinished title gives
    // no badge.
    const Case cases[] = {
        {"done, any letter case", " Hoàn Tất (12/12) ", true, QString("Hoàn tất")},
        {"done without a note", "", true, QString("Hoàn tất")},
        {"done with a count", "Tập 12", true, QString("Tập 12")},
        {"not done keeps its note", "Hoàn tất", false, QString("Hoàn tất")},
        {"airing", " Tập 3 ", false, QString("Tập 3")},
        {"nothing known", "  ", false, std::nullopt},
    };
    for (const Case& c : cases) {
        kx::FreeHdCard card;
        card.episodeCurrent = c.current;
        card.done = c.done;
        EXPECT_EQ(kx::HomeFreeHdCard::fromCard(card).badge, c.badge) << c.name;
    }
    // Here the poster wins and the thumb only fills in, the reverse of continueImage().
    kx::FreeHdCard card;
    card.thumb = "https://t";
    EXPECT_EQ(kx::HomeFreeHdCard::fromCard(card).image, "https://t");
    card.poster = "https://p";
    EXPECT_EQ(kx::HomeFreeHdCard::fromCard(card).image, "https://p");
    EXPECT_EQ(kx::HomeFreeHdCard::fromCard(kx::FreeHdCard{}).image, "");
}

// ------------------------------------------------------------------ hero

MovieCard homeRulesHeroCard(const QString& alias) {
    MovieCard card;
    card.alias = alias;
    return card;
}

// Width follows from height at 16:9, so 1080 gives 1920 and 720 gives 1280; from 2000 upwards it
// is fixed at 3840. A source that needs no video facts at all is built without this helper.
kx::EpisodeSource homeRulesSourceOf(qint64 height, const QString& range, bool subtitle = false,
                           QList<kx::AudioTrack> audio = {}) {
    kx::EpisodeSource source;
    kx::VideoInfo video;
    video.height = height;
    video.width = height >= 2000 ? 3840 : height * 16 / 9;
    video.range = range;
    source.video = video;
    source.hasSubtitle = subtitle;
    source.audio = std::move(audio);
    return source;
}

// The given sources and title go on the last episode. The first is a decoy without sources, so
// code that read the wrong end of the list would give different texts.
kx::MovieDetail homeRulesDetailWith(QList<kx::EpisodeSource> sources, const QString& title = "Tập 1", const QString& alias = "") {
    kx::MovieDetail detail;
    kx::Episode first;
    first.title = "Tập 0";
    kx::Episode last;
    last.title = title;
    last.alias = alias;
    last.sources = std::move(sources);
    detail.episodes = {first, last};
    return detail;
}

// The hot list is searched before the latest one, and cards without an alias are passed over. With
// h in hot and b in latest, h wins; if neither list has a usable card there is no hero.
TEST(HomeHero, PicksTheFirstCardWithAnAlias) {
    EXPECT_EQ(kx::pickHeroMovie({}, {homeRulesHeroCard(""), homeRulesHeroCard("b"), homeRulesHeroCard("c")}), homeRulesHeroCard("b"));
    EXPECT_EQ(kx::pickHeroMovie({homeRulesHeroCard(""), homeRulesHeroCard("h")}, {homeRulesHeroCard("b")}), homeRulesHeroCard("h"));
    EXPECT_EQ(kx::pickHeroMovie({}, {}), std::nullopt);
    EXPECT_EQ(kx::pickHeroMovie({homeRulesHeroCard("")}, {homeRulesHeroCard("")}), std::nullopt);
}

TEST(HomeHero, QualityTags) {
    struct Case {
        const char* name;
        QList<kx::EpisodeSource> sources;
        QString expected;
    };
    kx::EpisodeSource noVideo;
    // 4K wins wherever it stands in the list; without it the first source decides, so 720p then
    // 1080p stays 720p. The range is judged over all sources as well: Dolby Vision beats HDR in
    // either order, and HDR10 and HLG both read as HDR. SDR adds nothing, and with no video facts
    // the tag is 4K.
    const Case cases[] = {
        {"1080p then 4K", {homeRulesSourceOf(1080, ""), homeRulesSourceOf(2160, "")}, "4K"},
        {"4K then 1080p", {homeRulesSourceOf(2160, ""), homeRulesSourceOf(1080, "")}, "4K"},
        {"720p then 1080p", {homeRulesSourceOf(720, ""), homeRulesSourceOf(1080, "")}, "720p"},
        {"HDR10 then DV", {homeRulesSourceOf(1080, "HDR10"), homeRulesSourceOf(1080, "DV")}, "1080p Dolby Vision"},
        {"DV then HDR", {homeRulesSourceOf(2160, "dolby vision"), homeRulesSourceOf(1080, "hdr10")}, "4K Dolby Vision"},
        {"HLG alone", {homeRulesSourceOf(1080, "HLG")}, "1080p HDR"},
        {"SDR", {homeRulesSourceOf(1080, "SDR")}, "1080p"},
        {"no video facts", {noVideo}, "4K"},
        {"no sources", {}, "4K"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::heroQualityTag(homeRulesDetailWith(c.sources)), c.expected) << c.name;
    EXPECT_EQ(kx::heroQualityTag(std::nullopt), "4K");
}

TEST(HomeHero, EpisodeNumberAndTag) {
    MovieCard card = homeRulesHeroCard("a");
    card.totalEpisodes = "7/12";
    // Makes sure the card alone yields 7, so that each 7 below can be traced back to it.
    const std::optional<qint64> cardCurrent = kx::episodeProgress(card).current;
    ASSERT_EQ(cardCurrent, 7);

    // The number comes from the title, 12, and wins over the card's 7.
    EXPECT_EQ(kx::heroEpisodeNumber(card, homeRulesDetailWith({}, "Tập 12 - Hồi kết")), 12);
    // No digits in the title: the card decides, whatever the alias holds.
    EXPECT_EQ(kx::heroEpisodeNumber(card, homeRulesDetailWith({}, "Đặc biệt", "tap-99")), 7);
    // The alias counts only when the title is empty, which is why tap-9 is read here and tap-99
    // above is not.
    EXPECT_EQ(kx::heroEpisodeNumber(card, homeRulesDetailWith({}, "", "tap-9")), 9);
    EXPECT_EQ(kx::heroEpisodeNumber(card, std::nullopt), 7);
    // Episode zero is not taken as a number, so such a title counts as having none.
    EXPECT_EQ(kx::leadingEpisodeNumber("Tập 0"), std::nullopt);

    // The word for new is added while the title is not completed; the same episode loses it once
    // the status changes below.
    EXPECT_EQ(kx::heroEpisodeTag(card, homeRulesDetailWith({}, "Tập 24")), QString("Tập 24 mới"));
    card.statusCode = kx::movieStatusCode(kx::MovieStatus::completed);
    EXPECT_EQ(kx::heroEpisodeTag(card, homeRulesDetailWith({}, "Tập 24")), QString("Tập 24"));
    // Neither number nor status is known, so there is no tag. With completed status alone the
    // label stands in for the number.
    MovieCard unknown = homeRulesHeroCard("b");
    EXPECT_EQ(kx::heroEpisodeTag(unknown, std::nullopt), std::nullopt);
    unknown.statusCode = card.statusCode;
    EXPECT_EQ(kx::heroEpisodeTag(unknown, std::nullopt), QString("Hoàn tất"));
}

TEST(HomeHero, LanguageLine) {
    kx::AudioTrack japanese;
    japanese.lang = "ja";
    japanese.codec = "aac";
    japanese.channels = 2;
    // Has neither language nor title, so it must add nothing to the line, not even a separator.
    kx::AudioTrack unnamed;
    kx::AudioTrack voiceOver;
    voiceOver.title = "Thuyết minh";
    voiceOver.lang = "vi";
    const kx::MovieDetail detail =
        homeRulesDetailWith({homeRulesSourceOf(1080, "", false, {japanese, unnamed}), homeRulesSourceOf(1080, "", true, {japanese, voiceOver})});
    MovieCard card = homeRulesHeroCard("a");
    card.country = "Nhật Bản";
    // Tracks are gathered over all sources in order of appearance. Japanese occurs in both but is
    // named once, the voice-over goes by its title, and the subtitle found on only one source
    // closes the line.
    EXPECT_EQ(kx::heroLanguageLine(card, detail), "Tiếng Nhật · Thuyết minh · Phụ đề Việt");
    // With no nameable track and no subtitle the card's country takes over; when that is missing
    // too, the line is empty.
    EXPECT_EQ(kx::heroLanguageLine(card, homeRulesDetailWith({homeRulesSourceOf(1080, "", false, {unnamed})})), "Nhật Bản");
    EXPECT_EQ(kx::heroLanguageLine(homeRulesHeroCard("a"), std::nullopt), "");
}

TEST(HomeHero, InfoWithoutDetailFallsBackOnTheCard) {
    MovieCard card = homeRulesHeroCard("a");
    card.poster = "poster";
    card.country = "Trung Quốc";
    card.totalEpisodes = "3/12";
    // Each field falls back by its own rule: the poster for the banner, 4K for the quality, the
    // card's 3/12 for the episode and the country for the languages.
    const kx::HomeHeroInfo bare = kx::HomeHeroInfo::of(card, std::nullopt);
    EXPECT_EQ(bare.image(), "poster");
    EXPECT_EQ(bare.qualityTag, "4K");
    EXPECT_EQ(bare.episodeTag, QString("Tập 3 mới"));
    EXPECT_EQ(bare.languageLine, "Trung Quốc");
    EXPECT_EQ(bare.description(), "");
    // The card supplies a number for the tag but no episode, so this stays empty although a tag is
    // shown.
    EXPECT_EQ(bare.latestEpisode, std::nullopt);

    // The detail now disagrees with the card on purpose, episode 5 against 3, to show that the
    // detail wins wherever it has a value.
    kx::MovieDetail detail = homeRulesDetailWith({homeRulesSourceOf(2160, "HDR10")}, "Tập 5");
    detail.banner = "banner";
    detail.description = "  Mô tả \n";
    const kx::HomeHeroInfo full = kx::HomeHeroInfo::of(card, detail);
    EXPECT_EQ(full.image(), "banner");
    EXPECT_EQ(full.description(), "Mô tả");
    EXPECT_EQ(full.qualityTag, "4K HDR");
    EXPECT_EQ(full.episodeNumber, 5);
    // An ASSERT, because the next line reads through the optional and must not run when it is
    // empty.
    ASSERT_TRUE(full.latestEpisode);
    EXPECT_EQ(full.latestEpisode->title, "Tập 5");
}

}  // namespace
