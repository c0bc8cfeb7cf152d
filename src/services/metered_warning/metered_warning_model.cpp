/*
 * Computes what the metered question says from the caller's episode figures, the network and the
 * layout. build() first estimates the whole size, then derives the remaining size, the rate per
 * minute and the texts from it. Unknown figures travel as 0 and switch off the parts that depend
 * on them.
 */
#include "services/metered_warning/metered_warning_model.h"

#include "core/netquality/format_bytes_vi.h"
#include "data/format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// The one rounding of this model: to the nearest whole number, halves away from zero.
std::int64_t meteredRoundHalfAway(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

// Decimal gigabytes. The hint text spells out the same "5 GB", so the two must change together.
constexpr std::int64_t meteredDailyAllowanceBytes = 5'000'000'000;

}  // namespace

std::int64_t estimateEpisodeBytes(std::optional<double> bitrateKbps, std::optional<std::int64_t> durationSec,
                                  std::optional<std::int64_t> sizeBytes, std::optional<double> remainingSec) {
    // An unknown duration becomes 0, which rules out the bitrate estimate and the remaining share
    // below.
    const std::int64_t duration = durationSec.value_or(0);
    double base = 0;
    // A known size wins over the bitrate. Otherwise kilobits per second become bytes: 8000 kbps is
    // 1,000,000 bytes a second, so 2700 s give 2,700,000,000.
    if (sizeBytes && *sizeBytes >= 1)
        base = double(*sizeBytes);
    else if (bitrateKbps && *bitrateKbps > 0 && duration > 0)
        base = double(meteredRoundHalfAway(*bitrateKbps * 1000 / 8 * double(duration)));
    else
        return 0;
    // Scales by time left: 675 s of 2700 s is a share of 0.25, so 2,700,000,000 bytes become
    // 675,000,000. The clamp keeps the result between 0 and the whole size.
    if (remainingSec && duration >= 1) {
        const double share = std::clamp(*remainingSec / double(duration), 0.0, 1.0);
        return meteredRoundHalfAway(base * share);
    }
    return std::int64_t(base);
}

std::int64_t bytesPerMinute(std::int64_t durationSec, std::int64_t bytes) {
    if (durationSec <= 0)
        return 0;
    // 2,700,000,000 bytes over 2700 s give 60,000,000 a minute.
    return meteredRoundHalfAway(double(bytes) * 60 / double(durationSec));
}

QString dailyQuotaHint(std::int64_t bytes) {
    if (bytes < 1)
        return {};
    // Halves of an episode, counted exactly and rounded down.
    const std::int64_t halves = meteredDailyAllowanceBytes * 2 / bytes;
    // For 2,000,000,000 bytes there are 5 halves, written "2,5"; for 1,500,000,000 there are 6,
    // written "3".
    QString episodes = QString::number(halves / 2);
    if (halves % 2 != 0)
        episodes += QStringLiteral(",5");
    return QStringLiteral("Gói 4G 5 GB/ngày chỉ đủ khoảng ") + episodes + QStringLiteral(" tập.");
}

QString lighterVariantLine(std::int64_t bytes) {
    if (bytes > 0)
        return QStringLiteral("Xem bản nhẹ hơn (") + formatBytesVi(bytes) + QLatin1Char(')');
    return QStringLiteral("Chỉ có bản 4K gốc, không có bản nhẹ hơn.");
}

QString remainingLabel(bool hasResume, std::optional<double> remainingSec) {
    if (!hasResume)
        return QStringLiteral("Cả tập");
    // At least one minute is shown, so 20 s left reads 1 and not 0; 90 s rounds to 2.
    const std::int64_t minutes = std::max<std::int64_t>(1, meteredRoundHalfAway(remainingSec.value_or(0) / 60));
    return QStringLiteral("Còn lại ") + QString::number(minutes) + QStringLiteral(" phút");
}

