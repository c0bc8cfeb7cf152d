/*
 * Loads the leaderboard through a provider and prepares what its rows show: which entries, the
 * rank text and a name's initials. The helpers keep no state and work on values already loaded.
 */
#include "features/ranking/leaderboard.h"

#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/shop_repository.h"

#include <QRegularExpression>

namespace kx {

const FutureProvider<Leaderboard> leaderboardProvider(
    "leaderboardProvider", [](Ref& ref) -> QCoro::Task<Leaderboard> {
        // The id itself is unused; watching it ties the board to the signed-in user, whose own
        // entry it carries.
        ref.watch(signedInUserIdProvider);
        std::shared_ptr<ShopRepository> repository = ref.watch(shopRepositoryProvider);
        co_return co_await repository->leaderboard();
    });

QList<LeaderboardEntry> leaderboardDisplayRows(const Leaderboard& board) {
    if (!board.me)
        return board.items;
    for (const LeaderboardEntry& entry : board.items) {
        if (entry.isMe)
            return board.items;
    }
    // Reached only when no item is the user's own, so that row is never doubled: 10 items become
    // 11.
    QList<LeaderboardEntry> rows = board.items;
    rows.append(*board.me);
    return rows;
}

QString leaderboardRankText(qint64 rank) {
    return rank < 1 ? QStringLiteral("—") : QString::number(rank);
}

namespace {

QString leaderboardFirstLetter(const QString& word) {
    // Whole code points keep a surrogate pair together. The word must not be empty, as one point
    // is read unconditionally.
    const QList<uint> points = word.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 1).toUpper();
}

}  // namespace

QString initialsOf(const QString& name) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(whitespace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return leaderboardFirstLetter(words.first());
    // Middle words are skipped: "Nguyen Van An" gives "NA".
    return leaderboardFirstLetter(words.first()) + leaderboardFirstLetter(words.last());
}

}  // namespace kx
