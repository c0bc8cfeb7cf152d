// The announcement's state: reading the stored hidden ids, which announcement shows, the
// configuration values kept across reloads and failures, and hiding (the newest 20
// stored, nothing written twice, a hide during the first read, a failed write).
#include "announcement_fixture.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using announcementtest::announcement;
using announcementtest::configWith;
using announcementtest::FakeStore;
using announcementtest::scriptedConfig;

// Each row pairs a stored text with the list it must decode to. Text that is absent, null, not
// JSON, or JSON other than an array gives an empty list, so damaged storage hides nothing and
// raises no error.
TEST(DecodeDismissed, KeepsOnlyShortTextsOnce) {
    // 65 and 64 characters sit on either side of the length limit: the longer id is dropped, the
    // one of exactly 64 is kept.
    const QString long65(65, QLatin1Char('a'));
    const QString long64(64, QLatin1Char('b'));
    struct Case {
        std::optional<QString> stored;
        QStringList ids;
    };
    // In the sixth row the number, the empty text and the 65-character id fall out and the second
    // "a" is a repeat, which leaves {"a"}. In the last row the order of first appearance stays: x,
    // the 64-character id, y.
    const Case cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {"not json", {}},
        {R"({"a": 1})", {}},
        {R"("a")", {}},
        {QString(R"([1, "", "%1", "a", "a"])").arg(long65), {"a"}},
        {QString(R"(["x", null, true, "%1", "y", "x"])").arg(long64), {"x", long64, "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>").toStdString());
        EXPECT_EQ(kx::decodeDismissed(c.stored), c.ids);
    }
}

TEST(VisibleAnnouncement, OnlyDismissibleOnesHide) {
    // Goes through fromJson so that the parser's own default is tested too; `present` tells a
    // missing key apart from a key with a value.
    const auto read = [](const QJsonValue& dismissible, bool present = true) {
        QJsonObject json{{"id", "a1"}, {"title", "T"}, {"message", "M"}};
        if (present)
            json.insert("dismissible", dismissible);
        return *kx::ConfigAnnouncement::fromJson(json);
    };
    struct Case {
        const char* what;
        kx::ConfigAnnouncement announcement;
        bool shownWhenStored;
    };
    // Only the JSON boolean false keeps an announcement on screen once its id is stored. A missing
    // key and the text "false" both count as dismissible.
    const Case cases[] = {
        {"absent", read({}, false), false},
        {"the text \"false\"", read("false"), false},
        {"true", read(true), false},
        {"false", read(false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stored list that lacks this id must hide nothing, whatever the dismissible value.
        EXPECT_TRUE(kx::visibleAnnouncement(c.announcement, {"other"}).has_value());
        EXPECT_EQ(kx::visibleAnnouncement(c.announcement, {"other", "a1"}).has_value(), c.shownWhenStored);
    }
    // An overlong title is cut, not refused: 100 characters go in and the first 80 come out.
    const auto longTitle = kx::ConfigAnnouncement::fromJson(
        QJsonObject{{"id", "a1"}, {"title", QString(100, QLatin1Char('T'))}, {"message", "M"}});
    ASSERT_TRUE(longTitle);
    EXPECT_EQ(longTitle->title, QString(80, QLatin1Char('T')));
}

TEST(ConfigAnnouncementProvider, KeepsTheLastLoadedValuesAndTellsOnlyChanges) {
    const kx::ConfigSupport support{QString("https://zalo.korvanta.example/g"), std::nullopt};
    kx::ProviderContainer container({scriptedConfig(configWith(announcement("a1"), support))});
    std::vector<std::optional<kx::ConfigAnnouncement>> seen;
    // The wait below calls seen.back(), which needs at least one entry, so the final true asks for
    // a first call with the current value.
    auto watching = container.listen(
        kx::configAnnouncementProvider, [&](const std::optional<kx::ConfigAnnouncement>& a) { seen.push_back(a); }, true);
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.back().has_value(); }));
    EXPECT_EQ(seen.back()->id, "a1");
    // Later checks compare with this count, so they do not depend on how many calls the first load
    // took.
    const size_t told = seen.size();
    EXPECT_EQ(container.read(kx::configSupportProvider), support);

    auto& config = container.notifier(kx::appConfigProvider);
    const kx::AsyncValue<kx::LoadedConfig> loaded = config.state();
    // Reloading, a failure without the old value, and a newer configuration with the
    // same announcement: nothing to tell.
    config.setState(loaded.asLoading());
    // This error state carries no earlier value, so the a1 read below can only come from what the
    // providers kept themselves.
    config.setState(kx::AsyncValue<kx::LoadedConfig>::error(std::make_exception_ptr(std::runtime_error("offline"))));
    // An unwanted call has no condition to wait for, so the test gives it 20 ms to turn up.
    kxtest::runFor(20);
    EXPECT_EQ(container.read(kx::configAnnouncementProvider)->id, "a1");
    EXPECT_EQ(container.read(kx::configSupportProvider), support);
    kx::LoadedConfig sameAnnouncement = configWith(announcement("a1"), support);
    // Makes the configuration differ while its announcement stays equal, so a listener call here
    // would mean that the whole configuration is compared.
    sameAnnouncement.config.limits.maxDevices = 5;
    config.setState(kx::AsyncValue<kx::LoadedConfig>::data(sameAnnouncement));
    kxtest::runFor(20);
    EXPECT_EQ(seen.size(), told);

    // Unlike a failure, a loaded configuration without an announcement is a real answer: it clears
    // the kept value with exactly one more call, and the support links become empty with it.
    config.setState(kx::AsyncValue<kx::LoadedConfig>::data(configWith(std::nullopt)));
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == told + 1; }));
    EXPECT_FALSE(seen.back().has_value());
    EXPECT_EQ(container.read(kx::configSupportProvider), kx::ConfigSupport{});
}

