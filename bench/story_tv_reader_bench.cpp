// The TV story reader with ◀ held on the remote (a key-down, then a repeat every 33 ms
// for 5 s) from chapter 600 of a 1,203-chapter story, the stand-in service answering
// over plain HTTP on 127.0.0.1 at once or held back 40 ms or 100 ms: chapters stepped,
// chapter requests started against answered (and answered after the reader had moved
// on, for an entry no longer watched), requests still open at the end, the time from a
// step to its text on show, and how often the held key left the text (a repeat that
// comes while the next chapter loads is not the text's). Offscreen, software renderer.
#include "bench_app.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/network/token_store.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "data/repositories/story_providers.h"
#include "devservice/dev_service.h"
#include "devservice/sample_data.h"
#include "features/story/story_reader_state.h"
#include "main.h"
#include "platform/http/network_transport.h"
#include "platform/provider/provider_container.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Measures how a held key drives the reader through earlier chapters. A pass builds its own
// service, database, client and container, loads the reader's QML screen and waits until the first
// text has focus. It then sends key events on a fixed schedule, and the event loop spun between
// them moves requests, answers and repaints along on the same thread. A counting wrapper sits
// between the reader and the real repository, so its totals are read directly by the loop that
// sends the keys. The container must be set as the global one before the screen is loaded.
constexpr int heldMs = 5000;
constexpr int repeatMs = 33;
constexpr qint64 startChapter = 600;
const QString benchSlug = QStringLiteral("dai-1203");

// Counts the chapter requests the reader's entries start and those answered.
class CountingStories final : public kx::StoryRepository {
public:
    explicit CountingStories(std::shared_ptr<kx::StoryRepository> inner) : m_inner(std::move(inner)) {}

    // These totals run from construction and include the requests made while the first chapter
    // opens, so runOnce takes a snapshot of started and answered before the key goes down.
    int started = 0;
    int answered = 0;
    int failed = 0;
    int answeredLate = 0;  // the reader was on another chapter by then
    // Empty until the reader exists; while it is empty no answer is counted as late.
    std::function<qint64()> shownN;

    // The other calls go straight through, so the counters hold chapter texts only.
    QCoro::Task<kx::Paged<kx::Story>> list(QString q, QString author, qint64 page, qint64 limit) override {
        return m_inner->list(q, author, page, limit);
    }
    QCoro::Task<kx::Story> detail(QString slug) override { return m_inner->detail(slug); }
    QCoro::Task<kx::StoryChaptersPage> chapters(QString slug, qint64 from, qint64 limit) override {
        return m_inner->chapters(slug, from, limit);
    }
    QCoro::Task<kx::ChapterContent> chapter(QString slug, qint64 n) override {
        // Counted before the wait, so a request that is still open shows up as started minus
        // answered minus failed.
        ++started;
        try {
            kx::ChapterContent content = co_await m_inner->chapter(slug, n);
            ++answered;
            // Compared when the answer arrives, not when the request was made: if chapter 598 is
            // answered while the reader is already on 596, it counts as late as well as answered.
            if (shownN && shownN() != n)
                ++answeredLate;
            co_return content;
        } catch (...) {
            // The exception is thrown on, so the reader meets the failure just as it would without
            // the wrapper.
            ++failed;
            throw;
        }
    }
    QCoro::Task<QList<kx::StoryAuthor>> authors() override { return m_inner->authors(); }
    QCoro::Task<QList<kx::StoryVoice>> voices() override { return m_inner->voices(); }

private:
    std::shared_ptr<kx::StoryRepository> m_inner;
};

// Chapter n of the story, text only, as the service gives it.
QJsonObject benchChapter(qint64 n) {
    // The ends of the story carry a null neighbour: chapter 1 has no prev and chapter 1203 no
    // next.
    return QJsonObject{{"n", n},
                       {"title", QStringLiteral("Đoạn %1").arg(n)},
                       {"text", QStringLiteral("Đoạn %1 của truyện.\n\nCâu chuyện tiếp tục.").arg(n)},
                       {"textAvailable", true},
                       {"prev", n > 1 ? QJsonValue(n - 1) : QJsonValue()},
                       {"next", n < 1203 ? QJsonValue(n + 1) : QJsonValue()},
                       {"audio", QJsonArray{}}};
}

