// The device-local story preferences and library over a real database in a temporary
// folder: stored forms, read rules, list limits, overlapping changes, the lists kept
// between changes, and pinning.
#include "data/db/kv_keys.h"
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>

using namespace kx;
using kxtest::await;

namespace kx {
// A failing comparison shows marks in their stored form.
void PrintTo(const StoryMark& m, std::ostream* out) {
    *out << QJsonDocument(m.toJson()).toJson(QJsonDocument::Compact).toStdString();
}
}  // namespace kx

namespace {

// The time is fixed, so the same mark always has the same stored form and whole stored texts can
// be compared. The fields not set here keep their defaults.
StoryMark mark(const QString& slug, const QString& title = QStringLiteral("Truyện"), const QString& author = {}) {
    StoryMark m;
    m.slug = slug;
    m.title = title;
    m.author = author;
    m.at = QDateTime::fromMSecsSinceEpoch(1'717'000'000'000);
    return m;
}

// Reduces a list to its slugs in order, so one comparison checks content, order and duplicates
// together.
QStringList slugsOf(const QList<StoryMark>& marks) {
    QStringList slugs;
    for (const StoryMark& m : marks)
        slugs.append(m.slug);
    return slugs;
}

QStringList slugsOf(const QList<Story>& stories) {
    QStringList slugs;
    for (const Story& s : stories)
        slugs.append(s.slug);
    return slugs;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty database in a
// folder of its own.
class StoryPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test mode points the standard paths at separate locations, away from the real data of
        // the user who runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder.
        ASSERT_TRUE(tmp.isValid());
        db = AppDatabase::open({tmp.filePath(QStringLiteral("support")), {}});
        prefs = std::make_shared<DbStoryPrefs>(db);
    }

    // These two go around the preferences straight to the database, to look at the raw stored text
    // or to plant one that the preferences would not write themselves.
    std::optional<QString> stored(const QString& key) { return await(db->getValue(key)); }
    void store(const QString& key, const QString& value) { await(db->setValue(key, value)); }

    // Declared first so that it is destroyed last: members go in reverse order, and the folder
    // must not be deleted before the fixture has let go of the database inside it.
    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<StoryPrefs> prefs;
};

// A stored rate that is not one of the offered steps reads as 1.0 and is not moved to the nearest
// step: "1.3" gives 1.0, not 1.25. The value counts and not its spelling, so "1" is accepted as
// well.
TEST_F(StoryPrefsTest, RateAcceptsOnlyTheOfferedSteps) {
    EXPECT_EQ(await(prefs->rate()), 1.0);  // nothing stored
    const std::pair<const char*, double> reads[] = {
        {"1.3", 1.0}, {"1.5", 1.5}, {"1", 1.0}, {"0.75", 0.75}, {"2.0", 2.0}, {"3", 1.0}, {"nhanh", 1.0}, {"NaN", 1.0}};
    for (const auto& [text, rate] : reads) {
        store(kvkeys::storyRate, text);
        EXPECT_EQ(await(prefs->rate()), rate) << text;
    }
    // Whole rates are written with one decimal, "1.0" and "2.0", the others with the digits they
    // need.
    const std::pair<double, const char*> writes[] = {{0.75, "0.75"}, {1.0, "1.0"}, {1.25, "1.25"}, {2.0, "2.0"}};
    for (const auto& [rate, text] : writes) {
        await(prefs->setRate(rate));
        EXPECT_EQ(stored(kvkeys::storyRate), QString::fromLatin1(text));
    }
}

// Reading holds the size between 14 and 28 but keeps fractions such as 16.5; a text that is no
// number gives the default 18. Writing rounds instead, so 17.6 is stored as "18".
TEST_F(StoryPrefsTest, FontSizeIsClampedAndStoredWhole) {
    EXPECT_EQ(await(prefs->fontSize()), 18);
    const std::pair<const char*, double> reads[] = {{"40", 28}, {"10", 14}, {"abc", 18}, {"16.5", 16.5}, {"", 18}};
    for (const auto& [text, size] : reads) {
        store(kvkeys::storyFontSize, text);
        EXPECT_EQ(await(prefs->fontSize()), size) << text;
    }
    await(prefs->setFontSize(17.6));
    EXPECT_EQ(stored(kvkeys::storyFontSize), QStringLiteral("18"));
    await(prefs->setFontSize(std::nan("")));  // no whole form: the stored size stays
    EXPECT_EQ(stored(kvkeys::storyFontSize), QStringLiteral("18"));
}

