/*
 * Sends each story call as a GET request without a token, parses the JSON answer into a typed
 * model, and offers the results through providers that screens watch. The second half keeps reader
 * preferences as text, one key per value: a getter pairs a read with a parser that turns missing
 * or unusable text into a default or none, and a setter formats its value and writes it. Checks
 * sit on the reading side, so most setters store what they are given. Request errors reach the
 * watcher except for authors and voices, while database errors end inside DbStoryPrefs.
 */
#include "data/repositories/story_providers.h"

#include "data/db/kv_keys.h"
#include "data/models/catalog_json.h"
#include "data/models/json_fields.h"
#include "data/models/json_numbers.h"
#include "data/repositories/service_requests.h"
#include "data/repositories/stored_mark_list.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kx {

// ---------------------------------------------------------------- service

namespace {

const QString storiesPath = QStringLiteral("/stories");

QString storyPath(const QString& slug) {
    return storiesPath + u'/' + pathSegment(slug);
}

// A list that shows nothing rather than an error.
template <typename T>
QCoro::Task<QList<T>> emptyOnError(std::function<QCoro::Task<QList<T>>()> start) {
    // The callable runs inside the try as well, so an exception thrown while the request is being
    // started ends as an empty list just like one thrown while it is awaited.
    try {
        QCoro::Task<QList<T>> loading = start();
        co_return co_await std::move(loading);
    } catch (...) {
        co_return QList<T>();
    }
}

}  // namespace

QCoro::Task<Paged<Story>> ApiStoryRepository::list(QString q, QString author, qint64 page, qint64 limit) {
    QueryItems query;
    if (const QString text = q.trimmed(); !text.isEmpty())
        query.append({QStringLiteral("q"), text});
    // The author is sent as given, without trimming; only the empty text, which is the default,
    // leaves the filter out.
    if (!author.isEmpty())
        query.append({QStringLiteral("author"), author});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    // The parser runs when the answer arrives, after this function has returned, so it holds its
    // own copy of limit.
    return readAnswer(m_client->get(withQuery(storiesPath, query), withoutToken()),
                      [limit](const QJsonObject& answer) { return Paged<Story>::fromJson(answer, Story::fromJson, limit); });
}

QCoro::Task<Story> ApiStoryRepository::detail(QString slug) {
    return readAnswer(m_client->get(storyPath(slug), withoutToken()), Story::fromJson);
}

QCoro::Task<StoryChaptersPage> ApiStoryRepository::chapters(QString slug, qint64 from, qint64 limit) {
    const QueryItems query{{QStringLiteral("from"), QString::number(from)},
                           {QStringLiteral("limit"), QString::number(limit)}};
    return readAnswer(m_client->get(withQuery(storyPath(slug) + QStringLiteral("/chapters"), query), withoutToken()),
                      StoryChaptersPage::fromJson);
}

QCoro::Task<ChapterContent> ApiStoryRepository::chapter(QString slug, qint64 n) {
    // The parser carries a copy of the resolver instead of reaching through this object, so it
    // does not depend on the repository still being there when the answer comes.
    return readAnswer(m_client->get(storyPath(slug) + QStringLiteral("/chapters/") + QString::number(n), withoutToken()),
                      [resolveBase = m_resolveBase](const QJsonObject& answer) {
                          // Once, after the answer: a base switched meanwhile is the one used.
                          const QString base = resolveBase();
                          return ChapterContent::fromJson(
                              answer, [base](const QString& link) { return resolveStoryUrl(base, link); });
                      });
}

QCoro::Task<QList<StoryAuthor>> ApiStoryRepository::authors() {
    return readAnswer(m_client->get(storiesPath + QStringLiteral("/authors"), withoutToken()),
                      [](const QJsonObject& answer) { return json::listOf<StoryAuthor>(answer.value(QLatin1String("authors"))); });
}

QCoro::Task<QList<StoryVoice>> ApiStoryRepository::voices() {
    return readAnswer(m_client->get(storiesPath + QStringLiteral("/voices"), withoutToken()),
                      [](const QJsonObject& answer) { return json::listOf<StoryVoice>(answer.value(QLatin1String("voices"))); });
}

StoryListNotifier::State StoryListNotifier::build(Ref& ref) {
    // fetchPage goes through m_repository, so it is set before the base class gets a chance to ask
    // for a page.
    m_repository = ref.watch(storyRepositoryProvider);
    return PagedListNotifier<Story>::build(ref);
}

QCoro::Task<Paged<Story>> StoryListNotifier::fetchPage(qint64 page) {
    return m_repository->list(m_q, m_author, page, pageSize);
}

const Provider<std::shared_ptr<StoryRepository>> storyRepositoryProvider("storyRepositoryProvider", [](Ref& ref) {
    return std::shared_ptr<StoryRepository>(
        std::make_shared<ApiStoryRepository>(ref.watch(apiClientProvider), ref.watch(apiBaseResolverProvider)));
});

