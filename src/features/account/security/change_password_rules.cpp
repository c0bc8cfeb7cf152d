/*
 * Decides what the password form says, before sending and after a failure.
 * `validateChangePassword` gathers all field errors in one pass, so the user sees them together,
 * and an empty result means the change may be sent. `changePasswordErrors` sorts a failure in a
 * fixed order: outcome unknown first, then the codes with a text of their own, then the general
 * sign-in texts. The functions keep no state.
 */
#include "features/account/security/change_password_rules.h"

#include "core/network/api_exception.h"
#include "services/session/auth_error_text.h"
#include "services/account_forms/auth_validators.h"

namespace kx {

namespace {

// Counted with QString::size, in UTF-16 units: 200 pass, 201 do not, and a character outside the
// basic plane counts as two.
constexpr qsizetype changePasswordCurrentMax = 200;

// Out of reach, an unreadable answer or a server error: whether the password changed is
// not known.
bool changePasswordOutcomeUnknown(const ApiException& error) {
    // A missing status counts as 0 and so does not match by itself. Example: 503 is unknown, while
    // 400 is a plain refusal unless the code is BAD_RESPONSE.
    return error.isNetwork() || error.code() == QLatin1String("BAD_RESPONSE") || error.statusCode().value_or(0) >= 500;
}

}  // namespace

std::optional<QString> currentPasswordError(const QString& current) {
    // Nothing is trimmed: a single space passes, because it may be part of the password.
    if (current.isEmpty())
        return QStringLiteral("Vui lòng nhập mật khẩu hiện tại.");
    if (current.size() > changePasswordCurrentMax)
        return QStringLiteral("Mật khẩu tối đa 200 ký tự.");
    return std::nullopt;
}

FormErrors validateChangePassword(const std::optional<QString>& repeated, const QString& current,
                                  const QString& next) {
    FormErrors errors;
    if (const auto currentError = currentPasswordError(current))
        errors.fields.insert(QStringLiteral("current"), *currentError);

    // One error per field: sameness is tested only for a new password that passes its own rules.
    // An empty current password is left to its own error above.
    if (const auto nextError = AuthValidators::newPassword(next))
        errors.fields.insert(QStringLiteral("next"), *nextError);
    else if (!current.isEmpty() && next == current)
        errors.fields.insert(QStringLiteral("next"), QStringLiteral("Mật khẩu mới phải khác mật khẩu hiện tại."));

    if (repeated) {
        // Compared with `next` even when `next` was refused, so both fields can show an error at
        // once.
        if (const auto confirmError = AuthValidators::confirmPassword(next, *repeated))
            errors.fields.insert(QStringLiteral("confirm"), *confirmError);
    }
    return errors;
}

FormErrors changePasswordErrors(std::exception_ptr error) {
    FormErrors errors;
    try {
        // A null error throws nothing and goes on to the general text at the end.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        // Comes before the codes on purpose: a 500 answer that also carries WRONG_PASSWORD proves
        // nothing about the outcome, so it must not be blamed on a field.
        if (changePasswordOutcomeUnknown(failure)) {
            errors.message = QStringLiteral("Không rõ đã đổi mật khẩu hay chưa. Máy đã đăng xuất, hãy đăng nhập lại "
                                            "(thử mật khẩu mới trước).");
            errors.signInAgain = true;
            return errors;
        }
        const QString& code = failure.code();
        if (code == u"WRONG_PASSWORD") {
            errors.fields.insert(QStringLiteral("current"), QStringLiteral("Mật khẩu hiện tại không đúng."));
            return errors;
        }
        if (code == u"SAME_PASSWORD") {
            errors.fields.insert(QStringLiteral("next"), QStringLiteral("Mật khẩu mới phải khác mật khẩu hiện tại."));
            return errors;
        }
        // The limit is in bytes, not characters: 25 letters of 3 bytes make 75 and are too long,
        // while 25 plain letters take 25.
        if (code == u"PASSWORD_TOO_LONG") {
            errors.fields.insert(QStringLiteral("next"),
                                 QStringLiteral("Mật khẩu quá dài (tối đa 72 byte; chữ có dấu tính 2 đến 3 byte)."));
            return errors;
        }
        if (code == u"PASSWORD_CHANGED_ELSEWHERE") {
            errors.message = QStringLiteral("Mật khẩu vừa được đổi ở nơi khác. Vui lòng đăng nhập lại.");
            errors.signInAgain = true;
            return errors;
        }
    } catch (...) {
    }
    // Reached by a null error, by exceptions of other types and by codes not matched above.
    errors.message = authErrorText(error);
    return errors;
}

QString passwordChangedMessage(int otherDevicesSignedOut) {
    // Zero and negative counts share this text; a count of 2 gives "Đã đăng xuất 2 thiết bị khác."
    if (otherDevicesSignedOut < 1)
        return QStringLiteral("Đã đổi mật khẩu. Không có thiết bị khác cần đăng xuất.");
    return QStringLiteral("Đã đổi mật khẩu. Đã đăng xuất ") + QString::number(otherDevicesSignedOut) +
           QStringLiteral(" thiết bị khác.");
}

}  // namespace kx