TEST_F(StoryPrefsTest, SwitchesVoicesAndLastChapter) {
    EXPECT_TRUE(await(prefs->autoNext()));
    await(prefs->setAutoNext(false));
    EXPECT_EQ(stored(kvkeys::storyAutoNext), QStringLiteral("false"));
    EXPECT_FALSE(await(prefs->autoNext()));
    store(kvkeys::storyAutoNext, "FALSE");  // only "false" turns it off
    EXPECT_TRUE(await(prefs->autoNext()));

    await(prefs->setVoice("kiem.khach", "minh"));
    // The slug goes into the key unchanged, dots included, so each story has its own entry.
    EXPECT_EQ(stored("story.voice.kiem.khach.v1"), QStringLiteral("minh"));
    EXPECT_EQ(await(prefs->voice("kiem.khach")), QStringLiteral("minh"));
    EXPECT_EQ(await(prefs->voice("khac")), std::nullopt);

    await(prefs->setPreferredVoice(QStringLiteral("lan")));
    EXPECT_EQ(await(prefs->preferredVoice()), QStringLiteral("lan"));
    await(prefs->setPreferredVoice(std::nullopt));
    // Clearing the preferred voice stores an empty text and does not remove the key; stored()
    // would return none for a missing key. Reading turns the empty text back into no voice.
    EXPECT_EQ(stored(kvkeys::storyVoicePreferred), QString());
    EXPECT_EQ(await(prefs->preferredVoice()), std::nullopt);

    // Only a whole number above zero is a chapter: 0, a negative number, a fraction or a word all
    // read as nothing stored.
    const std::pair<const char*, std::optional<qint64>> chapters[] = {
        {"0", std::nullopt}, {"3.5", std::nullopt}, {"-2", std::nullopt}, {"12", 12}, {"x", std::nullopt}};
    for (const auto& [text, n] : chapters) {
        store(kvkeys::storyLast("s"), text);
        EXPECT_EQ(await(prefs->lastChapter("s")), n) << text;
    }
    await(prefs->setLastChapter("s", 7));
    EXPECT_EQ(stored("story.last.s.v1"), QStringLiteral("7"));
}

// The list goes from [a] to [b, a] and then back to [a, b]: recording a story again moves it to
// the front and replaces its old mark, which the chapter number 5 shows.
TEST_F(StoryPrefsTest, HistoryIsNewestFirstWithOneMarkPerStory) {
    await(story_library::recordHistory(prefs, mark("a")));
    await(story_library::recordHistory(prefs, mark("b")));
    StoryMark again = mark("a");
    again.n = 5;
    await(story_library::recordHistory(prefs, again));
    const QList<StoryMark> history = await(story_library::history(prefs));
    EXPECT_EQ(slugsOf(history), (QStringList{"a", "b"}));
    EXPECT_EQ(history[0].n, 5);

    await(story_library::removeHistory(prefs, "a"));
    EXPECT_EQ(slugsOf(await(story_library::history(prefs))), QStringList{"b"});
    await(story_library::clearHistory(prefs));
    // Clearing leaves an empty JSON list under the key, not a missing entry.
    EXPECT_EQ(stored(kvkeys::storyHistory), QStringLiteral("[]"));
}

TEST_F(StoryPrefsTest, ListsKeepTheirNewestMarks) {
    // One more than the limit of 100: the first mark, "1", falls off the end and "2" becomes the
    // oldest.
    for (int i = 1; i <= 101; ++i)
        await(story_library::recordHistory(prefs, mark(QString::number(i))));
    const QList<StoryMark> history = await(story_library::history(prefs));
    ASSERT_EQ(history.size(), 100);
    EXPECT_EQ(history.first().slug, "101");
    EXPECT_EQ(history.last().slug, "2");

    // The full list is planted with one write, which avoids 500 separate changes. Prepending puts
    // "500" first, the same newest-first order the library keeps.
    QList<StoryMark> favorites;
    for (int i = 1; i <= 500; ++i)
        favorites.prepend(mark(QString::number(i)));
    store(kvkeys::storyFavorites, encodeMarks(favorites));
    // The list is already full, so adding "501" pushes out "1" and the size stays at 500.
    EXPECT_TRUE(await(story_library::toggleFavorite(prefs, mark("501"))));
    const QList<StoryMark> kept = await(story_library::favorites(prefs));
    ASSERT_EQ(kept.size(), 500);
    EXPECT_EQ(kept.first().slug, "501");
    EXPECT_EQ(kept.last().slug, "2");
}

