/*
 * Fetches the leaderboard and turns its entries into the maps the views draw. The provider
 * refetches when the signed-in user changes; the other functions hold no state and work on the
 * board they are given. leaderboardDisplayRows settles which entries appear, then leaderboardRow
 * formats one entry, taking rank text, initials and image addresses from the small helpers.
 */
#include "services/shop/leaderboard.h"

#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "data/format.h"
#include "data/repositories/shop_repository.h"
#include "services/shop/shop_image_url.h"

#include <QRegularExpression>

namespace kx {

const FutureProvider<Leaderboard> leaderboardProvider(
    "leaderboardProvider", [](Ref& ref) -> QCoro::Task<Leaderboard> {
        // The value is not used: watching it is what ties the kept answer to the user, so a change
        // of account runs the fetch again.
        ref.watch(signedInUserIdProvider);
        std::shared_ptr<ShopRepository> repository = ref.watch(shopRepositoryProvider);
        // Named, not a temporary inside the co_await: g++ 12 destroys such a temporary twice.
        QCoro::Task<Leaderboard> fetching = repository->leaderboard();
        co_return co_await std::move(fetching);
    });

QList<LeaderboardEntry> leaderboardDisplayRows(const Leaderboard& board) {
    if (!board.me)
        return board.items;
    // The user's entry is recognised by its isMe flag, not by name or rank. Without this search a
    // listed user would appear twice.
    for (const LeaderboardEntry& entry : board.items) {
        if (entry.isMe)
            return board.items;
    }
    QList<LeaderboardEntry> rows = board.items;
    rows.append(*board.me);
    return rows;
}

QString leaderboardRankText(qint64 rank) {
    return rank < 1 ? QStringLiteral("—") : QString::number(rank);
}

namespace {

// Works on code points because taking the first QChar would cut a letter outside the basic plane
// in half. The word must not be empty, which initialsOf ensures by skipping empty parts.
QString leaderboardFirstLetter(const QString& word) {
    const QList<uint> points = word.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 1).toUpper();
}

}  // namespace

// Middle words are ignored: " nguyễn văn an " splits into three words and gives "NA", while "an"
// alone gives "A", not "AA".
QString initialsOf(const QString& name) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return leaderboardFirstLetter(words.first());
    return leaderboardFirstLetter(words.first()) + leaderboardFirstLetter(words.last());
}

QVariantMap leaderboardRow(const LeaderboardEntry& entry, const QString& base) {
    const QString shownName = entry.isMe ? QStringLiteral("Bạn") : entry.name;
    const QString rankText = leaderboardRankText(entry.rank);
    // An item whose image has no usable address stays in the list with an empty "image".
    QVariantList gear;
    for (const LeaderboardPet& item : entry.items) {
        gear.append(QVariantMap{{QStringLiteral("id"), item.id},
                                {QStringLiteral("title"), item.title},
                                {QStringLiteral("image"), shopImageUrl(item.image, base).value_or(QString())}});
    }
    // What a TV row opens: the gear, else the pet alone.
    QVariantList shownGear = gear;
    // An entry with a pet and no items thus has an empty "gear" but one map in "shownGear", and
    // its "petChip" is true.
    if (shownGear.isEmpty() && entry.pet) {
        shownGear.append(QVariantMap{{QStringLiteral("id"), entry.pet->id},
                                     {QStringLiteral("title"), entry.pet->title},
                                     {QStringLiteral("image"), shopImageUrl(entry.pet->image, base).value_or(QString())}});
    }
    const QString tvLabel = rankText + QStringLiteral(", ") + shownName + QStringLiteral(", ") + entry.realm
                            + QStringLiteral(", ") + formatThousands(entry.tuvi) + QStringLiteral(" tu vi");
    // Collected as parts and joined at the end, so an entry without a pet or realm leaves no empty
    // gap between commas: rank 2 with neither reads as rank and name, then points.
    QStringList spoken{QStringLiteral("Hạng ") + rankText + QStringLiteral(", ") + shownName};
    if (entry.pet)
        spoken << QStringLiteral("linh thú ") + entry.pet->title;
    if (!entry.realm.isEmpty())
        spoken << entry.realm;
    spoken << formatThousands(entry.tuvi) + QStringLiteral(" tu vi");
    // The initials come from the entry's own name even where "Bạn" is shown. Gold needs both
    // bounds, since ranks below 1 are shown as "—" and must not count as a top-three place. An
    // avatar that does not start with "http" is passed on as empty.
    return {
        {QStringLiteral("rankText"), rankText},
        {QStringLiteral("gold"), entry.rank >= 1 && entry.rank <= 3},
        {QStringLiteral("name"), shownName},
        {QStringLiteral("me"), entry.isMe},
        {QStringLiteral("avatar"), entry.avatar.startsWith(QLatin1String("http")) ? entry.avatar : QString()},
        {QStringLiteral("initials"), initialsOf(entry.name)},
        {QStringLiteral("petTitle"), entry.pet ? entry.pet->title : QString()},
        {QStringLiteral("petChip"), entry.pet.has_value() && entry.items.isEmpty()},
        {QStringLiteral("gear"), gear},
        {QStringLiteral("realm"), entry.realm},
        {QStringLiteral("points"), formatThousands(entry.tuvi)},
        {QStringLiteral("itemCount"), entry.itemCount},
        {QStringLiteral("itemTitles"), [&entry] {
             QStringList titles;
             for (const LeaderboardPet& item : entry.items)
                 titles << item.title;
             return titles.join(QStringLiteral(", "));
         }()},
        {QStringLiteral("shownGear"), shownGear},
        {QStringLiteral("gearOwner"), entry.isMe ? QStringLiteral("bạn") : entry.name},
        {QStringLiteral("tvLabel"), tvLabel},
        {QStringLiteral("label"), spoken.join(QStringLiteral(", "))},
    };
}

}  // namespace kx
