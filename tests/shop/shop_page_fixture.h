// The shop page in a view of its own against the stand-in service: the device kind and
// size, the shop switch and whether someone is signed in are the test's.
#pragma once

#include "../catalog/catalog_service_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/network/api_client.h"
#include "core/session/signed_in_user_id.h"
#include "features/shop/shop_item_zoom.h"
#include "features/shop/shop_screen.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "theme/app_fonts.h"

#include <QQuickItem>
#include <QWheelEvent>

namespace kxtest {

class ShopPageTest : public CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    void open(kx::DeviceKind kind, QSize size, bool shopOn = true, bool signedIn = true) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        if (signedIn)
            signIn();
        kx::ConfigFeatures features;
        features.shop = shopOn;
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                      kx::appDatabaseProvider.overrideWithValue(db),
                                      kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([this] { return base; })),
                                      kx::imageLoaderProvider.overrideWithValue(imageLoader()),
                                      kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features))});
        if (signedIn)
            scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1"));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/shop/ShopScreen.qml"))))
            << fixture->errors().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(state());
    }
    kx::ShopScreenState* state() const {
        return qobject_cast<kx::ShopScreenState*>(fixture->root()->property("shopState").value<QObject*>());
    }
    QQuickItem* onTop(const QString& name) { return kxtest::visibleInWindow(fixture->view(), name); }
    // Taps an item's picture and waits for the zoom.
    QQuickItem* zoomInto(const QString& itemId) {
        QQuickItem* picture = find("shop-item-zoom-" + itemId);
        if (!picture)
            return nullptr;
        kxtest::clickItem(&fixture->view(), picture);
        kxtest::runUntil([&] { return onTop("shop-item-zoom-box") != nullptr; });
        fixture->settle();
        return onTop("shop-item-zoom-box");
    }
    void closeZoom() {
        kxtest::clickItem(&fixture->view(), onTop("shop-item-zoom-close"));
        ASSERT_TRUE(kxtest::runUntil([&] { return onTop("shop-item-zoom-box") == nullptr; }));
        fixture->settle();
    }
    kx::ShopItem catalogueItem(const QString& tab, const QString& id) {
        state()->selectTab(tab);
        for (const kx::ShopSection& section : state()->selectedSections())
            for (const kx::ShopItem& item : section.items)
                if (item.id == id)
                    return item;
        ADD_FAILURE() << "no item " << id.toStdString();
        return {};
    }
    QQuickItem* find(const QString& name) const { return fixture->find(name); }
    bool visible(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    void loaded() {
        ASSERT_TRUE(kxtest::runUntil([&] {
            return state()->property("bodyView").toString() == "catalogue"
                   && state()->property("statusView").toString() != "skeleton";
        }));
        fixture->settle();
    }
    void shoot(const QString& fileName) {
        kxtest::runUntil([&] { return fixture->picturesLoaded(); }, 5000);
        fixture->settle();
        fixture->grab(fileName);
    }
    // The requests that reached the service at a path under the service prefix.
    QList<devservice::DevRequest> sentTo(const QString& path) const {
        return service->requestsTo(QStringLiteral("/api/v1") + path);
    }
    devservice::DevRequest lastTo(const QString& path) const { return sentTo(path).last(); }
    void selectTab(const QString& key) {
        QMetaObject::invokeMethod(state(), "selectTab", Q_ARG(QString, key));
        fixture->settle();
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

}  // namespace kxtest
