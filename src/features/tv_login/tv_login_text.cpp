/*
 * Builds the sign-in page's texts from plain values, with no state of its own.
 */
#include "features/tv_login/tv_login_text.h"

#include "core/network/api_exception.h"

#include <QUrl>

namespace kx {

QString formatTvCountdown(std::chrono::milliseconds remaining) {
    if (remaining.count() < 0)
        return QStringLiteral("0:00");
    // Rounding up keeps the last second visible: 1 ms gives "0:01", 61000 ms gives "1:01" and
    // 599001 ms gives "10:00".
    const qint64 seconds = (remaining.count() + 999) / 1000;
    return QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString formatTvCodeDisplay(const QString& code) {
    QString shown = code;
    return shown.replace(u'-', u' ');
}

QString tvLoginQrData(const QString& apiBase, const QString& code) {
    QString base = apiBase.trimmed();
    // Trailing slashes are dropped so that exactly one stands before "tv".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/tv?code=") + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

QString tvLoginErrorMessage(const std::optional<ApiException>& error) {
    const QString tryAgain = QStringLiteral("Vui lòng thử lại.");
    const QString busy = QStringLiteral("Máy chủ đang bận. TV sẽ tự thử lại.");
    if (!error)
        return tryAgain;
    // Checked before the status, since a network error without one would count as 0 below and show
    // its own message.
    if (error->isNetwork())
        return QStringLiteral("Không có kết nối mạng. TV sẽ tự thử lại.");
    if (error->code() == QLatin1String("RATE_LIMITED")) {
        const QString tooMany = QStringLiteral("TV xin mã quá nhiều lần.");
        const qint64 seconds = error->retryAfterSec().value_or(0);
        if (seconds <= 0)
            return tooMany;
        // Minutes are rounded up, so 60 s gives 1 and 61 s gives 2; the viewer is not told to
        // retry too early.
        return tooMany + QStringLiteral(" Thử lại sau ") + QString::number(seconds / 60 + (seconds % 60 != 0 ? 1 : 0)) + QStringLiteral(" phút.");
    }
    if (error->code() == QLatin1String("TRY_AGAIN"))
        return busy;
    // A missing status counts as 0, so such an error shows its own message when it has one.
    if (error->statusCode().value_or(0) < 500)
        return error->message().isEmpty() ? tryAgain : error->message();
    return busy;
}

}  // namespace kx
