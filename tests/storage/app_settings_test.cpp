// The twenty settings: codecs and defaults, the record, the legacy carry-over, and the
// providers' load-then-set behaviour.
#include "services/settings/app_settings.h"
#include "services/settings/legacy_settings_migration.h"
#include "data/db/kv_keys.h"
#include "storage_fixture.h"
#include "test_support.h"

using namespace kx;
using kxtest::await;

namespace {

// ---------------------------------------------------------------- descriptors and codecs

TEST(SettingKeys, TwentyInTableOrderWithTheirDefaults) {
    const std::vector<std::pair<QString, QString>> expected{
        {"preferredAudio", "PreferredAudio.original"},
        {"defaultQuality", "DefaultQuality.auto"},
        {"autoplayNext", "true"},
        {"skipIntro", "false"},
        {"matchFrameRate", "FrameRateMatch.deviceDefault"},
        {"trueHdr", "true"},
        {"audioPassthrough", "false"},
        {"preferHighFrameRate", "false"},
        {"decodeUhdFailed", "false"},
        {"gestureSeekStepSec", "10"},
        {"gestureVolume", "true"},
        {"gestureBrightness", "true"},
        {"gestureHoldSpeed", "true"},
        {"gestureGuideSeen", "false"},
        {"meteredWarning", "true"},
        {"meteredAskAgain", "MeteredAskAgain.everyEpisode"},
        {"wifiOnlyDownloads", "true"},
        {"autoDeleteWatched", "false"},
        {"vipReminderDialog", "true"},
        {"systemNotifications", "true"},
    };
    const auto& all = SettingKeys::all();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->name(), expected[i].first);
        EXPECT_EQ(settingValueText(all[i]->defaultSettingValue()), expected[i].second) << i;
        EXPECT_EQ(all[i]->storageKey(), QStringLiteral("settings.") + expected[i].first + QStringLiteral(".v1"));
    }
    EXPECT_EQ(SettingKeys::skipIntro.toString(), QStringLiteral("SettingKey(skipIntro)"));
}

TEST(SettingKeys, DecodeAcceptsOnlyTheStoredFormsElseTheDefault) {
    struct Case {
        const SettingKeyBase* key;
        QString text;
        QString decoded;
    };
    const std::vector<Case> cases{
        {&SettingKeys::gestureSeekStepSec, "20", "10"},
        {&SettingKeys::gestureSeekStepSec, "15", "15"},
        {&SettingKeys::gestureSeekStepSec, "5", "5"},
        {&SettingKeys::gestureSeekStepSec, "30", "30"},
        {&SettingKeys::gestureSeekStepSec, "abc", "10"},
        {&SettingKeys::matchFrameRate, "device", "FrameRateMatch.deviceDefault"},
        {&SettingKeys::matchFrameRate, "true", "FrameRateMatch.on"},
        {&SettingKeys::matchFrameRate, "false", "FrameRateMatch.off"},
        {&SettingKeys::matchFrameRate, "on", "FrameRateMatch.deviceDefault"},
        {&SettingKeys::meteredAskAgain, "launch", "MeteredAskAgain.everyLaunch"},
        {&SettingKeys::meteredAskAgain, "everyLaunch", "MeteredAskAgain.everyEpisode"},
        {&SettingKeys::autoplayNext, "TRUE", "true"},
        {&SettingKeys::autoplayNext, "false", "false"},
        {&SettingKeys::skipIntro, "1", "false"},
        {&SettingKeys::skipIntro, "true", "true"},
        {&SettingKeys::skipIntro, "", "false"},
        {&SettingKeys::preferredAudio, "dub", "PreferredAudio.dub"},
        {&SettingKeys::preferredAudio, "Dub", "PreferredAudio.original"},
        {&SettingKeys::defaultQuality, "dv", "DefaultQuality.dv"},
        {&SettingKeys::defaultQuality, "automatic", "DefaultQuality.auto"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settingValueText(c.key->decodeSettingValue(c.text)), c.decoded)
            << c.key->name().toStdString() << " <- '" << c.text.toStdString() << "'";
    }
}

