// The "Top Cường Giả" leaderboard: the kept answer for the signed-in user and the rules
// that turn it into rows (the user's own entry, rank text, initials of a name).
#pragma once

#include "data/models/shop.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kx {

// Kept for the app's lifetime; fetched again when the signed-in user changes. The token
// goes along when someone is signed in, so the answer may carry "me".
extern const FutureProvider<Leaderboard> leaderboardProvider;

// The served items, plus the user's own entry as the last row when the service sent it
// but did not list it.
QList<LeaderboardEntry> leaderboardDisplayRows(const Leaderboard& board);
// "—" below rank 1, else the rank's digits.
QString leaderboardRankText(qint64 rank);
// First letters (code points) of the first and last word, upper-cased; "?" for a blank name.
QString initialsOf(const QString& name);
// An entry as the leaderboard views draw it: "rankText", "gold", "name" ("Bạn" for the
// user's own), "me", "avatar", "initials", "petTitle", "petChip" (a pet and no gear),
// "gear" (maps of "id", "title", "image" against the site `base`), "realm", "points",
// "itemCount", the spoken "label"; for TV rows also "itemTitles" (joined by ", "),
// "shownGear" (the gear, else the pet alone), "gearOwner" ("bạn" for the user's own) and
// the spoken "tvLabel".
QVariantMap leaderboardRow(const LeaderboardEntry& entry, const QString& base);

}  // namespace kx
