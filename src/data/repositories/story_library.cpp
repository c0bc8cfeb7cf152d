/*
 * Keeps the history and the favourites as JSON texts in StoryPrefs, one key each. A change goes
 * through changeMarks, which locks the key, reads the text, edits a StoredMarkList, writes it and
 * refreshes the cache; reading goes through readMarks, which takes no lock. The functions over
 * QList<StoryMark> do the same work on plain lists, so their rules and those of StoredMarkList
 * must stay alike. pinFavorites is separate and touches no storage.
 */
#include "data/repositories/story_library.h"

#include "data/db/kv_keys.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"
#include "data/repositories/stored_mark_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace kx {

namespace {

// The widest time QDateTime and the stored form agree on: ±100,000,000 days.
constexpr qint64 maxEpochMs = 8'640'000'000'000'000;

// A JSON number cut toward zero; anything else 0.
qint64 truncatedOr0(const QJsonValue& value) {
    return account_json::jNumInt(value).value_or(0);
}

// The list stored as `text`: the one kept from the last write or read when the text is
// still the same, else the text parsed (and then kept for the next change).
StoredMarkList storedList(StoryPrefs& prefs, const QString& key, const std::optional<QString>& text) {
    if (std::optional<StoredMarkList> kept = prefs.markCache().find(key, text))
        return std::move(*kept);
    StoredMarkList list = StoredMarkList::fromText(text);
    // A missing text is not remembered, because find never matches one.
    if (text)
        prefs.markCache().remember(key, *text, list);
    return list;
}

// Runs `change` on the stored list of `key` and writes the result, holding the key.
// Each awaited task is started in a statement of its own (service_requests.h says why).
QCoro::Task<> changeMarks(std::shared_ptr<StoryPrefs> prefs, QString key, std::function<void(StoredMarkList&)> change) {
    KeyedMutex::Awaiter turn = prefs->keyLocks().lock(key);
    // Held until the coroutine ends, so the next change of this key reads what this one wrote.
    // Without it two overlapping additions to [a] could both start from [a], and the later write
    // would lose the other's mark.
    const KeyedMutex::Guard held = co_await turn;
    QCoro::Task<std::optional<QString>> reading = prefs->read(key);
    const std::optional<QString> text = co_await std::move(reading);
    StoredMarkList list = storedList(*prefs, key, text);
    change(list);
    // Taken before readBack, since text() also fills in the elements not yet serialised and the
    // kept list then carries them to the next change.
    QString next = list.text();
    QCoro::Task<> writing = prefs->write(key, next);
    co_await std::move(writing);
    // Kept even when the store dropped the write: the next read then gives another text,
    // which is parsed afresh.
    prefs->markCache().remember(key, std::move(next), list.readBack());
}

QCoro::Task<QList<StoryMark>> readMarks(std::shared_ptr<StoryPrefs> prefs, QString key) {
    QCoro::Task<std::optional<QString>> reading = prefs->read(key);
    // Runs without the key's lock: a list cached here goes with the text it was parsed from, so a
    // change that finds another text parses again.
    const std::optional<QString> text = co_await std::move(reading);
    co_return storedList(*prefs, key, text).marks();
}

}  // namespace

QJsonObject StoryMark::toJson() const {
    return toJson(at.toMSecsSinceEpoch());
}

// QJsonObject keeps its keys sorted, so the stored order does not depend on the order written
// here.
QJsonObject StoryMark::toJson(qint64 atMs) const {
    return {{QStringLiteral("slug"), slug},
            {QStringLiteral("title"), title},
            {QStringLiteral("author"), author},
            {QStringLiteral("chapterCount"), chapterCount},
            {QStringLiteral("hasAudio"), hasAudio},
            {QStringLiteral("n"), n},
            {QStringLiteral("chapterTitle"), chapterTitle},
            {QStringLiteral("at"), atMs}};
}

std::optional<StoryMark> StoryMark::tryFromJson(const QJsonValue& value) {
    qint64 atMs = 0;
    std::optional<StoryMark> mark = tryFromJson(value, atMs);
    if (mark)
        mark->at = QDateTime::fromMSecsSinceEpoch(atMs);
    return mark;
}

std::optional<StoryMark> StoryMark::tryFromJson(const QJsonValue& value, qint64& atMs) {
    const QJsonObject o = value.toObject();
    const QJsonValue slug = json::at(o, "slug");
    const QJsonValue title = json::at(o, "title");
    // Anything but an object gives an empty one above and fails here for lack of a slug. An empty
    // title is accepted.
    if (!slug.isString() || slug.toString().isEmpty() || !title.isString())
        return std::nullopt;
    StoryMark mark;
    mark.slug = slug.toString();
    mark.title = title.toString();
    mark.author = json::textOnly(json::at(o, "author"));
    mark.chapterCount = truncatedOr0(json::at(o, "chapterCount"));
    // Only a JSON true counts; 1 or "true" reads as no audio.
    mark.hasAudio = json::at(o, "hasAudio") == QJsonValue(true);
    mark.n = truncatedOr0(json::at(o, "n"));
    mark.chapterTitle = json::textOnly(json::at(o, "chapterTitle"));
    // A time beyond the calendar's range counts as unreadable rather than sinking the list.
    atMs = truncatedOr0(json::at(o, "at"));
    // One millisecond past the limit, 8,640,000,000,000,001, becomes 0, the start of 1970 in UTC,
    // and the mark itself is kept.
    if (atMs > maxEpochMs || atMs < -maxEpochMs)
        atMs = 0;
    return mark;
}

QList<StoryMark> upsertMark(const QList<StoryMark>& marks, const StoryMark& mark, int max) {
    QList<StoryMark> next{mark};
    for (const StoryMark& other : marks) {
        if (next.size() >= max)
            break;
        if (other.slug != mark.slug)
            next.append(other);
    }
    if (next.size() > max)
        next.resize(std::max(max, 0));
    return next;
}