TEST(SettingKeys, EncodeWritesStorageIds) {
    EXPECT_EQ(SettingKeys::matchFrameRate.encode(FrameRateMatch::deviceDefault), QStringLiteral("device"));
    EXPECT_EQ(SettingKeys::matchFrameRate.encode(FrameRateMatch::on), QStringLiteral("true"));
    EXPECT_EQ(SettingKeys::matchFrameRate.encode(FrameRateMatch::off), QStringLiteral("false"));
    EXPECT_EQ(SettingKeys::meteredAskAgain.encode(MeteredAskAgain::everyLaunch), QStringLiteral("launch"));
    EXPECT_EQ(SettingKeys::defaultQuality.encode(DefaultQuality::automatic), QStringLiteral("auto"));
    EXPECT_EQ(SettingKeys::gestureSeekStepSec.encode(15), QStringLiteral("15"));
    EXPECT_EQ(SettingKeys::trueHdr.encode(false), QStringLiteral("false"));
}

TEST(SettingEnums, PickersOfferValuesInOrderWithTheirLabels) {
    auto labels = [](auto values) {
        QStringList texts;
        for (auto value : values)
            texts << storageId(value) + QLatin1Char('=') + label(value);
        return texts;
    };
    EXPECT_EQ(labels(enumValues<PreferredAudio>()),
              (QStringList{QStringLiteral("original=Tiếng gốc"), QStringLiteral("dub=Thuyết minh")}));
    EXPECT_EQ(labels(enumValues<DefaultQuality>()),
              (QStringList{QStringLiteral("auto=Tự động"), QStringLiteral("sdr=Bản nhẹ (SDR)"),
                           QStringLiteral("hq=Chất lượng cao (HQ)"), QStringLiteral("hdr=HDR"),
                           QStringLiteral("dv=Dolby Vision")}));
    EXPECT_EQ(labels(enumValues<MeteredAskAgain>()),
              (QStringList{QStringLiteral("episode=Mỗi tập"), QStringLiteral("launch=Mỗi lần mở app")}));
}

// ---------------------------------------------------------------- the record

TEST(AppSettingsRecord, WithValueMakesANewRecordAndEqualityUsesEffectiveValues) {
    const AppSettings empty;
    const AppSettings changed = empty.withValue(SettingKeys::autoDeleteWatched, true);
    EXPECT_FALSE(empty.autoDeleteWatched());
    EXPECT_TRUE(changed.autoDeleteWatched());
    EXPECT_NE(empty, changed);
    // A default set explicitly equals a default left out.
    const AppSettings explicitDefault = empty.withValue(SettingKeys::autoplayNext, true);
    EXPECT_EQ(explicitDefault, empty);
    EXPECT_EQ(qHash(explicitDefault), qHash(empty));
    EXPECT_NE(qHash(changed), qHash(empty));
    EXPECT_TRUE(empty.toString().startsWith(
        QStringLiteral("AppSettings(preferredAudio: PreferredAudio.original, defaultQuality: DefaultQuality.auto, "
                       "autoplayNext: true, ")));
    EXPECT_TRUE(empty.toString().endsWith(QStringLiteral("vipReminderDialog: true, systemNotifications: true)")));
}

TEST(AppSettingsRecord, DerivedReaders) {
    struct Case {
        FrameRateMatch stored;
        bool deviceDefault;
        bool expected;
    };
    for (const Case& c : {Case{FrameRateMatch::on, false, true}, Case{FrameRateMatch::off, true, false},
                          Case{FrameRateMatch::deviceDefault, true, true},
                          Case{FrameRateMatch::deviceDefault, false, false}}) {
        EXPECT_EQ(AppSettings().withValue(SettingKeys::matchFrameRate, c.stored).matchFrameRateFor(c.deviceDefault),
                  c.expected);
    }
    const AppSettings s = AppSettings()
                              .withValue(SettingKeys::gestureSeekStepSec, 30)
                              .withValue(SettingKeys::gestureBrightness, false)
                              .withValue(SettingKeys::decodeUhdFailed, true);
    const PlayerGestureSettings gestures = s.playerGestures();
    EXPECT_EQ(gestures.seekStepSec(), 30);
    EXPECT_TRUE(gestures.gestureVolume);
    EXPECT_FALSE(gestures.gestureBrightness);
    EXPECT_TRUE(gestures.gestureHoldSpeed);
    EXPECT_TRUE(s.decode4kFailed());
    EXPECT_EQ(AppSettings().playerGestures(), PlayerGestureSettings());
}

