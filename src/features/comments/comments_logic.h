// The comment rules the controls share: the send limit, the ban end, the failure
// messages and the local like toggle.
#pragma once

#include "data/models/comment.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

namespace kx {

// The longest comment, in UTF-16 code units.
inline constexpr qsizetype maxCommentLength = 1000;

// True when the trimmed text holds 1 to 1000 UTF-16 code units.
bool canSendComment(const QString& text);

// The end of a comment ban: the "bannedUntil" of a COMMENT_BANNED service error, parsed
// as an ISO 8601 date-time; none for anything else or a text that does not parse.
std::optional<QDateTime> bannedUntilOf(const std::exception_ptr& failure);

QString defaultCommentErrorFallback();

// The text shown for a failed comment action.
QString commentErrorMessage(const std::exception_ptr& failure, const QString& fallback = defaultCommentErrorFallback());

// True when a user is signed in, their id is not empty and the comment is theirs.
bool isOwnComment(const CommentItem& item, const std::optional<QString>& signedInUserId);

// "Bạn" for the user's own comment; else the author's name trimmed, or "Người dùng".
QString commentDisplayName(const CommentItem& item, const std::optional<QString>& signedInUserId);

// The avatar's letters: the first code point of the first and of the last word, upper
// case; one word gives one letter, none gives "?".
QString commentInitials(const QString& displayName);

// "Thích · " and the like count, a negative count shown as 0.
QString likeLabel(qint64 count);

// True for a failure of the network (no connection, time-out).
bool commentsErrorIsNetwork(const std::exception_ptr& failure);

// The comment as it looks after a tap on its like: unchanged without a like count, else
// the flag flipped and the count moved one toward it, never below 0.
CommentItem toggledLike(const CommentItem& item);

}  // namespace kx
