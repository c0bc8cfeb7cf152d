// A catalogue page on the TV at 1920 × 1080, over the stand-in service: the TV device
// scope with the fixture's client and database, the page loaded and given the window.
#pragma once

#include "catalog_service_fixture.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace kxtest {

class CatalogTvPageTest : public CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // Loads `page` with `properties`; `more` adds overrides to the client and database.
    // The caller checks HasFatalFailure().
    void loadTvPage(const QUrl& page, const QVariantMap& properties = {}, std::vector<kx::Override> more = {},
                    bool activateWindow = true) {
        kx::applyAppFont();
        std::vector<kx::Override> overrides{kx::apiClientProvider.overrideWithValue(client),
                                            kx::appDatabaseProvider.overrideWithValue(db)};
        for (kx::Override& o : more)
            overrides.push_back(std::move(o));
        scope = std::make_unique<DeviceScope>(kx::DeviceKind::tv, false, std::move(overrides));
        fixture = std::make_unique<QmlViewFixture>(QSize(1920, 1080));
        ASSERT_TRUE(fixture->load(page, properties)) << fixture->errors().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (activateWindow)
            ASSERT_TRUE(activate(fixture->view()));
    }

    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(int key) { pressKey(&fixture->view(), key); }

    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;
};

}  // namespace kxtest
