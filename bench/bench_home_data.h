// The loaded home page's values for the benchmarks that show it: four lists of 24 cards,
// the free HD row's 12 titles and the donation progress, their pictures at `imageBase`
// (a PosterStandIn's), given as overrides of the providers the home page watches.
#pragma once

#include "data/repositories/catalog_providers.h"
#include "services/donate/donate_providers.h"
#include "services/free_hd/free_hd_home_row.h"
#include "features/home/home_providers.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QString>

#include <vector>

namespace kxbench {

inline QList<kx::MovieCard> homeBenchCards(const QString& list, const QString& imageBase) {
    QList<kx::MovieCard> cards;
    for (int i = 0; i < 24; ++i) {
        kx::MovieCard card;
        card.id = list + QString::number(i);
        card.alias = list + QStringLiteral("-phim-") + QString::number(i);
        card.title = QStringLiteral("Phim %1 số %2").arg(list).arg(i + 1);
        card.poster = imageBase + card.alias + QStringLiteral(".jpg");
        card.episodeText = QStringLiteral("Tập %1").arg(i + 1);
        card.country = i % 2 ? QStringLiteral("Trung Quốc") : QStringLiteral("Nhật Bản");
        cards.append(card);
    }
    return cards;
}

inline QList<kx::FreeHdCard> homeBenchFreeHdCards(const QString& imageBase) {
    QList<kx::FreeHdCard> cards;
    for (int i = 0; i < 12; ++i) {
        kx::FreeHdCard card;
        card.slug = QStringLiteral("hoat-hinh-") + QString::number(i);
        card.name = QStringLiteral("Hoạt hình số %1").arg(i + 1);
        card.poster = imageBase + card.slug + QStringLiteral(".jpg");
        card.episodeCurrent = QStringLiteral("Tập %1").arg(i + 1);
        cards.append(card);
    }
    return cards;
}

// The four lists of the home page.
inline kx::HomeData homeBenchLists(const QString& imageBase) {
    kx::HomeData home;
    home.hot = homeBenchCards(QStringLiteral("hot"), imageBase);
    home.latest = homeBenchCards(QStringLiteral("latest"), imageBase);
    home.popular = homeBenchCards(QStringLiteral("popular"), imageBase);
    home.airing = homeBenchCards(QStringLiteral("airing"), imageBase);
    return home;
}

inline kx::DonateProgress homeBenchProgress() {
    kx::DonateProgress progress;
    progress.open = true;
    progress.raisedVnd = 1250000;
    progress.goalVnd = 5000000;
    progress.percent = 25;
    progress.donors = 12;
    return progress;
}

// The home page's lists, rows and switches (payments, shop and free HD on).
inline std::vector<kx::Override> homeBenchOverrides(const QString& imageBase) {
    const kx::HomeData home = homeBenchLists(imageBase);
    const kx::DonateProgress progress = homeBenchProgress();
    std::vector<kx::Override> overrides;
    overrides.push_back(kx::homeProvider.overrideWithValue(kx::Cached<kx::HomeData>{home, false}));
    overrides.push_back(kx::homePaymentsEnabledProvider.overrideWithValue(true));
    overrides.push_back(kx::homeShopEnabledProvider.overrideWithValue(true));
    overrides.push_back(kx::homeFreeHdEnabledProvider.overrideWithValue(true));
    overrides.push_back(kx::freeHdHomeRowProvider.overrideWithValue(homeBenchFreeHdCards(imageBase)));
    overrides.push_back(kx::donateProgressProvider.overrideWithValue(progress));
    return overrides;
}

}  // namespace kxbench
