// The settings body's groups and rows, and what switching its rows does, over a
// database in a temporary folder.
#include "core/config/app_config.h"
#include "core/layout/form_factor.h"
#include "core/notify/system_notification_permission.h"
#include "core/offline/free_space_provider.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/subtitle_style_store.h"
#include "data/db/app_database.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/notification_repository.h"
#include "data/repositories/story_providers.h"
#include "features/account/account_data.h"
#include "services/settings/app_settings.h"
#include "features/account/settings/image_cache_service.h"
#include "features/account/settings/notification_prefs_controller.h"
#include "features/account/settings/settings_body_state.h"
#include "features/account/settings/terms_link.h"
#include "services/downloads/wifi_only_applier.h"
#include "services/session/session_controller.h"
#include "platform/async/completion.h"
#include "platform/provider/await_settled.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace settings_body_test {

using namespace kx;
using kxtest::await;

// Reports a fixed size, so the cache row can leave its loading text without a folder on disk. 1536
// is not zero, which keeps the result apart from an empty cache.
class FixedImageCache final : public ImageCacheService {
public:
    QCoro::Task<qint64> sizeBytes() override { co_return 1536; }
    QCoro::Task<> clear() override { co_return; }
};

// Turns every permission request down and counts the requests. The fixture hands the same object
// to the container and keeps it in `notifier`, so a test can read the count after toggling a row.
class RefusingNotifier final : public SystemNotifierPlatform {
public:
    QCoro::Task<> init(TapHandler) override { co_return; }
    QCoro::Task<> showItem(QString, QString) override { co_return; }
    QCoro::Task<> showUnread(int) override { co_return; }
    QCoro::Task<std::optional<QString>> launchPayload() override { co_return std::nullopt; }
    QCoro::Task<bool> requestPermission() override {
        ++asked;
        co_return false;
    }
    int asked = 0;
};

// Answers the preferences without a service.
class FixedPrefs : public settings::NotificationPrefsController {
public:
    // This replaces the inherited build, so it calls bindTo itself before answering. The one false
    // value is the reply preference: the tests expect notify-reply unchecked and notify-vip
    // checked. Only build is replaced; a toggled row still goes through the inherited change code.
    QCoro::Task<NotificationPrefs> build(Ref& ref) override {
        bindTo(ref);
        co_return NotificationPrefs{true, false, true, true};
    }
};

// Holds the style's first load until the gate opens.
class GatedSubtitleStyle : public SubtitleStyleController {
public:
    explicit GatedSubtitleStyle(std::shared_ptr<Completion> gate) : m_gate(std::move(gate)) {}
    QCoro::Task<SubtitleStyle> build(Ref& ref) override {
        // A QCoro task starts running when it is called, so the real load is already under way
        // before the gate is awaited. The gate holds back only the result, and the provider stays
        // in its loading state until the test completes it.
        auto load = SubtitleStyleController::build(ref);
        co_await *m_gate;
        co_return co_await std::move(load);
    }

private:
    std::shared_ptr<Completion> m_gate;
};

// The defaults give the fullest page: downloads offered, a user signed in, a desktop. A test case
// names just the field it changes.
struct BodyOptions {
    bool offline = true;
    bool signedIn = true;
    DeviceKind kind = DeviceKind::desktop;
};

