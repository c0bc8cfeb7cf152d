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

// The comment as it looks after a tap on its like: unchanged without a like count, else
// the flag flipped and the count moved one toward it, never below 0.
CommentItem toggledLike(const CommentItem& item);

}  // namespace kx