QList<StoryMark> removeMark(const QList<StoryMark>& marks, const QString& slug) {
    QList<StoryMark> kept;
    for (const StoryMark& mark : marks) {
        if (mark.slug != slug)
            kept.append(mark);
    }
    return kept;
}

// Must give the same text as StoredMarkList::text for the same marks: that one joins the elements
// itself, this one serialises a whole array.
QString encodeMarks(const QList<StoryMark>& marks) {
    QJsonArray array;
    for (const StoryMark& mark : marks)
        array.append(mark.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<StoryMark> decodeMarks(const std::optional<QString>& text) {
    QList<StoryMark> marks;
    if (!text || text->isEmpty())
        return marks;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // The same tests as in StoredMarkList::fromText; if one changed alone, a text would read
    // differently in the two.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return marks;
    const QJsonArray array = document.array();
    for (const QJsonValue element : array) {
        if (auto mark = StoryMark::tryFromJson(element))
            marks.append(std::move(*mark));
    }
    return marks;
}

// With no query, items [x, y, z] and favourites [z, w] give [z, w, x, y]: z is the listed story, w
// is built from its mark.
QList<Story> pinFavorites(const QList<Story>& items, const QList<StoryMark>& favorites, const QString& q) {
    if (favorites.isEmpty())
        return items;
    const QString query = q.trimmed().toLower();
    QHash<QString, qsizetype> bySlug;  // a later story of the same slug wins
    for (qsizetype i = 0; i < items.size(); ++i)
        bySlug.insert(items[i].slug, i);

    QList<Story> pinned;
    QSet<QString> pinnedSlugs;
    for (const StoryMark& mark : favorites) {
        if (!query.isEmpty() && !mark.title.toLower().contains(query) && !mark.author.toLower().contains(query))
            continue;
        if (const auto found = bySlug.constFind(mark.slug); found != bySlug.cend()) {
            pinned.append(items[*found]);
        } else {
            Story story;
            story.slug = mark.slug;
            story.title = mark.title;
            story.author = mark.author;
            story.chapterCount = mark.chapterCount;
            // The mark knows only whether there is audio, so 1 stands for "some" and is no real
            // count.
            story.audioChapterCount = mark.hasAudio ? 1 : 0;
            pinned.append(std::move(story));
        }
        // Only favourites that pass the query get here, so a listed one that does not match stays
        // among the other stories below.
        pinnedSlugs.insert(mark.slug);
    }
    for (const Story& story : items) {
        if (!pinnedSlugs.contains(story.slug))
            pinned.append(story);
    }
    return pinned;
}

namespace story_library {

QCoro::Task<QList<StoryMark>> history(std::shared_ptr<StoryPrefs> prefs) {
    return readMarks(std::move(prefs), kvkeys::storyHistory);
}

// The lambda copies the mark, because it may run after this function has returned, once
// changeMarks has the lock and the stored text.
QCoro::Task<> recordHistory(std::shared_ptr<StoryPrefs> prefs, StoryMark mark) {
    return changeMarks(std::move(prefs), kvkeys::storyHistory,
                       [mark](StoredMarkList& marks) { marks.upsert(mark, maxStoryHistory); });
}

QCoro::Task<> removeHistory(std::shared_ptr<StoryPrefs> prefs, QString slug) {
    return changeMarks(std::move(prefs), kvkeys::storyHistory, [slug](StoredMarkList& marks) { marks.remove(slug); });
}

// Stores an empty list, "[]", and does not remove the key.
QCoro::Task<> clearHistory(std::shared_ptr<StoryPrefs> prefs) {
    return changeMarks(std::move(prefs), kvkeys::storyHistory, [](StoredMarkList& marks) { marks.clear(); });
}

QCoro::Task<QList<StoryMark>> favorites(std::shared_ptr<StoryPrefs> prefs) {
    return readMarks(std::move(prefs), kvkeys::storyFavorites);
}

QCoro::Task<bool> toggleFavorite(std::shared_ptr<StoryPrefs> prefs, StoryMark mark) {
    // Set by the change, which runs inside the awaited sequence.
    auto nowFavorite = std::make_shared<bool>(false);
    QCoro::Task<> changing =
        changeMarks(std::move(prefs), kvkeys::storyFavorites, [mark, nowFavorite](StoredMarkList& marks) {
            // Looked up while the key is held, so of two quick toggles the second sees the first
            // and undoes it.
            const bool present = marks.contains(mark.slug);
            *nowFavorite = !present;
            if (present)
                marks.remove(mark.slug);
            else
                marks.upsert(mark, maxStoryFavorites);
        });
    // Must finish before the flag is read; the lambda's copies share it through the pointer.
    co_await std::move(changing);
    co_return *nowFavorite;
}

// An absent slug changes no mark, yet the list is still read and written once.
QCoro::Task<> removeFavorite(std::shared_ptr<StoryPrefs> prefs, QString slug) {
    return changeMarks(std::move(prefs), kvkeys::storyFavorites, [slug](StoredMarkList& marks) { marks.remove(slug); });
}

}  // namespace story_library

const FutureProvider<QList<StoryMark>> storyHistoryProvider(
    "storyHistoryProvider", [](Ref& ref) { return story_library::history(ref.watch(storyPrefsProvider)); },
    ProviderLifetime::autoDispose);

const FutureProvider<QList<StoryMark>> storyFavoritesProvider(
    "storyFavoritesProvider", [](Ref& ref) { return story_library::favorites(ref.watch(storyPrefsProvider)); },
    ProviderLifetime::autoDispose);

}  // namespace kx
