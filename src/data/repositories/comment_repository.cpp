/*
 * Builds the requests for a title's comments under "/comments" and reads the answers into model
 * types. Top-level comments and replies are fetched from the same path and told apart by
 * "parentId", while the calls on a single comment start from commentPath. The methods are not
 * coroutines: they put their arguments into the request before returning the task that waits for
 * the answer.
 */
#include "data/repositories/comment_repository.h"

#include "data/repositories/service_requests.h"
#include "platform/text/utf16_cut.h"

namespace kx {

namespace {

const QString commentsPath = QStringLiteral("/comments");

}  // namespace

// Encoding keeps an id such as "a/b" in one segment ("/comments/a%2Fb"), so the "/like" and
// "/report" that callers append land behind the whole id.
QString commentPath(const QString& commentId) {
    return commentsPath + u'/' + pathSegment(commentId);
}

QCoro::Task<CommentPage> CommentRepository::list(QString titleId, qint64 page, CommentSort sort) {
    QueryItems query{{QStringLiteral("movieId"), titleId},
                     {QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("limit"), QString::number(pageSize)}};
    // The service's default order is the newest first.
    if (sort != CommentSort::newest)
        query.append({QStringLiteral("sort"), commentSortValue(sort)});
    return readAnswer(m_client->get(withQuery(commentsPath, query), withOptionalToken()), CommentPage::fromJson);
}

QCoro::Task<CommentPage> CommentRepository::replies(QString titleId, QString parentId, qint64 page) {
    // Unlike list(), no "sort" is sent, so the order of replies is left to the service.
    const QueryItems query{{QStringLiteral("movieId"), titleId},
                           {QStringLiteral("parentId"), parentId},
                           {QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("limit"), QString::number(pageSize)}};
    return readAnswer(m_client->get(withQuery(commentsPath, query), withOptionalToken()), CommentPage::fromJson);
}

QCoro::Task<CommentPostResult> CommentRepository::post(QString titleId, QString content,
                                                       std::optional<QString> parentId) {
    QJsonObject body{{QStringLiteral("movieId"), titleId}};
    if (parentId)
        body.insert(QStringLiteral("parentId"), *parentId);
    body.insert(QStringLiteral("content"), content.trimmed());
    return readAnswer(m_client->post(commentsPath, withBody(body)), CommentPostResult::fromJson);
}

QCoro::Task<CommentLikeResult> CommentRepository::like(QString commentId) {
    return readAnswer(m_client->post(commentPath(commentId) + QStringLiteral("/like"), withBody(QJsonObject())),
                      CommentLikeResult::fromJson);
}

QCoro::Task<CommentLikeResult> CommentRepository::unlike(QString commentId) {
    return readAnswer(m_client->del(commentPath(commentId) + QStringLiteral("/like")), CommentLikeResult::fromJson);
}

QCoro::Task<> CommentRepository::del(QString commentId) {
    return ignoreAnswer(m_client->del(commentPath(commentId)));
}

QCoro::Task<> CommentRepository::report(QString commentId, QString reason) {
    const QString trimmed = reason.trimmed();
    QJsonObject body;
    // Trimming comes before both the test and the cut: a reason of blanks leaves the body an empty
    // object, and leading blanks don't use up the 300 units.
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("reason"), cutUtf16(trimmed, maxReasonLength));
    return ignoreAnswer(m_client->post(commentPath(commentId) + QStringLiteral("/report"), withBody(body)));
}

}  // namespace kx