class SettingsBodyTest : public ::testing::Test {
protected:
    // The database is opened here and not in open(), so a test can store values first and have the
    // page meet them on its first load.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        folders = DatabaseFolders{tmp.filePath(QStringLiteral("db")), QString()};
        db = AppDatabase::open(folders);
    }
    void TearDown() override {
        // The body was opened with a raw pointer to the container, so it has to go first.
        body.reset();
        container.reset();
    }

    // Builds the page from scratch over the same database, and may be called several times in one
    // test. Stored values survive from one call to the next; the container, with its providers'
    // states, and the body do not.
    void open(BodyOptions options = {}, std::vector<Override> more = {}) {
        body.reset();
        container.reset();
        std::optional<SignedIn> user;
        // A signed-out user is an empty optional given to the provider, not a missing override.
        if (options.signedIn)
            user = SignedIn{.user = {.id = QStringLiteral("u1")}};
        ConfigFeatures features;
        features.offline = options.offline;
        std::vector<Override> overrides{
            appDatabaseProvider.overrideWithValue(db),
            signedInProvider.overrideWithValue(user),
            accountFeaturesProvider.overrideWithValue(features),
            deviceKindProvider.overrideWithValue(options.kind),
            freeSpaceProvider.overrideWithValue(std::make_shared<UnknownFreeSpace>()),
            storyVoicesProvider.overrideWithValue({}),
            storyPreferredVoiceProvider.overrideWithValue(std::nullopt),
            imageCacheServiceProvider.overrideWithValue(std::make_shared<FixedImageCache>()),
            systemNotifierPlatformProvider.overrideWithValue(notifier),
            settings::notificationPrefsProvider.overrideWith([] { return std::make_unique<FixedPrefs>(); }),
        };
        // The overrides passed by the tests here are for providers that the list above does not
        // mention, so no two entries compete for one provider.
        overrides.insert(overrides.end(), more.begin(), more.end());
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        body = std::make_unique<SettingsBodyState>();
        body->open(ScreenContext(&view, container.get(), nullptr));
        // Rows read right after open() must show stored settings, so the load is finished first.
        await(container->notifier(appSettingsProvider).loaded());
        // The outcome is dropped, because the style may still be loading when the limit is
        // reached. That happens with GatedSubtitleStyle, whose gate is closed here: the wait runs
        // out and open() returns with the subtitle row still disabled.
        kxtest::runUntil([&] { return !container->read(subtitleStyleProvider).isLoading(); }, 3000);
    }

    QStringList titles() const {
        QStringList list;
        for (const SettingsGroupView& group : body->groupViews())
            list << group.title;
        return list;
    }
    // A missing row gives "<absent>", so a failed comparison tells it apart from a row that is
    // there with an empty trailing text.
    QString trailingOf(const QString& key) const {
        const auto row = body->row(key);
        return row ? row->toMap().value(QStringLiteral("trailing")).toString() : QStringLiteral("<absent>");
    }
    // Reads the database directly, past the settings' own state. An empty optional means that the
    // key has no stored value.
    std::optional<QString> stored(const QString& key) { return await(db->getValue(key)); }

    // Members are destroyed in reverse order, so the temporary folder outlives the database
    // handle, and the view and container outlive the body that points to them.
    QTemporaryDir tmp;
    DatabaseFolders folders;
    std::shared_ptr<AppDatabase> db;
    // Made once per test and not renewed by open(), so its count covers the whole test.
    std::shared_ptr<RefusingNotifier> notifier = std::make_shared<RefusingNotifier>();
    QQuickItem view;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<SettingsBodyState> body;
};

TEST_F(SettingsBodyTest, GroupsFollowTheOfflineSwitchTheUserAndTheDevice) {
    struct Case {
        BodyOptions options;
        QStringList titles;
        bool systemRow;
    };
    const QStringList all{"XEM PHIM", "TRÌNH PHÁT", "DỮ LIỆU DI ĐỘNG", "TẢI VỀ", "THÔNG BÁO", "KHÁC"};
    // Each case changes one thing from the first. Without offline the downloads group goes;
    // without a user the notifications group and the system row go; a TV keeps all six titles but
    // loses the system row. Checking titles alone would miss that last difference.
    const Case cases[] = {
        {{}, all, true},
        {{.offline = false}, {"XEM PHIM", "TRÌNH PHÁT", "DỮ LIỆU DI ĐỘNG", "THÔNG BÁO", "KHÁC"}, true},
        {{.signedIn = false}, {"XEM PHIM", "TRÌNH PHÁT", "DỮ LIỆU DI ĐỘNG", "TẢI VỀ", "KHÁC"}, false},
        {{.kind = DeviceKind::tv}, all, false},
    };
    // The page of the last case, a signed-in TV, is still open after the loop, and the checks
    // below use it.
    for (const Case& c : cases) {
        open(c.options);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(body->row(QStringLiteral("system-notifications")).has_value(), c.systemRow);
    }
    // The notification rows in their order, with the service's values.
    ASSERT_TRUE(kxtest::runUntil([&] { return body->row(QStringLiteral("notify-reply"))->enabled; }));
    QStringList labels;
    for (const SettingsGroupView& group : body->groupViews()) {
        if (group.key == QStringLiteral("notifications"))
            for (const SettingsRowView& row : group.rows)
                labels << row.label;
    }
    EXPECT_EQ(labels, QStringList({"Tập mới của phim yêu thích", "Nhắc lịch chiếu", "Có người trả lời bình luận",
                                   "VIP sắp hết hạn"}));
    // Reply is the third row, and the only one whose preference is false, so a row wired to
    // another preference would show as checked.
    EXPECT_FALSE(body->row(QStringLiteral("notify-reply"))->checked);
}

