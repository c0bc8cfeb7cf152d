// The TV account pages under test: a TV-kind container at 1280×720 with a database and a
// session, driven by keys.
#pragma once

#include "data/db/app_database.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kxtest {

// Gives the TV account tests a temporary database, a ready-made session and helpers that drive a
// loaded page by key and read it back. A test passes overrides() to a device scope, loads a page
// by its tvAccountPage address, waits with shown() and then uses press() and focusedName(). The
// database lives from SetUp to TearDown, so scopes and pages belong inside the test body.
inline const QSize tvAccountSize(1280, 720);

inline QUrl tvAccountPage(const char* file) {
    return QUrl(QStringLiteral("qrc:/Korvanta/features/account/tv/") + QString::fromLatin1(file));
}

class TvAccountViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("db")), QString()});
    }
    void TearDown() override { db->close(); }

    // The session stays at index 1: the hub test replaces that entry to sign out.
    std::vector<kx::Override> overrides(std::optional<kx::SignedIn> session) {
        return {
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::signedInProvider.overrideWithValue(std::move(session)),
        };
    }
    // Without a name, the pages have to fall back to their default account name.
    static kx::SignedIn someone(QString name = {}) {
        kx::SignedIn session;
        session.user = kx::AppUser{.id = QStringLiteral("u1"), .name = std::move(name),
                               .email = QStringLiteral("lamphong@korvanta.test"), .tuvi = 12345, .linhthach = 1200};
        session.vip.isVip = true;
        session.vip.daysLeft = 12;
        session.vip.expiresAt = QDateTime(QDate(2027, 1, 5), QTime(12, 0), Qt::UTC);
        return session;
    }
    // Polls for up to five seconds and returns null on a timeout, so callers assert the result
    // before using it.
    static QQuickItem* shown(QmlViewFixture& page, const QString& name) {
        QQuickItem* found = nullptr;
        runUntil([&] { return (found = visibleInWindow(page.view(), name)) != nullptr; }, 5000);
        return found;
    }
    static QString focusedName(QmlViewFixture& page) {
        QQuickItem* item = page.view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Runs the event loop for 30 ms after the key, so that focus and bindings can react before the
    // next check.
    static void press(QmlViewFixture& page, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&page.view(), key, modifiers);
        runFor(30);
    }
    static QString textIn(QQuickItem* item, const QString& name) {
        if (!item)
            return {};
        // Returns from the first match; the loop only guards against there being none.
        for (QQuickItem* child : item->findChildren<QQuickItem*>(name))
            return child->property("text").toString();
        return {};
    }

    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> db;
};

}  // namespace kxtest
