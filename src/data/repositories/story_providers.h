// The story service over the service client with the providers that screens ask for
// story lists, details, chapters, authors and voices; and the device-local story
// preferences: the text store they live in, the typed operations over it, and their
// providers.
#pragma once

#include "data/db/app_database.h"
#include "platform/async/keyed_mutex.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

// ---------------------------------------------------------------- preferences

// A small text store for the story preferences and library. Every typed operation reads
// or writes one key and, apart from the store's own read or write, touches nothing of
// the store once it waits.
class StoryPrefs {
public:
    // The audio rates a reader can pick; anything else stored reads as 1.0.
    static constexpr double rates[] = {0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    static constexpr double defaultRate = 1.0;
    static constexpr double defaultFontSize = 18;

    virtual ~StoryPrefs() = default;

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

private:
    KeyedMutex m_keyLocks;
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
