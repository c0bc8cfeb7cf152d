#include "features/free_hd/free_hd_error_view.h"

#include "core/network/api_exception.h"
#include "services/free_hd/free_hd_repository.h"

namespace kx {

FreeHdErrorTexts freeHdErrorView(const std::exception_ptr& error) {
    FreeHdErrorTexts texts;
    texts.title = QStringLiteral("Không tải được dữ liệu");
    texts.message = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& apiError) {
        const QString code = apiError.code();
        if (code == freeHdOffCode) {
            texts.kind = QStringLiteral("hidden");
            texts.title = QStringLiteral("Mục Velmira HD đang tạm ẩn");
            texts.message = QStringLiteral("Vui lòng quay lại sau.");
            return texts;
        }
        if (code == QStringLiteral("NOT_FOUND") || code == QStringLiteral("EPISODE_NOT_FOUND")) {
            texts.kind = QStringLiteral("notFound");
            texts.title = code == QStringLiteral("NOT_FOUND") ? QStringLiteral("Không tìm thấy phim")
                                                               : QStringLiteral("Không tìm thấy tập phim");
            texts.message = apiError.message() == texts.title ? QStringLiteral("Phim có thể đã bị gỡ khỏi nguồn.")
                                                              : apiError.message();
            return texts;
        }
        texts.offline = apiError.isNetwork();
        texts.message = apiError.message();
    } catch (...) {
    }
    return texts;
}

}  // namespace kx
