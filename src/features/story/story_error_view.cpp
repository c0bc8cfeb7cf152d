/*
 * Turns the exception of a failed load into the title, message and flags a story screen shows,
 * starting from general texts and replacing them when the error is an ApiException.
 */
#include "features/story/story_error_view.h"

#include "core/network/api_exception.h"

namespace kx {

StoryErrorTexts StoryErrorTexts::of(const std::exception_ptr& error, const QString& notFoundTitle) {
    StoryErrorTexts texts;
    texts.title = QStringLiteral("Không tải được dữ liệu");
    texts.message = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    try {
        // Rethrowing is how the pointer's type is recovered. A null pointer, or an exception of
        // another type, keeps the general title and message with both flags false.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& apiError) {
        if (apiError.code() == QStringLiteral("NOT_FOUND") || apiError.statusCode() == 404) {
            texts.notFound = true;
            texts.title = notFoundTitle;
            texts.message = QStringLiteral("Nội dung có thể chưa được công khai hoặc máy chủ chưa hỗ trợ mục Truyện.");
            return texts;
        }
        texts.offline = apiError.isNetwork();
        if (texts.offline)
            texts.title = QStringLiteral("Không có kết nối mạng");
        texts.message = apiError.message();
    } catch (...) {
    }
    return texts;
}

}  // namespace kx
