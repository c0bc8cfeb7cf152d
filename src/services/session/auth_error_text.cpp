/*
 * Turns any failure into one Vietnamese sentence. The two authErrorText overloads only separate
 * service errors from everything else; authServiceErrorText then chooses by code, with formatWait
 * wording the waiting times. A code that has no text of its own here shows the service's message.
 */
#include "services/session/auth_error_text.h"

#include "core/network/api_exception.h"

#include <algorithm>

namespace kx {

namespace {

const QString& authGenericFailure() {
    static const QString text = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    return text;
}

QString authServiceErrorText(const ApiException& error) {
    const QString& code = error.code();
    if (code == u"RATE_LIMITED") {
        if (const auto wait = error.retryAfterSec())
            return QStringLiteral("Bạn thử quá nhiều lần. Thử lại sau ") + formatWait(*wait) + u'.';
        return QStringLiteral("Bạn thử quá nhiều lần. Vui lòng thử lại sau.");
    }
    // Without a hint the wait is taken as 3600 seconds, worded "1 giờ". The rate limit above
    // leaves the time out instead.
    if (code == u"ANSWER_LOCKED")
        return QStringLiteral("Bạn đã trả lời sai quá nhiều lần. Thử lại sau ") +
               formatWait(error.retryAfterSec().value_or(3600)) + u'.';
    if (code == u"INVALID_INPUT")
        return QStringLiteral("Thông tin chưa hợp lệ, kiểm tra lại các ô.");
    if (code == u"INVALID_JSON" || code == u"BAD_RESPONSE")
        return authGenericFailure();
    return error.message();
}

}  // namespace

QString authErrorText(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered first.
    if (!error)
        return authGenericFailure();
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return authServiceErrorText(e);
    } catch (...) {
        return authGenericFailure();
    }
}

QString authErrorText(const std::exception& error) {
    // The pointer form of the cast gives null instead of throwing, and it also accepts classes
    // derived from ApiException.
    if (const auto* service = dynamic_cast<const ApiException*>(&error))
        return authServiceErrorText(*service);
    return authGenericFailure();
}

QString formatWait(qint64 seconds) {
    // Zero and negative waits read "1 giây".
    if (seconds < 60)
        return QString::number(std::max<qint64>(seconds, 1)) + QStringLiteral(" giây");
    // Rounded up without overflow: a service hint may be as large as the type allows.
    const qint64 minutes = seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" phút");
    // Minutes are already rounded up here, so 3541 seconds became 60 minutes and reads "1 giờ",
    // and 5401 seconds became 91 minutes and reads "1 giờ 31 phút".
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + QStringLiteral(" giờ");
    return QString::number(hours) + QStringLiteral(" giờ ") + QString::number(rest) + QStringLiteral(" phút");
}

}  // namespace kx
