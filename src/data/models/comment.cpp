/*
 * Builds comment records from JSON and gives the request value and menu text of each sort order. A
 * page reads its list object by object into items; an item reads its author, and the author reads
 * the pet. Like counts from items and from like answers pass through one clamp, so both keep the
 * same range. The readers share no state and return new values.
 */
#include "data/models/comment.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

#include <algorithm>

namespace kx {

using namespace account_json;
using json::at;

namespace {

constexpr qint64 maxLikes = qint64(1) << 31;

// Both ends are included: -5 becomes 0 and 3000000000 becomes 2147483648, a bound that needs the
// 64-bit type.
qint64 clampLikes(qint64 count) {
    return std::clamp<qint64>(count, 0, maxLikes);
}

// Only a JSON number counts.
std::optional<qint64> likeCountOf(const QJsonValue& value) {
    const std::optional<qint64> count = jNumInt(value);
    // None stays none, so an item can tell an unknown count from a real zero.
    if (!count)
        return std::nullopt;
    return clampLikes(*count);
}

}  // namespace

QString commentSortValue(CommentSort sort) {
    return sort == CommentSort::likes ? QStringLiteral("likes") : QStringLiteral("new");
}

QString commentSortLabel(CommentSort sort) {
    return sort == CommentSort::likes ? QStringLiteral("Nhiều thích") : QStringLiteral("Mới nhất");
}

std::optional<CommentPet> CommentPet::tryFromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    // The trimmed text is both tested and stored, so a title of spaces gives no pet.
    const QString title = jStr(at(value.toObject(), "title")).trimmed();
    if (title.isEmpty())
        return std::nullopt;
    return CommentPet{title};
}

CommentUser CommentUser::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    CommentUser user;
    user.id = jStr(at(o, "id"));
    user.name = jStr(at(o, "name"));
    if (const auto realm = jStrOrNull(at(o, "realm")))
        user.realm = realm->trimmed();
    user.pet = CommentPet::tryFromJson(at(o, "pet"));
    return user;
}

// Starts from a full copy and overwrites what is set. An unset change means "keep", so this cannot
// turn a known likeCount back into none.
CommentItem CommentItem::copyWith(const Changes& changes) const {
    CommentItem next = *this;
    if (changes.likeCount)
        next.likeCount = changes.likeCount;
    if (changes.likedByMe)
        next.likedByMe = *changes.likedByMe;
    if (changes.replyCount)
        next.replyCount = *changes.replyCount;
    return next;
}

CommentItem CommentItem::fromJson(const QJsonObject& o) {
    CommentItem item;
    item.id = jStr(at(o, "id"));
    item.content = jStr(at(o, "content"));
    item.createdAt = jDate(at(o, "createdAt"));
    item.user = CommentUser::fromJson(at(o, "user"));
    item.replyCount = jInt(at(o, "replyCount"));
    item.likeCount = likeCountOf(at(o, "likeCount"));
    item.likedByMe = jFlag(at(o, "likedByMe"));
    return item;
}

CommentPage CommentPage::fromJson(const QJsonObject& o) {
    CommentPage page;
    page.page = jInt(at(o, "page"), 1);
    page.limit = jInt(at(o, "limit"), 20);
    page.total = jInt(at(o, "total"));
    for (const QJsonObject& map : jList(at(o, "items"))) {
        CommentItem item = CommentItem::fromJson(map);
        // The list can end up shorter than the one sent, while total stays as the service gave it.
        if (!item.id.isEmpty())
            page.items.append(std::move(item));
    }
    return page;
}

CommentLikeResult CommentLikeResult::fromJson(const QJsonObject& o) {
    return {jFlag(at(o, "liked")), clampLikes(jInt(at(o, "likeCount")))};
}

CommentPostResult CommentPostResult::fromJson(const QJsonObject& o) {
    return {jStr(at(o, "id")), jDate(at(o, "createdAt")), jInt(at(o, "tuviGained"))};
}

}  // namespace kx
