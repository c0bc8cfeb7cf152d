// The shop's values for the benchmarks that show it: one category of `count` items, their
// pictures at `imageBase` (a PosterStandIn's), and the signed-in member's standing, given
// as overrides of the providers the shop page watches.
#pragma once

#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "services/shop/shop_providers.h"
#include "services/vip/purchase_providers.h"
#include "platform/provider/provider.h"
#include "ui/image_loader.h"
#include "ui/nav/app_router.h"

#include "bench_qml_view.h"

#include <QQuickItem>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kxbench {

inline kx::ShopCatalog shopBenchCatalog(const QString& imageBase, int count) {
    kx::ShopCategory category;
    category.id = QStringLiteral("phap-bao");
    category.title = QStringLiteral("Pháp bảo");
    for (int i = 0; i < count; ++i) {
        kx::ShopItem item;
        item.id = QStringLiteral("vat-pham-%1").arg(i);
        item.title = QStringLiteral("Pháp bảo số %1").arg(i + 1);
        item.image = imageBase + item.id + QStringLiteral(".jpg");
        item.description = QStringLiteral("Một món pháp bảo của tông môn.");
        item.kind = QStringLiteral("phap-bao");
        item.price = 500 + 250 * (i % 12);
        item.requiredTuvi = 100 * (i % 7);
        item.requiredRealm = i % 3 == 0 ? QStringLiteral("Trúc Cơ") : QString();
        item.owned = i % 10 == 0;
        item.canBuy = true;
        category.items.append(item);
    }
    kx::ShopCatalog catalog;
    catalog.categories.append(category);
    catalog.balance = kx::ShopBalance{400, 2000};
    return catalog;
}

inline kx::ShopMe shopBenchMe() {
    kx::ShopMe me;
    me.tuvi = 400;
    me.linhthach = 2000;
    me.realm.name = QStringLiteral("Luyện Khí");
    me.realm.nextName = QStringLiteral("Trúc Cơ");
    me.realm.nextAt = 1000;
    me.realm.percent = 40;
    return me;
}

// The desktop shop with the catalogue and the member given, pictures from `loader`, the
// service at `site` and no router.
inline std::vector<kx::Override> shopBenchOverrides(const QString& site, const QString& imageBase, int count,
                                                    std::shared_ptr<kx::ImageLoader> loader) {
    return {
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
        kx::imageLoaderProvider.overrideWithValue(std::move(loader)),
        kx::routerProvider.overrideWithValue(nullptr),
        kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([site] { return site; })),
        kx::shopEnabledProvider.overrideWithValue(true),
        kx::shopCatalogProvider.overrideWithValue(shopBenchCatalog(imageBase, count)),
        kx::shopMeProvider.overrideWithValue(std::optional<kx::ShopMe>(shopBenchMe())),
    };
}

// The desktop page's scrolling area, once it shows: the list named "shop-scroll", or the
// page frame's own scroller.
inline QQuickItem* shopBenchScroll(QQuickItem* root) {
    const QList<QQuickItem*> desktop = itemsNamed(root, QStringLiteral("shop-desktop"));
    if (desktop.isEmpty())
        return nullptr;
    const QList<QQuickItem*> named = itemsNamed(desktop.first(), QStringLiteral("shop-scroll"));
    if (!named.isEmpty())
        return named.first();
    QQuickItem* page = nullptr;
    for (QQuickItem* child : desktop.first()->childItems()) {
        if (child->inherits("QQuickFlickable"))
            page = child;
    }
    return page;
}

// The item cards' pictures made so far.
inline QList<QQuickItem*> shopBenchPictures(QQuickItem* root) {
    QList<QQuickItem*> pictures;
    for (QQuickItem* item : itemsNamed(root, QStringLiteral("kx-network-image-picture")))
        if (item->property("url").toString().contains(QStringLiteral("/img/vat-pham-")))
            pictures.append(item);
    return pictures;
}

}  // namespace kxbench
