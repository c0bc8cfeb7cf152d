/*
 * Builds the Vietnamese texts for deleting an account. Two functions assemble a message from the
 * data they are given and fall back to a less exact wording when a number or date is absent; the
 * third rethrows a stored exception to learn its type and turns it into one sentence. They share
 * no state and need no order of calls.
 */
#include "features/account/security/delete_account_texts.h"

#include "core/network/api_exception.h"
#include "data/models/vip.h"
#include "services/session/account_deletion_api.h"

namespace kx {

QString deletionConfirmMessage(const std::optional<VipStatus>& vip) {
    // The count appears only for an active plan with at least one day left: 12 gives "Gói VIP còn
    // 12 ngày", while no status, no VIP or 0 days gets the "if any" wording.
    const QString plan = vip && vip->isVip && vip->daysLeft >= 1
                             ? QStringLiteral("Gói VIP còn ") + QString::number(vip->daysLeft) +
                                   QStringLiteral(" ngày sẽ mất, không hoàn tiền.")
                             : QStringLiteral("Gói VIP (nếu có) sẽ mất, không hoàn tiền.");
    return QStringList{
        QStringLiteral("Mọi thiết bị đăng xuất ngay."),
        plan,
        QStringLiteral("Trong 30 ngày, đăng nhập lại để hủy yêu cầu. Sau đó lịch sử xem, thiết bị, thông báo, tu vi "
                       "trong app bị xóa vĩnh viễn."),
    }
        .join(QStringLiteral("\n\n"));
}

QString deletionDoneMessage(const DeletionScheduled& scheduled) {
    const QString when = scheduled.scheduledAt
                             ? QStringLiteral("vào ngày ") + deletionDateText(*scheduled.scheduledAt)
                             : QStringLiteral("sau ") + QString::number(scheduled.graceDays) + QStringLiteral(" ngày");
    return QStringLiteral("Đã gửi yêu cầu xóa tài khoản. Tài khoản sẽ bị xóa ") + when +
           QStringLiteral(". Đăng nhập lại trước ngày đó để hủy.");
}

QString deleteAccountErrorText(std::exception_ptr error) {
    const QString generic = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        const QString& code = failure.code();
        // Known codes go before the status: ADMIN_ACCOUNT with status 404 still gets its own text,
        // not the one about an unsupported server.
        if (code == u"WRONG_PASSWORD")
            return QStringLiteral("Mật khẩu không đúng.");
        if (code == u"ADMIN_ACCOUNT")
            return QStringLiteral("Tài khoản quản trị không xóa được trong app.");
        if (code == u"RATE_LIMITED")
            return QStringLiteral("Bạn thử quá nhiều lần. Vui lòng thử lại sau.");
        if (failure.statusCode() == 404)
            return QStringLiteral("Máy chủ chưa hỗ trợ xóa tài khoản. Cập nhật lại sau hoặc liên hệ hỗ trợ.");
        if (failure.isNetwork())
            return QStringLiteral("Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
        return failure.message().isEmpty() ? generic : failure.message();
    } catch (...) {
    }
    // Reached for a null pointer and for exceptions other than ApiException.
    return generic;
}

}  // namespace kx
