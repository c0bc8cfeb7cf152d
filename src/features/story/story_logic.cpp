/*
 * Answers small questions about voices, parts, chapters and audio times from the arguments alone.
 * No state is kept, so the functions can be called in any order. Lists are searched from the
 * front, so the first match wins, and a search without a match gives none or falls back to the
 * first entry, depending on the function.
 */
#include "features/story/story_logic.h"

#include <QHash>

namespace kx {

std::optional<ChapterAudio> pickAudio(const QList<ChapterAudio>& audios, const std::optional<QString>& voice,
                                      const std::optional<QString>& defaultVoice) {
    // Recordings without parts are removed before the voices are compared, or a matching one with
    // nothing to play would win. If `voice` has no parts and `defaultVoice` has some, the default
    // is given.
    QList<ChapterAudio> kept;
    for (const ChapterAudio& audio : audios) {
        if (!audio.parts.isEmpty())
            kept.append(audio);
    }
    if (kept.isEmpty())
        return std::nullopt;
    for (const std::optional<QString>& key : {voice, defaultVoice}) {
        if (!key || key->isEmpty())
            continue;
        for (const ChapterAudio& audio : kept) {
            if (audio.voice == *key)
                return audio;
        }
    }
    return kept.first();
}

std::optional<QString> resolveStoryVoice(const Story& story, const std::optional<QString>& chosen,
                                         const std::optional<QString>& preferred) {
    if (story.voices.isEmpty())
        return std::nullopt;
    // A key the story doesn't offer is passed over: with voices a and b, chosen x and preferred b
    // give b.
    for (const std::optional<QString>& key : {chosen, preferred, story.defaultVoice}) {
        if (!key)
            continue;
        for (const StoryVoice& voice : story.voices) {
            if (voice.key == *key)
                return voice.key;
        }
    }
    return story.voices.first().key;
}

QList<ChapterListEntry> groupChapters(const QList<StoryChapter>& chapters, const QList<StoryPart>& parts) {
    QList<ChapterListEntry> entries;
    if (parts.size() < 2) {
        for (const StoryChapter& chapter : chapters)
            entries.append(ChapterRow{chapter});
        return entries;
    }
    QHash<QString, QString> labels;
    // A part without a title is labelled with its key.
    for (const StoryPart& part : parts)
        labels.insert(part.key, part.title.isEmpty() ? part.key : part.title);
    // A chapter without a part key has none.
    std::optional<QString> previous;
    for (const StoryChapter& chapter : chapters) {
        const std::optional<QString> key =
            chapter.partKey.isEmpty() ? std::nullopt : std::optional<QString>(chapter.partKey);
        // Compares with the chapter just before, so keys A, A, none, A give a header before the
        // first and the last chapter. `previous` also moves on for a part without a label.
        if (key != previous) {
            const QString label = key ? labels.value(*key) : QString();
            if (!label.isEmpty())
                entries.append(ChapterPartHeader{label});
            previous = key;
        }
        entries.append(ChapterRow{chapter});
    }
    return entries;
}

QString spokenDetails(const QStringList& lines) {
    QStringList said;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            said << line.trimmed();
    }
    return said.join(QStringLiteral(", "));
}

QString chapterLabel(qint64 n, const QString& title) {
    const QString number = QString::number(n);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed == number)
        return number;
    return number + QStringLiteral("/ ") + trimmed;
}

std::optional<StoryPart> partOfChapter(const QList<StoryPart>& parts, qint64 n) {
    for (const StoryPart& part : parts) {
        if (part.fromN <= n && n <= part.toN)
            return part;
    }
    return std::nullopt;
}

// With durations 60, 40 and 30, second 110 leaves 50 after the first part and 10 after the second:
// offset 10, index 2. Second 60 is the start of index 1. An empty list gives index 0, which then
// names no part.
PartLocation locateInParts(const QList<AudioPart>& parts, double seconds) {
    double x = seconds < 0 ? 0 : seconds;
    int i = 0;
    while (i < parts.size()) {
        const double d = parts[i].duration;
        if (d > 0 && x >= d && i < parts.size() - 1) {
            x -= d;
            ++i;
            continue;
        }
        break;
    }
    return {x, i};
}

// 65 gives "1:05" and 3725 gives "1:02:05"; minutes are padded only behind an hour.
QString storyClock(qint64 seconds) {
    const qint64 s = seconds > 0 ? seconds : 0;
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const QString ss = QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    if (h == 0)
        return QString::number(m) + QLatin1Char(':') + ss;
    return QString::number(h) + QLatin1Char(':') + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) +
           QLatin1Char(':') + ss;
}

std::optional<qint64> parseChapterNumber(const QString& text, qint64 chapterCount) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    // Empty text, "12a" and numbers too large for qint64 all leave `ok` false. A count below 1
    // sets no upper limit.
    if (!ok || n < 1 || (chapterCount >= 1 && n > chapterCount))
        return std::nullopt;
    return n;
}

}  // namespace kx
