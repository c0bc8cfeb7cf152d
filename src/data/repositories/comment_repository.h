// The comments of a title: reading pages and replies (also signed out), posting, liking,
// deleting and reporting.
#pragma once

#include "core/network/api_client.h"
#include "data/models/comment.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kx {

class CommentRepository {
public:
    static constexpr int pageSize = 20;
    // The longest report reason sent, in UTF-16 code units.
    static constexpr qsizetype maxReasonLength = 300;

    explicit CommentRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Top-level comments of a title. The token goes along when one is stored.
    QCoro::Task<CommentPage> list(QString titleId, qint64 page, CommentSort sort);
    // Replies to one comment. The token goes along when one is stored.
    QCoro::Task<CommentPage> replies(QString titleId, QString parentId, qint64 page);

    // The rest need a signed-in user.
    // A new comment, or a reply when `parentId` is given; blanks around the content dropped.
    QCoro::Task<CommentPostResult> post(QString titleId, QString content, std::optional<QString> parentId);
    QCoro::Task<CommentLikeResult> like(QString commentId);
    QCoro::Task<CommentLikeResult> unlike(QString commentId);
    // Deletes a comment ("delete" is taken by the language).
    QCoro::Task<> del(QString commentId);
    // Reports a comment; the reason is trimmed and cut to 300 characters, and left out
    // when blank.
    QCoro::Task<> report(QString commentId, QString reason);

private:
    std::shared_ptr<ApiClient> m_client;
};

// The path of one comment: the id percent-encoded as one path segment.
QString commentPath(const QString& commentId);

}  // namespace kx
