// Story records read from the service's JSON: what is kept, dropped and derived, and the
// paragraphs of a chapter text.
#include "data/models/story.h"
#include "qt_printers.h"

#include "json_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace kx;

namespace {

// Marks every link it resolves, so a test sees which links went through it.
const StoryUrlResolver markResolved = [](const QString& link) { return QStringLiteral("abs:") + link; };

// Lists drop what they cannot use instead of failing: of three voices only the one with a key
// remains, and the text "x" among the parts disappears. Counts may be texts or fractions, so "12"
// and 12.9 both give 12.
TEST(StoryModels, StoryKeepsVoicesWithKeysAndReadsLoosely) {
    const Story story = Story::fromJson(kxtest::jsonObject(R"({
        "slug": "s", "title": "T", "chapterCount": "12", "audioChapterCount": 12.9,
        "voices": [{"key": "", "name": "Không khoá"}, {"key": "lan", "gender": "f"}, 7],
        "parts": [{"key": "q1", "title": "Quyển 1", "fromN": "1", "toN": 20}, "x"],
        "defaultVoice": "", "movie": {"alias": "", "title": "Phim"}})"));
    EXPECT_EQ(story.chapterCount, 12);
    EXPECT_EQ(story.audioChapterCount, 12);
    ASSERT_EQ(story.voices.size(), 1);
    EXPECT_EQ(story.voices[0].key, "lan");
    // This voice has no name, so its label falls back to the key.
    EXPECT_EQ(story.voices[0].label(), "lan");
    EXPECT_EQ(story.parts, (QList<StoryPart>{{"q1", "Quyển 1", 1, 20}}));
    EXPECT_EQ(story.defaultVoice, std::nullopt);
    // A film needs its alias; a title alone does not make a reference.
    EXPECT_EQ(story.movie, std::nullopt);
}

TEST(StoryModels, FilmAndDefaultVoiceNeedNonEmptyValues) {
    EXPECT_EQ(Story::fromJson(kxtest::jsonObject(R"({"movie": "kiem"})")).movie, std::nullopt);
    // The poster makes no difference: the result equals a reference built from the alias alone.
    EXPECT_EQ(Story::fromJson(kxtest::jsonObject(R"({"movie": {"alias": "kiem", "poster": "p"}})")).movie, StoryMovieRef{"kiem"});
    EXPECT_EQ(Story::fromJson(kxtest::jsonObject(R"({"defaultVoice": "minh"})")).defaultVoice, QStringLiteral("minh"));
    EXPECT_EQ(MovieStoryRef::fromJson(kxtest::jsonObject(R"({"slug": "a", "title": "t"})")), MovieStoryRef{"a"});
    EXPECT_EQ(MovieStoryRef::fromJson(kxtest::jsonObject(R"({"slug": ""})")), std::nullopt);
    EXPECT_EQ(MovieStoryRef::fromJson(QJsonValue("a")), std::nullopt);
    // Not an object: every field takes its default.
    EXPECT_EQ(Story::fromJson(QJsonValue(3)), Story{});
}

// Entries stay in the order the service sent them, so chapter 2 comes before chapter 1 here;
// nothing is sorted. Chapter 0 is dropped, as numbers start at 1.
TEST(StoryModels, ChapterPageKeepsNumberedChaptersInOrder) {
    const StoryChaptersPage page = StoryChaptersPage::fromJson(kxtest::jsonObject(R"({
        "items": [{"n": 0, "title": "Lời tựa"}, {"n": 2, "voices": ["lan", "", 3]}, {"n": "1"}],
        "hasNext": "TRUE", "from": 1, "next": 51})"));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].n, 2);
    // The empty text and the number 3 are not voice keys and are left out; with one key remaining
    // the chapter counts as having audio.
    EXPECT_EQ(page.items[0].voices, QStringList{"lan"});
    EXPECT_TRUE(page.items[0].hasAudio());
    EXPECT_EQ(page.items[1].n, 1);
    EXPECT_FALSE(page.items[1].hasAudio());
    // The text "TRUE" is accepted for this flag, while textAvailable below ignores texts.
    EXPECT_TRUE(page.hasNext);
}

// A boolean in the JSON decides, even against the text itself; without one the chapter is
// available when its text has something other than blanks and line breaks.
TEST(StoryModels, TextAvailableComesFromABooleanOrFromTheText) {
    struct Case {
        const char* json;
        bool available;
    };
    // In the third row "true" is a text and is ignored, so the empty chapter text decides and
    // gives false. The last row shows the reverse: the boolean makes a chapter available although
    // no text came along.
    const Case cases[] = {
        {R"({"text": " \n\r\n "})", false},
        {R"({"text": "Có chữ"})", true},
        {R"({"text": "", "textAvailable": "true"})", false},  // a text is no boolean
        {R"({"text": "Có chữ", "textAvailable": false})", false},
        {R"({"textAvailable": true})", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChapterContent::fromJson(kxtest::jsonObject(c.json), markResolved).textAvailable, c.available) << c.json;
}

// A neighbour may be a number or a numeric text, and 8.6 is cut to 8. Null and a word both mean
// that there is no such chapter.
TEST(StoryModels, NeighbourChaptersReadAsIntegersOrNone) {
    const ChapterContent a = ChapterContent::fromJson(kxtest::jsonObject(R"({"prev": "7", "next": 8.6})"), markResolved);
    EXPECT_EQ(a.prev, 7);
    EXPECT_EQ(a.next, 8);
    const ChapterContent b = ChapterContent::fromJson(kxtest::jsonObject(R"({"prev": null, "next": "sau"})"), markResolved);
    EXPECT_EQ(b.prev, std::nullopt);
    EXPECT_EQ(b.next, std::nullopt);
}

TEST(StoryModels, AudioPartsAreResolvedSortedAndWithoutEmptyLinks) {
    const ChapterContent chapter = ChapterContent::fromJson(kxtest::jsonObject(R"({"audio": [
        {"voice": "lan", "name": "Lan", "duration": 0, "parts": [
            {"index": 3, "duration": 10, "url": "c.mp3"},
            {"index": 1, "duration": 60.5, "url": "a.mp3"},
            {"index": 9, "duration": 99, "url": ""},
            {"index": 2, "duration": 30, "url": "b.mp3"}]},
        {"voice": "", "parts": [{"index": 1, "url": "x.mp3"}]},
        {"voice": "minh", "duration": "12.5", "parts": []}]})"),
                                                            markResolved);
    // The size check is fatal because the lines below index into the list.
    ASSERT_EQ(chapter.audio.size(), 2);  // the recording without a voice is dropped
    const ChapterAudio& lan = chapter.audio[0];
    ASSERT_EQ(lan.parts.size(), 3);
    // The parts arrive as 3, 1, 9, 2 and are ordered by index once the one with an empty link is
    // gone. The "abs:" prefix proves that each kept link went through the resolver.
    EXPECT_EQ(lan.parts[0], (AudioPart{1, 60.5, "abs:a.mp3"}));
    EXPECT_EQ(lan.parts[1].url, "abs:b.mp3");
    EXPECT_EQ(lan.parts[2].url, "abs:c.mp3");
    // The total is the sum of the kept parts, 60.5 + 30 + 10. The recording's own duration of 0 is
    // not used, nor are the 99 seconds of the dropped part.
    EXPECT_DOUBLE_EQ(lan.totalSeconds(), 100.5);
    // Without parts there is nothing to add up, so the recording's own duration counts, here given
    // as a text.
    EXPECT_DOUBLE_EQ(chapter.audio[1].totalSeconds(), 12.5);
    EXPECT_TRUE(chapter.hasAudio());

