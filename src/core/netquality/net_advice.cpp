#include "core/netquality/net_advice.h"

namespace kx {

namespace {

QString netAdviceKindTip(NetKind kind) {
    switch (kind) {
    case NetKind::wifi:
        return QStringLiteral("Mẹo: chuyển sang Wi-Fi 5 GHz hoặc đến gần bộ phát.");
    case NetKind::ethernet:
        return QStringLiteral("Mẹo: kiểm tra dây mạng và bộ chia mạng.");
    case NetKind::cellular:
        return QStringLiteral("Mẹo: chuyển sang Wi-Fi khi có thể, hoặc tải tập về lúc có Wi-Fi.");
    default:
        return QStringLiteral("Mẹo: chuyển sang Wi-Fi 5 GHz, đến gần bộ phát hoặc cắm dây mạng.");
    }
}

}  // namespace

NetHint NetHint::pauseToBuffer() {
    return {NetHintKind::pauseToBuffer, QStringLiteral("Tạm dừng 2 phút để đệm trước")};
}
NetHint NetHint::lighterVariant() {
    return {NetHintKind::lighterVariant, QStringLiteral("Chuyển sang bản nhẹ hơn")};
}
NetHint NetHint::download() {
    return {NetHintKind::download, QStringLiteral("Tải về rồi xem")};
}
NetHint NetHint::speedTest() {
    return {NetHintKind::speedTest, QStringLiteral("Đo tốc độ mạng")};
}

NetAdvice buildNetAdvice(bool downloadOffered, bool lighterVariantOffered, NetLevel level, NetKind kind,
                         const QString& variantLabel) {
    NetAdvice advice;
    if (level == NetLevel::green) {
        advice.headline = QStringLiteral("Mạng ổn định");
        advice.tip = QStringLiteral("Mạng đủ cho bản ") + variantLabel + QLatin1Char('.');
        return advice;
    }
    advice.headline = (level == NetLevel::orange ? QStringLiteral("Mạng chập chờn với bản ")
                                                 : QStringLiteral("Mạng không đủ cho bản ")) +
                      variantLabel;
    advice.hints.append(NetHint::pauseToBuffer());
    if (lighterVariantOffered)
        advice.hints.append(NetHint::lighterVariant());
    if (downloadOffered)
        advice.hints.append(NetHint::download());
    advice.hints.append(NetHint::speedTest());
    advice.tip = netAdviceKindTip(kind);
    if (!lighterVariantOffered)
        advice.tip += QStringLiteral(" Phim chỉ có bản ") + variantLabel + QStringLiteral(" nên không hạ chất lượng được.");
    return advice;
}

}  // namespace kx
