// The story service over the service client with the providers that screens ask for
// story lists, details, chapters, authors and voices; and the device-local story
// preferences: the text store they live in, the typed operations over it, and their
// providers.
#pragma once

#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "data/repositories/catalog_providers.h"
#include "data/repositories/story_repository.h"
#include "platform/async/keyed_mutex.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace kx {

// ---------------------------------------------------------------- service

// The story service over the service client. No request carries a token: stories read
// the same signed in or out.
class ApiStoryRepository : public StoryRepository {
public:
    ApiStoryRepository(std::shared_ptr<ApiClient> client, ApiBaseResolver resolveBase)
        : m_client(std::move(client)), m_resolveBase(std::move(resolveBase)) {}

    QCoro::Task<Paged<Story>> list(QString q, QString author = {}, qint64 page = 1, qint64 limit = 20) override;
    QCoro::Task<Story> detail(QString slug) override;
    QCoro::Task<StoryChaptersPage> chapters(QString slug, qint64 from, qint64 limit) override;
    // Audio links are made absolute against the base current when the answer arrives.
    QCoro::Task<ChapterContent> chapter(QString slug, qint64 n) override;
    QCoro::Task<QList<StoryAuthor>> authors() override;
    QCoro::Task<QList<StoryVoice>> voices() override;

private:
    std::shared_ptr<ApiClient> m_client;
    ApiBaseResolver m_resolveBase;
};

// The story list of one (author, search text) pair, 20 stories a page.
class StoryListNotifier : public PagedListNotifier<Story> {
public:
    using Key = std::pair<QString, QString>;  // author, search text
    static constexpr qint64 pageSize = 20;

    explicit StoryListNotifier(Key key) : m_author(std::move(key.first)), m_q(std::move(key.second)) {}
    State build(Ref& ref) override;

protected:
    QCoro::Task<Paged<Story>> fetchPage(qint64 page) override;

private:
    QString m_author;
    QString m_q;
    std::shared_ptr<StoryRepository> m_repository;
};

extern const Provider<std::shared_ptr<StoryRepository>> storyRepositoryProvider;
// Each family entry is dropped once no screen watches it.
extern const ProviderFamily<NotifierProvider<StoryListNotifier>, StoryListNotifier::Key> storyListProvider;
extern const ProviderFamily<FutureProvider<Story>, QString> storyDetailProvider;
// Chapters of a story from a number on, 50 a page; keyed by (from, slug).
extern const ProviderFamily<FutureProvider<StoryChaptersPage>, std::pair<qint64, QString>> storyChapterPageProvider;
// One chapter; keyed by (n, slug).
extern const ProviderFamily<FutureProvider<ChapterContent>, std::pair<qint64, QString>> storyChapterProvider;
// Empty lists on any error: the author filter and the voice choices then show nothing.
extern const FutureProvider<QList<StoryAuthor>> storyAuthorsProvider;
extern const FutureProvider<QList<StoryVoice>> storyVoicesProvider;

// ---------------------------------------------------------------- preferences

class StoredMarkCache;

// A small text store for the story preferences and library. Every typed operation reads
// or writes one key and, apart from the store's own read or write, touches nothing of
// the store once it waits.
class StoryPrefs {
public:
    // The audio rates a reader can pick; anything else stored reads as 1.0.
    static constexpr double rates[] = {0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    static constexpr double defaultRate = 1.0;
    static constexpr double defaultFontSize = 18;

    StoryPrefs();
    virtual ~StoryPrefs();

    // The stored text, or none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;

    // Audio rate: one of `rates`, 1.0 otherwise.
    QCoro::Task<double> rate();
    QCoro::Task<> setRate(double rate);
    // Moving on to the next chapter by itself: on unless "false" is stored.
    QCoro::Task<bool> autoNext();
    QCoro::Task<> setAutoNext(bool on);
    // Reader font size within 14 ... 28, 18 when unset; stored as a whole number.
    QCoro::Task<double> fontSize();
    QCoro::Task<> setFontSize(double size);
    // The voice chosen for one story; none when unset.
    QCoro::Task<std::optional<QString>> voice(QString slug);
    QCoro::Task<> setVoice(QString slug, QString voiceKey);
    // The voice preferred for every story; none (stored as "") for the story's default.
    QCoro::Task<std::optional<QString>> preferredVoice();
    QCoro::Task<> setPreferredVoice(std::optional<QString> voiceKey);
    // The last chapter read of a story (1 or more); none when unset.
    QCoro::Task<std::optional<qint64>> lastChapter(QString slug);
    QCoro::Task<> setLastChapter(QString slug, qint64 n);

    // Owners that read, change and write one key take its lock around the sequence, so
    // overlapping changes of a list run one after another and none is lost.
    KeyedMutex& keyLocks() { return m_keyLocks; }
    // The story mark lists last written or read through this store, kept parsed.
    StoredMarkCache& markCache() { return *m_markCache; }

private:
    KeyedMutex m_keyLocks;
    std::unique_ptr<StoredMarkCache> m_markCache;
};

// The font size a reader may use: 14 ... 28.
double clampStoryFontSize(double size);

// The store over the key/value table. Reads that fail answer none and failed writes are
// dropped, so the preferences fall back to their defaults on a broken database.
class DbStoryPrefs : public StoryPrefs {
public:
    explicit DbStoryPrefs(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;

private:
    std::shared_ptr<AppDatabase> m_db;
};

// The store of the story preferences and library, over the app's database.
extern const Provider<std::shared_ptr<StoryPrefs>> storyPrefsProvider;
// Read once when built; screens that change a value invalidate the provider themselves.
extern const ProviderFamily<FutureProvider<std::optional<qint64>>, QString> storyLastChapterProvider;
extern const ProviderFamily<FutureProvider<std::optional<QString>>, QString> storyVoicePrefProvider;
extern const FutureProvider<std::optional<QString>> storyPreferredVoiceProvider;

}  // namespace kx