TEST_F(SettingsBodyTest, ValueRowsShowLabelsDefaultsAndTheSafeSeekStep) {
    // Stored before open(), so the first load meets it. The row below still reads 10 seconds: a
    // stored 20 is not shown as it stands.
    await(db->setValue(QStringLiteral("settings.gestureSeekStepSec.v1"), QStringLiteral("20")));
    open();
    EXPECT_EQ(trailingOf(QStringLiteral("quality")), QStringLiteral("Tự động ›"));
    EXPECT_EQ(trailingOf(QStringLiteral("audio")), QStringLiteral("Tiếng gốc ›"));
    EXPECT_EQ(trailingOf(QStringLiteral("seek-step")), QStringLiteral("10 giây ›"));
    EXPECT_EQ(trailingOf(QStringLiteral("metered-ask")), QStringLiteral("Mỗi tập ›"));
    // This row has no value to show, so only the arrow is left.
    EXPECT_EQ(trailingOf(QStringLiteral("terms")), QStringLiteral("›"));
    EXPECT_EQ(trailingOf(QStringLiteral("location")), QStringLiteral("Mặc định ›"));
    // The size is computed asynchronously, and the row shows an ellipsis until it arrives. The
    // test checks that this text is replaced, not how 1536 bytes are written.
    ASSERT_TRUE(kxtest::runUntil([&] { return trailingOf(QStringLiteral("cache")) != QStringLiteral("… ›"); }));
    EXPECT_NE(trailingOf(QStringLiteral("cache")), QStringLiteral("… ›"));
    // The hint is empty until the download summary has loaded. With no downloads it names 0 B and
    // says nothing of free space.
    ASSERT_TRUE(kxtest::runUntil([&] { return !body->row(QStringLiteral("location"))->hint.isEmpty(); }));
    EXPECT_EQ(body->row(QStringLiteral("location"))->hint, QStringLiteral("Phim đã tải 0 B"));
    EXPECT_EQ(trailingOf(QStringLiteral("story-voice")), QStringLiteral("Mặc định ›"));
}

TEST_F(SettingsBodyTest, WifiOnlyIsSavedBeforeTheQueueFollowsAndTheQueuesFailureIsIgnored) {
    QStringList order;
    std::optional<QString> storedWhenApplied;
    // Stands in for the download queue. It notes the call, then reads the setting as it is stored
    // at that moment. Had the page called it before saving, the read would find no value, since
    // the test's database starts empty.
    const WifiOnlyApplier applier = [&](bool on) -> QCoro::Task<> {
        order << QStringLiteral("apply %1").arg(on);
        QCoro::Task<std::optional<QString>> reading = db->getValue(QStringLiteral("settings.wifiOnlyDownloads.v1"));
        storedWhenApplied = co_await std::move(reading);
        // The exception travels inside the returned task. If tapRow passed it on, the await in the
        // test would throw and the test would fail.
        throw std::runtime_error("queue gone");
    };
    open({}, {wifiOnlyApplierProvider.overrideWithValue(applier)});
    // Nothing is stored yet, so this is the default, and the tap below must turn it off.
    ASSERT_TRUE(body->row(QStringLiteral("wifi-only"))->checked);
    await(body->tapRow(QStringLiteral("wifi-only")));  // a tap flips the switch
    // The flag is formatted as a number, so false reads "apply 0". Comparing the whole list also
    // proves that the queue was told once.
    EXPECT_EQ(order, QStringList{QStringLiteral("apply 0")});
    EXPECT_EQ(storedWhenApplied, QStringLiteral("false"));
    EXPECT_FALSE(body->row(QStringLiteral("wifi-only"))->checked);
}

TEST_F(SettingsBodyTest, TheTermsRowOpensTheTermsPage) {
    QList<QUrl> opened;
    // Notes the address and reports success, so no browser is opened. Both the address and the
    // launcher are replaced, which leaves the row's own path from tap to launch under test.
    const UrlLauncher launcher = [&opened](QUrl url) -> QCoro::Task<bool> {
        opened << url;
        co_return true;
    };
    open({}, {termsUrlProvider.overrideWithValue(std::optional<QString>(QStringLiteral("https://h.example/dieu-khoan"))),
              termsUrlLauncherProvider.overrideWithValue(launcher)});
    await(body->tapRow(QStringLiteral("terms")));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://h.example/dieu-khoan"))});
}

