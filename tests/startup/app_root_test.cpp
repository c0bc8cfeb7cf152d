// The App's root, from start-up to the root view, the way the entry point runs it: a
// start-up that fails shows the error view, Retry once the key store is back loads the
// root view into the same window, and what the root owns goes with it.
#include "../device/scripted_secure_store.h"
#include "app/app_root.h"
#include "app/route_table.h"
#include "main.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QSet>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <iterator>

namespace {

// The app's data, cache and settings in a folder of this test's own.
class OwnFolders {
public:
    OwnFolders() {
        for (const char* name : names) {
            m_saved.append(qgetenv(name));
            qputenv(name, QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))));
        }
    }
    ~OwnFolders() {
        for (size_t i = 0; i < std::size(names); ++i)
            qputenv(names[i], m_saved[qsizetype(i)]);
    }

private:
    static constexpr const char* names[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
    QTemporaryDir m_dir;
    QList<QByteArray> m_saved;
};

// Notes which views the engine was asked to load before the window's first frame was
// drawn; the loader's thread asks too.
class ViewsAskedEarly : public QQmlAbstractUrlInterceptor {
public:
    explicit ViewsAskedEarly(const std::atomic<bool>& drawn) : m_drawn(drawn) {}
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type == QmlFile && !m_drawn) {
            const QMutexLocker lock(&m_mutex);
            m_views.insert(url);
        }
        return url;
    }
    bool contains(const QUrl& view) {
        const QMutexLocker lock(&m_mutex);
        return m_views.contains(view);
    }

private:
    const std::atomic<bool>& m_drawn;
    QMutex m_mutex;
    QSet<QUrl> m_views;
};

class AppRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        kx::applyAppFont();
        store->failReads = true;
    }

    std::unique_ptr<kx::AppRoot> makeRoot() {
        kx::StartupSteps steps;
        steps.secureStore = store;
        return std::make_unique<kx::AppRoot>(fixture.view(), std::move(steps), nullptr, [this] { ++quits; });
    }
    bool shows(const char* objectName) {
        return kxtest::runUntil([&] { return fixture.find(QString::fromLatin1(objectName)) != nullptr; }, 10000);
    }
    bool showsRootView() {
        return kxtest::runUntil([&] { return fixture.root() && fixture.root()->objectName() == QLatin1String("kx-app"); },
                                10000);
    }
    void click(const char* objectName) {
        fixture.view().show();
        ASSERT_TRUE(kxtest::runUntil([&] { return fixture.view().isExposed(); }));
        QQuickItem* item = fixture.find(QString::fromLatin1(objectName));
        ASSERT_NE(item, nullptr) << objectName;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, centre.toPoint());
    }

    OwnFolders folders;
    kxtest::QmlViewFixture fixture;
    std::shared_ptr<kxtest::ScriptedSecureStore> store = std::make_shared<kxtest::ScriptedSecureStore>();
    int quits = 0;
};

TEST_F(AppRootTest, RetryAfterAFailedStartUpLoadsTheRootViewInTheSameWindow) {
    std::unique_ptr<kx::AppRoot> root = makeRoot();
    root->start();
    ASSERT_TRUE(shows("startup-error"));

    store->failReads = false;
    click("startup-error-retry");
    ASSERT_TRUE(showsRootView()) << fixture.view().errors().size() << " errors, status " << fixture.view().status();
    EXPECT_TRUE(fixture.view().errors().isEmpty());
    EXPECT_NE(root->container(), nullptr);
    EXPECT_EQ(kx::ProviderContainer::global(), root->container());
    EXPECT_EQ(quits, 0);

    // What the root owns goes with it: the views that read it first, then the container.
    root.reset();
    EXPECT_EQ(fixture.root(), nullptr);
    EXPECT_EQ(kx::ProviderContainer::global(), nullptr);
}

TEST_F(AppRootTest, AStartUpStillRunningWhenTheRootGoesLeavesEverythingAlone) {
    store->failReads = false;
    store->delay = std::chrono::milliseconds(100);
    std::unique_ptr<kx::AppRoot> root = makeRoot();
    root->start();
    root.reset();
    kxtest::runFor(400);
    EXPECT_EQ(fixture.root(), nullptr);
    EXPECT_EQ(kx::ProviderContainer::global(), nullptr);
}