QString sizeText(std::int64_t bytes) {
    if (bytes < 1)
        return QStringLiteral("Chưa rõ");
    return formatBytesVi(bytes);
}

MeteredWarningModel MeteredWarningModel::build(const MeteredWarningInput& input) {
    MeteredWarningModel model;
    const bool cellular = input.info.kind == NetKind::cellular;
    const bool phone = input.layout == AppLayout::phone;
    const std::int64_t duration = input.durationSec.value_or(0);

    model.wholeBytes = estimateEpisodeBytes(input.bitrateAvgKbps, input.durationSec, input.sizeBytes);
    // A resume point counts only past the first second and before the end. The duration must be
    // known, since the remaining time is measured from it.
    const bool hasResume =
        input.resumeSec && *input.resumeSec > 1 && duration > 0 && *input.resumeSec < double(duration);
    const double remainingSec = hasResume ? double(duration) - *input.resumeSec : 0;
    model.remainingBytes =
        hasResume ? estimateEpisodeBytes(input.bitrateAvgKbps, input.durationSec, input.sizeBytes, remainingSec) : 0;
    // The qualified name is needed: inside this member function the bare name finds the field, not
    // the free function. The same holds for remainingLabel below.
    model.bytesPerMinute = kx::bytesPerMinute(duration, model.wholeBytes);

    // Cellular is tested first, so it sets the headline whatever the layout.
    if (cellular)
        model.headline = QStringLiteral("Bạn đang dùng mạng di động");
    else if (!phone)
        model.headline = QStringLiteral("Máy đang dùng kết nối có đo lưu lượng");
    else
        model.headline = QStringLiteral("Mạng đang dùng tính phí dữ liệu");

    if (cellular || phone)
        model.subline = QStringLiteral("Xem bản ") + input.heaviestLabel + QStringLiteral(" tốn nhiều dữ liệu") +
                        (cellular ? QStringLiteral(" di động") : QString());
    else
        model.subline = QStringLiteral("Windows đặt mạng này là \"Kết nối có đo lưu lượng\"");

    // A lighter variant of unknown or zero size counts as none: a note says so, and lighterLabel
    // stays unset, which hides the choice behind hasLighter().
    const bool hasLighter = input.lighterBytes && *input.lighterBytes >= 1;
    QStringList notes;
    if (!hasLighter)
        notes << QStringLiteral("Chỉ có bản ") + input.heaviestLabel + QStringLiteral(" gốc, không có bản nhẹ hơn.");
    if (!phone)
        notes << QStringLiteral("Khi xem, góc trình phát hiện số dữ liệu đã dùng.");
    if (phone && cellular && model.wholeBytes > 0)
        notes << dailyQuotaHint(model.wholeBytes);
    notes.removeAll(QString());
    model.notes = notes.join(QLatin1Char(' '));

    QStringList episodeParts;
    if (input.episodeLabel && !input.episodeLabel->isEmpty())
        episodeParts << *input.episodeLabel;
    // Either part may be missing. With both, the line reads like "Tập 3 · 45 phút", and the
    // desktop tiles split it again at this separator, so the two must stay the same.
    if (duration >= 1)
        episodeParts << QString::number(meteredRoundHalfAway(double(duration) / 60)) + QStringLiteral(" phút");
    model.episodeLine = episodeParts.join(QStringLiteral(" · "));

    model.watchLabel = phone && cellular ? QStringLiteral("Vẫn xem bằng dữ liệu di động") : QStringLiteral("Vẫn xem");
    model.laterLabel = phone ? QStringLiteral("Tải về khi có Wi-Fi") : QStringLiteral("Tải về khi đổi mạng");

    if (hasLighter)
        model.lighterLabel = lighterVariantLine(*input.lighterBytes);
    if (hasResume)
        model.resumeLabel = QStringLiteral("Xem tiếp từ ") + formatClock(*input.resumeSec);
    model.remainingLabel = kx::remainingLabel(hasResume, remainingSec);
    return model;
}

}  // namespace kx
