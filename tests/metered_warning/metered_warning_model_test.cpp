/*
 * Checks the byte estimates, the Vietnamese texts and the model that MeteredWarningModel::build
 * makes of them for a warning about metered networks. The first tests call the free functions with
 * bare numbers; the later ones fill a MeteredWarningInput, build a model and read its fields. An
 * unknown size travels as 0 bytes, which the text functions turn into a wording of its own or an
 * empty hint. Expected strings are exact, so a changed word, decimal comma or space fails here.
 */
#include "services/metered_warning/metered_warning_model.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::AppLayout;
using kx::MeteredWarningInput;
using kx::MeteredWarningModel;
using kx::NetKind;
using kx::NetworkInfo;

constexpr NetworkInfo meteredWifiInfo{NetKind::wifi, true};
constexpr NetworkInfo cellularInfo{NetKind::cellular, true};

TEST(MeteredWarningEstimate, SizeBeatsBitrateAndTheRestIsAShare) {
    // Nothing known.
    EXPECT_EQ(kx::estimateEpisodeBytes(std::nullopt, std::nullopt, std::nullopt), 0);
    // A duration of 0 and a size of 0 count as unknown, so a bitrate alone gives no estimate.
    EXPECT_EQ(kx::estimateEpisodeBytes(5000.0, 0, 0), 0);
    EXPECT_EQ(kx::estimateEpisodeBytes(0.0, 600, std::nullopt), 0);
    // A known size wins; a size below 1 falls back to the bitrate.
    EXPECT_EQ(kx::estimateEpisodeBytes(5000.0, 600, 123), 123);
    // 5000 kbit/s is 625,000 bytes a second, and 600 s of that is 375,000,000 bytes.
    EXPECT_EQ(kx::estimateEpisodeBytes(5000.0, 600, 0), 375'000'000);
    // 0.012 kbit/s × 1 s = 1.5 bytes: the half goes up.
    EXPECT_EQ(kx::estimateEpisodeBytes(0.012, 1, std::nullopt), 2);
    // The rest, kept within the whole.
    EXPECT_EQ(kx::estimateEpisodeBytes(std::nullopt, 1500, 900'000'000, 900.0), 540'000'000);
    // 3000 s left of a 1500 s episode is capped at the whole size; the negative rest below is
    // raised to 0.
    EXPECT_EQ(kx::estimateEpisodeBytes(std::nullopt, 1500, 900'000'000, 3000.0), 900'000'000);
    EXPECT_EQ(kx::estimateEpisodeBytes(std::nullopt, 1500, 900'000'000, -5.0), 0);
    // A duration of 0 allows no share to be worked out, so the whole size stands.
    EXPECT_EQ(kx::estimateEpisodeBytes(std::nullopt, 0, 900'000'000, 10.0), 900'000'000);
    EXPECT_EQ(kx::estimateEpisodeBytes(std::nullopt, 3, 3, 1.5), 2);  // 1.5 rounds away from zero

    EXPECT_EQ(kx::bytesPerMinute(0, 1000), 0);
    EXPECT_EQ(kx::bytesPerMinute(1500, 900'000'000), 36'000'000);
    EXPECT_EQ(kx::bytesPerMinute(120, 5), 3);  // 2.5 → 3
}

