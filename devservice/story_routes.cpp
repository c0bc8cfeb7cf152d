/*
 * Answers the story API from the service's "stories" data: authors, voices, a searchable list,
 * single stories, chapter pages, chapters with their audio links, and the audio itself. Handlers
 * read the data again for each request through storiesOf() and voicesOf(), and keep no state of
 * their own. Stories are looked up by slug and chapters by number, with chaptersOf() hiding
 * whether the chapters are stored or generated. audioOf() writes the links and the audio route
 * serves them; both take part count and length from audioShapeOf(), so the two must keep using it
 * to agree.
 */
#include "devservice/story_routes.h"

#include "devservice/media_routes.h"
#include "devservice/route_support.h"
#include "devservice/sample_audio.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace devservice {

namespace {

// How many audio files each recording of a story has, and how long each one is: the
// story's "audioParts" and "audioPartSeconds", two of 1.5 s by default.
struct StoryAudioShape {
    int parts = 2;
    double seconds = 1.5;
};

// Values out of range or of the wrong type are ignored, not clamped: "audioParts" of 9 gives the
// default 2, not 8.
StoryAudioShape audioShapeOf(const QJsonObject& story) {
    StoryAudioShape shape;
    // At most eight parts keeps every part's tone under the 4 kHz the samples can carry.
    const int parts = story.value(QLatin1String("audioParts")).toInt(0);
    // The audio route multiplies a base of at most 440 Hz by the part number, so part eight
    // reaches 3520 Hz.
    if (parts >= 1 && parts <= 8)
        shape.parts = parts;
    const double seconds = story.value(QLatin1String("audioPartSeconds")).toDouble(0);
    if (seconds > 0 && seconds <= 600)
        shape.seconds = seconds;
    return shape;
}

// A missing or mistyped "stories" key yields an empty array, so lists come out empty and lookups
// end in 404 instead of failing.
QJsonArray storiesOf(const DevService& service) {
    return service.data(QStringLiteral("stories")).object().value(QLatin1String("stories")).toArray();
}

QJsonArray voicesOf(const DevService& service) {
    return service.data(QStringLiteral("stories")).object().value(QLatin1String("voices")).toArray();
}

std::optional<QJsonObject> findStory(const DevService& service, const QString& slug) {
    for (const QJsonValue story : storiesOf(service)) {
        if (story[QLatin1String("slug")].toString() == slug)
            return story.toObject();
    }
    return std::nullopt;
}

// The story's chapters: those it lists, or, for an entry that gives a "chapterCount"
// instead, that many numbered ones (a title, a short text, the story's voices on every
// fifth chapter).
QJsonArray chaptersOf(const QJsonObject& story) {
    // A "chapters" key wins over "chapterCount" even when its list is empty.
    if (story.contains(QLatin1String("chapters")))
        return story.value(QLatin1String("chapters")).toArray();
    // Bounds the generated list: 7000 becomes 5000, and a negative or non-numeric count gives no
    // chapters.
    const qint64 count = std::clamp<qint64>(story.value(QLatin1String("chapterCount")).toInteger(0), 0, 5000);
    const QJsonArray voices = story.value(QLatin1String("voices")).toArray();
    QJsonArray chapters;
    for (qint64 n = 1; n <= count; ++n)
        chapters.append(QJsonObject{
            {QStringLiteral("n"), n},
            {QStringLiteral("title"), QStringLiteral("Đoạn %1").arg(n)},
            {QStringLiteral("text"), QStringLiteral("Đoạn %1 của truyện.\n\nCâu chuyện tiếp tục.").arg(n)},
            {QStringLiteral("voices"), n % 5 == 0 ? voices : QJsonArray()}});
    return chapters;
}

// Matches the chapter's own "n", not its place in the list, and the first match wins. For a story
// with only a "chapterCount", each call generates the whole list again.
std::optional<QJsonObject> findChapter(const QJsonObject& story, qint64 n) {
    for (const QJsonValue chapter : chaptersOf(story)) {
        if (chapter[QLatin1String("n")].toInteger() == n)
            return chapter.toObject();
    }
    return std::nullopt;
}

// A key absent from the voice list still gets an object, with the key standing in as its name, so
// a story may refer to voices that are not described.
QJsonObject voiceObject(const DevService& service, const QString& key) {
    for (const QJsonValue voice : voicesOf(service)) {
        if (voice[QLatin1String("key")].toString() == key)
            return voice.toObject();
    }
    return {{QStringLiteral("key"), key}, {QStringLiteral("name"), key}};
}

DevReply storyNotFound() {
    return DevReply::error(404, QStringLiteral("STORY_NOT_FOUND"), QStringLiteral("Không tìm thấy truyện."));
}

// The list entry: the stored story without its chapters, with its counts.
QJsonObject summaryOf(const DevService& service, QJsonObject story) {
    // Must come before the removals, because chaptersOf() reads "chapters" from the story. `story`
    // is a by-value copy, so the edits don't touch the caller's object.
    const QJsonArray chapters = chaptersOf(story);
    story.remove(QStringLiteral("chapters"));
    story.remove(QStringLiteral("audioParts"));
    story.remove(QStringLiteral("audioPartSeconds"));
    qint64 withAudio = 0;
    // Counts chapters with at least one voice. A story with "chapterCount" 12 and some voices has
    // them on chapters 5 and 10, which gives 2.
    for (const QJsonValue chapter : chapters)
        withAudio += chapter[QLatin1String("voices")].toArray().isEmpty() ? 0 : 1;
    // Replaces any stored "chapterCount" with the number of chapters really served, so a stored
    // 7000 is reported as 5000.
    story.insert(QStringLiteral("chapterCount"), chapters.size());
    story.insert(QStringLiteral("audioChapterCount"), withAudio);
    QJsonArray voices;
    // Swaps the voice keys for full objects. This has to follow chaptersOf(), which copies the
    // plain keys into generated chapters.
    for (const QJsonValue key : story.value(QLatin1String("voices")).toArray())
        voices.append(voiceObject(service, key.toString()));
    story.insert(QStringLiteral("voices"), voices);
    return story;
}

// Each voice's recording of a chapter, its links written in the three forms the service
// uses (under "/api/", relative to the API root, absolute), parts not in order, and one
// part without a file.
QJsonArray audioOf(const DevService& service, const QJsonObject& story, qint64 n, const QJsonArray& voiceKeys) {
    const QString slug = story.value(QLatin1String("slug")).toString();
    const StoryAudioShape shape = audioShapeOf(story);
    // Encoding keeps a slug with a slash, space or non-ASCII letter within one path segment of the
    // link.
    const QString encodedSlug = QString::fromLatin1(QUrl::toPercentEncoding(slug));
    QJsonArray audio;
    int form = 0;
    for (const QJsonValue keyValue : voiceKeys) {
        const QString key = keyValue.toString();
        const QString file = QStringLiteral("stories/%1/audio/%2/%3/").arg(encodedSlug).arg(n).arg(key);
        // The link form goes by the voice's position: the first voice gets "/api/v1/...", the
        // second a relative path, the third an absolute URL, and the fourth starts over.
        const int style = form++ % 3;
        QString prefix;
        switch (style) {
        case 0: prefix = QStringLiteral("/api/v1/"); break;
        case 1: prefix = QString(); break;
        default: prefix = service.origin() + QStringLiteral("/api/v1/"); break;
        }
        QJsonArray parts;
        // Counts down so that clients have to sort by "index": two parts are listed as 2, 1, and
        // then the fileless 3.
        for (int index = shape.parts; index >= 1; --index)
            parts.append(QJsonObject{{QStringLiteral("index"), index},
                                     {QStringLiteral("duration"), shape.seconds},
                                     {QStringLiteral("url"), prefix + file + QString::number(index) + ".wav"}});
        // This entry has an empty "url" and no "duration". Its index is one past shape.parts, a
        // number the audio route answers with 404.
        parts.append(QJsonObject{{QStringLiteral("index"), shape.parts + 1}, {QStringLiteral("url"), QString()}});
        const QJsonObject voice = voiceObject(service, key);
        // Only voices with the first link form carry a total, 2 * 1.5 = 3 seconds by default. The
        // others report 0, leaving the total to be summed from the parts.
        audio.append(QJsonObject{{QStringLiteral("voice"), key},
                                 {QStringLiteral("name"), voice.value(QLatin1String("name"))},
                                 {QStringLiteral("duration"), style == 0 ? shape.parts * shape.seconds : 0},
                                 {QStringLiteral("parts"), parts}});
    }
    return audio;
}

}  // namespace

