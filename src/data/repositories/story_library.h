// The device-local story library: the reading history and the favourites, each a list of
// story marks kept newest first with one mark per story; and the pinning of favourites at
// the head of a story list.
#pragma once

#include "data/models/story.h"
#include "data/repositories/story_providers.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

// One entry of the history or the favourites.
struct StoryMark {
    QString slug;
    QString title;
    QString author;
    qint64 chapterCount = 0;
    bool hasAudio = false;
    qint64 n = 0;  // the chapter reached
    QString chapterTitle;
    QDateTime at;  // when the mark was made

    // The eight keys; "at" as whole milliseconds since the epoch.
    QJsonObject toJson() const;
    // The same with `atMs` written for "at" in place of `at`, which is not looked at.
    QJsonObject toJson(qint64 atMs) const;
    // None for an element without a non-empty text "slug" or a text "title".
    static std::optional<StoryMark> tryFromJson(const QJsonValue& value);
    // As tryFromJson, but the time is only read, into `atMs`; `at` stays unset, so no
    // local time is worked out.
    static std::optional<StoryMark> tryFromJson(const QJsonValue& value, qint64& atMs);
    bool operator==(const StoryMark&) const = default;
};

constexpr int maxStoryHistory = 100;
constexpr int maxStoryFavorites = 500;

// The mark followed by the marks of other stories, in order, cut to `max`.
QList<StoryMark> upsertMark(const QList<StoryMark>& marks, const StoryMark& mark, int max = maxStoryHistory);
// Every mark of another story, in order.
QList<StoryMark> removeMark(const QList<StoryMark>& marks, const QString& slug);
// The stored form: a JSON list of the marks.
QString encodeMarks(const QList<StoryMark>& marks);
// The marks of a stored list; unusable elements are dropped, and no text, an empty text,
// a text that is no JSON list or anything that fails to decode give an empty list.
QList<StoryMark> decodeMarks(const std::optional<QString>& text);

// The favourites whose title or author contains `q` (ignoring case; all of them for an
// empty query), each as the listed story of its slug or else a story made from the mark,
// followed by the other stories of the list in order.
QList<Story> pinFavorites(const QList<Story>& items, const QList<StoryMark>& favorites, const QString& q = {});

// Library operations. Each change rereads its list, changes it and writes it back while
// holding the list's key, so overlapping changes of one list all land. A stored text that
// is still the one the store last wrote or read is not parsed again (stored_mark_list.h).
namespace story_library {

QCoro::Task<QList<StoryMark>> history(std::shared_ptr<StoryPrefs> prefs);
// Puts the mark first, replacing the story's older mark; keeps the 100 newest.
QCoro::Task<> recordHistory(std::shared_ptr<StoryPrefs> prefs, StoryMark mark);
QCoro::Task<> removeHistory(std::shared_ptr<StoryPrefs> prefs, QString slug);
QCoro::Task<> clearHistory(std::shared_ptr<StoryPrefs> prefs);

QCoro::Task<QList<StoryMark>> favorites(std::shared_ptr<StoryPrefs> prefs);
// Removes the story from the favourites when it is there, else puts the mark first
// (keeping the 500 newest); answers whether the story is now a favourite.
QCoro::Task<bool> toggleFavorite(std::shared_ptr<StoryPrefs> prefs, StoryMark mark);
// Removes the story from the favourites; never adds it, however often it runs.
QCoro::Task<> removeFavorite(std::shared_ptr<StoryPrefs> prefs, QString slug);

}  // namespace story_library

// Read once when built; screens that change a list invalidate the provider themselves.
extern const FutureProvider<QList<StoryMark>> storyHistoryProvider;
extern const FutureProvider<QList<StoryMark>> storyFavoritesProvider;

}  // namespace kx