// The host shows its window before the App starts: the window's first frame is drawn
// empty, and only then comes a view, so that the graphics start while the views load
// instead of drawing the splash first. Steps that end before that frame put the root
// view there straight after it, with no splash made in between; slower ones show the
// splash meanwhile. Either way the views of the first page are compiled on the loader's
// thread before that frame: by the time the root view shows, they are ready to make,
// though nothing here has made the shell or the home page.
TEST_F(AppRootTest, AShownWindowIsDrawnOnceBeforeAnyViewAndTheSplashOnlyWhileTheStepsRun) {
    struct Case {
        const char* name;
        std::chrono::milliseconds keyStoreDelay;
        bool stepsWait;  // false: every step answers at once, before any frame can be drawn
        bool splashShows;
    };
    const Case cases[] = {
        {"steps done before the first frame", std::chrono::milliseconds(0), false, false},
        {"steps still running after it", std::chrono::milliseconds(600), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxtest::QmlViewFixture window;
        store->failReads = false;
        store->delay = c.keyStoreDelay;
        std::atomic<bool> drawn{false};
        QObject::connect(&window.view(), &QQuickWindow::frameSwapped, &window.view(), [&] { drawn = true; },
                         Qt::DirectConnection);
        QList<std::pair<QUrl, bool>> viewsShown;  // each view the window took, and whether it had drawn by then
        QObject::connect(&window.view(), &QQuickView::statusChanged, &window.view(), [&](QQuickView::Status status) {
            if (status == QQuickView::Ready && (viewsShown.isEmpty() || viewsShown.last().first != window.view().source()))
                viewsShown.append({window.view().source(), bool(drawn)});
        });
        ViewsAskedEarly askedEarly(drawn);
        window.view().engine()->addUrlInterceptor(&askedEarly);
        window.view().show();
        kx::StartupSteps steps;
        steps.secureStore = store;
        if (!c.stepsWait)
            steps.makeFolderAccess = []() -> QCoro::Task<std::shared_ptr<kx::MacFolderAccess>> {
                co_return std::shared_ptr<kx::MacFolderAccess>();
            };
        auto root = std::make_unique<kx::AppRoot>(window.view(), std::move(steps), nullptr, [this] { ++quits; });
        root->start();
        EXPECT_TRUE(window.view().source().isEmpty());

        ASSERT_TRUE(kxtest::runUntil(
            [&] { return window.root() && window.root()->objectName() == QLatin1String("kx-app"); }, 10000))
            << window.view().errors().size() << " errors";
        ASSERT_FALSE(viewsShown.isEmpty());
        EXPECT_TRUE(viewsShown.first().second) << "a view came before the first frame";
        const QUrl splash(QString::fromLatin1(kx::AppStartup::splashViewUrl));
        EXPECT_EQ(viewsShown.first().first == splash, c.splashShows);
        EXPECT_EQ(viewsShown.last().first, QUrl(QString::fromLatin1(kx::AppRoot::rootViewUrl)));
        EXPECT_NE(root->container(), nullptr);
        EXPECT_EQ(window.find(QStringLiteral("app-shell")), nullptr);
        for (const QUrl& view : kx::firstPageViews())
            EXPECT_TRUE(askedEarly.contains(view)) << view.toString().toStdString();
        window.view().engine()->removeUrlInterceptor(&askedEarly);
        root.reset();
    }
}

// The host closes its window before the application object goes: the container goes
// with the window, while everything is still whole, not when the process ends.
TEST_F(AppRootTest, TheContainerGoesWithTheWindow) {
    store->failReads = false;
    auto window = std::make_unique<QQuickView>();
    kx::prepareQmlEngine(*window->engine());
    kx::StartupSteps steps;
    steps.secureStore = store;
    kx::AppRoot root(*window, std::move(steps));
    root.start();
    // The splash shows while the steps run; the container comes with the root view.
    ASSERT_TRUE(kxtest::runUntil([&] { return root.container() != nullptr; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return window->rootObject() != nullptr; }));

    window.reset();
    EXPECT_EQ(root.container(), nullptr);
    EXPECT_EQ(kx::ProviderContainer::global(), nullptr);
}

}  // namespace
