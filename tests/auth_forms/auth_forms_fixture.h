// The sign-in pages as the route table builds them, in a window of their own, over the
// real session controller against the stand-in service: the app's container (the
// device kind chosen per test) is installed as the global one, so the pages' state finds
// its router and providers as in the app.
#pragma once

#include "../auth/auth_repository_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "services/session/account_deletion_api.h"
#include "features/auth/auth_form_state.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "ui/nav/app_router.h"

#include <QKeyEvent>
#include <QtTest/QTest>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace authformstest {

inline QQuickItem* shownIn(kxtest::QmlViewFixture& fixture, const char* name) {
    QList<QQuickItem*> items{fixture.view().contentItem()};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->objectName() == QLatin1String(name))
            return item;
        items += item->childItems();
    }
    return nullptr;
}

class AuthPagesTest : public kxtest::AuthRepositoryTest {
protected:
    virtual kx::DeviceKind deviceKind() const { return kx::DeviceKind::phone; }

    void SetUp() override {
        AuthRepositoryTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        QStandardPaths::setTestModeEnabled(true);
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
        scope = std::make_unique<kxtest::DeviceScope>(
            deviceKind(), false,
            std::vector<kx::Override>{
                kx::tokenStoreProvider.overrideWithValue(tokens),
                kx::authRepositoryProvider.overrideWithValue(repository),
                kx::appDatabaseProvider.overrideWithValue(db),
                kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
                kx::accountDeletionApiProvider.overrideWithValue(std::make_shared<kx::AccountDeletionApi>(api)),
            });
        ASSERT_TRUE(kxtest::runUntil([&] { return container().read(kx::sessionControllerProvider).hasValue(); }));
        router = container().read(kx::routerProvider);
    }

    void TearDown() override {
        page.reset();
        scope.reset();
        AuthRepositoryTest::TearDown();
    }

    kx::ProviderContainer& container() { return scope->container(); }

    // Goes to `location` and shows the page the route table builds for it; false (with
    // the errors printed) when it does not load.
    bool open(const QString& location, QSize size = QSize(390, 844)) {
        router->go(location);
        const kx::RouteEntry* entry = router->currentEntry();
        if (!entry) {
            ADD_FAILURE() << "no page at " << location.toStdString();
            return false;
        }
        page = std::make_unique<kxtest::QmlViewFixture>(size);
        if (!page->load(entry->page.component, entry->page.properties)) {
            ADD_FAILURE() << page->errors().toStdString();
            return false;
        }
        return kxtest::activate(page->view());
    }

    // The shown item of that name: a page left behind by a layout or step change may
    // linger in the object tree until deleted, but it is no longer in the window.
    QQuickItem* find(const char* name) const { return shownIn(*page, name); }
    bool shown(const char* name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // The error line under a field.
    QString errorUnder(const char* field) const {
        QQuickItem* item = find(field);
        return item ? item->property("errorText").toString() : QStringLiteral("(no field)");
    }
    // Types into a field as a person would: click into it, then the keys.
    void typeInto(const char* field, const QString& text) {
        QQuickItem* item = find(field);
        ASSERT_NE(item, nullptr) << field;
        QQuickItem* input = item->property("input").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&page->view(), &press);
        }
    }
    void click(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name;
        kxtest::clickItem(&page->view(), item);
    }

    bool signedIn() {
        const auto session = container().read(kx::sessionControllerProvider);
        return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
    }

    // The sign-in requests in the order they came, as "METHOD /path".
    QStringList authLog() const {
        QStringList lines;
        for (const devservice::DevRequest& request : service->requestLog()) {
            if (request.path.startsWith(u"/api/v1/auth/") && request.path != u"/api/v1/auth/suggested-questions")
                lines << QString::fromLatin1(request.method) + u' ' + request.path.mid(7);
        }
        return lines;
    }

    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
    kx::Router* router = nullptr;

private:
    QTemporaryDir m_tmp;
};

}  // namespace authformstest
