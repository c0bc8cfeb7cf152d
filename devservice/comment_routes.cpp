/*
 * Keeps comments in memory and answers the requests that list, post, like, delete and report them.
 * The handlers share one CommentState, and each loads it before looking at a comment, so the
 * stored data is read on the first such request. Posts, likes, deletions and reports then change
 * only that state. Comments and replies sit in one flat list and are told apart by "parentId".
 * Listings are built from copies, so "likedBy" stays inside the state.
 */
#include "devservice/comment_routes.h"

#include "devservice/account_store.h"
#include "devservice/route_support.h"

#include <QJsonArray>

#include <algorithm>
#include <memory>
#include <vector>

namespace devservice {

namespace {

struct CommentState {
    bool loaded = false;
    std::vector<QJsonObject> comments;  // as stored, with "likedBy"
    QJsonArray reports;
    int nextId = 1;

    // Fills the list once. A second read would add the stored comments again, so later calls
    // return at once; missing data leaves the list empty.
    void load(const DevService& service) {
        if (loaded)
            return;
        for (const QJsonValue comment :
             service.data(QStringLiteral("comments")).object().value(QLatin1String("comments")).toArray())
            comments.push_back(comment.toObject());
        loaded = true;
    }

    // Gives a pointer into the vector, so it must not be used after a push_back or an erase. Null
    // when no comment has the id.
    QJsonObject* find(const QString& id) {
        for (QJsonObject& comment : comments) {
            if (comment.value(QLatin1String("id")).toString() == id)
                return &comment;
        }
        return nullptr;
    }

    // Counts direct replies only: with B answering A and C answering B, A has one reply.
    qint64 replyCount(const QString& id) const {
        return std::count_if(comments.cbegin(), comments.cend(), [&](const QJsonObject& c) {
            return c.value(QLatin1String("parentId")).toString() == id;
        });
    }

