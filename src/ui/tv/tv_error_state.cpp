#include "ui/tv/tv_error_state.h"

#include "core/network/api_exception.h"

namespace kx {

TvErrorTexts tvErrorState(const std::exception_ptr& error) {
    TvErrorTexts texts{QStringLiteral("Không tải được dữ liệu"), {}, false};
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& apiError) {
        texts.message = apiError.message();
        texts.offline = apiError.isNetwork();
    } catch (...) {
    }
    return texts;
}

}  // namespace kx