    // Only recordings without parts: no audio to play.
    EXPECT_FALSE(ChapterContent::fromJson(kxtest::jsonObject(R"({"audio": [{"voice": "minh", "parts": [{"url": ""}]}]})"),
                                          markResolved)
                     .hasAudio());
    // A part without an index counts as the first.
    EXPECT_EQ(AudioPart::fromJson(kxtest::jsonObject(R"({"url": "u"})"), markResolved).index, 1);
}

// A line holding only blanks or tabs counts as blank, and any run of such lines makes one break. A
// single line break stays inside its paragraph, with \r\n turned into \n, so the first row gives
// "a\nb" and "c".
TEST(StoryModels, ParagraphsSplitAtBlankLinesOnly) {
    struct Case {
        QString text;
        QStringList paragraphs;
    };
    const Case cases[] = {
        {"a\r\nb\r\n \r\n\r\nc", {"a\nb", "c"}},
        {"", {}},
        {"  \n\n \t\n", {}},
        {"một\n\t\ncâu\n\n\n\nhai  ", {"một", "câu", "hai"}},
        {"dòng một\ndòng hai", {"dòng một\ndòng hai"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitParagraphs(c.text), c.paragraphs) << c.text.toStdString();
    EXPECT_EQ(ChapterContent::fromJson(kxtest::jsonObject(R"({"text": "x\n\ny"})"), markResolved).paragraphs(),
              (QStringList{"x", "y"}));
}

}  // namespace
