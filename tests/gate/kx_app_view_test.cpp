// The root view as the app runs it: the splash, the error page with its retry and
// detail, the pages once a configuration is there, the hosts around the pages for each
// layout, the window title, the text-scale clamp, the menu bar's actions and lists that
// drag with the mouse and the trackpad.
#include "gate_fixture.h"

#include "features/downloads/downloads_bootstrap.h"
#include "input_events.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QJSValue>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

using devservice::DevReply;
using gatetest::kDeadOrigin;
using kxtest::runUntil;
using namespace gatetest;

// Each test sets up its cached configuration or scripted service first, then the providers, then
// the view. The helpers below look items up in the loaded view or read the container, so they can
// be used only after those steps.
class KxAppView : public GateTest {
protected:
    // A missing item yields "<missing name>" instead of a null dereference, so a failed comparison
    // says which object was not found.
    QString text(const char* objectName, const char* property = "text") const {
        QQuickItem* item = view->find(QString::fromLatin1(objectName));
        return item ? item->property(property).toString() : QStringLiteral("<missing %1>").arg(objectName);
    }
    // The assertion returns from this helper alone: with a missing item the test is marked failed,
    // but the calling test body runs on.
    void click(const char* objectName) {
        QQuickItem* item = view->find(QString::fromLatin1(objectName));
        ASSERT_NE(item, nullptr) << objectName;
        kxtest::clickItem(&view->view(), item);
    }
    // Asks the provider and not the gate, because a retry from the error page leaves the phase at
    // error while it fetches.
    bool configLoading() { return container->read(kx::appConfigProvider).isLoading(); }
};

