/*
 * Sorts a failure by its exception: only an ApiException with status 404 or 405 counts as
 * unsupported, while null, another exception or a missing status gives false.
 */
#include "features/library/history_edit_supported.h"

#include "core/network/api_exception.h"

namespace kx {

const NotifierProvider<HistoryEditSupported> historyEditSupportedProvider(QStringLiteral("historyEditSupportedProvider"));

bool historyEditUnsupportedError(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& apiError) {
        const std::optional<int> status = apiError.statusCode();
        return status == 404 || status == 405;
    } catch (...) {
    }
    return false;
}

}  // namespace kx