TEST(MeteredWarningEstimate, TextsOfSizesMinutesAndTheDailyAllowance) {
    // The hint divides 5,000,000,000 bytes by the episode size and rounds down to half episodes: 6
    // GB gives 0.83, shown as 0,5, and a single byte above 10 GB drops from 0,5 to 0. Sizes of 0
    // or less give no hint at all.
    const struct {
        std::int64_t bytes;
        const char* hint;
    } hints[] = {{0, ""},
                 {-4, ""},
                 {2'000'000'000, "Gói 4G 5 GB/ngày chỉ đủ khoảng 2,5 tập."},
                 {1'000'000'000, "Gói 4G 5 GB/ngày chỉ đủ khoảng 5 tập."},
                 {5'000'000'000, "Gói 4G 5 GB/ngày chỉ đủ khoảng 1 tập."},
                 {6'000'000'000, "Gói 4G 5 GB/ngày chỉ đủ khoảng 0,5 tập."},
                 {10'000'000'000, "Gói 4G 5 GB/ngày chỉ đủ khoảng 0,5 tập."},
                 {10'000'000'001, "Gói 4G 5 GB/ngày chỉ đủ khoảng 0 tập."}};
    for (const auto& h : hints)
        EXPECT_EQ(kx::dailyQuotaHint(h.bytes), QString::fromUtf8(h.hint)) << h.bytes;

    EXPECT_EQ(kx::sizeText(0), QStringLiteral("Chưa rõ"));
    EXPECT_EQ(kx::sizeText(-1), QStringLiteral("Chưa rõ"));
    EXPECT_EQ(kx::sizeText(1'500'000'000), QStringLiteral("1,5 GB"));
    EXPECT_EQ(kx::lighterVariantLine(450'000'000), QStringLiteral("Xem bản nhẹ hơn (450 MB)"));
    EXPECT_EQ(kx::lighterVariantLine(0), QStringLiteral("Chỉ có bản 4K gốc, không có bản nhẹ hơn."));
    EXPECT_EQ(kx::remainingLabel(false, 900.0), QStringLiteral("Cả tập"));
    EXPECT_EQ(kx::remainingLabel(true, 900.0), QStringLiteral("Còn lại 15 phút"));
    // 20 s is a third of a minute and would round to 0, so the label never goes below one minute;
    // an unknown rest gets the same minimum.
    EXPECT_EQ(kx::remainingLabel(true, 20.0), QStringLiteral("Còn lại 1 phút"));
    EXPECT_EQ(kx::remainingLabel(true, std::nullopt), QStringLiteral("Còn lại 1 phút"));
    EXPECT_EQ(kx::remainingLabel(true, 90.0), QStringLiteral("Còn lại 2 phút"));  // 1.5 → 2
}

TEST(MeteredWarningModelBuild, NothingKnownGivesZerosAndNoDailyHint) {
    MeteredWarningInput in;
    in.info = cellularInfo;
    in.layout = AppLayout::phone;
    const MeteredWarningModel m = MeteredWarningModel::build(in);
    EXPECT_EQ(m.wholeBytes, 0);
    EXPECT_EQ(m.remainingBytes, 0);
    EXPECT_EQ(m.bytesPerMinute, 0);
    // Cellular on a phone is the case that adds the daily hint, but a size of 0 makes that hint
    // empty, so only the sentence about the missing lighter variant is left.
    EXPECT_EQ(m.notes, QStringLiteral("Chỉ có bản 4K gốc, không có bản nhẹ hơn."));
    EXPECT_EQ(m.episodeLine, QString());
}

TEST(MeteredWarningModelBuild, ResumePointOnlyInsideTheEpisode) {
    // A resume point counts only when it is above 1 s and below the duration: 1.0 and 1500.0 are
    // both refused, 1.5 is taken.
    const struct {
        std::optional<double> resume;
        bool resumes;
    } cases[] = {{std::nullopt, false}, {1.0, false}, {0.5, false}, {1500.0, false}, {1800.0, false},
                 {600.0, true},         {1.5, true}};
    for (const auto& c : cases) {
        MeteredWarningInput in;
        in.durationSec = 1500;
        in.sizeBytes = 900'000'000;
        in.resumeSec = c.resume;
        in.info = meteredWifiInfo;
        const MeteredWarningModel m = MeteredWarningModel::build(in);
        // A trace of -1 stands for the row without a resume point.
        SCOPED_TRACE(c.resume.value_or(-1));
        EXPECT_EQ(m.resumeLabel.has_value(), c.resumes);
        if (!c.resumes) {
            // Without a resume point the remaining bytes stay 0 even though the size is known, so
            // the figure to show then is wholeBytes.
            EXPECT_EQ(m.remainingBytes, 0);
            EXPECT_EQ(m.remainingLabel, QStringLiteral("Cả tập"));
        }
    }
    MeteredWarningInput in;
    in.durationSec = 1500;
    in.sizeBytes = 900'000'000;
    in.resumeSec = 600;
    in.info = meteredWifiInfo;
    const MeteredWarningModel m = MeteredWarningModel::build(in);
    // 1500 - 600 leaves 900 s, which is 900/1500 of 900,000,000 bytes and 15 minutes on the label.
    EXPECT_EQ(m.remainingBytes, 540'000'000);
    EXPECT_EQ(m.remainingLabel, QStringLiteral("Còn lại 15 phút"));
    EXPECT_EQ(m.resumeLabel, QStringLiteral("Xem tiếp từ 10:00"));
    EXPECT_EQ(m.wholeBytes, 900'000'000);
    EXPECT_EQ(m.bytesPerMinute, 36'000'000);

    in.resumeSec = 1480;  // 20 s left
    EXPECT_EQ(MeteredWarningModel::build(in).remainingLabel, QStringLiteral("Còn lại 1 phút"));
}

TEST(MeteredWarningModelBuild, TextsByNetworkAndLayout) {
    // One input is changed step by step below, so whatever a step does not set carries over from
    // the step before; the duration, size and episode label stay the same to the end.
    MeteredWarningInput in;
    in.durationSec = 1440;
    in.episodeLabel = QStringLiteral("Tập 5");
    in.sizeBytes = 2'000'000'000;

    in.info = meteredWifiInfo;
    in.layout = AppLayout::desktop;
    in.lighterBytes = 700'000'000;
    MeteredWarningModel m = MeteredWarningModel::build(in);
    EXPECT_EQ(m.headline, QStringLiteral("Máy đang dùng kết nối có đo lưu lượng"));
    EXPECT_EQ(m.subline, QStringLiteral("Windows đặt mạng này là \"Kết nối có đo lưu lượng\""));
    EXPECT_EQ(m.watchLabel, QStringLiteral("Vẫn xem"));
    EXPECT_EQ(m.laterLabel, QStringLiteral("Tải về khi đổi mạng"));
    // With a lighter variant at hand the notes leave out the sentence saying there is none, and
    // hold only the one about the player's data counter.
    EXPECT_EQ(m.notes, QStringLiteral("Khi xem, góc trình phát hiện số dữ liệu đã dùng."));
    EXPECT_EQ(m.lighterLabel, QStringLiteral("Xem bản nhẹ hơn (700 MB)"));
    EXPECT_EQ(m.episodeLine, QStringLiteral("Tập 5 · 24 phút"));
    EXPECT_FALSE(m.resumeLabel.has_value());

    in.lighterBytes.reset();
    in.layout = AppLayout::tv;
    in.heaviestLabel = QStringLiteral("Full HD");
    m = MeteredWarningModel::build(in);
    EXPECT_EQ(m.headline, QStringLiteral("Máy đang dùng kết nối có đo lưu lượng"));
    // Dropping the lighter size brings that sentence back in front, and it names heaviestLabel
    // rather than a fixed quality.
    EXPECT_EQ(m.notes, QStringLiteral("Chỉ có bản Full HD gốc, không có bản nhẹ hơn. "
                                      "Khi xem, góc trình phát hiện số dữ liệu đã dùng."));
    EXPECT_FALSE(m.lighterLabel.has_value());

    in.heaviestLabel = QStringLiteral("4K");
    in.info = cellularInfo;
    in.layout = AppLayout::phone;
    m = MeteredWarningModel::build(in);
    EXPECT_EQ(m.headline, QStringLiteral("Bạn đang dùng mạng di động"));
    EXPECT_EQ(m.subline, QStringLiteral("Xem bản 4K tốn nhiều dữ liệu di động"));
    // On a cellular phone the daily hint takes the place of the data counter sentence: 5 GB over 2
    // GB is 2,5 episodes.
    EXPECT_EQ(m.notes, QStringLiteral("Chỉ có bản 4K gốc, không có bản nhẹ hơn. "
                                      "Gói 4G 5 GB/ngày chỉ đủ khoảng 2,5 tập."));
    EXPECT_EQ(m.watchLabel, QStringLiteral("Vẫn xem bằng dữ liệu di động"));
    EXPECT_EQ(m.laterLabel, QStringLiteral("Tải về khi có Wi-Fi"));

    in.info = meteredWifiInfo;  // phone, not cellular
    m = MeteredWarningModel::build(in);
    EXPECT_EQ(m.headline, QStringLiteral("Mạng đang dùng tính phí dữ liệu"));
    EXPECT_EQ(m.subline, QStringLiteral("Xem bản 4K tốn nhiều dữ liệu"));
    // Metered Wi-Fi on a phone gets neither the daily hint nor the counter sentence, so the notes
    // end after the first one.
    EXPECT_EQ(m.notes, QStringLiteral("Chỉ có bản 4K gốc, không có bản nhẹ hơn."));
    EXPECT_EQ(m.watchLabel, QStringLiteral("Vẫn xem"));

    in.info = cellularInfo;  // cellular on desktop: no daily hint, desktop later label
    in.layout = AppLayout::desktop;
    m = MeteredWarningModel::build(in);
    // The subline follows the network here, while the two button labels below follow the layout.
    EXPECT_EQ(m.subline, QStringLiteral("Xem bản 4K tốn nhiều dữ liệu di động"));
    EXPECT_EQ(m.watchLabel, QStringLiteral("Vẫn xem"));
    EXPECT_EQ(m.laterLabel, QStringLiteral("Tải về khi đổi mạng"));
}

}  // namespace
