/*
 * Turns a registration failure into a text and, for three known service codes, the field to show
 * it under.
 */
#include "features/auth/register_error.h"

#include "core/network/api_exception.h"
#include "services/session/auth_error_text.h"

namespace kx {

namespace {

std::optional<QString> registerErrorField(const QString& code) {
    if (code == u"EMAIL_TAKEN")
        return QStringLiteral("email");
    if (code == u"PASSWORD_TOO_LONG")
        return QStringLiteral("password");
    if (code == u"ANSWER_TOO_SHORT")
        return QStringLiteral("answer");
    return std::nullopt;
}

}  // namespace

RegisterErrorPlacement mapRegisterError(std::exception_ptr error) {
    RegisterErrorPlacement placement{std::nullopt, authErrorText(error)};
    // std::rethrow_exception must not be given a null pointer, so a null error leaves here with
    // its text and no field.
    if (!error)
        return placement;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& serviceError) {
        placement.field = registerErrorField(serviceError.code());
    } catch (...) {
    }
    return placement;
}

}  // namespace kx
