/*
 * Stateless text rules for the approval screen. One shapes the code field, and the others turn a
 * service error or a lookup into the text or TV that the cards show. Missing details give general
 * wording or a nameless TV, not a failure.
 */
#include "features/tv_approve/tv_approve_text.h"

#include "core/network/api_exception.h"

namespace kx {

QString formatTvCodeInput(const QString& text) {
    static const QString alphabet = QStringLiteral("23456789ABCDEFGHJKMNPQRSTUVWXYZ");
    QString kept;
    for (const QChar c : text.toUpper()) {
        // Counted before the hyphen goes in: "abcd-efgh9" keeps ABCDEFGH and becomes ABCD-EFGH.
        if (kept.size() == 8)
            break;
        if (alphabet.contains(c))
            kept += c;
    }
    // Not at 4 already: deleting the E of "ABCD-E" leaves "ABCD-", which must become "ABCD", or
    // the hyphen could never be deleted.
    if (kept.size() >= 5)
        kept.insert(4, u'-');
    return kept;
}

QString approveErrorMessage(const ApiException& error) {
    if (error.isNetwork())
        return QStringLiteral("Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
    const QString message = error.message().trimmed();
    return message.isEmpty() ? QStringLiteral("Không xác nhận được. Thử lại sau.") : message;
}

std::optional<ExistingTv> existingTvOf(const ApiException& error) {
    if (error.code() != QLatin1String("DEVICE_LIMIT"))
        return std::nullopt;
    const QJsonValue device = error.details().value(QLatin1String("existingDevice"));
    if (!device.isObject())
        return ExistingTv{};
    return ExistingTv{device.toObject().value(QLatin1String("name")).toString().trimmed()};
}

QString confirmTitle(const std::optional<TvLookup>& lookup) {
    if (lookup && !lookup->tvName.isEmpty())
        return QStringLiteral("Duyệt đăng nhập cho ") + lookup->tvName;
    return QStringLiteral("Đăng nhập trên TV này?");
}

}  // namespace kx
