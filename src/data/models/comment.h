// The comments of a title: pages of comments and replies, their authors, and the answers
// of liking and posting.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// The order of a comment list.
enum class CommentSort { newest, likes };

// The value sent as "sort".
QString commentSortValue(CommentSort sort);
// The entry of the sort menu.
QString commentSortLabel(CommentSort sort);

// The pet shown beside an author.
struct CommentPet {
    QString title;

    // None unless the value is an object whose "title", trimmed, is not empty.
    static std::optional<CommentPet> tryFromJson(const QJsonValue& value);
    bool operator==(const CommentPet&) const = default;
};

// The author of a comment.
struct CommentUser {
    QString id;
    QString name;
    std::optional<QString> realm;  // trimmed; none when absent or empty
    std::optional<CommentPet> pet;

    // A value that is not an object reads as an empty one.
    static CommentUser fromJson(const QJsonValue& value);
    bool operator==(const CommentUser&) const = default;
};

struct CommentItem {
    QString id;
    QString content;
    std::optional<QDateTime> createdAt;
    CommentUser user;
    qint64 replyCount = 0;
    std::optional<qint64> likeCount;  // within 0 ... 2^31
    bool likedByMe = false;

    struct Changes {
        std::optional<qint64> likeCount;
        std::optional<bool> likedByMe;
        std::optional<qint64> replyCount;
    };
    // The given fields replaced.
    CommentItem copyWith(const Changes& changes) const;

    static CommentItem fromJson(const QJsonObject& o);
    bool operator==(const CommentItem&) const = default;
};

// One page of comments or of replies.
struct CommentPage {
    qint64 page = 1;
    qint64 limit = 20;
    qint64 total = 0;
    QList<CommentItem> items;  // none with an empty id

    static CommentPage fromJson(const QJsonObject& o);
    bool operator==(const CommentPage&) const = default;
};

// The like state after a like or an unlike.
struct CommentLikeResult {
    bool liked = false;
    qint64 likeCount = 0;  // within 0 ... 2^31

    static CommentLikeResult fromJson(const QJsonObject& o);
    bool operator==(const CommentLikeResult&) const = default;
};

// The answer of a new comment.
struct CommentPostResult {
    QString id;
    std::optional<QDateTime> createdAt;
    qint64 tuviGained = 0;  // cultivation points earned by commenting

    static CommentPostResult fromJson(const QJsonObject& o);
    bool operator==(const CommentPostResult&) const = default;
};

}  // namespace kx