// The result tells the new state: true once the story is a favourite, false once it no longer is.
// The raw texts are compared, so the list must return to the same characters and not just to equal
// marks.
TEST_F(StoryPrefsTest, ToggleFavoriteTwiceRestoresTheList) {
    await(story_library::toggleFavorite(prefs, mark("x")));
    const std::optional<QString> before = stored(kvkeys::storyFavorites);
    EXPECT_TRUE(await(story_library::toggleFavorite(prefs, mark("y"))));
    EXPECT_FALSE(await(story_library::toggleFavorite(prefs, mark("y"))));
    EXPECT_EQ(stored(kvkeys::storyFavorites), before);
}

// The reader records a mark while the library screen removes another: both land.
TEST_F(StoryPrefsTest, OverlappingChangesOfOneListAllLand) {
    await(story_library::recordHistory(prefs, mark("old")));
    // The callbacks below write to these locals by reference, so the changes have to finish before
    // the test returns.
    bool removed = false, recorded = false, favored = false;
    // The changes are started one after another without waiting in between. Each reads a list,
    // changes it and writes it back; if two of them read the same old list, the later write would
    // undo the earlier one. The error handlers are empty, so a failed change shows as a flag that
    // stays false.
    spawn(story_library::removeHistory(prefs, "old"), [&] { removed = true; }, [](std::exception_ptr) {});
    spawn(story_library::recordHistory(prefs, mark("new")), [&] { recorded = true; }, [](std::exception_ptr) {});
    spawn(story_library::recordHistory(prefs, mark("newer")), [] {}, [](std::exception_ptr) {});
    spawn(story_library::toggleFavorite(prefs, mark("fav")), [&](bool) { favored = true; }, [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return removed && recorded && favored; }));
    // No flag follows the "newer" change, so the event loop runs on for a moment before the lists
    // are read.
    kxtest::runFor(50);
    EXPECT_EQ(slugsOf(await(story_library::history(prefs))), (QStringList{"newer", "new"}));
    EXPECT_EQ(slugsOf(await(story_library::favorites(prefs))), QStringList{"fav"});
}