void sendKey(QWindow* window, QEvent::Type type, bool autoRepeat) {
    // sendEvent delivers the key before it returns, which lets the caller compare the reader's
    // chapter number straight afterwards.
    QKeyEvent event(type, Qt::Key_Left, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}

void runFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    // Polls without sleeping: processEvents returns once nothing is pending, or after about 2 ms
    // of work, so the loop overshoots its time only by the length of one event handler.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

bool waitFor(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds without
    // processing an event. The result is false only after the limit has passed.
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

int runOnce(int delayMs) {
    devservice::DevService service(devservice::DevServiceOptions{devservice::sampleDataDir(), QString()});
    if (service.listen(0) == 0) {
        std::fprintf(stderr, "devservice: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    if (delayMs > 0) {
        // The chapters the hold can reach answer late, each once.
        for (qint64 n = 1; n <= startChapter; ++n) {
            devservice::DevReply reply = devservice::DevReply::json(benchChapter(n));
            reply.delayMs = delayMs;
            service.script("GET", QStringLiteral("/api/v1/stories/%1/chapters/%2").arg(benchSlug).arg(n), reply, 1);
        }
    }
    // Read after listen, because port 0 leaves the choice of port to the system.
    const QString origin = service.origin();
    auto tokens = std::make_shared<kx::TokenStore>(std::make_shared<kx::MemorySecureStore>());
    auto client = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                                  QStringLiteral("KORVANTA/bench"),
                                                  std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform()));
    const kx::ApiBaseResolver resolver = [origin] { return origin; };
    // Kept under its own type so the counters stay readable here; the container below gets the
    // same object as a plain StoryRepository.
    auto stories = std::make_shared<CountingStories>(std::make_shared<kx::ApiStoryRepository>(client, resolver));
    QTemporaryDir folder;
    auto db = kx::AppDatabase::open(kx::DatabaseFolders{folder.path(), QString()});

    kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::tv),
                                     kx::apiClientProvider.overrideWithValue(client),
                                     kx::apiBaseResolverProvider.overrideWithValue(resolver),
                                     kx::appDatabaseProvider.overrideWithValue(db),
                                     kx::storyRepositoryProvider.overrideWithValue(
                                         std::shared_ptr<kx::StoryRepository>(stories))});
    // The container is a local of this function, so every return from here on first sets the
    // global pointer back to null.
    kx::ProviderContainer::setGlobal(&container);
    int result = 0;
    {
        // The inner block ends the view's life before the container is taken out of the global
        // slot at the end of a full pass.
        QQuickView view;
        kx::prepareQmlEngine(*view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 720);
        // Initial properties are applied when the root object is created, so they must be set
        // before setSource.
        view.setInitialProperties({{"slug", benchSlug}, {"chapter", startChapter}});
        view.setSource(QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryReaderScreen.qml")));
        if (view.status() != QQuickView::Ready) {
            for (const QQmlError& error : view.errors())
                std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            kx::ProviderContainer::setGlobal(nullptr);
            return 1;
        }
        auto* reader = view.rootObject()->property("readerState").value<kx::StoryReaderState*>();
        // Set only now, so the requests that opened the screen before this point are not checked
        // for lateness.
        stories->shownN = [reader] { return reader->n(); };
        view.show();
        view.requestActivate();
        const auto textFocused = [&view] {
            QQuickItem* item = view.activeFocusItem();
            return item && item->objectName() == QLatin1String("tv-reader-text");
        };
        // Both conditions matter: the window hands keys to its focused item, so a key sent before
        // the text has focus would not test the text's own handling.
        if (!waitFor([&] { return reader->content() && reader->content()->n == startChapter && textFocused(); })) {
            std::fprintf(stderr, "the reader did not show chapter %lld with the text focused\n",
                         static_cast<long long>(startChapter));
            kx::ProviderContainer::setGlobal(nullptr);
            return 1;
        }
        // Lets work that follows the first chapter settle before the two baselines are taken, so
        // it is less likely to be counted as part of the hold.
        runFor(300);
        const int startedBefore = stories->started;
        const int answeredBefore = stories->answered;

        // Each step: from the key that changed the chapter to its text on show.
        std::vector<double> stepTimes;
        QElapsedTimer stepClock;
        // Zero means no step is being timed; chapter numbers start at 1, so it cannot be mistaken
        // for one.
        qint64 waitingFor = 0;
        int focusLeft = 0;
        bool wasFocused = true;
        // The signal may fire several times for a step. Only the first one with the awaited
        // chapter's content records a time, as waitingFor then goes back to 0. Times are in
        // microseconds.
        const QMetaObject::Connection onChange = QObject::connect(reader, &kx::StoryReaderState::changed, [&] {
            if (waitingFor != 0 && reader->content() && reader->content()->n == waitingFor) {
                stepTimes.push_back(stepClock.nsecsElapsed() / 1000.0);
                waitingFor = 0;
            }
        });

        int repeats = 0;
        QElapsedTimer held;
        held.start();
        qint64 before = reader->n();
        for (int sent = 0; held.elapsed() < heldMs; ++sent) {
            // Only the first event is a fresh press; the later ones carry the auto-repeat flag.
            sendKey(&view, QEvent::KeyPress, sent > 0);
            repeats += sent > 0 ? 1 : 0;
            // A new step replaces one still waiting and restarts the clock, so a chapter passed
            // over before its text came leaves no time in the list.
            if (reader->n() != before) {
                before = reader->n();
                waitingFor = before;
                stepClock.start();
            }
            // Due times are counted from the start of the hold, so a late key does not push back
            // the rest. The last one starts at 151 × 33 = 4983 ms, giving up to 151 repeats, or
            // 30.2 a second. When the loop is behind, the next key goes out without events being
            // processed first.
            const qint64 next = (sent + 1) * qint64(repeatMs);
            while (held.elapsed() < next) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                const bool focused = textFocused();
                // Counts the change from focused to not focused, not the polls spent without
                // focus: yes, no, no, yes, no gives 2.
                if (wasFocused && !focused)
                    ++focusLeft;
                wasFocused = focused;
            }
        }
        sendKey(&view, QEvent::KeyRelease, false);
        const qint64 reached = reader->n();
        // Taken before any more events run, so it shows the backlog at the moment of release.
        const int openAtRelease = stories->started - stories->answered - stories->failed;
        // Gives open requests up to 5 s to finish; a timeout is not handled here but shows in the
        // totals below.
        waitFor([&] { return stories->started == stories->answered + stories->failed; }, 5000);
        runFor(200);
        // The handler refers to locals that are destroyed before the view, so it must not stay
        // connected past this scope.
        QObject::disconnect(onChange);

        const int started = stories->started - startedBefore;
        const int answered = stories->answered - answeredBefore;
        int received = 0;
        // Adds up what the service received for the chapters passed, both ends included: stopping
        // at 570 asks about 31 paths. A request for a chapter below the one reached is not in this
        // sum.
        for (qint64 n = reached; n <= startChapter; ++n)
            received += int(service.requestsTo(QStringLiteral("/api/v1/stories/%1/chapters/%2").arg(benchSlug).arg(n)).size());
        std::printf("service %s: %d repeats (%.1f/s) over %d ms, chapter %lld -> %lld (%lld steps)\n",
                    delayMs > 0 ? qPrintable(QStringLiteral("%1 ms late").arg(delayMs)) : "at once", repeats,
                    repeats * 1000.0 / heldMs, heldMs, static_cast<long long>(startChapter),
                    static_cast<long long>(reached), static_cast<long long>(startChapter - reached));
        std::printf("  chapter requests started %d, answered %d, failed %d, answered after the reader moved on %d, "
                    "open at release %d (service saw %d in all, including the first chapter)\n",
                    started, answered, stories->failed, stories->answeredLate, openAtRelease, received);
        std::printf("  focus left the text %d times while held; text focused at the end: %s\n", focusLeft,
                    textFocused() ? "yes" : "no");
        // With no finished step there is nothing to summarise, so the line is left out.
        if (!stepTimes.empty())
            kxbench::report("  step: key to the chapter's text on show", int(stepTimes.size()),
                            kxbench::summarise(stepTimes));
        // A request still unanswered after the wait makes the counts unequal and fails the pass.
        if (started != answered + stories->failed)
            result = 1;
    }
    kx::ProviderContainer::setGlobal(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    int failures = 0;
    // A failed pass does not stop the later ones; the exit code is 0 only if all three succeed.
    for (const int delay : {0, 40, 100})
        failures += runOnce(delay);
    return failures == 0 ? 0 : 1;
}
