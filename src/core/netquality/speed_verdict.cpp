/*
 * Turns a measured speed into a level, a headline and Vietnamese advice, and into numbers for a
 * gauge. The verdict compares the average and the slowest second with the most demanding variant:
 * green needs 1.5 times its rate on average and its full rate in the slowest second, orange needs
 * only the average to reach the rate, and red is the rest. Rates are in kbit/s and measured speeds
 * in Mbit/s, so speeds are multiplied by 1000 first.
 */
#include "core/netquality/speed_verdict.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

QString speedVerdictOrangeTip(NetKind kind) {
    switch (kind) {
    case NetKind::ethernet:
        return QStringLiteral("Kiểm tra dây mạng và bộ chia mạng.");
    case NetKind::cellular:
        return QStringLiteral("Chuyển sang Wi-Fi khi có thể để xem mượt hơn.");
    case NetKind::wifi:
    case NetKind::other:
    case NetKind::none:
        break;
    }
    return QStringLiteral("Chuyển sang Wi-Fi 5 GHz hoặc đến gần bộ phát để xem mượt hơn.");
}

}  // namespace

std::optional<SpeedVerdict> speedVerdict(const SpeedTestResult& result, NetKind kind, const QList<VariantRate>& rates) {
    QList<VariantRate> needing;
    for (const VariantRate& rate : rates) {
        if (rate.needKbps > 0)
            needing.append(rate);
    }
    if (needing.isEmpty())
        return std::nullopt;
    // Highest need first, so the first entry sets the bar and the first label in the smooth list
    // is the best one that fits.
    std::stable_sort(needing.begin(), needing.end(),
                     [](const VariantRate& a, const VariantRate& b) { return a.needKbps > b.needKbps; });
    const VariantRate& top = needing.first();
    const double avg = result.avgMbps * 1000;
    const double worst = result.minSecondMbps() * 1000;
    QStringList smooth;
    for (const VariantRate& rate : needing) {
        if (rate.needKbps * 1.5 <= avg)
            smooth.append(rate.label);
    }
    const double roomy = 1.5 * top.needKbps;

    if (avg >= roomy && worst >= top.needKbps) {
        return SpeedVerdict{NetLevel::green, QStringLiteral("Xem ") + top.label + QStringLiteral(" mượt"),
                            QStringLiteral("Mạng đủ cho mọi tập ") + top.label +
                                QStringLiteral(". Biểu tượng trong trình phát sẽ xanh.")};
    }
    if (avg >= top.needKbps) {
        // For a need of 26000, an average of 30000 is under the roomy 39000 and gets the first
        // text; 45000 with a slow second gets the other.
        const QString lead = avg < roomy ? QStringLiteral("Vừa đủ, nhưng chưa chừa chỗ cho cảnh động. ")
                                         : QStringLiteral("Tốc độ có lúc tụt thấp hơn mức phim cần. ");
        return SpeedVerdict{NetLevel::orange, QStringLiteral("Có thể giật ở cảnh động"), lead + speedVerdictOrangeTip(kind)};
    }
    const double ratio = roomy == 0 ? 0 : avg / roomy;
    // The ratio is to the roomy rate: 0.6 of it is 0.9 of the need.
    QString advice = ratio <= 0.6 ? QStringLiteral("Mạng chỉ bằng nửa mức phim cần,") : QStringLiteral("Mạng thấp hơn mức phim cần,");
    advice += QStringLiteral(" phim sẽ dừng để tải liên tục. ");
    // The letter joins the next piece, capital when it opens the sentence.
    advice += smooth.isEmpty() ? QStringLiteral("T")
                               : QStringLiteral("Có thể xem bản ") + smooth.first() + QStringLiteral(" cho mượt, hoặc t");
    advice += QStringLiteral("ải tập về khi có Wi-Fi, hoặc tạm dừng vài phút cho phim đệm trước.");
    return SpeedVerdict{NetLevel::red, QStringLiteral("Không đủ, nên tải về rồi xem"), advice};
}

double needMbpsOf(const QList<VariantRate>& rates) {
    int highest = 0;
    for (const VariantRate& rate : rates)
        highest = std::max(highest, rate.needKbps);
    return highest / 1000.0;
}

double gaugeFraction(double mbps) {
    // NaN would pass through the clamp unchanged.
    if (!std::isfinite(mbps))
        return 0;
    return std::clamp(mbps / 50.0, 0.0, 1.0);
}

}  // namespace kx