// ---------------------------------------------------------------- the store

class AppSettingsStoreTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
    }
    AppSettings load() { return await(AppSettingsStore(db).load()); }
    std::optional<QString> stored(const QString& key) { return await(db->getValue(key)); }
    std::shared_ptr<AppDatabase> db;
};

TEST_F(AppSettingsStoreTest, AnEmptyDatabaseLoadsAllDefaults) {
    const AppSettings settings = load();
    EXPECT_EQ(settings, AppSettings());
    EXPECT_EQ(settings.toString(), AppSettings().toString());
}

TEST_F(AppSettingsStoreTest, EverySettingRoundTripsThroughItsRow) {
    AppSettingsStore store(db);
    await(store.write(SettingKeys::preferredAudio, PreferredAudio::dub));
    await(store.write(SettingKeys::defaultQuality, DefaultQuality::hdr));
    await(store.write(SettingKeys::matchFrameRate, FrameRateMatch::off));
    await(store.write(SettingKeys::gestureSeekStepSec, 5));
    await(store.write(SettingKeys::meteredAskAgain, MeteredAskAgain::everyLaunch));
    for (const SettingKeyBase* key : SettingKeys::all()) {
        const SettingValue value = key->defaultSettingValue();
        if (const bool* flag = std::get_if<bool>(&value))
            await(store.writeSettingValue(*key, SettingValue(!*flag)));
    }
    const AppSettings settings = load();
    for (const SettingKeyBase* key : SettingKeys::all()) {
        EXPECT_NE(settingValueText(settings.effectiveValue(*key)), settingValueText(key->defaultSettingValue()))
            << key->name().toStdString();
    }
    EXPECT_EQ(settings.preferredAudio(), PreferredAudio::dub);
    EXPECT_EQ(settings.defaultQuality(), DefaultQuality::hdr);
    EXPECT_EQ(settings.matchFrameRate(), FrameRateMatch::off);
    EXPECT_EQ(settings.playerGestures().seekStepSec(), 5);
    EXPECT_EQ(settings.meteredAskAgain(), MeteredAskAgain::everyLaunch);
    EXPECT_EQ(stored(QStringLiteral("settings.matchFrameRate.v1")), QStringLiteral("false"));
}

TEST_F(AppSettingsStoreTest, ABadRowReadsAsTheDefaultAndStaysUntilWritten) {
    await(db->setValue(QStringLiteral("settings.gestureSeekStepSec.v1"), QStringLiteral("20")));
    await(db->setValue(QStringLiteral("settings.autoplayNext.v1"), QStringLiteral("TRUE")));
    const AppSettings settings = load();
    EXPECT_EQ(settings.playerGestures().seekStepSec(), 10);
    EXPECT_TRUE(settings.autoplayNext());
    EXPECT_EQ(settings, AppSettings());
    EXPECT_EQ(stored(QStringLiteral("settings.gestureSeekStepSec.v1")), QStringLiteral("20"));
}

TEST_F(AppSettingsStoreTest, LegacyMeteredWarningIsCarriedOverOnce) {
    struct Case {
        const char* what;
        QString legacy;
        std::optional<QString> existing;
        QString expected;
    };
    const std::vector<Case> cases{
        {"0 turns it off", "0", std::nullopt, "false"},
        {"any other text turns it on", "1", std::nullopt, "true"},
        {"an empty text turns it on", "", std::nullopt, "true"},
        {"an existing row wins", "0", QStringLiteral("true"), "true"},
    };
    const QString target = QStringLiteral("settings.meteredWarning.v1");
    for (const Case& c : cases) {
        await(db->removeValue(target));
        await(db->setValue(kvkeys::legacyMeteredWarnEnabled, c.legacy));
        if (c.existing)
            await(db->setValue(target, *c.existing));
        EXPECT_EQ(load().meteredWarning(), c.expected == QLatin1String("true")) << c.what;
        EXPECT_EQ(stored(target), c.expected) << c.what;
        EXPECT_EQ(stored(kvkeys::legacyMeteredWarnEnabled), std::nullopt) << c.what;
    }
}