// With no first value the scripted build never finishes, so these reads must give their empty
// defaults at once instead of waiting.
TEST(ConfigAnnouncementProvider, NothingBeforeAConfigurationLoads) {
    kx::ProviderContainer container({scriptedConfig(std::nullopt)});
    EXPECT_FALSE(container.read(kx::configAnnouncementProvider).has_value());
    EXPECT_FALSE(container.read(kx::activeAnnouncementProvider).has_value());
    EXPECT_EQ(container.read(kx::configSupportProvider), kx::ConfigSupport{});
}

// One store serves the whole test, while start() may run twice over it to play two runs of the
// application. Flags such as holdRead and failRead have to be set before start(), because the read
// can begin there.
class Dismissal : public testing::Test {
protected:
    void start(std::optional<kx::ConfigAnnouncement> configured = announcement("a21")) {
        container = std::make_unique<kx::ProviderContainer>(
            std::vector<kx::Override>{scriptedConfig(configWith(std::move(configured))), FakeStore::asOverride(store)});
        watching = container->listen(kx::activeAnnouncementProvider, [](const auto&) {}, true);
        // Waits for the configuration only, not for the stored ids, so a test can act while the
        // first read is still held back. Tests that need the ids wait for them separately.
        ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::configAnnouncementProvider).has_value(); }));
    }
    bool shown() { return container->read(kx::activeAnnouncementProvider).has_value(); }
    QStringList ids() { return container->read(kx::dismissedAnnouncementsProvider); }
    // Runs the hide to its end, including the store's delayed write, so the stored text and write
    // count can be checked right after.
    void dismiss(const QString& id) { kxtest::await(container->notifier(kx::dismissedAnnouncementsProvider).dismiss(id)); }
    // Both ends are included: numbered(2, 21) gives a2 to a21, which is 20 ids.
    static QStringList numbered(int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << QString("a%1").arg(i);
        return list;
    }
    // Stored lists are compared as text, so this must produce the same compact form that the
    // notifier writes.
    static QString json(const QStringList& list) {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
    }

    // The override's callbacks share ownership of the store, and this member keeps it alive
    // between two containers. Members are destroyed in reverse order, so the subscription goes
    // before its container.
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::unique_ptr<kx::ProviderContainer> container;
    kx::ProviderSubscription watching;
};