TEST_F(SettingsBodyTest, SystemNotificationsStayOnWhenRefusedAndSayItOnce) {
    // Starts switched off, so that switching on is a real change and leads to the permission
    // request.
    await(db->setValue(QStringLiteral("settings.systemNotifications.v1"), QStringLiteral("false")));
    open();
    // The spy is attached after open(), so it counts only messages caused by the toggles.
    QSignalSpy messages(body.get(), &SettingsBodyState::messageShown);
    await(body->toggleRow(QStringLiteral("system-notifications"), true));
    EXPECT_EQ(notifier->asked, 1);
    // The user's choice is kept although the system refused: the switch and the stored setting are
    // both on, and the refusal shows only in the message. The key checked last records that
    // permission has been asked for.
    EXPECT_TRUE(body->row(QStringLiteral("system-notifications"))->checked);
    EXPECT_EQ(stored(QStringLiteral("settings.systemNotifications.v1")), QStringLiteral("true"));
    EXPECT_EQ(stored(QStringLiteral("notify.system.permissionAsked.v1")), QStringLiteral("1"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(),
              "Máy chưa cho phép KORVANTA hiện thông báo. Bật trong Cài đặt hệ thống › Thông báo › KORVANTA.");
    // Switching off asks nothing.
    await(body->toggleRow(QStringLiteral("system-notifications"), false));
    EXPECT_EQ(notifier->asked, 1);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SettingsBodyTest, SubtitlesWaitForTheSavedStyleAndChangeOnlyShow) {
    // Size and colour are set explicitly so the later comparison can notice a write that loses
    // them.
    SubtitleStyle saved;
    saved.fontSize = 40;
    saved.color = QStringLiteral("#FFEE00");
    await(SubtitleStyleStore(db).save(saved));
    auto gate = Completion::make();
    // The factory keeps its own share of the gate, and the test keeps another with which to open
    // it.
    open({}, {subtitleStyleProvider.overrideWith([gate] { return std::make_unique<GatedSubtitleStyle>(gate); })});
    ASSERT_TRUE(body->row(QStringLiteral("subtitles"))->checked);
    EXPECT_FALSE(body->row(QStringLiteral("subtitles"))->enabled);
    await(body->toggleRow(QStringLiteral("subtitles"), false));  // disabled: nothing written
    // The loaded style is compared with the normalized form of what was saved, since that is the
    // form the store gives back.
    EXPECT_EQ(await(SubtitleStyleStore(db).load()), saved.normalized());

    gate->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return body->row(QStringLiteral("subtitles"))->enabled; }));
    await(body->toggleRow(QStringLiteral("subtitles"), false));
    // Only `show` may differ. Had the toggle written a fresh style in place of the loaded one, the
    // size of 40 and the yellow would be missing here.
    SubtitleStyle expected = saved.normalized();
    expected.show = false;
    EXPECT_EQ(await(SubtitleStyleStore(db).load()), expected);
    EXPECT_FALSE(body->row(QStringLiteral("subtitles"))->checked);
}

TEST_F(SettingsBodyTest, AFailedPreferenceChangeSaysSo) {
    // The repository's factory throws, so the change fails as soon as it needs the repository.
    // Loading is unaffected, because FixedPrefs answers without one.
    open({}, {notificationRepositoryProvider.overrideWith([](Ref&) -> std::shared_ptr<NotificationRepository> {
        throw std::runtime_error("no service");
    })});
    ASSERT_TRUE(kxtest::runUntil([&] { return body->row(QStringLiteral("notify-vip"))->enabled; }));
    QSignalSpy messages(body.get(), &SettingsBodyState::messageShown);
    // The service cannot be reached: the switch stays as it was.
    await(body->toggleRow(QStringLiteral("notify-vip"), false));
    // The toggle itself finishes normally; the failure reaches the user as one message, and the
    // switch is on again afterwards.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), "Không lưu được. Kiểm tra mạng rồi thử lại.");
    EXPECT_TRUE(body->row(QStringLiteral("notify-vip"))->checked);
}

}  // namespace settings_body_test
