// The whole app over the whole stand-in service, as a screen reader meets it: over the
// accessibility bus (AT-SPI) through Qt's bridge. app_sweep.py reads the bus: it visits
// every route at one layout and fails on any shown control a person can press or type
// into that has no name, and walks one road per section by names and actions only. This
// program hosts the app and answers the script: it opens the routes the script asks for
// (the app has no link of its own that opens a location), signs out between the accounts
// whose sign-in stops at a step of its own, and says which QML item stands
// at a nameless control's place, so that a fault names its file.
// Runs under atspi_run.sh (ctest -R app_sweep_atspi); run plainly, it skips.
#include "../road/road_fixture.h"

#include "features/auth/session_controller.h"

#include <QAccessible>
#include <QProcess>
#include <QQmlContext>

#include <cstdio>

namespace {

using kxtest::runUntil;

struct Layout {
    const char* name;
    QSize size;
    kx::DeviceKind kind;
    // The sign-in pages are swept signed out, then the script signs in through them; a
    // TV signs in by a code from another device, so it starts signed in.
    bool startsSignedIn;
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

class AppOnTheBus : public roadtest::RoadTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        roadtest::RoadTest::SetUp();
        if (IsSkipped())
            return;
        if (qEnvironmentVariable("KORVANTA_ATSPI_BUS") != "1")
            GTEST_SKIP() << "needs the accessibility bus (ctest -R app_sweep_atspi)";
    }

    // A page's content comes in over the next moments (lists from the service, images,
    // rows built as they come near): the window is taken as settled once its shown items
    // have stayed the same for a while, no stack is moving and no list is scrolling.
    void settle() {
        int calm = 0;
        qsizetype last = -1;
        runUntil(
            [&] {
                kxtest::runFor(150);
                const qsizetype now = shownItemCount();
                calm = (now == last && !anyStackBusy() && !anyListMoving()) ? calm + 1 : 0;
                last = now;
                return calm >= 4;
            },
            20000);
    }

    qsizetype shownItemCount() const {
        qsizetype count = 0;
        QList<QQuickItem*> pending{window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (!item->isVisible())
                continue;
            ++count;
            pending += item->childItems();
        }
        return count;
    }

    // The QML item a screen reader finds at a point of the screen: its type, object name
    // and file, with those of its named ancestors.
    QString itemAt(const QPoint& point) const {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(window.get());
        if (!node)
            return QStringLiteral("no accessible window");
        while (QAccessibleInterface* child = node->childAt(point.x(), point.y()))
            node = child;
        QObject* object = node->object();
        if (!object)
            return QStringLiteral("no object");
        QStringList parts;
        for (QObject* o = object; o && parts.size() < 4; o = o->parent()) {
            const QQmlContext* context = qmlContext(o);
            const QString file = context ? context->baseUrl().fileName() : QString();
            if (o != object && o->objectName().isEmpty())
                continue;
            parts << QStringLiteral("%1 '%2' (%3)")
                         .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName(), file);
        }
        return parts.join(QStringLiteral(" in "));
    }

    // Answers one request of the script; the answer is one line.
    QString answer(const QString& request) {
        if (request.startsWith(QStringLiteral("go "))) {
            kx::Router* router = container->read(kx::routerProvider);
            router->go(request.mid(3));
            runUntil([&] { return !anyStackBusy(); }, 20000);
            settle();
            return route();
        }
        if (request.startsWith(QStringLiteral("where "))) {
            const QStringList xy = request.mid(6).split(u' ');
            return itemAt(QPoint(xy.value(0).toInt(), xy.value(1).toInt()));
        }
        if (request == QStringLiteral("settle")) {
            settle();
            return route();
        }
        if (request.startsWith(QStringLiteral("shot "))) {
            shot(request.mid(5));
            return route();
        }
        if (request == QStringLiteral("sign out")) {
            // Leaves a sign-in step (or the session) as its own sign-out does; the route
            // guard then shows the sign-in page.
            kxtest::await(container->notifier(kx::sessionControllerProvider).logout());
            runUntil([&] { return route().startsWith(QStringLiteral("/dang-nhap")); }, 20000);
            settle();
            return route();
        }
        if (request == QStringLiteral("route"))
            return route();
        return QStringLiteral("unknown request");
    }

    // Runs the script for the layout while this process answers the bus and the script's
    // requests; its output goes with a failure.
    void runScript(const Layout& layout) {
        settle();
        window->requestActivate();
        QTest::qWaitForWindowActive(window.get(), 10000);
        QProcess script;
        script.setProcessChannelMode(QProcess::SeparateChannels);
        script.setReadChannel(QProcess::StandardOutput);
        const QStringList arguments{kxtest::besideTest(__FILE__, QStringLiteral("app_sweep.py")).toLocalFile(),
                                    QCoreApplication::applicationName(), QString::fromLatin1(layout.name)};
        QString log;
        QObject::connect(&script, &QProcess::readyReadStandardError, [&] {
            log += QString::fromUtf8(script.readAllStandardError());
        });
        QObject::connect(&script, &QProcess::readyReadStandardOutput, [&] {
            while (script.canReadLine()) {
                const QString line = QString::fromUtf8(script.readLine()).chopped(1);
                if (line.startsWith(QStringLiteral("@@ "))) {
                    // Answered at once: the script waits, and the bus is served meanwhile.
                    const QString reply = answer(line.mid(3));
                    script.write(("@@ " + reply + "\n").toUtf8());
                } else {
                    log += line + u'\n';
                }
            }
        });
        script.start(QStringLiteral("/usr/bin/python3"), arguments);
        ASSERT_TRUE(script.waitForStarted(10000)) << script.errorString().toStdString();
        const bool ended = runUntil([&] { return script.state() == QProcess::NotRunning; }, 240000);
        if (!ended) {
            script.kill();
            runUntil([&] { return script.state() == QProcess::NotRunning; }, 5000);
        }
        log += QString::fromUtf8(script.readAllStandardOutput() + script.readAllStandardError());
        const std::string output = log.toStdString();
        ASSERT_TRUE(ended) << "the bus script did not end within 240 s\n" << output;
        ASSERT_EQ(script.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(script.exitCode(), 0) << output;
        // What the bus gave, for the log.
        std::printf("%s", output.c_str());
    }
};

TEST_P(AppOnTheBus, EveryRouteNamesItsControlsAndEachSectionsRoadWalks) {
    const Layout& layout = GetParam();
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(layout.size, {layout.kind, layout.startsSignedIn});
    ASSERT_FALSE(HasFatalFailure());
    runScript(layout);
}

const Layout layouts[] = {
    {"desktop", QSize(1280, 800), kx::DeviceKind::desktop, false},
    {"phone", QSize(390, 844), kx::DeviceKind::desktop, false},
    {"tv", QSize(1280, 720), kx::DeviceKind::tv, true},
};

INSTANTIATE_TEST_SUITE_P(Layouts, AppOnTheBus, ::testing::ValuesIn(layouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
