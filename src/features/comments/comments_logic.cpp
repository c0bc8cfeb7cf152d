/*
 * Stateless rules for comments: what may be sent, how a failure reads, whose comment it is, and
 * how names and likes look. The failure helpers take an exception_ptr, so callers can keep an
 * error in their state and ask about it later. They rethrow it internally and let nothing escape,
 * falling back to a default for anything that is not an ApiException.
 */
#include "features/comments/comments_logic.h"

#include "core/network/api_exception.h"
#include "data/models/json_date.h"

#include <QRegularExpression>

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
        // The content of an exception_ptr can be reached only by rethrowing it, so the type is
        // picked by the catch clauses.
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
        // The network case comes first, so its own text wins over whatever message the exception
        // carries.
        if (error.isNetwork())
            return QStringLiteral("Không có kết nối mạng. Vui lòng thử lại.");
        return error.message().isEmpty() ? fallback : error.message();
    } catch (...) {
    }
    return fallback;
}

bool isOwnComment(const CommentItem& item, const std::optional<QString>& signedInUserId) {
    // The empty check keeps an empty user id from matching a comment whose author id is empty too.
    return signedInUserId && !signedInUserId->isEmpty() && *signedInUserId == item.user.id;
}

QString commentDisplayName(const CommentItem& item, const std::optional<QString>& signedInUserId) {
    if (isOwnComment(item, signedInUserId))
        return QStringLiteral("Bạn");
    const QString name = item.user.name.trimmed();
    return name.isEmpty() ? QStringLiteral("Người dùng") : name;
}

namespace {

// The first code point of a word, upper case (a surrogate pair stays whole).
QString firstLetter(const QString& word) {
    // Cutting a surrogate pair after one unit would leave half a character, so a letter outside
    // the basic plane takes 2 units. The word must not be empty; SkipEmptyParts sees to that.
    const qsizetype length = word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate() ? 2 : 1;
    return word.left(length).toUpper();
}

}  // namespace

QString commentInitials(const QString& displayName) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QStringList parts = displayName.trimmed().split(spaces, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    // "An" gives "A"; without this case its first and last word would be the same and give "AA".
    // "Nguyen Van An" gives "NA".
    if (parts.size() == 1)
        return firstLetter(parts.first());
    return firstLetter(parts.first()) + firstLetter(parts.last());
}

QString likeLabel(qint64 count) {
    return QStringLiteral("Thích · ") + QString::number(std::max<qint64>(0, count));
}

bool commentsErrorIsNetwork(const std::exception_ptr& failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.isNetwork();
    } catch (...) {
    }
    return false;
}

CommentItem toggledLike(const CommentItem& item) {
    if (!item.likeCount)
        return item;
    const bool liked = !item.likedByMe;
    // A count of 5 becomes 6 when liked and 4 when the like is taken back; a count of 0 with the
    // flag set stays 0 instead of becoming -1.
    const qint64 count = std::max<qint64>(0, *item.likeCount + (liked ? 1 : -1));
    return item.copyWith({.likeCount = count, .likedByMe = liked});
}

}  // namespace kx