const ProviderFamily<NotifierProvider<StoryListNotifier>, StoryListNotifier::Key> storyListProvider =
    notifierProviderFamily<StoryListNotifier, StoryListNotifier::Key>("storyListProvider",
                                                                      ProviderLifetime::autoDispose);

const ProviderFamily<FutureProvider<Story>, QString> storyDetailProvider = futureProviderFamily<Story, QString>(
    "storyDetailProvider", [](Ref& ref, const QString& slug) { return ref.watch(storyRepositoryProvider)->detail(slug); },
    ProviderLifetime::autoDispose);

const ProviderFamily<FutureProvider<StoryChaptersPage>, std::pair<qint64, QString>> storyChapterPageProvider =
    futureProviderFamily<StoryChaptersPage, std::pair<qint64, QString>>(
        "storyChapterPageProvider",
        [](Ref& ref, const std::pair<qint64, QString>& key) {
            // The key holds the number first and the slug second, the reverse of the call: (51,
            // "abc") asks for at most 50 chapters of "abc" from number 51 on.
            return ref.watch(storyRepositoryProvider)->chapters(key.second, key.first, 50);
        },
        ProviderLifetime::autoDispose);

const ProviderFamily<FutureProvider<ChapterContent>, std::pair<qint64, QString>> storyChapterProvider =
    futureProviderFamily<ChapterContent, std::pair<qint64, QString>>(
        "storyChapterProvider",
        [](Ref& ref, const std::pair<qint64, QString>& key) {
            // Number and slug change places here too: (3, "abc") loads chapter 3 of "abc".
            return ref.watch(storyRepositoryProvider)->chapter(key.second, key.first);
        },
        ProviderLifetime::autoDispose);

const FutureProvider<QList<StoryAuthor>> storyAuthorsProvider(
    "storyAuthorsProvider",
    [](Ref& ref) {
        // Capturing ref by reference works because a QCoro task runs at once up to its first wait:
        // the lambda has finished with ref before emptyOnError returns. Using ref after a co_await
        // would leave it dangling.
        return emptyOnError<StoryAuthor>([&ref] { return ref.watch(storyRepositoryProvider)->authors(); });
    },
    ProviderLifetime::autoDispose);

const FutureProvider<QList<StoryVoice>> storyVoicesProvider(
    "storyVoicesProvider",
    [](Ref& ref) {
        // As with the authors, ref is used up before the task first waits.
        return emptyOnError<StoryVoice>([&ref] { return ref.watch(storyRepositoryProvider)->voices(); });
    },
    ProviderLifetime::autoDispose);

// ---------------------------------------------------------------- preferences

namespace {

// Reads a stored text and turns it into a value; nothing of the store is touched once the
// read is under way.
template <typename Parse>
QCoro::Task<std::invoke_result_t<Parse, const std::optional<QString>&>> parseStored(
    QCoro::Task<std::optional<QString>> reading, Parse parse) {
    // The task and the parser are taken by value and live in the coroutine frame, so the caller
    // may return meanwhile. The parser also gets the missing case, which keeps each default in one
    // place.
    const std::optional<QString> text = co_await std::move(reading);
    co_return parse(text);
}

// Exact comparison works because the listed rates are multiples of a quarter, which a double holds
// without rounding. A stored "1.25" is found and kept; "1.3", missing text and NaN, which equals
// nothing, give 1.0.
double parseRate(const std::optional<QString>& text) {
    const std::optional<double> stored = text ? json::parseRealText(*text) : std::nullopt;
    if (stored && std::find(std::begin(StoryPrefs::rates), std::end(StoryPrefs::rates), *stored) !=
                      std::end(StoryPrefs::rates))
        return *stored;
    return StoryPrefs::defaultRate;
}

// Missing text and NaN become 18 before the clamp; a number out of range moves to the nearer end,
// so "40" reads as 28 and "9" as 14.
double parseFontSize(const std::optional<QString>& text) {
    const std::optional<double> stored = text ? json::parseRealText(*text) : std::nullopt;
    return clampStoryFontSize(stored && !std::isnan(*stored) ? *stored : StoryPrefs::defaultFontSize);
}

// Empty text counts as no choice, which is how setPreferredVoice clears a voice without deleting
// the key.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

// Chapters count from 1, so a stored "0" or "-3" is treated like text that is no number.
std::optional<qint64> parseChapter(const std::optional<QString>& text) {
    const std::optional<qint64> n = text ? json::parseIntegerText(*text) : std::nullopt;
    if (!n || *n < 1)
        return std::nullopt;
    return n;
}

}  // namespace

// Defined here because the header only declares StoredMarkCache, and creating one needs its full
// definition.
StoryPrefs::StoryPrefs() : m_markCache(std::make_unique<StoredMarkCache>()) {}

// Destroying the unique_ptr needs the complete cache type too, so the destructor cannot be
// defaulted in the header.
StoryPrefs::~StoryPrefs() = default;

