/*
 * Reads stories, chapter pages and chapter content, and splits chapter text into paragraphs. Links
 * to other records are none when their key is empty, and list entries that could not be used, such
 * as a voice without a key, are dropped while reading. For chapter content a link resolver is
 * passed down from chapter to recording to part, so the addresses are final once the record is
 * built. Later questions about audio rely on that filtering.
 */
#include "data/models/story.h"

#include "data/models/catalog_json.h"
#include "data/models/json_fields.h"

#include <QRegularExpression>

#include <algorithm>

namespace kx {

using namespace catalog_json;
using json::at;
using json::listOf;

namespace {

// False for an empty text as well as for one of spaces and line breaks only.
bool hasNonSpace(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

}  // namespace

std::optional<StoryMovieRef> StoryMovieRef::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QString alias = jStr(at(value.toObject(), "alias"));
    if (alias.isEmpty())
        return std::nullopt;
    return StoryMovieRef{alias};
}

std::optional<MovieStoryRef> MovieStoryRef::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QString slug = jStr(at(value.toObject(), "slug"));
    if (slug.isEmpty())
        return std::nullopt;
    return MovieStoryRef{slug};
}

StoryPart StoryPart::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return {jStr(at(o, "key")), jStr(at(o, "title")), jInt(at(o, "fromN")), jInt(at(o, "toN"))};
}

StoryVoice StoryVoice::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return {jStr(at(o, "key")), jStr(at(o, "name"))};
}

StoryAuthor StoryAuthor::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return {jStr(at(o, "slug")), jStr(at(o, "name")), jInt(at(o, "storyCount"))};
}

Story Story::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    Story story;
    story.slug = jStr(at(o, "slug"));
    story.title = jStr(at(o, "title"));
    story.author = jStr(at(o, "author"));
    story.authorSlug = jStr(at(o, "authorSlug"));
    story.series = jStr(at(o, "series"));
    story.chapterCount = jInt(at(o, "chapterCount"));
    story.audioChapterCount = jInt(at(o, "audioChapterCount"));
    story.parts = listOf<StoryPart>(at(o, "parts"));
    // The loop owns the freshly read list, so its entries can be moved out instead of copied.
    for (StoryVoice& voice : listOf<StoryVoice>(at(o, "voices"))) {
        if (!voice.key.isEmpty())
            story.voices.append(std::move(voice));
    }
    // An empty key is left as none, so a default voice that is present is never empty.
    if (QString voice = jStr(at(o, "defaultVoice")); !voice.isEmpty())
        story.defaultVoice = std::move(voice);
    story.movie = StoryMovieRef::fromJson(at(o, "movie"));
    return story;
}

StoryChapter StoryChapter::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return {jInt(at(o, "n")), jStr(at(o, "title")), jStr(at(o, "partKey")), jStrList(at(o, "voices"))};
}

StoryChaptersPage StoryChaptersPage::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    StoryChaptersPage page;
    for (StoryChapter& chapter : listOf<StoryChapter>(at(o, "items"))) {
        // Drops chapters numbered 0 or below, so a page may hold fewer entries than the service
        // sent. hasNext is read separately and does not depend on how many remain.
        if (chapter.n > 0)
            page.items.append(std::move(chapter));
    }
    page.hasNext = jBool(at(o, "hasNext"));
    return page;
}

AudioPart AudioPart::fromJson(const QJsonValue& value, const StoryUrlResolver& resolve) {
    const QJsonObject o = jMap(value);
    QString url = jStr(at(o, "url"));
    // An empty link is not resolved, because a resolver might turn it into a non-empty address and
    // the part would then escape the filter in ChapterAudio. Without a resolver the link stays as
    // it came.
    if (!url.isEmpty() && resolve)
        url = resolve(url);
    return {jInt(at(o, "index"), 1), jDouble(at(o, "duration")), std::move(url)};
}

double ChapterAudio::totalSeconds() const {
    // The recording's own length takes precedence. With a duration of 0 and parts of 30.5 and 29.5
    // seconds the result is 60; with no parts it is 0.
    if (duration > 0)
        return duration;
    double sum = 0;
    for (const AudioPart& part : parts)
        sum += part.duration;
    return sum;
}

ChapterAudio ChapterAudio::fromJson(const QJsonValue& value, const StoryUrlResolver& resolve) {
    const QJsonObject o = jMap(value);
    ChapterAudio audio;
    audio.voice = jStr(at(o, "voice"));
    audio.name = jStr(at(o, "name"));
    audio.duration = jDouble(at(o, "duration"));
    // Holds the resolver by reference, which is enough because the reader is used only within this
    // call.
    const auto readPart = [&resolve](const QJsonObject& map) { return AudioPart::fromJson(map, resolve); };
    for (AudioPart& part : listOf<AudioPart>(at(o, "parts"), readPart)) {
        if (!part.url.isEmpty())
            audio.parts.append(std::move(part));
    }
    // Players need the parts in index order, whatever order they came in. The stable sort keeps
    // parts with the same index in the order of the answer.
    std::stable_sort(audio.parts.begin(), audio.parts.end(),
                     [](const AudioPart& a, const AudioPart& b) { return a.index < b.index; });
    return audio;
}

bool ChapterContent::hasAudio() const {
    // Parts without an address were dropped while reading, so a recording that lists only such
    // parts does not count as audio.
    return std::any_of(audio.cbegin(), audio.cend(), [](const ChapterAudio& a) { return !a.parts.isEmpty(); });
}

QStringList ChapterContent::paragraphs() const {
    return splitParagraphs(text);
}

ChapterContent ChapterContent::fromJson(const QJsonValue& value, const StoryUrlResolver& resolve) {
    const QJsonObject o = jMap(value);
    ChapterContent chapter;
    chapter.n = jInt(at(o, "n"));
    chapter.title = jStr(at(o, "title"));
    chapter.text = jStr(at(o, "text"));
    const QJsonValue available = at(o, "textAvailable");
    // An explicit boolean wins, even false beside a non-empty text. For anything else the text
    // itself decides, and blank text counts as unavailable.
    chapter.textAvailable = available.isBool() ? available.toBool() : hasNonSpace(chapter.text);
    chapter.prev = jIntOrNull(at(o, "prev"));
    chapter.next = jIntOrNull(at(o, "next"));
    const auto readAudio = [&resolve](const QJsonObject& map) { return ChapterAudio::fromJson(map, resolve); };
    for (ChapterAudio& audio : listOf<ChapterAudio>(at(o, "audio"), readAudio)) {
        // A recording is kept by its voice key alone; one without parts stays in the list, which
        // is why hasAudio looks at the parts.
        if (!audio.voice.isEmpty())
            chapter.audio.append(std::move(audio));
    }
    return chapter;
}

QStringList splitParagraphs(const QString& text) {
    static const QRegularExpression blankLines(QStringLiteral("\n[ \t]*\n+"));
    QString normalised = text;
    // Must precede the split: in "a\r\n\r\nb" a carriage return stands between the two line feeds,
    // and the pattern allows only spaces and tabs there. After it the text splits into "a" and
    // "b".
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList paragraphs;
    for (const QString& piece : normalised.split(blankLines)) {
        QString trimmed = piece.trimmed();
        // Leading or trailing blank lines leave empty pieces at the ends of the split.
        if (!trimmed.isEmpty())
            paragraphs.append(std::move(trimmed));
    }
    return paragraphs;
}

}  // namespace kx
