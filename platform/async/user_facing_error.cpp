/*
 * Turns a caught exception into display text by rethrowing it and letting the first matching catch
 * choose; a null pointer gives an empty string.
 */
#include "platform/async/user_facing_error.h"

#include <stdexcept>

namespace kx {

QString describeException(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingError& e) {
        return e.userMessage();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    }
}

}  // namespace kx