// The handlers keep a plain pointer to the service, so it must outlive them.
void addStoryRoutes(DevService& service) {
    DevService* s = &service;

    service.route("GET", QStringLiteral("/api/v1/stories/authors"), [s](const DevRequest&) {
        QJsonArray authors;
        QStringList seen;
        for (const QJsonValue story : storiesOf(*s)) {
            const QString slug = story[QLatin1String("authorSlug")].toString();
            // One entry per author slug, in order of first appearance. The name comes from the
            // first story with that slug, while the count covers all of them, so two stories by
            // one author give one entry with "storyCount" 2.
            if (seen.contains(slug))
                continue;
            seen.append(slug);
            qint64 count = 0;
            for (const QJsonValue other : storiesOf(*s))
                count += other[QLatin1String("authorSlug")].toString() == slug ? 1 : 0;
            authors.append(QJsonObject{{QStringLiteral("slug"), slug},
                                       {QStringLiteral("name"), story[QLatin1String("author")]},
                                       {QStringLiteral("storyCount"), count}});
        }
        return DevReply::json(QJsonObject{{QStringLiteral("authors"), authors}});
    });

    service.route("GET", QStringLiteral("/api/v1/stories/voices"), [s](const DevRequest&) {
        return DevReply::json(QJsonObject{{QStringLiteral("voices"), voicesOf(*s)}});
    });

    service.route("GET", QStringLiteral("/api/v1/stories"), [s](const DevRequest& request) {
        // After trimming, a query of only spaces is empty and filters nothing.
        const QString q = request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        const QString author = request.query.queryItemValue(QStringLiteral("author"), QUrl::FullyDecoded);
        QJsonArray matching;
        for (const QJsonValue story : storiesOf(*s)) {
            if (!author.isEmpty() && story[QLatin1String("authorSlug")].toString() != author)
                continue;
            // `q` may match either title or author name, ignoring case, while `author` above must
            // equal the slug exactly. A story has to pass both filters.
            if (!q.isEmpty() && !story[QLatin1String("title")].toString().contains(q, Qt::CaseInsensitive) &&
                !story[QLatin1String("author")].toString().contains(q, Qt::CaseInsensitive))
                continue;
            matching.append(summaryOf(*s, story.toObject()));
        }
        // Paging comes after filtering, so "total" counts all matches and not just those on this
        // page.
        const PageRequest page = pageRequest(request, 20);
        return DevReply::json(QJsonObject{{QStringLiteral("items"), page.slice(matching)},
                                          {QStringLiteral("page"), page.page},
                                          {QStringLiteral("limit"), page.limit},
                                          {QStringLiteral("total"), matching.size()}});
    });

    service.route("GET", QStringLiteral("/api/v1/stories/<slug>"), [s](const DevRequest& request) {
        const auto story = findStory(*s, request.params.value(QStringLiteral("slug")));
        return story ? DevReply::json(summaryOf(*s, *story)) : storyNotFound();
    });

    service.route("GET", QStringLiteral("/api/v1/stories/<slug>/chapters"), [s](const DevRequest& request) {
        const auto story = findStory(*s, request.params.value(QStringLiteral("slug")));
        if (!story)
            return storyNotFound();
        // `from` is a chapter number, not an offset. Pages follow the stored order and advance by
        // `limit`, which relies on chapters being listed in ascending order without gaps.
        const qint64 from = queryInt(request, QStringLiteral("from"), 1);
        const qint64 limit = std::clamp<qint64>(queryInt(request, QStringLiteral("limit"), 50), 1, 200);
        QJsonArray items;
        bool hasNext = false;
        for (const QJsonValue chapter : chaptersOf(*story)) {
            if (chapter[QLatin1String("n")].toInteger() < from)
                continue;
            // Only a chapter beyond a full page sets hasNext. With a limit of 50, 50 chapters give
            // false and a null "next"; 51 give true and "next" 51.
            if (items.size() == limit) {
                hasNext = true;
                break;
            }
            QJsonObject entry = chapter.toObject();
            // The list leaves out the text to stay small; the single-chapter route returns it.
            entry.remove(QStringLiteral("text"));
            items.append(entry);
        }
        return DevReply::json(QJsonObject{{QStringLiteral("items"), items},
                                          {QStringLiteral("from"), from},
                                          {QStringLiteral("hasNext"), hasNext},
                                          {QStringLiteral("next"), hasNext ? QJsonValue(from + limit) : QJsonValue()}});
    });

    service.route("GET", QStringLiteral("/api/v1/stories/<slug>/chapters/<n>"), [s](const DevRequest& request) {
        const QString slug = request.params.value(QStringLiteral("slug"));
        const auto story = findStory(*s, slug);
        const qint64 n = request.params.value(QStringLiteral("n")).toLongLong();
        // An unknown story ends up here as an empty chapter too, so both cases answer
        // CHAPTER_NOT_FOUND.
        const auto chapter = story ? findChapter(*story, n) : std::nullopt;
        if (!chapter)
            return DevReply::error(404, QStringLiteral("CHAPTER_NOT_FOUND"), QStringLiteral("Không tìm thấy chương."));
        QJsonObject answer = *chapter;
        // Takes the voice keys out of the answer; they come back expanded as "audio" below.
        const QJsonArray voices = answer.take(QLatin1String("voices")).toArray();
        // Neighbours are looked up by number, so "prev" is null on the first chapter, and a gap in
        // the numbering also gives null.
        answer.insert(QStringLiteral("prev"), findChapter(*story, n - 1) ? QJsonValue(n - 1) : QJsonValue());
        answer.insert(QStringLiteral("next"), findChapter(*story, n + 1) ? QJsonValue(n + 1) : QJsonValue());
        // Set only when there is text besides whitespace; otherwise the chapter's own
        // "textAvailable", if it has one, stays as stored.
        if (!answer.value(QLatin1String("text")).toString().trimmed().isEmpty())
            answer.insert(QStringLiteral("textAvailable"), true);
        answer.insert(QStringLiteral("audio"), audioOf(*s, *story, n, voices));
        return DevReply::json(answer);
    });

    service.route("GET", QStringLiteral("/api/v1/stories/<slug>/audio/<n>/<voice>/<file>"),
                  [s](const DevRequest& request) {
                      const auto story = findStory(*s, request.params.value(QStringLiteral("slug")));
                      const auto chapter =
                          story ? findChapter(*story, request.params.value(QStringLiteral("n")).toLongLong())
                                : std::nullopt;
                      const QString voice = request.params.value(QStringLiteral("voice"));
                      const QString file = request.params.value(QStringLiteral("file"));
                      // "2.wav" gives 2. Another extension or a non-numeric name gives 0, which
                      // the range check below rejects.
                      const int index = file.endsWith(QLatin1String(".wav")) ? file.chopped(4).toInt() : 0;
                      const StoryAudioShape shape = story ? audioShapeOf(*story) : StoryAudioShape{};
                      // The chapter test must come first, since the voice test dereferences it. A
                      // voice is served only for chapters that list it, even if the story has it
                      // elsewhere.
                      if (!chapter || !chapter->value(QLatin1String("voices")).toArray().contains(voice) ||
                          index < 1 || index > shape.parts)
                          return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy."));
                      // A different tone per voice and part, so a player test can tell them apart.
                      const double frequency = (voice == QLatin1String("lan") ? 440.0 : 330.0) * index;
                      // Players read files in ranges and seek in them.
                      return devRangeReply(sineWav(frequency, shape.seconds), request.header("Range"), "audio/wav");
                  });
}

}  // namespace devservice