TEST_F(AppSettingsStoreTest, LegacyWifiOnlyFieldIsCarriedOverOnce) {
    struct Case {
        const char* what;
        QString offline;
        std::optional<QString> existing;
        std::optional<QString> setting;  // the row afterwards
        QString offlineAfter;
    };
    const std::vector<Case> cases{
        {"a boolean moves", R"({"dir":"/x","wifiOnly":false})", std::nullopt, "false", R"({"dir":"/x"})"},
        {"the other fields keep their order and form",
         R"({"night":{"to":6,"from":22},"wifiOnly":true, "dir":"/a\"b","storageId":"s"})", std::nullopt, "true",
         R"({"night":{"to":6,"from":22},"dir":"/a\"b","storageId":"s"})"},
        {"a field that is no boolean is only dropped", R"({"dir":"/x","wifiOnly":"no"})", std::nullopt,
         std::nullopt, R"({"dir":"/x"})"},
        {"an existing row wins", R"({"wifiOnly":false})", QStringLiteral("true"), "true", "{}"},
        {"invalid JSON changes nothing", R"({"wifiOnly":false)", std::nullopt, std::nullopt,
         R"({"wifiOnly":false)"},
        {"a list is no object", R"([{"wifiOnly":false}])", std::nullopt, std::nullopt, R"([{"wifiOnly":false}])"},
        {"no field, no change", R"({ "dir" : "/x" })", std::nullopt, std::nullopt, R"({ "dir" : "/x" })"},
    };
    const QString target = QStringLiteral("settings.wifiOnlyDownloads.v1");
    for (const Case& c : cases) {
        await(db->removeValue(target));
        await(db->setValue(kvkeys::offlineSettings, c.offline));
        if (c.existing)
            await(db->setValue(target, *c.existing));
        const AppSettings settings = load();
        EXPECT_EQ(stored(target), c.setting) << c.what;
        EXPECT_EQ(settings.wifiOnlyDownloads(), c.setting.value_or(QStringLiteral("true")) == QLatin1String("true"))
            << c.what;
        EXPECT_EQ(stored(kvkeys::offlineSettings), c.offlineAfter) << c.what;
    }
}

TEST(LegacySettings, FieldRemovalKeepsNestedAndEscapedText) {
    EXPECT_EQ(jsonObjectWithoutField(R"({"a":[1,{"wifiOnly":1}],"wifiOnly":1,"b":"x\\\"}"})", "wifiOnly"),
              std::optional<QString>(R"({"a":[1,{"wifiOnly":1}],"b":"x\\\"}"})"));
    EXPECT_EQ(jsonObjectWithoutField(R"({"wifiOnly":null})", "wifiOnly"), std::optional<QString>("{}"));
    EXPECT_EQ(jsonObjectWithoutField(R"({"wif\u0069Only":1,"c":2})", "wifiOnly"), std::optional<QString>(R"({"c":2})"));
    EXPECT_EQ(jsonObjectWithoutField("nope", "wifiOnly"), std::nullopt);
}

// ---------------------------------------------------------------- providers

class AppSettingsProvidersTest : public kxtest::StorageTest {
protected:
    std::unique_ptr<ProviderContainer> makeContainer() {
        return std::make_unique<ProviderContainer>(
            std::vector<Override>{databaseFoldersProvider.overrideWithValue(folders)});
    }
    void seed(const QString& key, const QString& value) {
        auto db = AppDatabase::open(folders);
        await(db->setValue(key, value));
    }
    static bool settled(ProviderContainer& c) { return !c.read(appSettingsProvider).isLoading(); }
};

TEST_F(AppSettingsProvidersTest, LoadsOnceAndPublishesToEveryReader) {
    seed(QStringLiteral("settings.gestureSeekStepSec.v1"), QStringLiteral("15"));
    auto container = makeContainer();
    EXPECT_TRUE(container->read(appSettingsProvider).isLoading());
    EXPECT_EQ(container->read(appSettingsValueProvider), AppSettings());  // defaults meanwhile
    ASSERT_TRUE(kxtest::runUntil([&] { return settled(*container); }));
    EXPECT_EQ(container->read(appSettingsProvider).value().playerGestures().seekStepSec(), 15);
    EXPECT_EQ(container->read(playerGestureSettingsProvider).seekStepSec(), 15);

    const FutureProvider<PlayerGestureSettings> gestures(
        "gestures", [](Ref& ref) { return readPlayerGestures(ref); });
    container->read(gestures);
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(gestures).hasValue(); }));
    EXPECT_EQ(container->read(gestures).value().seekStepSec(), 15);
}