TEST_F(KxAppView, FirstStartWithTheServiceDownShowsTheSplashThenTheErrorUntilARetrySucceeds) {
    devservice::DevService& service = startService();
    DevReply down = DevReply::error(503, "UNAVAILABLE", "Bảo trì");
    // The delay holds the first fetch open for half a second, which gives the splash checks time
    // to run before the error page takes over.
    down.delayMs = 500;
    service.script("GET", "/api/v1/config", down);
    // Two addresses fail in different ways, the first by refusing the connection and the second by
    // answering 503. No configuration is cached, so the gate has nothing to show but the error.
    startProviders({kDeadOrigin, {service.origin()}, {}});
    // The counter belongs to the class, not to this app instance, so the checks compare with its
    // value at the start instead of with zero.
    const int downloadsBefore = kx::DownloadsBootstrap::created();
    ASSERT_TRUE(loadApp());

    // The splash while the first fetch runs.
    EXPECT_EQ(phase(), splash);
    EXPECT_TRUE(showing("config-splash"));
    EXPECT_EQ(view->find("config-splash-logo")->property("fontSize").toReal(), 28);
    QQuickItem* spinner = view->find("config-splash-spinner");
    EXPECT_EQ(spinner->property("size").toReal(), 22);
    EXPECT_EQ(kxtest::attached(spinner, "Accessible.name").toString(), "Đang tải");
    view->grab("gate_splash.png");

    // The error page: one detail line per address tried, collapsed at first.
    ASSERT_TRUE(waitForPhase(error));
    EXPECT_FALSE(showing("config-splash"));
    EXPECT_TRUE(showing("config-error-view"));
    EXPECT_EQ(text("config-error-state", "title"), "Không kết nối được máy chủ");
    EXPECT_EQ(text("config-error-state", "message"), "Kiểm tra kết nối mạng rồi thử lại.");
    EXPECT_EQ(text("kx-error-retry", "label"), "Thử lại");
    // One line per address, in the order they were given to startProviders. Both name the same
    // host, so the order and the kind of failure tell them apart.
    const QStringList lines = gate()->property("errorDetail").toString().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("127.0.0.1/api/v1/config: HttpFailure (connectionError)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("127.0.0.1/api/v1/config: HttpFailure (badResponse) · HTTP 503"))
        << lines[1].toStdString();
    EXPECT_EQ(text("config-error-detail-toggle", "label"), "Chi tiết lỗi");
    EXPECT_FALSE(showing("config-error-detail"));

    click("config-error-detail-toggle");
    EXPECT_EQ(text("config-error-detail-toggle", "label"), "Ẩn chi tiết lỗi");
    ASSERT_TRUE(showing("config-error-detail"));
    QQuickItem* detail = view->find("config-error-detail");
    EXPECT_EQ(detail->property("text").toString(), lines.join('\n'));
    EXPECT_TRUE(detail->property("readOnly").toBool());
    EXPECT_TRUE(detail->property("selectByMouse").toBool());
    EXPECT_EQ(detail->property("font").value<QFont>().pixelSize(), 11);
    // Selected text shows on the page: gold at 35 %, as the theme's selection.
    const QColor selection = detail->property("selectionColor").value<QColor>();
    // rgb() leaves the alpha out, so the opacity is checked separately. The tolerance is there
    // because an eight-bit alpha can only come near 0.35: 89/255 is about 0.349.
    EXPECT_EQ(selection.rgb(), QColor(0xE9, 0xC0, 0x4F).rgb());
    EXPECT_NEAR(selection.alphaF(), 0.35, 0.01);
    QQuickItem* box = view->find("config-error-detail-box");
    EXPECT_LE(box->width(), 560);
    EXPECT_LE(box->height(), 220);
    view->grab("gate_error_detail.png");

    // A retry that fails again keeps the same error page on screen throughout.
    QQuickItem* errorView = view->find("config-error-view");
    // Counts phase changes during the retry. A brief return to the splash would be missed by
    // looking at the phase before and after, but it would raise this count.
    QSignalSpy phases(gate(), SIGNAL(phaseChanged()));
    click("kx-error-retry");
    // The start of the fetch has to be seen first. Waiting straight away for loading to end would
    // succeed before the retry had begun, and the checks after it would prove nothing.
    ASSERT_TRUE(runUntil([&] { return configLoading(); }));
    EXPECT_EQ(view->find("config-error-view"), errorView);
    ASSERT_TRUE(runUntil([&] { return !configLoading(); }, 30000));
    EXPECT_EQ(phases.count(), 0);
    // The same pointer means that the error page was kept, not destroyed and built again with its
    // detail collapsed.
    EXPECT_EQ(view->find("config-error-view"), errorView);
    EXPECT_EQ(kx::DownloadsBootstrap::created(), downloadsBefore);

    // Once the service answers, a retry brings the pages, and the download engine starts.
    service.clearScripts();
    click("kx-error-retry");
    ASSERT_TRUE(runUntil([&] { return configLoading(); }));
    EXPECT_TRUE(showing("config-error-view"));
    ASSERT_TRUE(waitForPhase(data));
    EXPECT_FALSE(showing("config-error-view"));
    // Reaching the data phase does not mean that the home page is already visible, so its
    // appearance is awaited separately.
    ASSERT_TRUE(runUntil([&] { return showing("router-view") && showing("home-screen"); }));
    EXPECT_EQ(kx::DownloadsBootstrap::created(), downloadsBefore + 1);
    kxtest::runFor(400);
    view->grab("gate_pages.png");
}

TEST_F(KxAppView, ACachedConfigurationShowsThePagesAtOnceWithoutTheNetwork) {
    cacheValidConfiguration(kDeadOrigin);
    startProviders({kDeadOrigin, {}, {}});
    ASSERT_TRUE(loadApp());
    // The spy is attached after loading, so a change made during the load is not counted. That is
    // why the check at the end allows zero or one change instead of requiring exactly one.
    QSignalSpy phases(gate(), SIGNAL(phaseChanged()));
    ASSERT_TRUE(waitForPhase(data, 5000));
    EXPECT_TRUE(showing("router-view"));
    // The background refresh fails to connect; nothing changes on screen.
    kxtest::runFor(500);
    EXPECT_EQ(phase(), data);
    EXPECT_LE(phases.count(), 1);  // at most splash -> pages, never the error
}

// TV pages sit in the no-space listener and the TV reminder host; desktop and phone
// pages in the plain reminder host, which a resize across 720 keeps, with the pages.
TEST_F(KxAppView, PagesSitInTheHostsOfTheirLayout) {
    struct Case {
        const char* name;
        kx::DeviceKind kind;
        QSize size;
        bool tv;
    };
    for (const Case& c : {Case{"tv", kx::DeviceKind::tv, QSize(1920, 1080), true},
                          Case{"desktop", kx::DeviceKind::desktop, QSize(1280, 800), false}}) {
        SCOPED_TRACE(c.name);
        cacheValidConfiguration(kDeadOrigin);
        startProviders({kDeadOrigin, {}, {}}, c.kind);
        ASSERT_TRUE(loadApp(c.size));
        ASSERT_TRUE(waitForPhase(data, 5000));
        QQuickItem* pages = view->find("router-view");
        ASSERT_NE(pages, nullptr);
        // Walks up the visual parents of the pages until one has the given name, and gives false
        // once the root is passed. It starts from the same item each time, so the call after the
        // resize also shows that the pages stayed under their host.
        const auto isInside = [&](const char* host) {
            for (QQuickItem* item = pages->parentItem(); item; item = item->parentItem()) {
                if (item->objectName() == QLatin1String(host))
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(isInside("update-gate"));
        EXPECT_EQ(isInside("tv-no-space-listener"), c.tv);
        EXPECT_EQ(isInside("tv-vip-reminder-host"), c.tv);
        EXPECT_EQ(isInside("vip-reminder-host"), !c.tv);
        EXPECT_TRUE(isInside("mac-menu-bar"));
        EXPECT_EQ(view->find("app-tv-design-scale")->property("active").toBool(), c.tv);
        QQuickItem* guard = view->find("app-focus-guard");
        // Every layout guards the focus; the keyboard ones mend a loss at once.
        EXPECT_TRUE(guard->property("active").toBool());
        EXPECT_EQ(guard->property("promptRefocus").toBool(), !c.tv);
        EXPECT_EQ(guard->property("checkInterval").toInt(), c.tv ? 700 : 300);
        if (c.tv)
            view->grab("gate_tv_pages.png");

        if (!c.tv) {
            QQuickItem* host = view->find("vip-reminder-host");
            view->view().resize(600, 800);  // the phone layout
            // The root item takes the new width only when the window's resize has been processed.
            // The short run after it lets a change of layout take effect before the pointers are
            // compared.
            ASSERT_TRUE(runUntil([&] { return view->root()->width() == 600; }));
            kxtest::runFor(50);
            EXPECT_EQ(view->find("vip-reminder-host"), host);
            EXPECT_EQ(view->find("router-view"), pages);
            EXPECT_TRUE(isInside("vip-reminder-host"));
            EXPECT_TRUE(pages->isVisible());
        }
        // TearDown runs once, after the last case, so each case clears up here in the same order:
        // the view goes while its providers still exist, then the global pointer is cleared, then
        // the container it pointed to is destroyed.
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
    }
}

TEST_F(KxAppView, TheTextScaleIsClampedAtOnePointThree) {
    struct Case {
        qreal system;
        qreal applied;
    };
    // Only the upper end is clamped: 2.0 comes down to 1.3, while 0.8 stays as it is and is not
    // raised to 1.0.
    for (const Case& c : {Case{2.0, 1.3}, Case{0.8, 0.8}, Case{1.0, 1.0}}) {
        SCOPED_TRACE(c.system);
        startProviders({kDeadOrigin, {}, {}});
        ASSERT_TRUE(loadApp(QSize(1280, 800), {{"systemTextScale", c.system}}));
        // The styles singleton belongs to the view's engine, so it has to be fetched again for
        // each case's view.
        QObject* styles = view->view().engine()->singletonInstance<QObject*>(qmlTypeId("Korvanta", 1, 0, "KxTextStyles"));
        ASSERT_NE(styles, nullptr);
        EXPECT_DOUBLE_EQ(styles->property("textScale").toReal(), c.applied);
        EXPECT_DOUBLE_EQ(view->root()->property("appState").value<QObject*>()->property("textScale").toReal(), c.applied);
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
    }
}

TEST_F(KxAppView, TheWindowIsTitledAndTheMenuBarNavigatesAndGoesBack) {
    cacheValidConfiguration(kDeadOrigin);
    startProviders({kDeadOrigin, {}, {}});
    ASSERT_TRUE(loadApp());
    EXPECT_EQ(view->view().title(), "KORVANTA");
    ASSERT_TRUE(waitForPhase(data, 5000));
    kx::Router* router = container->read(kx::routerProvider);
    QQuickItem* menuBar = view->find("mac-menu-bar");
    // The bar keeps its two actions as script functions in properties. Calling them directly tests
    // the actions without any shortcut or menu item.
    QJSValue navigate = menuBar->property("navigate").value<QJSValue>();
    QJSValue back = menuBar->property("back").value<QJSValue>();

    back.call();  // nothing to pop
    EXPECT_EQ(router->location(), "/");
    navigate.call({QStringLiteral("/tim-kiem")});
    EXPECT_EQ(router->location(), "/tim-kiem");
    router->push(QStringLiteral("/the-loai"));
    back.call();
    EXPECT_EQ(router->location(), "/tim-kiem");
}

TEST_F(KxAppView, ListsDragWithTheMouseAndScrollWithTheTrackpad) {
    cacheValidConfiguration(kDeadOrigin);
    startProviders({kDeadOrigin, {}, {}});
    // This test loads its own page with a list instead of the app's root file, so loadApp cannot
    // be used and its font step is done here.
    ASSERT_TRUE(kx::applyAppFont());
    view = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(view->load(kxtest::besideTest(__FILE__, "ListPageApp.qml"))) << view->errors().toStdString();
    ASSERT_TRUE(waitForPhase(data, 5000));
    ASSERT_TRUE(runUntil([&] { return view->find("sample-list") != nullptr; }));
    QQuickItem* list = view->find("sample-list");
    kxtest::runFor(50);

    // A mouse drag upwards moves the list.
    QWindow* window = &view->view();
    QPoint at(640, 600);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Ten steps of 30 pixels take the pointer from y 600 to y 300. The list is expected to move
    // more than 100 of those 300 pixels, which leaves room for the distance used up before a press
    // counts as a drag.
    for (int i = 0; i < 10; ++i) {
        at.ry() -= 30;
        QTest::mouseMove(window, at, 16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 16);
    // The list may glide on after the release. It must be at rest before its position is taken as
    // the starting point for the trackpad part.
    ASSERT_TRUE(runUntil([&] { return !list->property("moving").toBool(); }));
    const qreal afterDrag = list->property("contentY").toReal();
    EXPECT_GT(afterDrag, 100);

    // A trackpad's two-finger scroll arrives as pixel wheel events in phases, one a frame.
    const QPointF centre(640, 400);
    ulong stamp = 100000;
    // The event's own timestamp and the time the loop runs both advance by 16 ms, so any speed
    // worked out from the events matches a real gesture.
    const auto scroll = [&](Qt::ScrollPhase phase, int dy) {
        QWheelEvent event(centre, window->mapToGlobal(centre), QPoint(0, dy), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          phase, false, Qt::MouseEventSynthesizedBySystem);
        event.setTimestamp(stamp += 16);
        QCoreApplication::sendEvent(window, &event);
        kxtest::runFor(16);
    };
    scroll(Qt::ScrollBegin, 0);
    for (int i = 0; i < 5; ++i)
        scroll(Qt::ScrollUpdate, -40);
    scroll(Qt::ScrollEnd, 0);
    ASSERT_TRUE(runUntil([&] { return !list->property("moving").toBool(); }));
    // Five updates of 40 pixels make 200, and the check asks for more than half of that beyond the
    // place where the drag ended.
    EXPECT_GT(list->property("contentY").toReal(), afterDrag + 100);
}

}  // namespace
