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

#include <QJsonArray>
#include <QQuickItem>
#include <QRegularExpression>
#include <QWheelEvent>

#include <functional>

namespace kxtest {

// Loads ShopScreen.qml with its providers overridden, so that the page talks to the scripted
// service of the base class, and gives the tests lookups, taps and waits. A test scripts the
// replies it needs, calls open(), waits with loaded() or for another view, and only then looks for
// items. The scope holds the providers and the fixture holds the view that reads them, so the view
// has to go first whenever they are replaced or torn down. The helpers rely on a page being open;
// open() may be called again within a test and builds both anew.
class ShopPageTest : public CatalogServiceTest {
protected:
    // The view goes before the scope it reads from, and both before the base class ends what the
    // overrides refer to, the client and the database among them.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // A fatal assertion in here ends open() but not the test that called it, as is usual for gtest
    // helpers.
    void open(kx::DeviceKind kind, QSize size, bool shopOn = true, bool signedIn = true) {
        kx::applyAppFont();
        // The earlier page must be gone before its scope is, so a second open() in a loop starts
        // from nothing.
        fixture.reset();
        scope.reset();
        if (signedIn)
            signIn();
        kx::ConfigFeatures features;
        features.shop = shopOn;
        // The resolver's lambda reads base when it is called, not when the scope is built. The
        // loader and the client come from the base class, so pictures and requests go to the same
        // service.
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                      kx::appDatabaseProvider.overrideWithValue(db),
                                      kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([this] { return base; })),
                                      kx::imageLoaderProvider.overrideWithValue(imageLoader()),
                                      kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features))});
        // Set before the page is loaded, so the page starts out signed in rather than switching
        // over after its first requests.
        if (signedIn)
            scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1"));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/shop/ShopScreen.qml"))))
            << fixture->errors().toStdString();
        // Objects waiting in deleteLater are deleted now, so leftovers do not linger into the
        // checks that follow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(state());
    }
    // Gives null when the property is absent or of another type, which open() checks once for the
    // tests.
    kx::ShopScreenState* state() const {
        return qobject_cast<kx::ShopScreenState*>(fixture->root()->property("shopState").value<QObject*>());
    }
    // Looks through the whole window, which takes in popups such as the zoom, and wants the item
    // visible; find() does not ask for that.
    QQuickItem* onTop(const QString& name) { return kxtest::visibleInWindow(fixture->view(), name); }
    // Taps an item's picture and waits for the zoom.
    QQuickItem* zoomInto(const QString& itemId) {
        QQuickItem* picture = find("shop-item-zoom-" + itemId);
        if (!picture)
            return nullptr;
        kxtest::clickItem(&fixture->view(), picture);
        // The result of the wait is not used: on a timeout the lookup below finds nothing and the
        // caller gets null, which it must check.
        kxtest::runUntil([&] { return onTop("shop-item-zoom-box") != nullptr; });
        fixture->settle();
        return onTop("shop-item-zoom-box");
    }
    void closeZoom() {
        kxtest::clickItem(&fixture->view(), onTop("shop-item-zoom-close"));
        // Waits until the box is gone, or the next zoomInto() could take the closing box for its
        // own.
        ASSERT_TRUE(kxtest::runUntil([&] { return onTop("shop-item-zoom-box") == nullptr; }));
        fixture->settle();
    }
    kx::ShopItem catalogueItem(const QString& tab, const QString& id) {
        // Leaves this tab selected as a side effect, because the sections can be read for the
        // selected tab alone.
        state()->selectTab(tab);
        for (const kx::ShopSection& section : state()->selectedSections())
            for (const kx::ShopItem& item : section.items)
                if (item.id == id)
                    return item;
        // A function with a result can't use ASSERT, so a missing id is recorded as a failure and
        // an empty item returned.
        ADD_FAILURE() << "no item " << id.toStdString();
        return {};
    }
    QQuickItem* find(const QString& name) const { return fixture->find(name); }
    // The items below the root whose objectName matches `pattern`, shown or kept spare.
    QList<QQuickItem*> itemsMatching(const QString& pattern) const {
        const QRegularExpression wanted(pattern);
        QList<QQuickItem*> found;
        // Follows the visual tree, whose children can differ from the QObject ones. It is a
        // std::function so that it can call itself. The root's own name is not tested.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (wanted.match(child->objectName()).hasMatch())
                    found.append(child);
                collect(child);
            }
        };
        collect(fixture->root());
        return found;
    }
    // One category of `count` items, "vat-pham-0" on, served from now on.
    void serveLongCategory(int count) {
        QJsonArray items;
        for (int i = 0; i < count; ++i) {
            // Ids count from 0 and titles from 1: "vat-pham-0" is "Pháp bảo số 1".
            items.append(QJsonObject{{"id", QStringLiteral("vat-pham-%1").arg(i)},
                                     {"title", QStringLiteral("Pháp bảo số %1").arg(i + 1)},
                                     {"description", "Một món pháp bảo của tông môn."},
                                     {"kind", "phap-bao"},
                                     {"price", 500},
                                     {"canBuy", true}});
        }
        const QJsonObject category{{"id", "phap-bao"}, {"title", "Pháp bảo"}, {"items", items}};
        // Without a count the reply holds for later requests too, so one call serves several
        // open()s. The balance of 2000 covers the price of 500, so the cards can be bought from.
        service->script("GET", "/api/v1/shop/items",
                        devservice::DevReply::json(QJsonObject{
                            {"categories", QJsonArray{category}},
                            {"balance", QJsonObject{{"tuvi", 400}, {"linhthach", 2000}}}}));
    }
    // False for a missing item as well as a hidden one. True does not mean on screen: an item
    // scrolled out of view can still be visible to Qt.
    bool visible(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    void loaded() {
        // The catalogue and the status can arrive in either order, so both are waited for. A
        // status that failed also counts as loaded, since it is no longer the skeleton.
        ASSERT_TRUE(kxtest::runUntil([&] {
            return state()->property("bodyView").toString() == "catalogue"
                   && state()->property("statusView").toString() != "skeleton";
        }));
        fixture->settle();
    }
    void shoot(const QString& fileName) {
        // Gives pictures up to five seconds, then takes the screenshot whether or not they
        // arrived.
        kxtest::runUntil([&] { return fixture->picturesLoaded(); }, 5000);
        fixture->settle();
        fixture->grab(fileName);
    }
    // The requests that reached the service at a path under the service prefix.
    QList<devservice::DevRequest> sentTo(const QString& path) const {
        return service->requestsTo(QStringLiteral("/api/v1") + path);
    }
    // Needs at least one request at that path, since last() may not be called on an empty list.
    devservice::DevRequest lastTo(const QString& path) const { return sentTo(path).last(); }
    void selectTab(const QString& key) {
        // Called by name, as QML would, and settled afterwards, so items of the new tab can be
        // looked up at once.
        QMetaObject::invokeMethod(state(), "selectTab", Q_ARG(QString, key));
        fixture->settle();
    }

    // Declared before the fixture because members are destroyed in reverse order, which again puts
    // the view's end before the scope's.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

}  // namespace kxtest
