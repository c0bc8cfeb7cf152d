/*
 * Checks when the metered network question is due, which answers silence it, and how the TV words
 * it. shouldShowMeteredWarning is tested as a plain function; the fixture tests then run
 * meteredWarningNeeded and recordMeteredDecision against a ProviderContainer whose network source
 * and database folders are replaced. Suppression lives in the container, so a test that needs a
 * clean start makes a new one. The last test needs no container: it builds a model and passes it
 * on to TvMeteredText::from.
 */
#include "../storage/storage_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "services/settings/app_settings.h"
#include "services/metered_warning/metered_warning_model.h"
#include "services/metered_warning/metered_warning_rules.h"
#include "services/metered_warning/tv_metered_text.h"
#include "platform/provider/provider_container.h"
#include "qt_printers.h"
#include "test_support.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <chrono>

#include <stdexcept>

namespace {

using kx::AppLayout;
using kx::MeteredChoice;
using kx::MeteredDecision;
using kx::NetKind;
using kx::NetworkInfo;
using kx::ProviderContainer;

// Stands in for a subscription that has nothing to report, so there is nothing to stop in cancel.
class MeteredRulesNoChanges : public kx::NetworkInfoChanges {
public:
    void cancel() override {}
};

// Answers a fixed network, or fails when it has none.
class MeteredRulesSource : public kx::NetworkInfoSource {
public:
    explicit MeteredRulesSource(std::optional<NetworkInfo> network) : m_network(network) {}
    // Being a coroutine, this does not throw at the call: the exception is kept in the task and
    // comes out where the task is awaited, as a failing platform query would.
    QCoro::Task<NetworkInfo> current() const override {
        const std::optional<NetworkInfo> network = m_network;
        if (!network)
            throw std::runtime_error("no network information");
        co_return *network;
    }
    std::unique_ptr<kx::NetworkInfoChanges> changes() const override {
        return std::make_unique<MeteredRulesNoChanges>();
    }

private:
    std::optional<NetworkInfo> m_network;
};

// Lets a test start a wait and look at it later. The outer optional says whether an answer has
// come, the inner one is the answer itself, so "no question" can be told from "still waiting". The
// target must outlive the returned task, which writes through the pointer.
QCoro::Task<> awaitInto(QCoro::Task<std::optional<NetworkInfo>> task, std::optional<std::optional<NetworkInfo>>* out) {
    *out = co_await std::move(task);
}

class MeteredRulesTest : public kxtest::StorageTest {
protected:
    // Containers made within one test share the same folders but not their provider state. An
    // empty network gives a source that fails.
    std::unique_ptr<ProviderContainer> makeContainer(std::optional<NetworkInfo> network) {
        std::shared_ptr<kx::NetworkInfoSource> source = std::make_shared<MeteredRulesSource>(network);
        auto container = std::make_unique<ProviderContainer>(
            std::vector<kx::Override>{kx::databaseFoldersProvider.overrideWithValue(folders),
                                      kx::networkInfoSourceProvider.overrideWithValue(source)});
        return container;
    }
    // Runs the event loop until the change is done, so a read on the next line already sees the
    // new value.
    template <typename T>
    void setSetting(ProviderContainer& container, const kx::SettingKey<T>& key, T value) {
        kxtest::await(container.notifier(kx::appSettingsProvider).set(key, value));
    }
    static std::optional<NetworkInfo> needed(ProviderContainer& container) {
        return kxtest::await(kx::meteredWarningNeeded(container));
    }
    static bool suppressed(ProviderContainer& container) { return container.read(kx::meteredWarnSuppressedProvider); }
};

TEST(MeteredWarningRules, ShownOnlyWhenEnabledUnsuppressedAndOnAMeteredNetwork) {
    const NetworkInfo metered{NetKind::wifi, true};
    EXPECT_TRUE(kx::shouldShowMeteredWarning(true, metered, false));
    EXPECT_FALSE(kx::shouldShowMeteredWarning(false, metered, false));
    EXPECT_FALSE(kx::shouldShowMeteredWarning(true, metered, true));
    EXPECT_FALSE(kx::shouldShowMeteredWarning(true, std::nullopt, false));
    // The metered flag decides, not the kind: cellular without the flag asks nothing, and a flag
    // on NetKind::none is ignored because there is no connection to spend data on.
    EXPECT_FALSE(kx::shouldShowMeteredWarning(true, NetworkInfo{NetKind::cellular, false}, false));
    EXPECT_FALSE(kx::shouldShowMeteredWarning(true, NetworkInfo{NetKind::none, true}, false));

    EXPECT_EQ(kx::toString(MeteredChoice::lighter), QStringLiteral("MeteredChoice.lighter"));
    // A question that was not due reads as a plain watch from where the viewer was, so a caller
    // can handle both in the same way.
    EXPECT_EQ(MeteredDecision::noQuestion(), (MeteredDecision{MeteredChoice::watch, false}));
    EXPECT_NE((MeteredDecision{MeteredChoice::watch, true}), MeteredDecision::noQuestion());
}

TEST_F(MeteredRulesTest, TheQuestionIsDueOnlyOnAMeteredNetworkWithTheWarningOn) {
    {
        auto container = makeContainer(NetworkInfo{NetKind::cellular, true});
        // No setting has been written yet, so this also fixes that the warning is on by default.
        EXPECT_EQ(needed(*container), (NetworkInfo{NetKind::cellular, true}));
        // Read afresh: turning the setting off counts from the next question on.
        setSetting(*container, kx::SettingKeys::meteredWarning, false);
        EXPECT_EQ(needed(*container), std::nullopt);
        setSetting(*container, kx::SettingKeys::meteredWarning, true);
        EXPECT_EQ(needed(*container), (NetworkInfo{NetKind::cellular, true}));
        // Suppression wins over the setting, which is still on at this point.
        container->notifier(kx::meteredWarnSuppressedProvider).suppress();
        EXPECT_EQ(needed(*container), std::nullopt);
    }
    // Unmetered, not connected and failing all end in no question. The failing source must not let
    // its exception through meteredWarningNeeded.
    for (const std::optional<NetworkInfo>& network :
         {std::optional(NetworkInfo{NetKind::wifi, false}), std::optional(NetworkInfo{NetKind::none, true}),
          std::optional<NetworkInfo>()}) {
        auto container = makeContainer(network);
        EXPECT_EQ(needed(*container), std::nullopt) << (network ? network->toString().toStdString() : "failing");
    }
}

TEST_F(MeteredRulesTest, SettingsThatCannotLoadCountAsWarningOn) {
    // The file is spoiled before the container exists, so the first attempt to open the database
    // already meets the 7000 bytes of garbage.
    kxtest::writeFile(databaseFile(), QByteArray("garbage").repeated(1000));
    auto container = makeContainer(NetworkInfo{NetKind::other, true});
    EXPECT_EQ(needed(*container), (NetworkInfo{NetKind::other, true}));
    // The provider holds a usable true here, not an error, so others that read it also see the
    // warning as on.
    EXPECT_TRUE(container->read(kx::meteredWarnEnabledProvider).value());
}

TEST_F(MeteredRulesTest, AContainerThatGoesWhileTheSettingLoadsEndsTheWaitWithoutAQuestion) {
    // The setting settles only after the container is gone.
    auto container = std::make_unique<ProviderContainer>(std::vector<kx::Override>{
        kx::meteredWarnEnabledProvider.overrideWith([](kx::Ref&) -> QCoro::Task<bool> {
            // The sleep is much longer than the 20 ms the test waits before it drops the
            // container, so the container goes in the middle of the load. Nothing after the sleep
            // touches the container.
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
            co_return true;
        }),
        kx::networkInfoSourceProvider.overrideWithValue(std::shared_ptr<kx::NetworkInfoSource>(
            std::make_shared<MeteredRulesSource>(NetworkInfo{NetKind::cellular, true})))});
    std::optional<std::optional<NetworkInfo>> answer;
    // The task is kept in a local so that the wait is still there after the container is gone.
    QCoro::Task<> waiting = awaitInto(kx::meteredWarningNeeded(*container), &answer);
    kxtest::runFor(20);
    container.reset();
    // The wait has to end by itself; a wait tied to the lost container would never fill the
    // answer.
    ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    // About 180 ms of the sleep can still be left at this point, so the loop runs on for 300 ms to
    // let the loader wake up while the test's locals are still alive.
    kxtest::runFor(300);
}

TEST_F(MeteredRulesTest, OnlyAWatchAnswerSuppressesAndOnlyWhenAskedTo) {
    const MeteredDecision watch{MeteredChoice::watch, false};
    const MeteredDecision watchFromStart{MeteredChoice::watch, true};
    const MeteredDecision lighter{MeteredChoice::lighter, false};
    const MeteredDecision later{MeteredChoice::later, true};
    // Each row gives the asking mode, the answer, the state of the check and whether the run is
    // then silenced. An empty decision is a dismissed form and suppresses in neither mode, even
    // with the check ticked.
    const struct {
        kx::MeteredAskAgain askAgain;
        std::optional<MeteredDecision> decision;
        bool dontAskAgain;
        bool suppresses;
    } cases[] = {
        {kx::MeteredAskAgain::everyEpisode, watch, false, false},
        {kx::MeteredAskAgain::everyEpisode, watch, true, true},
        {kx::MeteredAskAgain::everyEpisode, watchFromStart, true, true},
        {kx::MeteredAskAgain::everyEpisode, lighter, true, false},
        {kx::MeteredAskAgain::everyEpisode, later, true, false},
        {kx::MeteredAskAgain::everyEpisode, std::nullopt, true, false},
        // Once per launch: the first watch suppresses, with or without the check (TV
        // callers record without it).
        {kx::MeteredAskAgain::everyLaunch, watch, false, true},
        {kx::MeteredAskAgain::everyLaunch, later, false, false},
        {kx::MeteredAskAgain::everyLaunch, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        // A new container for each row, as one suppressing row would otherwise silence the rows
        // after it.
        auto container = makeContainer(NetworkInfo{NetKind::wifi, true});
        // The mode has to be stored before the decision is recorded, because it decides whether a
        // watch without the check counts.
        setSetting(*container, kx::SettingKeys::meteredAskAgain, c.askAgain);
        kx::recordMeteredDecision(*container, c.decision, c.dontAskAgain);
        SCOPED_TRACE(testing::Message() << int(c.askAgain) << " " << (c.decision ? int(c.decision->choice) : -1)
                                        << " " << c.dontAskAgain);
        EXPECT_EQ(suppressed(*container), c.suppresses);
        // The network is metered and the warning is on, so suppression alone decides whether the
        // question is still due.
        EXPECT_EQ(needed(*container).has_value(), !c.suppresses);
    }
}

TEST(TvMeteredWording, ByNetworkResumeAndKnownSize) {
    kx::MeteredWarningInput in;
    in.layout = AppLayout::tv;
    in.durationSec = 1440;
    in.sizeBytes = 2'000'000'000;
    in.episodeLabel = QStringLiteral("Tập 5");
    in.info = NetworkInfo{NetKind::wifi, true};

    kx::MeteredWarningModel model = kx::MeteredWarningModel::build(in);
    kx::TvMeteredText text = kx::TvMeteredText::from(model, in.info, QStringLiteral("4K"));
    // On a TV, metered Wi-Fi is worded as a phone's hotspot, which is why the body below speaks of
    // the phone's mobile data.
    EXPECT_EQ(text.headline, QStringLiteral("TV đang dùng điểm phát từ điện thoại"));
    EXPECT_EQ(text.subline, QStringLiteral("Wi-Fi đang dùng là mạng tính phí theo dung lượng"));
    EXPECT_EQ(text.statLabel, QStringLiteral("Tập 5 · 24 phút"));
    EXPECT_EQ(text.statBytes, 2'000'000'000);
    EXPECT_EQ(text.body, QStringLiteral("Phim chỉ có bản 4K gốc. Xem cả tập sẽ trừ khoảng 2,0 GB dữ liệu di động "
                                        "của điện thoại."));
    EXPECT_FALSE(text.lighterLabel.has_value());

    in.info = NetworkInfo{NetKind::cellular, true};
    // Starting at 720 s leaves 720 of 1440 s: 12 minutes, and half of the 2,000,000,000 bytes.
    in.resumeSec = 1440 - 720;
    in.lighterBytes = 600'000'000;
    model = kx::MeteredWarningModel::build(in);
    text = kx::TvMeteredText::from(model, in.info, QStringLiteral("4K"));
    EXPECT_EQ(text.headline, QStringLiteral("TV đang dùng dữ liệu di động"));
    EXPECT_EQ(text.subline, QStringLiteral("Mạng đang dùng tính phí theo dung lượng"));
    EXPECT_EQ(text.statLabel, QStringLiteral("Tập 5 · còn lại 12 phút"));
    EXPECT_EQ(text.statBytes, 1'000'000'000);
    // With a lighter variant the body drops its opening sentence about 4K being the only one, and
    // with a resume point it counts the remaining part instead of the whole episode.
    EXPECT_EQ(text.body, QStringLiteral("Xem tiếp phần còn lại sẽ trừ khoảng 1,0 GB dữ liệu di động của điện thoại."));
    EXPECT_EQ(text.lighterLabel, QStringLiteral("Xem bản nhẹ hơn (600 MB)"));

    // No episode label: the line is only its length, left out of the resuming label.
    in.info = NetworkInfo{NetKind::ethernet, true};
    in.episodeLabel.reset();
    model = kx::MeteredWarningModel::build(in);
    text = kx::TvMeteredText::from(model, in.info, QStringLiteral("4K"));
    EXPECT_EQ(text.headline, QStringLiteral("TV đang dùng mạng tính phí"));
    EXPECT_EQ(text.statLabel, QStringLiteral("còn lại 12 phút"));
    // The resume point and lighter size carry over from above; only the ending changes, since a
    // wired network's data belongs to a network plan and not to a phone.
    EXPECT_EQ(text.body, QStringLiteral("Xem tiếp phần còn lại sẽ trừ khoảng 1,0 GB dữ liệu của gói mạng."));

    // Nothing known: the whole episode, and the heavy variant's warning.
    kx::MeteredWarningInput unknown;
    unknown.layout = AppLayout::tv;
    unknown.info = NetworkInfo{NetKind::other, true};
    model = kx::MeteredWarningModel::build(unknown);
    text = kx::TvMeteredText::from(model, unknown.info, QStringLiteral("4K"));
    EXPECT_EQ(text.statLabel, QStringLiteral("Cả tập"));
    EXPECT_EQ(text.statBytes, 0);
    // With 0 bytes there is no amount to name, so a general warning about the variant takes the
    // place of the sentence with the figure.
    EXPECT_EQ(text.body, QStringLiteral("Phim chỉ có bản 4K gốc. Xem phim bản 4K tốn nhiều dữ liệu."));
    EXPECT_EQ(kx::sizeText(text.statBytes), QStringLiteral("Chưa rõ"));
}

}  // namespace
