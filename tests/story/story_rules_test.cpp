// The story rules shared by the story screens, and the rate label of the audio bars.
#include "features/story/audio/story_rate_label.h"
#include "features/story/story_logic.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// Builds a ChapterAudio with one part per duration, numbering the parts from 1. An empty list
// gives a recording that has a voice but no parts, the state the pickAudio cases rely on.
ChapterAudio recording(const QString& voice, QList<double> durations) {
    ChapterAudio audio;
    audio.voice = voice;
    qint64 index = 1;
    for (double d : durations)
        audio.parts.append(AudioPart{index++, d, QStringLiteral("https://a.example.vn/%1/%2.mp3").arg(voice).arg(index)});
    return audio;
}

// Reduces a pick to its voice key so that a table can state the expected result as a string. An
// empty pick stays nullopt, which keeps "nothing picked" distinct from a voice with an empty key.
std::optional<QString> voiceOf(const std::optional<ChapterAudio>& audio) {
    return audio ? std::optional<QString>(audio->voice) : std::nullopt;
}

// The order tested is the chosen voice, then the default voice, then the first recording with
// parts. A key that matches a recording without parts counts as no match, so the search goes on to
// the next step.
TEST(StoryRules, PickAudioSkipsVersionsWithoutPartsAndEmptyKeys) {
    const QList<ChapterAudio> audios = {recording("a", {}), recording("b", {60, 60}), recording("c", {30})};
    struct Case {
        std::optional<QString> voice;
        std::optional<QString> defaultVoice;
        std::optional<QString> picked;
    };
    const Case cases[] = {
        {"a", std::nullopt, "b"},            // a has no parts
        {std::nullopt, "c", "c"},            // the default voice
        {"x", "y", "b"},                     // neither known: the first with parts
        {"", "c", "c"},                      // an empty key is skipped
        {"c", "b", "c"},                     // the chosen voice comes first
    };
    for (const Case& c : cases)
        EXPECT_EQ(voiceOf(pickAudio(audios, c.voice, c.defaultVoice)), c.picked)
            << c.voice.value_or("none").toStdString();
    // Both keys match here, yet neither recording has parts, so there is nothing to fall back on
    // and the result is empty.
    EXPECT_EQ(pickAudio({recording("a", {}), recording("b", {})}, "a", "b"), std::nullopt);
    EXPECT_EQ(pickAudio({}, "a", std::nullopt), std::nullopt);
}

// resolveStoryVoice tries the explicit choice, the preferred voice, the story's default and then
// the first voice listed, passing over keys the story doesn't have. pickAudio takes no preferred
// voice, so the same story can give "b" from one and "c" from the other.
TEST(StoryRules, ResolveStoryVoiceAndPickAudioDisagreeOnThePreferredVoice) {
    Story story;
    story.voices = {{"a", "An"}, {"b", "Bình"}, {"c", "Cúc"}};
    story.defaultVoice = "c";
    EXPECT_EQ(resolveStoryVoice(story, std::nullopt, "b"), "b");
    EXPECT_EQ(resolveStoryVoice(story, std::nullopt, "z"), "c");
    EXPECT_EQ(resolveStoryVoice(story, "a", "b"), "a");
    // The reader plays the story's default voice while the page marks the preferred one.
    const QList<ChapterAudio> audios = {recording("a", {10}), recording("b", {10}), recording("c", {10})};
    EXPECT_EQ(voiceOf(pickAudio(audios, std::nullopt, story.defaultVoice)), "c");
    // Without a default, the unknown "z" falls through to the first listed voice, "a". A story
    // with no voices gives nullopt even when a choice is passed in.
    story.defaultVoice.reset();
    EXPECT_EQ(resolveStoryVoice(story, std::nullopt, "z"), "a");
    EXPECT_EQ(resolveStoryVoice(Story{}, "a", "a"), std::nullopt);
}

// Flattens the mixed list into strings, a header as "# title" and a chapter as its bare number, so
// that one comparison checks both the content and the order.
QStringList describe(const QList<ChapterListEntry>& entries) {
    QStringList out;
    for (const ChapterListEntry& entry : entries) {
        if (const auto* header = std::get_if<ChapterPartHeader>(&entry))
            out.append(QStringLiteral("# ") + header->title);
        else
            out.append(QString::number(std::get<ChapterRow>(entry).chapter.n));
    }
    return out;
}

// Sets just the two fields the grouping tests vary: the number, which describe prints, and the
// part key.
StoryChapter chapter(qint64 n, const QString& partKey) {
    StoryChapter c;
    c.n = n;
    c.partKey = partKey;
    return c;
}

