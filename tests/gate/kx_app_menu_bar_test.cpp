// The menu bar in the root view: its shortcuts work anywhere in the window, navigation
// replaces the location whatever the feature switches say, "Quay lại" pops one page a
// press (again on an auto-repeat) and nothing on the first page; elsewhere than macOS
// the pages fill the window alone.
#include "gate_fixture.h"

#include "core/first_page_shown.h"
#include "services/free_hd/free_hd_enabled.h"
#include "input_events.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QQmlListReference>
#include <QTest>

namespace {

using gatetest::kDeadOrigin;
using kxtest::runUntil;
using namespace gatetest;

class KxAppMenuBar : public GateTest {
protected:
    // The signed-in pages on a desktop with the free animation section switched off.
    void startApp(QSize size = QSize(1280, 800), std::vector<kx::Override> more = {}) {
        cacheValidConfiguration(kDeadOrigin, QJsonObject{{"hoatHinh", false}});
        startProviders({kDeadOrigin, {}, {}}, kx::DeviceKind::desktop, routertest::signedInUser(), std::move(more));
        ASSERT_TRUE(loadApp(size));
        ASSERT_TRUE(waitForPhase(data, 5000));
        view->view().show();
        ASSERT_TRUE(kxtest::activate(view->view()));
        router = container->read(kx::routerProvider);
        ASSERT_NE(router, nullptr);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(&view->view(), Qt::Key(key), modifiers);
        kxtest::runFor(20);
    }
    // A held key: the window system sends the press again, marked as a repeat.
    void repeat(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::simulateEvent(&view->view(), true, key, modifiers, QString(), true);
        kxtest::runFor(20);
    }
    QObject* menuBar() const { return view->find(QStringLiteral("mac-menu-bar-menus")); }
    QObject* menuAt(int index) const { return QQmlListReference(menuBar(), "menus").at(index); }

    kx::Router* router = nullptr;
};

TEST_F(KxAppMenuBar, ShortcutsGoToTheirPagesAndBackPopsOnePageAPress) {
    startApp();
    EXPECT_FALSE(container->read(kx::freeHdEnabledProvider));
    EXPECT_EQ(router->location(), "/");

    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* location;
    };
    for (const Case& c : {Case{Qt::Key_5, Qt::ControlModifier, "/hoat-hinh"},
                          Case{Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "/tai-khoan"},
                          Case{Qt::Key_Comma, Qt::ControlModifier, "/cai-dat"},
                          Case{Qt::Key_F, Qt::ControlModifier, "/tim-kiem"}}) {
        SCOPED_TRACE(c.location);
        press(c.key, c.modifiers);
        EXPECT_EQ(router->location(), c.location);
        EXPECT_FALSE(router->canPop());  // replaced, not pushed
    }

    // Two pages pushed: each press pops one, and so does a repeat of the held key.
    router->push(QStringLiteral("/the-loai"));
    router->push(QStringLiteral("/lich-chieu"));
    ASSERT_EQ(router->location(), "/lich-chieu");
    press(Qt::Key_BracketLeft);
    EXPECT_EQ(router->location(), "/the-loai");
    repeat(Qt::Key_BracketLeft);
    EXPECT_EQ(router->location(), "/tim-kiem");
    // On the first page of the history nothing happens.
    repeat(Qt::Key_BracketLeft);
    press(Qt::Key_BracketLeft);
    EXPECT_EQ(router->location(), "/tim-kiem");
}

TEST_F(KxAppMenuBar, TheBarSitsAboveThePagesWithItsMenus) {
    startApp();
    QQuickItem* bar = qobject_cast<QQuickItem*>(menuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->y(), 0);
    EXPECT_GT(bar->height(), 0);
    QQuickItem* pages = view->find(QStringLiteral("app-tv-design-scale"));
    EXPECT_EQ(pages->mapToScene(QPointF(0, 0)).y(), bar->height());
    EXPECT_EQ(pages->height(), view->root()->height() - bar->height());

    QStringList titles;
    for (int i = 0; i < bar->property("count").toInt(); ++i)
        titles.append(menuAt(i)->property("title").toString());
    EXPECT_EQ(titles, (QStringList{"KORVANTA", "Đi tới", "Xem", "Cửa sổ", "Trợ giúp"}));

    // "Đi tới" opened and one of its items clicked, as a person would.
    QObject* goTo = menuAt(1);
    QMetaObject::invokeMethod(goTo, "open");
    view->settle();
    view->grab("menu_bar_desktop.png");
    QQuickItem* genres = kxtest::visibleInWindow(view->view(), [](QQuickItem* item) {
        return item->inherits("QQuickMenuItem") && item->property("text").toString() == "Thể loại";
    });
    ASSERT_NE(genres, nullptr);
    EXPECT_EQ(kxtest::attached(genres, "Accessible.name").toString(), "Thể loại");
    kxtest::clickItem(&view->view(), genres);
    EXPECT_TRUE(runUntil([&] { return router->location() == "/the-loai"; })) << router->location().toStdString();
}

// The menus' many items wait until the first page is on screen; the bar holds its place
// meanwhile, so the pages do not move when they come.
TEST_F(KxAppMenuBar, TheMenusComeOnceTheFirstPageIsShown) {
    const std::shared_ptr<kx::Completion> firstPageShown = kx::Completion::make();
    startApp(QSize(1280, 800), {kx::firstPageShownProvider.overrideWithValue(firstPageShown)});
    QQuickItem* bar = qobject_cast<QQuickItem*>(menuBar());
    ASSERT_NE(bar, nullptr);
    kxtest::runFor(100);
    EXPECT_EQ(bar->property("count").toInt(), 0);
    EXPECT_TRUE(bar->isVisible());
    const qreal barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    press(Qt::Key_F);
    EXPECT_EQ(router->location(), "/");

    firstPageShown->complete();
    EXPECT_TRUE(runUntil([&] { return bar->property("count").toInt() == 5; }));
    EXPECT_EQ(bar->height(), barHeight);
    press(Qt::Key_F);
    EXPECT_EQ(router->location(), "/tim-kiem");
}

TEST_F(KxAppMenuBar, APhoneWidthWindowKeepsTheBar) {
    startApp(QSize(600, 800));
    kxtest::runFor(300);
    EXPECT_TRUE(qobject_cast<QQuickItem*>(menuBar())->isVisible());
    view->grab("menu_bar_phone.png");
}

TEST_F(KxAppMenuBar, AnotherHostShowsThePagesAlone) {
    startApp(QSize(1280, 800), {kx::hostOsProvider.overrideWithValue(kx::HostOs::windows)});
    QQuickItem* bar = qobject_cast<QQuickItem*>(menuBar());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->property("count").toInt(), 0);
    QQuickItem* pages = view->find(QStringLiteral("app-tv-design-scale"));
    EXPECT_EQ(pages->mapToScene(QPointF(0, 0)).y(), 0);
    EXPECT_EQ(pages->height(), view->root()->height());
    press(Qt::Key_F);
    EXPECT_EQ(router->location(), "/");
}

}  // namespace