// NaN passes through std::clamp unchanged, as both comparisons are false for it; parseFontSize
// rules it out beforehand.
double clampStoryFontSize(double size) {
    return std::clamp(size, 14.0, 28.0);
}

QCoro::Task<double> StoryPrefs::rate() {
    return parseStored(read(kvkeys::storyRate), parseRate);
}

// The rate is not checked against the list: 1.3 would be stored, then read back as 1.0.
QCoro::Task<> StoryPrefs::setRate(double rate) {
    return write(kvkeys::storyRate, json::realText(rate));
}

QCoro::Task<bool> StoryPrefs::autoNext() {
    // An empty optional differs from every text, so an unset key gives true, and so does anything
    // other than exactly "false".
    return parseStored(read(kvkeys::storyAutoNext),
                       [](const std::optional<QString>& text) { return text != QStringLiteral("false"); });
}

QCoro::Task<> StoryPrefs::setAutoNext(bool on) {
    return write(kvkeys::storyAutoNext, on ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<double> StoryPrefs::fontSize() {
    return parseStored(read(kvkeys::storyFontSize), parseFontSize);
}

QCoro::Task<> StoryPrefs::setFontSize(double size) {
    // A size that is no number has no whole form; the stored one stays.
    if (!std::isfinite(size))
        return readyTask();
    // Halves round away from zero, so 17.5 is stored as "18". The range is not applied here: 40 is
    // stored as "40" and becomes 28 on reading.
    return write(kvkeys::storyFontSize, QString::number(std::round(size), 'f', 0));
}

QCoro::Task<std::optional<QString>> StoryPrefs::voice(QString slug) {
    return parseStored(read(kvkeys::storyVoice(slug)), nonEmpty);
}

// An empty voiceKey reads back as none, so it clears the story's choice.
QCoro::Task<> StoryPrefs::setVoice(QString slug, QString voiceKey) {
    return write(kvkeys::storyVoice(slug), voiceKey);
}

QCoro::Task<std::optional<QString>> StoryPrefs::preferredVoice() {
    return parseStored(read(kvkeys::storyVoicePreferred), nonEmpty);
}

QCoro::Task<> StoryPrefs::setPreferredVoice(std::optional<QString> voiceKey) {
    return write(kvkeys::storyVoicePreferred, voiceKey.value_or(QString()));
}

QCoro::Task<std::optional<qint64>> StoryPrefs::lastChapter(QString slug) {
    return parseStored(read(kvkeys::storyLast(slug)), parseChapter);
}

// Stored unchecked; a number below 1 reads back as none.
QCoro::Task<> StoryPrefs::setLastChapter(QString slug, qint64 n) {
    return write(kvkeys::storyLast(slug), QString::number(n));
}

QCoro::Task<std::optional<QString>> DbStoryPrefs::read(QString key) {
    QCoro::Task<std::optional<QString>> reading = m_db->getValue(key);
    // A failed read looks the same as a missing key, which lets the parsers answer with their
    // defaults. The member is not used from here on, only the local task.
    try {
        co_return co_await std::move(reading);
    } catch (...) {
        co_return std::nullopt;
    }
}

// The task finishes normally even when the write failed, so its end does not tell the caller that
// the value was stored.
QCoro::Task<> DbStoryPrefs::write(QString key, QString value) {
    QCoro::Task<> writing = m_db->setValue(key, value);
    try {
        co_await std::move(writing);
    } catch (...) {
        // Preferences are best effort: the value read back is the default.
    }
}

// Code that changes the same key has to share this one object: the key locks and the mark cache
// are its members, and a second store over the same database would not see them.
const Provider<std::shared_ptr<StoryPrefs>> storyPrefsProvider("storyPrefsProvider", [](Ref& ref) {
    return std::shared_ptr<StoryPrefs>(std::make_shared<DbStoryPrefs>(ref.watch(appDatabaseProvider)));
});

// A database failure shows up here as none and not as an error, since the store's read has already
// caught it.
const ProviderFamily<FutureProvider<std::optional<qint64>>, QString> storyLastChapterProvider =
    futureProviderFamily<std::optional<qint64>, QString>(
        "storyLastChapterProvider",
        [](Ref& ref, const QString& slug) { return ref.watch(storyPrefsProvider)->lastChapter(slug); },
        ProviderLifetime::autoDispose);

const ProviderFamily<FutureProvider<std::optional<QString>>, QString> storyVoicePrefProvider =
    futureProviderFamily<std::optional<QString>, QString>(
        "storyVoicePrefProvider",
        [](Ref& ref, const QString& slug) { return ref.watch(storyPrefsProvider)->voice(slug); },
        ProviderLifetime::autoDispose);

const FutureProvider<std::optional<QString>> storyPreferredVoiceProvider(
    "storyPreferredVoiceProvider", [](Ref& ref) { return ref.watch(storyPrefsProvider)->preferredVoice(); },
    ProviderLifetime::autoDispose);

}  // namespace kx