// Twenty stored ids plus a21 make 21, one over the limit, so a1 is dropped from the front and a2
// to a21 remain.
TEST_F(Dismissal, TheTwentyFirstDropsTheOldestAndARepeatWritesNothing) {
    store->stored = json(numbered(1, 20));
    start();
    ASSERT_TRUE(kxtest::runUntil([&] { return ids().size() == 20; }));
    EXPECT_TRUE(shown());

    dismiss("a21");
    EXPECT_FALSE(shown());
    EXPECT_EQ(store->stored, json(numbered(2, 21)));
    EXPECT_EQ(ids(), numbered(2, 21));
    EXPECT_EQ(store->writes, 1);

    // Repeats the newest id and then a5, which came from the stored list; both are already known,
    // so the write count stays at 1.
    dismiss("a21");
    dismiss("a5");
    EXPECT_EQ(store->writes, 1);
}

TEST_F(Dismissal, AHideDuringTheFirstReadKeepsTheOlderStoredIds) {
    store->stored = json({"old1", "old2"});
    store->holdRead = true;
    start();
    // The task is kept instead of awaited: it cannot finish while the read is held, yet its first
    // part has already run when the call returns.
    auto hiding = container->notifier(kx::dismissedAnnouncementsProvider).dismiss("a21");
    EXPECT_FALSE(shown()) << "the banner goes at once";
    kxtest::runFor(30);
    EXPECT_EQ(store->writes, 0) << "nothing is written before the stored list is known";

    // The held read looks at this flag every 5 ms, so it now completes and the hide can go on. The
    // stored ids come first and a21 last, which keeps the oldest at the front, where the limit
    // drops them.
    store->holdRead = false;
    kxtest::await(std::move(hiding));
    EXPECT_EQ(store->stored, json({"old1", "old2", "a21"}));
    EXPECT_EQ(ids(), QStringList({"old1", "old2", "a21"}));
}

TEST_F(Dismissal, AFailedWriteHidesForThisRunOnly) {
    store->failWrites = true;
    start();
    dismiss("a21");
    EXPECT_FALSE(shown());
    // The store counts a write before it fails, so 1 means that the write was tried, while the
    // stored text is still unset.
    EXPECT_EQ(store->writes, 1);

    // The next run reads the same (unchanged) store.
    watching.reset();
    container.reset();
    store->failWrites = false;
    start();
    // The counter rises when a read begins, not when it ends, so the extra 20 ms lets the result
    // arrive before the banner is checked.
    ASSERT_TRUE(kxtest::runUntil([&] { return store->reads == 2; }));
    kxtest::runFor(20);
    EXPECT_TRUE(shown());
}

// The store does hold a21, but a read that throws counts as an empty list, so the announcement
// shows.
TEST_F(Dismissal, AFailedReadShowsAgainAndAnotherIdShows) {
    store->stored = json({"a21"});
    store->failRead = true;
    start(announcement("a21"));
    ASSERT_TRUE(kxtest::runUntil([&] { return store->reads == 1; }));
    kxtest::runFor(20);
    EXPECT_TRUE(shown());

    // A non-dismissible announcement stays whatever was stored.
    store->failRead = false;
    watching.reset();
    container.reset();
    start(announcement("a21", false));
    // Waits until a21 is really in the list; otherwise the banner might show merely because the
    // ids had not arrived yet.
    ASSERT_TRUE(kxtest::runUntil([&] { return ids() == QStringList({"a21"}); }));
    EXPECT_TRUE(shown());
}

}  // namespace
