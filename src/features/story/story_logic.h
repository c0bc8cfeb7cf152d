// The small rules the story screens share: which voice a story marks as chosen and
// which recording a chapter plays, how a page of chapters splits under part headers,
// chapter labels, where a position falls among a recording's files, the clock text of
// audio times and the reading of a typed chapter number.
#pragma once

#include "data/models/story.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace kx {

// Among the recordings with at least one part: the one of `voice`, else of
// `defaultVoice` (a none or empty key is skipped), else the first. None when no
// recording has parts.
std::optional<ChapterAudio> pickAudio(const QList<ChapterAudio>& audios, const std::optional<QString>& voice,
                                      const std::optional<QString>& defaultVoice);

// The first of the chosen, preferred and default voice that the story offers, else its
// first voice; none for a story without voices.
std::optional<QString> resolveStoryVoice(const Story& story, const std::optional<QString>& chosen,
                                         const std::optional<QString>& preferred);

// The title of a story part, shown above its chapters.
struct ChapterPartHeader {
    QString title;
    bool operator==(const ChapterPartHeader&) const = default;
};

struct ChapterRow {
    StoryChapter chapter;
    bool operator==(const ChapterRow&) const = default;
};

using ChapterListEntry = std::variant<ChapterPartHeader, ChapterRow>;

// One row per chapter; with two parts or more, a header wherever the part changes to a
// known part with a label.
QList<ChapterListEntry> groupChapters(const QList<StoryChapter>& chapters, const QList<StoryPart>& parts);

// "12/ Title", or "12" when the trimmed title is empty or the number itself.
QString chapterLabel(qint64 n, const QString& title);

// What a story card shows under its title, as a screen reader's description of the card:
// the non-empty lines joined by ", ".
QString spokenDetails(const QStringList& lines);

// The first part with fromN <= n <= toN.
std::optional<StoryPart> partOfChapter(const QList<StoryPart>& parts, qint64 n);

struct PartLocation {
    double offsetSec = 0;
    int index = 0;
    bool operator==(const PartLocation&) const = default;
};

// Where `seconds` falls among the parts by their listed durations. The walk stops at a
// part without a duration, and the last part takes whatever remains.
PartLocation locateInParts(const QList<AudioPart>& parts, double seconds);

// "m:ss", or "h:mm:ss" from an hour on; negative seconds count as 0.
QString storyClock(qint64 seconds);

// The typed number when it is a whole number from 1 and, with a count of 1 or more, at
// most the count.
std::optional<qint64> parseChapterNumber(const QString& text, qint64 chapterCount);

}  // namespace kx
