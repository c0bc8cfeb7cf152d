// The app's root view over a real configuration holder: the configuration sources are
// stand-in services (or addresses nobody answers) and a local cache in a temporary
// database; the device kind and the session are chosen per test.
#pragma once

#include "../config_sources/config_fixture.h"
#include "../router/session_fixture.h"

#include "core/config/app_config_provider.h"
#include "core/layout/form_factor.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"

#include <memory>

namespace gatetest {

// An address with nothing listening: every request to it fails to connect.
inline const QString kDeadOrigin = QStringLiteral("https://127.0.0.1:1");

class GateTest : public kxtest::ConfigSourcesTest {
protected:
    void TearDown() override {
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
        kxtest::ConfigSourcesTest::TearDown();
    }

    // The app's providers over the given configuration sources, installed as the app's
    // container.
    kx::ProviderContainer& startProviders(kx::ConfigSourceLists sources, kx::DeviceKind kind = kx::DeviceKind::desktop,
                                          kx::SessionState session = kx::SignedOut{}) {
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::configRepositoryProvider.overrideWithValue(repository(std::move(sources))),
            kx::deviceKindProvider.overrideWithValue(kind),
            kx::isTabletProvider.overrideWithValue(false),
            routertest::sessionStartingAs(std::move(session)),
        });
        kx::ProviderContainer::setGlobal(container.get());
        return *container;
    }

    // Loads the root view in a window of `size`; false (with the errors printed) on failure.
    bool loadApp(QSize size = QSize(1280, 800), const QVariantMap& properties = {}) {
        if (!kx::applyAppFont())
            return false;
        view = std::make_unique<kxtest::QmlViewFixture>(size);
        if (view->load(QUrl(QStringLiteral("qrc:/Korvanta/app/KxApp.qml")), properties))
            return true;
        ADD_FAILURE() << view->errors().toStdString();
        return false;
    }

    // A configuration valid now in the local cache, with `apiBase`.
    void cacheValidConfiguration(const QString& apiBase) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        putCache(kxtest::envelopeFor(now.addDays(-1), now.addDays(1), apiBase));
    }

    QObject* gate() const { return view->find(QStringLiteral("config-gate"))->property("gateState").value<QObject*>(); }
    int phase() const { return gate()->property("phase").toInt(); }
    bool showing(const char* objectName) const {
        QQuickItem* item = view->find(QString::fromLatin1(objectName));
        return item && item->isVisible() && item->window();
    }
    bool waitForPhase(int wanted, int timeoutMs = 30000) {
        return kxtest::runUntil([&] { return phase() == wanted; }, timeoutMs);
    }

    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kxtest::QmlViewFixture> view;
};

// The gate's phases as the view reports them.
enum Phase { splash = 0, error = 1, data = 2 };

}  // namespace gatetest
