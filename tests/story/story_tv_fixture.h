// The story screens on the TV layout at 1280 × 720 over the stand-in story service:
// a TV device scope with the service's client and database, a signed-out session for
// the router, and the screen's view.
#pragma once

#include "../router/session_fixture.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "story_pages_service.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QCoreApplication>
#include <QQuickWindow>

namespace kxtest {

class StoryTvTest : public StoryPagesTest {
protected:
    void TearDown() override { close(); }
    void close() {
        fixture.reset();
        scope.reset();
    }
    // Shows features/story/<screen>.qml.
    void show(const char* screen, const QVariantMap& properties = {}) {
        kx::applyAppFont();
        scope = std::make_unique<DeviceScope>(
            kx::DeviceKind::tv, false,
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                      kx::appDatabaseProvider.overrideWithValue(db),
                                      routertest::sessionStartingAs(kx::SignedOut{})});
        fixture = std::make_unique<QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/story/%1.qml").arg(screen)), properties))
            << fixture->errors().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(activate(fixture->view()));
    }
    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    bool focusBecomes(const QString& name) {
        return runUntil([&] { return focusName() == name; });
    }
    void press(int key) { pressKey(&fixture->view(), key); }

    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;
};

}  // namespace kxtest
