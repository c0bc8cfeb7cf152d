#include "features/comments/comments_logic.h"

#include "core/network/api_exception.h"
#include "data/models/json_date.h"

#include <algorithm>

namespace kx {

bool canSendComment(const QString& text) {
    const qsizetype length = text.trimmed().size();
    return length >= 1 && length <= maxCommentLength;
}

std::optional<QDateTime> bannedUntilOf(const std::exception_ptr& failure) {
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        if (error.code() != QLatin1String("COMMENT_BANNED"))
            return std::nullopt;
        return jDate(error.details().value(QLatin1String("bannedUntil")));
    } catch (...) {
    }
    return std::nullopt;
}

QString defaultCommentErrorFallback() {
    return QStringLiteral("Không gửi được bình luận. Vui lòng thử lại.");
}

QString commentErrorMessage(const std::exception_ptr& failure, const QString& fallback) {
    if (!failure)
        return fallback;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        if (error.isNetwork())
            return QStringLiteral("Không có kết nối mạng. Vui lòng thử lại.");
        return error.message().isEmpty() ? fallback : error.message();
    } catch (...) {
    }
    return fallback;
}

CommentItem toggledLike(const CommentItem& item) {
    if (!item.likeCount)
        return item;
    const bool liked = !item.likedByMe;
    const qint64 count = std::max<qint64>(0, *item.likeCount + (liked ? 1 : -1));
    return item.copyWith({.likeCount = count, .likedByMe = liked});
}

}  // namespace kx
