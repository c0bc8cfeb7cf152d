/*
 * Turns a stored exception into a title, message and icon choice, rethrowing it because an
 * exception_ptr can only be examined by catching it.
 */
#include "services/shop/ranking_error_block.h"

#include "core/network/api_exception.h"

namespace kx {

RankingErrorBlock rankingErrorBlock(const std::exception_ptr& error, const QString& title) {
    // Returned unchanged for a null error and for exceptions other than ApiException.
    RankingErrorBlock block{title, {}, false};
    if (!error)
        return block;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& api) {
        block.message = api.message();
        if (api.isNetwork()) {
            block.network = true;
            block.title = QStringLiteral("Không có mạng");
        }
    } catch (...) {
    }
    return block;
}

}  // namespace kx
