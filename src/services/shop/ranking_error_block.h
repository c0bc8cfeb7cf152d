// The error block the rankings show, on their own page and in the shop's leaderboard tab.
#pragma once

#include <QString>

#include <exception>

namespace kx {

// What the error block of either tab shows.
struct RankingErrorBlock {
    QString title;
    QString message;  // the service's message; empty for other failures
    bool network = false;  // no-network icon
};
RankingErrorBlock rankingErrorBlock(const std::exception_ptr& error, const QString& title);

}  // namespace kx