// A stored text that is no list, or is cut short, reads as an empty list. Inside a list each entry
// is judged alone, so one unusable entry does not cost the others.
TEST_F(StoryPrefsTest, StoredListsAreReadLeniently) {
    store(kvkeys::storyHistory, R"({"slug": "a", "title": "A"})");
    EXPECT_TRUE(await(story_library::history(prefs)).isEmpty());
    store(kvkeys::storyHistory, "[{\"slug\": \"a\", \"title\": \"A\"");  // cut short
    EXPECT_TRUE(await(story_library::history(prefs)).isEmpty());

    // A mark needs a slug and a title, but the title may be empty: "b" has no title and is
    // dropped, while "c" stays.
    store(kvkeys::storyHistory, R"([
        {"slug": "a", "title": "A", "author": 5, "chapterCount": 12.9, "hasAudio": 1, "n": "3", "at": 1717000000123},
        {"slug": "", "title": "không slug"},
        {"slug": "b"},
        {"slug": "c", "title": "", "hasAudio": true, "at": "hôm qua"},
        {"slug": "d", "title": "D", "at": 1e300},
        7])");
    const QList<StoryMark> marks = await(story_library::history(prefs));
    ASSERT_EQ(slugsOf(marks), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(marks[0].author, "");
    EXPECT_EQ(marks[0].chapterCount, 12);
    // Inside a mark only real JSON types count: the 1 is no boolean and the "3" no number, so both
    // fall back to their defaults. The service's JSON is read more loosely.
    EXPECT_FALSE(marks[0].hasAudio);
    EXPECT_EQ(marks[0].n, 0);
    EXPECT_EQ(marks[0].at.toMSecsSinceEpoch(), 1717000000123);
    // Two QDateTime values are equal when they mean the same instant, whatever their time zone, so
    // local time needs a check of its own.
    EXPECT_EQ(marks[0].at.timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(marks[1].hasAudio);
    // A time that is no number becomes the epoch, and the mark itself is kept.
    EXPECT_EQ(marks[1].at.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(marks[2].at.toMSecsSinceEpoch(), 0);  // beyond the calendar: the epoch, and the list survives

    // The next change writes back only the usable marks.
    await(story_library::removeHistory(prefs, "c"));
    EXPECT_EQ(slugsOf(decodeMarks(stored(kvkeys::storyHistory))), (QStringList{"a", "d"}));
}

TEST_F(StoryPrefsTest, MarksRoundTripThroughTheirStoredForm) {
    StoryMark m = mark("kiem", "Kiếm Khách", "Lâm");
    m.chapterCount = 40;
    m.hasAudio = true;
    m.n = 3;
    m.chapterTitle = "Chương 3";
    const QJsonObject json = m.toJson();
    // The mark above has eight fields set, so a field that is left out of the stored form changes
    // this count.
    EXPECT_EQ(json.keys().size(), 8);
    EXPECT_EQ(json["at"].toInteger(), 1'717'000'000'000);
    EXPECT_EQ(decodeMarks(encodeMarks({m})), QList<StoryMark>{m});
}

// The library keeps each list parsed between changes. Whatever happened to the stored text
// meanwhile, each change must write exactly what decoding the whole stored list, changing
// it and encoding it again writes, and the readers must give what decodeMarks gives.
TEST_F(StoryPrefsTest, KeptListsWriteAndReadWhatTheWholeStoredListGives) {
    using Marks = QList<StoryMark>;
    using Change = std::function<Marks(const Marks&)>;
    // These helpers build the expected side: plain functions from the old list to the new one.
    // They capture copies because the table calls them long after their arguments are gone.
    const auto add = [](StoryMark m, int max) { return Change([=](const Marks& ms) { return upsertMark(ms, m, max); }); };
    const auto drop = [](QString slug) { return Change([=](const Marks& ms) { return removeMark(ms, slug); }); };
    // Decides from the decoded list whether the story is present, then removes it or puts it in
    // under the favourites limit.
    const auto toggle = [](StoryMark m) {
        return Change([=](const Marks& ms) {
            const bool present = std::any_of(ms.cbegin(), ms.cend(), [&](const StoryMark& x) { return x.slug == m.slug; });
            return present ? removeMark(ms, m.slug) : upsertMark(ms, m, maxStoryFavorites);
        });
    };
    auto other = std::make_shared<DbStoryPrefs>(db);  // a second store over the same database

    // The title has quotes, a backslash, a line break, a tab and a character outside the basic
    // Unicode plane, so any difference in JSON escaping shows up as different stored text.
    StoryMark quoted = mark("b", QStringLiteral("\"Kiếm\" \\ Khách\n🐉 tab\t"), QStringLiteral("Lâm"));
    quoted.chapterCount = 40;
    quoted.hasAudio = true;
    quoted.n = 3;
    quoted.chapterTitle = QStringLiteral("Chương 3");
    StoryMark farOff = mark("xa");  // beyond the stored form's range: read back as the epoch
    farOff.at = QDateTime::fromMSecsSinceEpoch(9'000'000'000'000'000);
    // One day and 123 milliseconds before the epoch, to cover both the sign and the milliseconds
    // of a negative time.
    StoryMark negative = mark("truoc");
    negative.at = QDateTime::fromMSecsSinceEpoch(-86'400'123);
    StoryMark wide = mark("rong");
    // A double cannot hold this number exactly, so going through one on just one of the two paths
    // would give different digits.
    wide.chapterCount = std::numeric_limits<qint64>::max();
    wide.n = std::numeric_limits<qint64>::min();

    // Besides unusable entries, this text has keys in another order, an unknown key and fractional
    // counts. It is therefore not the text that encoding its own marks would give, and copying old
    // entries over as they stand would be noticed.
    const QString junk = QStringLiteral(R"([
        {"slug": "c", "title": "C", "author": 5, "chapterCount": 12.9, "hasAudio": 1, "n": "3", "at": 1717000000123},
        {"slug": "", "title": "không slug"},
        {"title": "D", "at": 1, "slug": "d", "extra": [1, 2], "chapterCount": -7.5},
        {"slug": "e", "title": "E", "at": 1e300},
        7, null, "chữ"])");

    struct Step {
        const char* what;
        // Runs before the expected text is worked out, so that the change has to cope with
        // whatever was done to the store here.
        std::function<void()> outside;  // done to the store before the change, or nothing
        const QString& key;
        Change expected;
        std::function<void()> change;
    };
    const QString& fav = kvkeys::storyFavorites;
    const QString& hist = kvkeys::storyHistory;
    // Wraps a function that returns a task, so the change starts only when its step is reached and
    // not while the table is being built.
    const auto run = [](auto task) { return [task] { await(task()); }; };
    // The order of the steps matters, as each starts from the list the one before it left. When
    // the second store adds "z", this store's kept list is out of date; toggling "z" here must
    // remove it, whereas a stale list would add it again. After the overwrite with "a" and "o",
    // toggling "a" must likewise leave only "o".
    const Step steps[] = {
        {"add to a leniently read list", [&] { store(fav, junk); }, fav, toggle(mark("a")),
         run([&] { return story_library::toggleFavorite(prefs, mark("a")); })},
        {"add a mark of awkward texts and numbers", {}, fav, toggle(quoted),
         run([&] { return story_library::toggleFavorite(prefs, quoted); })},
        {"add a mark without a slug", {}, fav, toggle(mark("")),
         run([&] { return story_library::toggleFavorite(prefs, mark("")); })},
        {"add a mark of a time beyond the stored range", {}, fav, toggle(farOff),
         run([&] { return story_library::toggleFavorite(prefs, farOff); })},
        {"add a mark of a time before the epoch", {}, fav, toggle(negative), run([&] { return story_library::toggleFavorite(prefs, negative); })},
        {"add a mark of the widest numbers", {}, fav, toggle(wide), run([&] { return story_library::toggleFavorite(prefs, wide); })},
        {"remove a mark read from the old list", {}, fav, toggle(mark("c")),
         run([&] { return story_library::toggleFavorite(prefs, mark("c")); })},
        {"another store adds", {}, fav, toggle(mark("z")),
         run([&] { return story_library::toggleFavorite(other, mark("z")); })},
        {"this store sees the other's mark", {}, fav, toggle(mark("z")),
         run([&] { return story_library::toggleFavorite(prefs, mark("z")); })},
        {"the key is removed around the store", [&] { await(db->removeValue(fav)); }, fav, toggle(mark("a")),
         run([&] { return story_library::toggleFavorite(prefs, mark("a")); })},
        {"the key is overwritten around the store", [&] { store(fav, encodeMarks({mark("a"), mark("o")})); }, fav,
         toggle(mark("a")), run([&] { return story_library::toggleFavorite(prefs, mark("a")); })},
        {"text that is no JSON", [&] { store(fav, "[{"); }, fav, toggle(mark("q")),
         run([&] { return story_library::toggleFavorite(prefs, mark("q")); })},
        {"removal of a favourite", {}, fav, drop("q"), run([&] { return story_library::removeFavorite(prefs, "q"); })},
        {"history over a leniently read list", [&] { store(hist, junk); }, hist, add(mark("h"), maxStoryHistory),
         run([&] { return story_library::recordHistory(prefs, mark("h")); })},
        {"history replaces a story's mark", {}, hist, add(quoted, maxStoryHistory),
         run([&] { return story_library::recordHistory(prefs, quoted); })},
        {"history adds a story of the old list", {}, hist, add(mark("d"), maxStoryHistory), run([&] { return story_library::recordHistory(prefs, mark("d")); })},
        {"history removal", {}, hist, drop("b"), run([&] { return story_library::removeHistory(prefs, "b"); })},
        {"history cleared", {}, hist, [](const Marks&) { return Marks(); },
         run([&] { return story_library::clearHistory(prefs); })},
    };
    for (const Step& step : steps) {
        // Names the step in the message of any failure within this round of the loop.
        SCOPED_TRACE(step.what);
        if (step.outside)
            step.outside();
        // Must be worked out before the change runs, because it starts from the stored text that
        // the change is about to replace.
        const QString expected = encodeMarks(step.expected(decodeMarks(stored(step.key))));
        step.change();
        const std::optional<QString> written = stored(step.key);
        EXPECT_EQ(written, expected);
        const Marks read = await(step.key == fav ? story_library::favorites(prefs) : story_library::history(prefs));
        // The kept list has to match what the stored text says and not what was handed in: after
        // the step with "xa" the readers must give the epoch, as decoding does.
        EXPECT_EQ(read, decodeMarks(written));
        for (const StoryMark& m : read)
            EXPECT_EQ(m.at.timeSpec(), Qt::LocalTime) << m.slug.toStdString();
    }
}

TEST(StoryPrefsBroken, ABrokenDatabaseReadsDefaultsAndDropsWrites) {
    QTemporaryDir tmp;
    QFile blocker(tmp.filePath("support"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Closing leaves the empty file in place, so the folder of the same name cannot be created.
    blocker.close();
    auto prefs = std::make_shared<DbStoryPrefs>(AppDatabase::open({tmp.filePath("support"), {}}));
    // The write fails without an exception, and the read that follows gives the default 1.0 and
    // not 1.5.
    await(prefs->setRate(1.5));
    EXPECT_EQ(await(prefs->rate()), 1.0);
    // The result tells what the change did to the list, not whether it was stored; the next read
    // finds nothing.
    EXPECT_TRUE(await(story_library::toggleFavorite(prefs, mark("a"))));
    EXPECT_TRUE(await(story_library::favorites(prefs)).isEmpty());
}

// Favourites come first in their own order, then the remaining listed stories in theirs. With p,
// y, q listed and x, y as favourites, the result is x, y, p, q: y moves up without appearing
// twice, and x is added although it was not listed.
TEST(PinFavorites, PutsMatchingFavoritesFirstAndListsEveryStoryOnce) {
    auto story = [](const QString& slug, const QString& title) {
        Story s;
        s.slug = slug;
        s.title = title;
        // A mark has no series, so this text shows whether a pinned story is the listed one or was
        // made from its mark.
        s.series = "từ danh sách";
        return s;
    };
    const QList<Story> items{story("p", "P"), story("y", "Y"), story("q", "Q")};
    StoryMark x = mark("x", "Đảo Mây", "Hà Abbie");
    x.hasAudio = true;
    x.chapterCount = 9;
    const StoryMark y = mark("y", "Kiếm Khách", "Lâm");
    const QList<StoryMark> favorites{x, y};

    const QList<Story> pinned = pinFavorites(items, favorites);
    EXPECT_EQ(slugsOf(pinned), (QStringList{"x", "y", "p", "q"}));
    EXPECT_EQ(pinned[0].title, "Đảo Mây");  // made from its mark
    // A mark only knows that there is audio, not how many chapters have it, so the count becomes
    // 1, enough to show that some exist.
    EXPECT_EQ(pinned[0].audioChapterCount, 1);
    EXPECT_EQ(pinned[0].chapterCount, 9);
    EXPECT_EQ(pinned[0].series, "");
    EXPECT_EQ(pinned[1].series, "từ danh sách");  // the listed story itself

    // The search text loses its outer blanks and ignores case, so "AB" finds x through its author,
    // Abbie. The favourite y does not match and keeps its place in the list between p and q.
    EXPECT_EQ(slugsOf(pinFavorites(items, favorites, "  AB ")), (QStringList{"x", "p", "y", "q"}));
    // Here the title of y matches and x does not; as x is not among the listed stories either, it
    // is left out altogether.
    EXPECT_EQ(slugsOf(pinFavorites(items, favorites, "kiếm")), (QStringList{"y", "p", "q"}));
    // Without favourites the list comes back unchanged: the search text only chooses which
    // favourites to pin and does not filter the stories.
    EXPECT_EQ(pinFavorites(items, {}, "ab"), items);
    // A later story of the same slug is the one pinned.
    const QList<Story> twice{story("y", "cũ"), story("y", "mới")};
    EXPECT_EQ(pinFavorites(twice, {y}).first().title, "mới");
}

}  // namespace