TEST(StoryRules, GroupChaptersPutsAHeaderWherePartsChange) {
    const QList<StoryChapter> page = {chapter(49, "p1"), chapter(50, "p1"), chapter(51, "p2"), chapter(52, "p2")};
    const StoryPart first{"p1", "Quyển 1", 1, 50};
    const StoryPart second{"p2", "", 51, 100};
    // With a single part in the list no header appears, not even above 49 and 50, whose part is
    // known.
    EXPECT_EQ(describe(groupChapters(page, {first})), (QStringList{"49", "50", "51", "52"}));
    // The second part has an empty title, so its header shows the key "p2" instead.
    EXPECT_EQ(describe(groupChapters(page, {first, second})),
              (QStringList{"# Quyển 1", "49", "50", "# p2", "51", "52"}));
    // No part key opens no header; an unknown key ends the run before it without a header.
    const QList<StoryChapter> mixed = {chapter(1, ""), chapter(2, "p1"), chapter(3, "zz"), chapter(4, "p1")};
    EXPECT_EQ(describe(groupChapters(mixed, {first, second})),
              (QStringList{"1", "# Quyển 1", "2", "3", "# Quyển 1", "4"}));
}

TEST(StoryRules, ChapterLabelsAndParts) {
    EXPECT_EQ(chapterLabel(12, "  Gió bắc \n"), "12/ Gió bắc");
    // A title that is just the chapter number once trimmed is dropped, as a blank one is;
    // otherwise the label would read "12/ 12".
    EXPECT_EQ(chapterLabel(12, " 12 "), "12");
    EXPECT_EQ(chapterLabel(12, "   "), "12");
    const QList<StoryPart> parts = {{"p1", "", 1, 50}, {"p2", "", 51, 100}};
    EXPECT_EQ(partOfChapter(parts, 75)->key, "p2");
    // Both ends of a part's range belong to it: 50 is still p1, while 101 lies past the last part
    // and finds none.
    EXPECT_EQ(partOfChapter(parts, 50)->key, "p1");
    EXPECT_EQ(partOfChapter(parts, 101), std::nullopt);
}

// The expected pair is the offset inside a part and the part's zero-based index. For three parts
// of 60 seconds, 130 less the 120 before the last part gives {10, 2}, and exactly 60 is the start
// of part 1.
TEST(StoryRules, LocateInParts) {
    const QList<AudioPart> even = recording("a", {60, 60, 60}).parts;
    const QList<AudioPart> gap = recording("a", {60, 0, 60}).parts;
    struct Case {
        const QList<AudioPart>* parts;
        double x;
        PartLocation at;
    };
    const QList<AudioPart> none;
    // Past the end the offset isn't cut: 500 − 120 leaves 380 in the last part. A part of length 0
    // isn't skipped, so 100 in the gap list stays in part 1 at 40. Negative positions become 0,
    // also with no parts.
    const Case cases[] = {
        {&even, 130, {10, 2}}, {&even, 60, {0, 1}},  {&even, 500, {380, 2}}, {&even, -5, {0, 0}},
        {&even, 59.5, {59.5, 0}}, {&gap, 100, {40, 1}}, {&none, 7, {7, 0}},   {&none, -1, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locateInParts(*c.parts, c.x), c.at) << c.x;
}

TEST(StoryRules, ClockAndTypedChapterNumbers) {
    // Hours appear from 3600 on, and minutes are padded to two digits only behind an hour.
    // Negative seconds show as 0:00.
    const std::pair<qint64, const char*> clocks[] = {{0, "0:00"},     {59, "0:59"},      {61, "1:01"},
                                                     {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"},
                                                     {-3, "0:00"},    {36000, "10:00:00"}};
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(storyClock(seconds), text) << seconds;

    struct Case {
        const char* text;
        qint64 count;
        std::optional<qint64> n;
    };
    // A count of 0 sets no upper limit, while with 12 chapters 12 is accepted and 13 refused.
    // Outer spaces are trimmed, but an inner space or a decimal point makes the text invalid.
    const Case cases[] = {{" 12 ", 0, 12}, {"12", 12, 12},         {"13", 12, std::nullopt},
                          {"0", 0, std::nullopt}, {"-3", 0, std::nullopt}, {"mười", 0, std::nullopt},
                          {"", 5, std::nullopt},  {"1 2", 0, std::nullopt}, {"4.0", 0, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parseChapterNumber(c.text, c.count), c.n) << c.text;
}

TEST(StoryRules, RateLabel) {
    // The decimal sign is a comma and trailing zeros are dropped, so 1.5 reads "1,5×" and 2.0
    // reads "2×".
    const std::pair<double, const char*> cases[] = {{1.0, "1×"},     {2.0, "2×"},     {0.75, "0,75×"},
                                                    {1.5, "1,5×"},   {1.25, "1,25×"}, {1.75, "1,75×"}};
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(rateLabel(rate), QString::fromUtf8(text)) << rate;
}

}  // namespace