TEST_F(AppSettingsProvidersTest, ASetWhileLoadingPublishesAfterTheLoadAndBeforeTheWrite) {
    auto container = makeContainer();
    auto& controller = container->notifier(appSettingsProvider);
    ASSERT_TRUE(container->read(appSettingsProvider).isLoading());

    bool published = false;
    bool rowPresentWhenPublished = true;
    bool controllerShowedIt = false;
    auto subscription = container->listen(appSettingsValueProvider, [&](const AppSettings& settings) {
        if (published || !settings.autoDeleteWatched())
            return;
        published = true;
        rowPresentWhenPublished =
            kxtest::rawEntry(databaseFile(), QStringLiteral("settings.autoDeleteWatched.v1")).has_value();
        controllerShowedIt = container->read(appSettingsProvider).value().autoDeleteWatched();
    });
    auto first = controller.set(SettingKeys::autoDeleteWatched, true);
    auto second = controller.set(SettingKeys::preferredAudio, PreferredAudio::dub);
    await(std::move(first));
    await(std::move(second));
    EXPECT_TRUE(published);
    EXPECT_FALSE(rowPresentWhenPublished);
    EXPECT_TRUE(controllerShowedIt);
    // Both early changes are kept.
    const AppSettings now = container->read(appSettingsValueProvider);
    EXPECT_TRUE(now.autoDeleteWatched());
    EXPECT_EQ(now.preferredAudio(), PreferredAudio::dub);
    EXPECT_EQ(kxtest::rawEntry(databaseFile(), QStringLiteral("settings.autoDeleteWatched.v1"))->value,
              QStringLiteral("true"));
    EXPECT_EQ(kxtest::rawEntry(databaseFile(), QStringLiteral("settings.preferredAudio.v1"))->value,
              QStringLiteral("dub"));
}

TEST_F(AppSettingsProvidersTest, OnceLoadedASetPublishesWithinTheCallAndTheLastWriteWins) {
    auto container = makeContainer();
    container->read(appSettingsProvider);
    ASSERT_TRUE(kxtest::runUntil([&] { return settled(*container); }));
    auto& controller = container->notifier(appSettingsProvider);
    auto a = controller.set(SettingKeys::gestureSeekStepSec, 5);
    EXPECT_EQ(container->read(playerGestureSettingsProvider).seekStepSec(), 5);
    auto b = controller.set(SettingKeys::gestureSeekStepSec, 30);
    EXPECT_EQ(container->read(playerGestureSettingsProvider).seekStepSec(), 30);
    await(std::move(a));
    await(std::move(b));
    EXPECT_EQ(kxtest::rawEntry(databaseFile(), QStringLiteral("settings.gestureSeekStepSec.v1"))->value,
              QStringLiteral("30"));
}

TEST_F(AppSettingsProvidersTest, AnUnreadableDatabaseLeavesDefaultsAndFailsSets) {
    kxtest::writeFile(databaseFile(), QByteArray("garbage").repeated(1000));
    auto container = makeContainer();
    container->read(appSettingsProvider);
    ASSERT_TRUE(kxtest::runUntil([&] { return settled(*container); }));
    EXPECT_TRUE(container->read(appSettingsProvider).hasError());
    EXPECT_EQ(container->read(appSettingsValueProvider), AppSettings());
    EXPECT_EQ(container->read(playerGestureSettingsProvider), PlayerGestureSettings());
    EXPECT_ANY_THROW(await(container->notifier(appSettingsProvider).set(SettingKeys::skipIntro, true)));

    const FutureProvider<PlayerGestureSettings> gestures(
        "gestures", [](Ref& ref) { return readPlayerGestures(ref); });
    container->read(gestures);
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(gestures).hasValue(); }));
    EXPECT_EQ(container->read(gestures).value(), PlayerGestureSettings());
}

}  // namespace
