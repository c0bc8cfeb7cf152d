#include "data/repositories/story_library.h"

#include "data/db/kv_keys.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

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

// Runs `change` on the stored list of `key` and writes the result, holding the key.
// Each awaited task is started in a statement of its own (service_requests.h says why).
QCoro::Task<> changeMarks(std::shared_ptr<StoryPrefs> prefs, QString key,
                          std::function<QList<StoryMark>(QList<StoryMark>)> change) {
    KeyedMutex::Awaiter turn = prefs->keyLocks().lock(key);
    const KeyedMutex::Guard held = co_await turn;
    QCoro::Task<std::optional<QString>> reading = prefs->read(key);
    const std::optional<QString> text = co_await std::move(reading);
    QCoro::Task<> writing = prefs->write(key, encodeMarks(change(decodeMarks(text))));
    co_await std::move(writing);
}

QCoro::Task<QList<StoryMark>> readMarks(QCoro::Task<std::optional<QString>> reading) {
    const std::optional<QString> text = co_await std::move(reading);
    co_return decodeMarks(text);
}

}  // namespace

QJsonObject StoryMark::toJson() const {
    return {{QStringLiteral("slug"), slug},
            {QStringLiteral("title"), title},
            {QStringLiteral("author"), author},
            {QStringLiteral("chapterCount"), chapterCount},
            {QStringLiteral("hasAudio"), hasAudio},
            {QStringLiteral("n"), n},
            {QStringLiteral("chapterTitle"), chapterTitle},
            {QStringLiteral("at"), at.toMSecsSinceEpoch()}};
}

std::optional<StoryMark> StoryMark::tryFromJson(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonValue slug = json::at(o, "slug");
    const QJsonValue title = json::at(o, "title");
    if (!slug.isString() || slug.toString().isEmpty() || !title.isString())
        return std::nullopt;
    StoryMark mark;
    mark.slug = slug.toString();
    mark.title = title.toString();
    mark.author = json::textOnly(json::at(o, "author"));
    mark.chapterCount = truncatedOr0(json::at(o, "chapterCount"));
    mark.hasAudio = json::at(o, "hasAudio") == QJsonValue(true);
    mark.n = truncatedOr0(json::at(o, "n"));
    mark.chapterTitle = json::textOnly(json::at(o, "chapterTitle"));
    // A time beyond the calendar's range counts as unreadable rather than sinking the list.
    qint64 ms = truncatedOr0(json::at(o, "at"));
    if (ms > maxEpochMs || ms < -maxEpochMs)
        ms = 0;
    mark.at = QDateTime::fromMSecsSinceEpoch(ms);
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
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return marks;
    const QJsonArray array = document.array();
    for (const QJsonValue element : array) {
        if (auto mark = StoryMark::tryFromJson(element))
            marks.append(std::move(*mark));
    }
    return marks;
}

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
            story.audioChapterCount = mark.hasAudio ? 1 : 0;
            pinned.append(std::move(story));
        }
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
    return readMarks(prefs->read(kvkeys::storyHistory));
}

QCoro::Task<> recordHistory(std::shared_ptr<StoryPrefs> prefs, StoryMark mark) {
    return changeMarks(std::move(prefs), kvkeys::storyHistory,
                       [mark](const QList<StoryMark>& marks) { return upsertMark(marks, mark, maxStoryHistory); });
}

QCoro::Task<> removeHistory(std::shared_ptr<StoryPrefs> prefs, QString slug) {
    return changeMarks(std::move(prefs), kvkeys::storyHistory,
                       [slug](const QList<StoryMark>& marks) { return removeMark(marks, slug); });
}

QCoro::Task<> clearHistory(std::shared_ptr<StoryPrefs> prefs) {
    return changeMarks(std::move(prefs), kvkeys::storyHistory, [](const QList<StoryMark>&) { return QList<StoryMark>(); });
}

QCoro::Task<QList<StoryMark>> favorites(std::shared_ptr<StoryPrefs> prefs) {
    return readMarks(prefs->read(kvkeys::storyFavorites));
}

QCoro::Task<bool> toggleFavorite(std::shared_ptr<StoryPrefs> prefs, StoryMark mark) {
    // Set by the change, which runs inside the awaited sequence.
    auto nowFavorite = std::make_shared<bool>(false);
    QCoro::Task<> changing =
        changeMarks(std::move(prefs), kvkeys::storyFavorites, [mark, nowFavorite](const QList<StoryMark>& marks) {
            const bool present =
                std::any_of(marks.cbegin(), marks.cend(), [&](const StoryMark& m) { return m.slug == mark.slug; });
            *nowFavorite = !present;
            return present ? removeMark(marks, mark.slug) : upsertMark(marks, mark, maxStoryFavorites);
        });
    co_await std::move(changing);
    co_return *nowFavorite;
}

QCoro::Task<> removeFavorite(std::shared_ptr<StoryPrefs> prefs, QString slug) {
    return changeMarks(std::move(prefs), kvkeys::storyFavorites,
                       [slug](const QList<StoryMark>& marks) { return removeMark(marks, slug); });
}

}  // namespace story_library

const FutureProvider<QList<StoryMark>> storyHistoryProvider(
    "storyHistoryProvider", [](Ref& ref) { return story_library::history(ref.watch(storyPrefsProvider)); },
    ProviderLifetime::autoDispose);

const FutureProvider<QList<StoryMark>> storyFavoritesProvider(
    "storyFavoritesProvider", [](Ref& ref) { return story_library::favorites(ref.watch(storyPrefsProvider)); },
    ProviderLifetime::autoDispose);

}  // namespace kx
