// The TV settings page by keys: Left and Right step a value in place and store it, Enter
// steps forward, Up and Down move between rows and to the back button.
#include "tv_account_fixture.h"
#include "features/account/tv/tv_cycle.h"
#include "features/account/tv/tv_settings_view_state.h"
#include "services/settings/app_settings.h"
#include "services/settings/setting_key.h"

namespace tv_settings_view_test {

using namespace kx;
using kxtest::TvAccountViewTest;

// Follows a setting from the stepping arithmetic up to the stored value. tvCycle is checked on
// bare numbers, then tvSettingsRows and tvSettingStep on settings built in memory, where a step
// only describes the change to make. The page test does the same by keys and compares both the
// text in the row and the value read from the container. Its steps build on each other: each key
// press starts from the row and value that the last one left.
TEST(TvCycle, StepsWrapAtBothEndsAndAStrangerCountsAsTheFirst) {
    const std::vector<int> values{10, 20, 30};
    struct Case {
        int current;
        int step;
        int expected;
    };
    // A value outside the list counts as 10, so 99 steps forward to 20 and back to 30. Steps
    // longer than the list wrap as well: from 20, at index 1, a step of 4 gives 5, which wraps to
    // index 2 and 30, and a step of -4 gives -3, which wraps to index 0 and 10.
    for (const Case& c : {Case{10, 1, 20}, Case{30, 1, 10}, Case{10, -1, 30}, Case{20, -1, 10}, Case{99, 1, 20},
                          Case{99, -1, 30}, Case{20, 4, 30}, Case{20, -4, 10}}) {
        EXPECT_EQ(tvCycle(values, c.current, c.step), c.expected) << c.current << " by " << c.step;
    }
}

AppSettings withFrameRate(FrameRateMatch match) {
    return AppSettings{}.withValue(SettingKeys::matchFrameRate, match);
}

TEST(TvSettingsRows, ValuesAndWhatEachArrowWrites) {
    const AppSettings defaults;
    const std::vector<TvValueRowView> rows = tvSettingsRows(defaults);
    QStringList ids;
    for (const TvValueRowView& row : rows)
        ids << row.id;
    EXPECT_EQ(ids, (QStringList{"audio", "quality", "autoplay", "skip-intro", "framerate", "metered"}));
    EXPECT_EQ(rows[0].hint, "Chọn sẵn khi mở tập");
    EXPECT_TRUE(rows[2].hint.isEmpty());

    // Returns the text of the value a step would store, or an empty string if it offers no change.
    // The settings passed in are not altered, so each call starts from the same state.
    const auto written = [](const AppSettings& settings, const char* id, int step) {
        const std::optional<TvSettingChange> change = tvSettingStep(settings, id, step);
        return change ? settingValueText(change->value) : QString();
    };
    const AppSettings dub = defaults.withValue(SettingKeys::preferredAudio, PreferredAudio::dub);
    // From dub, both directions arrive at original.
    EXPECT_EQ(written(dub, "audio", 1), "PreferredAudio.original");
    EXPECT_EQ(written(dub, "audio", -1), "PreferredAudio.original");
    // The default sits at the start of the cycle, so stepping back wraps round to dv.
    EXPECT_EQ(written(defaults, "quality", -1), "DefaultQuality.dv");
    EXPECT_EQ(written(defaults, "quality", 1), "DefaultQuality.sdr");

    // The device default counts as on: the first change stores off, then they alternate.
    EXPECT_EQ(tvSettingsRows(withFrameRate(FrameRateMatch::deviceDefault))[4].value, "Bật");
    EXPECT_EQ(written(withFrameRate(FrameRateMatch::deviceDefault), "framerate", 1), "FrameRateMatch.off");
    EXPECT_EQ(written(withFrameRate(FrameRateMatch::off), "framerate", -1), "FrameRateMatch.on");
    EXPECT_EQ(written(withFrameRate(FrameRateMatch::on), "framerate", 1), "FrameRateMatch.off");

    // Both arrows flip a switch.
    const bool autoplay = defaults.autoplayNext();
    // The expected value is derived from the current default, so the check holds whichever way
    // autoplay starts.
    for (int step : {1, -1})
        EXPECT_EQ(written(defaults, "autoplay", step), autoplay ? "false" : "true");
    // An unknown row id gives no change at all.
    EXPECT_FALSE(tvSettingStep(defaults, "nothing", 1));
}

TEST_F(TvAccountViewTest, SettingsStepWithTheArrowsAndStoreAtOnce) {
    kxtest::DeviceScope tv{DeviceKind::tv, false, overrides(someone())};
    kxtest::QmlViewFixture page{kxtest::tvAccountSize};
    ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvSettingsView.qml"))) << page.errors().toStdString();
    QQuickItem* audio = shown(page, "tv-setting-audio");
    ASSERT_TRUE(audio);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-setting-audio"; }));
    // The row is looked up again at each call, and a missing one reads as an empty string.
    const auto value = [&](const char* row) { return textIn(page.find(row), "tv-value-text"); };
    // Reads the settings through the container, apart from what the row displays.
    const auto stored = [&] { return tv.container().read(appSettingsValueProvider); };
    // Writes publish on the settings' own turn: wait for the row to show each step.
    const auto shows = [&](const char* row, const QString& text) {
        // Returns the last text seen even on a timeout, so a failure shows what the row really
        // said.
        kxtest::runUntil([&] { return value(row) == text; }, 3000);
        return value(row).toStdString();
    };
    EXPECT_EQ(shows("tv-setting-audio", QStringLiteral("Tiếng gốc")), "Tiếng gốc");
    press(page, Qt::Key_Right);
    EXPECT_EQ(shows("tv-setting-audio", QStringLiteral("Thuyết minh")), "Thuyết minh");
    EXPECT_EQ(focusedName(page), "tv-setting-audio") << "Right does not move focus";
    // The second Right goes from dub back to original, so the stored value has made a full round.
    press(page, Qt::Key_Right);
    EXPECT_EQ(shows("tv-setting-audio", QStringLiteral("Tiếng gốc")), "Tiếng gốc");
    EXPECT_EQ(stored().preferredAudio(), PreferredAudio::original);

    press(page, Qt::Key_Down);
    EXPECT_EQ(focusedName(page), "tv-setting-quality");
    EXPECT_EQ(shows("tv-setting-quality", QStringLiteral("Tự động")), "Tự động");
    press(page, Qt::Key_Left);
    EXPECT_EQ(shows("tv-setting-quality", QStringLiteral("Dolby Vision")), "Dolby Vision");
    EXPECT_EQ(stored().defaultQuality(), DefaultQuality::dv);
    // Enter steps forward from dv, the last quality, and wraps to the automatic one.
    press(page, Qt::Key_Return);
    EXPECT_EQ(shows("tv-setting-quality", QStringLiteral("Tự động")), "Tự động") << "Enter steps forward";

    // Three steps down from quality pass autoplay and skip-intro and end on the frame rate.
    for (int i = 0; i < 3; ++i)
        press(page, Qt::Key_Down);
    EXPECT_EQ(focusedName(page), "tv-setting-framerate");
    EXPECT_EQ(shows("tv-setting-framerate", QStringLiteral("Bật")), "Bật");
    // The row reads as on although only the device default is set, so the first step stores off.
    press(page, Qt::Key_Return);
    EXPECT_EQ(shows("tv-setting-framerate", QStringLiteral("Tắt")), "Tắt");
    EXPECT_EQ(stored().matchFrameRate(), FrameRateMatch::off);
    press(page, Qt::Key_Left);
    EXPECT_EQ(shows("tv-setting-framerate", QStringLiteral("Bật")), "Bật");
    EXPECT_EQ(stored().matchFrameRate(), FrameRateMatch::on);

    // Four steps up cross skip-intro, autoplay and quality to reach audio; one more leaves the
    // rows for the back button.
    for (int i = 0; i < 4; ++i)
        press(page, Qt::Key_Up);
    EXPECT_EQ(focusedName(page), "tv-setting-audio");
    press(page, Qt::Key_Up);
    EXPECT_EQ(focusedName(page), "tv-account-back");
    // Returns focus to the rows before the picture is taken.
    press(page, Qt::Key_Down);
    page.settle();
    page.grab(QStringLiteral("tv_settings.png"));
}

}  // namespace tv_settings_view_test