    // The answer form: likes counted, "likedBy" turned into the asker's own flag.
    QJsonObject view(QJsonObject comment, const std::optional<QString>& user) const {
        // The parameter is a copy, so taking "likedBy" out here leaves the stored comment whole.
        const QJsonArray likedBy = comment.take(QLatin1String("likedBy")).toArray();
        // A request without a token gets false rather than a missing field.
        comment.insert(QStringLiteral("likedByMe"), user && likedBy.contains(*user));
        comment.insert(QStringLiteral("replyCount"), replyCount(comment.value(QLatin1String("id")).toString()));
        return comment;
    }
};

// The sample user of the account area: any bearer token stands for them when posting.
QJsonObject commentSampleAuthor(const DevService& service) {
    // Missing account data gives an empty id and name, not an error. The delete route compares
    // authors with this same id.
    const QJsonObject user = service.data(QStringLiteral("account")).object().value(QLatin1String("user")).toObject();
    return QJsonObject{{QStringLiteral("id"), user.value(QLatin1String("id")).toString()},
                       {QStringLiteral("name"), user.value(QLatin1String("name")).toString()}};
}

DevReply commentNotFound() {
    return DevReply::error(404, QStringLiteral("COMMENT_NOT_FOUND"), QStringLiteral("Bình luận không tồn tại."));
}

// Likes or unlikes for the asking user; answers the new state.
DevReply setLiked(CommentState& state, const DevRequest& request, bool liked) {
    // The token's text is itself the entry in "likedBy", so two different tokens count as two
    // users.
    const auto user = bearerToken(request);
    if (!user)
        return unauthorized();
    QJsonObject* comment = state.find(request.params.value(QStringLiteral("id")));
    if (!comment)
        return commentNotFound();
    QJsonArray likedBy = comment->value(QLatin1String("likedBy")).toArray();
    // The count is kept apart from "likedBy" and moved by one rather than recounted. With a count
    // of 12 and one user listed, a like by another gives 13; the same like sent again finds the
    // entry and leaves 13.
    qint64 count = comment->value(QLatin1String("likeCount")).toInteger();
    const bool had = likedBy.contains(*user);
    if (liked && !had) {
        likedBy.append(*user);
        ++count;
    } else if (!liked && had) {
        // Runs backwards because removeAt shifts the later entries down, and a forward loop would
        // step over one.
        for (qsizetype i = likedBy.size() - 1; i >= 0; --i) {
            if (likedBy.at(i) == QJsonValue(*user))
                likedBy.removeAt(i);
        }
        // Stored data may list a user while its count is 0; the floor keeps the result from going
        // negative.
        count = std::max<qint64>(0, count - 1);
    }
    // toArray gave a copy, so the changes reach the stored comment only through these two inserts.
    comment->insert(QStringLiteral("likedBy"), likedBy);
    comment->insert(QStringLiteral("likeCount"), count);
    return DevReply::json(QJsonObject{{QStringLiteral("liked"), liked}, {QStringLiteral("likeCount"), count}});
}

}  // namespace

void addCommentRoutes(DevService& service) {
    // The handlers hold this plain pointer, so the service must outlive every call of them.
    DevService* s = &service;
    auto state = std::make_shared<CommentState>();

    service.route("GET", QStringLiteral("/api/v1/comments"), [s, state](const DevRequest& request) {
        state->load(*s);
        const QString movieId = request.query.queryItemValue(QStringLiteral("movieId"), QUrl::FullyDecoded);
        // Without the parameter this is empty, and so is the "parentId" read from a comment that
        // has none; the comparison below then picks the top-level comments.
        const QString parentId = request.query.queryItemValue(QStringLiteral("parentId"), QUrl::FullyDecoded);
        const bool byLikes = request.query.queryItemValue(QStringLiteral("sort")) == QLatin1String("likes");
        std::vector<QJsonObject> matching;
        for (const QJsonObject& comment : state->comments) {
            if (comment.value(QLatin1String("movieId")).toString() == movieId &&
                comment.value(QLatin1String("parentId")).toString() == parentId)
                matching.push_back(comment);
        }
        // Times are compared as text, so they must share one format whose text order is time
        // order. The stable sort leaves equal entries as they stood: likes of 3, 5 and 3 give 5,
        // then the two 3s in list order.
        std::stable_sort(matching.begin(), matching.end(), [byLikes](const QJsonObject& a, const QJsonObject& b) {
            if (byLikes)
                return a.value(QLatin1String("likeCount")).toInteger() > b.value(QLatin1String("likeCount")).toInteger();
            // Replies read oldest first, comments newest first.
            return a.value(QLatin1String("createdAt")).toString() > b.value(QLatin1String("createdAt")).toString();
        });
        if (!parentId.isEmpty())
            std::reverse(matching.begin(), matching.end());
        const auto user = bearerToken(request);
        QJsonArray all;
        for (const QJsonObject& comment : matching)
            all.append(state->view(comment, user));
        const PageRequest page = pageRequest(request, 20);
        // The total counts all matches, while the items are only the requested page.
        return DevReply::json(QJsonObject{{QStringLiteral("page"), page.page},
                                          {QStringLiteral("limit"), page.limit},
                                          {QStringLiteral("total"), all.size()},
                                          {QStringLiteral("items"), page.slice(all)}});
    });

    const std::shared_ptr<AccountStore> store = service.accountStore();
    service.route("POST", QStringLiteral("/api/v1/comments"), [s, state, store](const DevRequest& request) {
        const auto user = bearerToken(request);
        if (!user)
            return unauthorized();
        state->load(*s);
        const QJsonObject body = request.jsonBody();
        const QString content = body.value(QLatin1String("content")).toString().trimmed();
        if (content.isEmpty())
            return DevReply::error(400, QStringLiteral("EMPTY_CONTENT"), QStringLiteral("Nội dung không được để trống."));
        const QString parentId = body.value(QLatin1String("parentId")).toString();
        if (!parentId.isEmpty() && !state->find(parentId))
            return commentNotFound();
        // Every check has passed by now, so a refused post uses up no number and adds nothing to
        // the balance.
        QJsonObject comment{{QStringLiteral("id"), QStringLiteral("new-%1").arg(state->nextId++)},
                            {QStringLiteral("movieId"), body.value(QLatin1String("movieId")).toString()},
                            {QStringLiteral("content"), content},
                            {QStringLiteral("createdAt"), nowText()},
                            {QStringLiteral("user"), commentSampleAuthor(*s)},
                            {QStringLiteral("likeCount"), 0},
                            {QStringLiteral("likedBy"), QJsonArray()}};
        if (!parentId.isEmpty())
            comment.insert(QStringLiteral("parentId"), parentId);
        state->comments.push_back(comment);
        store->addBalance("tuvi", commentTuvi);
        return DevReply::json(QJsonObject{{QStringLiteral("id"), comment.value(QLatin1String("id"))},
                                          {QStringLiteral("createdAt"), comment.value(QLatin1String("createdAt"))},
                                          {QStringLiteral("tuviGained"), commentTuvi}});
    });

    service.route("POST", QStringLiteral("/api/v1/comments/<id>/like"), [s, state](const DevRequest& request) {
        state->load(*s);
        return setLiked(*state, request, true);
    });
    service.route("DELETE", QStringLiteral("/api/v1/comments/<id>/like"), [s, state](const DevRequest& request) {
        state->load(*s);
        return setLiked(*state, request, false);
    });

    service.route("DELETE", QStringLiteral("/api/v1/comments/<id>"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        const QString id = request.params.value(QStringLiteral("id"));
        const QJsonObject* comment = state->find(id);
        if (!comment)
            return commentNotFound();
        // Only the sample user's own comments may go.
        const QString authorId = comment->value(QLatin1String("user"))[QLatin1String("id")].toString();
        if (authorId != commentSampleAuthor(*s).value(QLatin1String("id")).toString())
            return DevReply::error(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Bạn không thể xoá bình luận này."));
        // Removes the comment and its direct replies in one pass. The pointer from find is invalid
        // afterwards.
        std::erase_if(state->comments, [&](const QJsonObject& c) {
            return c.value(QLatin1String("id")).toString() == id || c.value(QLatin1String("parentId")).toString() == id;
        });
        return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    service.route("POST", QStringLiteral("/api/v1/comments/<id>/report"), [s, state](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        state->load(*s);
        const QString id = request.params.value(QStringLiteral("id"));
        if (!state->find(id))
            return commentNotFound();
        // A body without a reason gives an undefined value, and the JSON object then leaves the
        // key out.
        state->reports.append(QJsonObject{{QStringLiteral("id"), id},
                                          {QStringLiteral("reason"), request.jsonBody().value(QLatin1String("reason"))}});
        return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
}

}  // namespace devservice
