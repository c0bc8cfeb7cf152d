// The whole app over the whole stand-in service, as a screen reader meets it: over the
// accessibility bus (AT-SPI) through Qt's bridge. app_sweep.py reads the bus: it visits
// every route at one layout and fails on any shown control a person can press or type
// into that has no name, and walks one road per section by names and actions only. This
// program hosts the app and answers the script: it opens the routes the script asks for
// (the app has no link of its own that opens a location), signs out between the accounts
// whose sign-in stops at a step of its own, and says which QML item stands at a nameless
// control's place, so that a fault names its file.
// Runs under atspi_run.sh (ctest -R app_sweep_atspi); run plainly, it skips.
#include "../road/road_fixture.h"

#include "services/session/session_controller.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlContext>

#include <cstdio>

namespace {

using kxtest::runUntil;

struct Layout {
    const char* name;
    QSize size;
    kx::DeviceKind kind;
    // The script signs in through the sign-in form; a TV has none (it signs in by a code
    // from another device), so it starts signed in and is signed out later.
    bool startsSignedIn;
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << layout.name;
}

// The QML item a screen reader finds at a point of the screen: its type and object name,
// the file it is made in and the files that place it, innermost first.
QString itemAt(QQuickWindow& window, const QPoint& point) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&window);
    if (!node)
        return QStringLiteral("no accessible window");
    while (QAccessibleInterface* child = node->childAt(point.x(), point.y()))
        node = child;
    QObject* object = node->object();
    if (!object)
        return QStringLiteral("no object");
    QString type = QString::fromLatin1(object->metaObject()->className());
    type = type.left(type.indexOf(QStringLiteral("_QML")));
    QStringList files;
    for (QObject* o = object; o && files.size() < 3; o = o->parent()) {
        const QQmlContext* context = qmlContext(o);
        const QString file = context ? context->baseUrl().fileName() : QString();
        if (!file.isEmpty() && !files.contains(file))
            files << file;
    }
    return QStringLiteral("%1 '%2' in %3").arg(type, object->objectName(), files.join(QStringLiteral(", placed in ")));
}

struct BusScript {
    bool ended = false;
    int exitCode = -1;
    QString log;
};

// Runs app_sweep.py in `mode` over the window's application while this process answers
// the bus, and the script's requests through `answer` ("where" is answered here).
BusScript runBusScript(QQuickWindow& window, const QString& mode, const std::function<QString(const QString&)>& answer) {
    BusScript run;
    window.requestActivate();
    QTest::qWaitForWindowActive(&window, 10000);
    QProcess script;
    script.setProcessChannelMode(QProcess::SeparateChannels);
    script.setReadChannel(QProcess::StandardOutput);
    QObject::connect(&script, &QProcess::readyReadStandardError,
                     [&] { run.log += QString::fromUtf8(script.readAllStandardError()); });
    QObject::connect(&script, &QProcess::readyReadStandardOutput, [&] {
        while (script.canReadLine()) {
            const QString line = QString::fromUtf8(script.readLine()).chopped(1);
            if (!line.startsWith(QStringLiteral("@@ "))) {
                run.log += line + u'\n';
                continue;
            }
            // Answered at once: the script waits, and the bus is served meanwhile.
            const QString request = line.mid(3);
            QString reply;
            if (request.startsWith(QStringLiteral("where "))) {
                const QStringList xy = request.mid(6).split(u' ');
                reply = itemAt(window, QPoint(xy.value(0).toInt(), xy.value(1).toInt()));
            } else {
                reply = answer(request);
            }
            script.write(("@@ " + reply + "\n").toUtf8());
        }
    });
    script.start(QStringLiteral("/usr/bin/python3"),
                 {kxtest::besideTest(__FILE__, QStringLiteral("app_sweep.py")).toLocalFile(),
                  QCoreApplication::applicationName(), mode});
    if (!script.waitForStarted(10000)) {
        run.log = script.errorString();
        return run;
    }
    run.ended = runUntil([&] { return script.state() == QProcess::NotRunning; }, 420000);
    if (!run.ended) {
        script.kill();
        runUntil([&] { return script.state() == QProcess::NotRunning; }, 5000);
    }
    run.log += QString::fromUtf8(script.readAllStandardOutput() + script.readAllStandardError());
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    return run;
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
                kxtest::runFor(100);
                const qsizetype now = shownItemCount();
                calm = (now == last && !anyStackBusy() && !anyListMoving()) ? calm + 1 : 0;
                last = now;
                return calm >= 3;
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

    // Answers one request of the script; the answer is one line.
    QString answer(const QString& request) {
        if (request.startsWith(QStringLiteral("go "))) {
            kx::Router* router = container->read(kx::routerProvider);
            router->go(request.mid(3));
            runUntil([&] { return !anyStackBusy(); }, 20000);
            settle();
            return route();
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
            // guard then takes a page that needs an account to the sign-in page.
            kxtest::await(container->notifier(kx::sessionControllerProvider).logout());
            runUntil([&] {
                const auto session = container->read(kx::sessionControllerProvider);
                return session.hasValue() && std::holds_alternative<kx::SignedOut>(session.value());
            }, 20000);
            runUntil([&] { return !anyStackBusy(); }, 20000);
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
        const BusScript run = runBusScript(*window, QString::fromLatin1(layout.name),
                                           [this](const QString& request) { return answer(request); });
        const std::string output = run.log.toStdString();
        ASSERT_TRUE(run.ended) << "the bus script did not end within 420 s\n" << output;
        EXPECT_EQ(run.exitCode, 0) << output;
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

// The sweep itself, on a window that holds controls without names and controls whose
// state the bus does not tell: each shown one is reported with its role, the names above
// it and its QML file; named and hidden ones, and those that tell their state (the kit's
// drop-down and tab among them), are not. Without this a sweep that reads nothing would
// pass every route.
TEST(NamelessControlsOnTheBus, TheSweepReportsEachShownControlWithoutANameOrItsState) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || qEnvironmentVariable("KORVANTA_ATSPI_BUS") != "1")
        GTEST_SKIP() << "needs X and the accessibility bus (ctest -R app_sweep_atspi)";
    kxtest::QmlViewFixture view(QSize(640, 480));
    ASSERT_TRUE(view.load(kxtest::besideTest(__FILE__, QStringLiteral("NamelessControls.qml")))) << view.errors().toStdString();
    view.view().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.view()));
    view.settle();
    const BusScript run = runBusScript(view.view(), QStringLiteral("here"), [](const QString&) { return QString(); });
    const std::string output = run.log.toStdString();
    ASSERT_TRUE(run.ended) << output;
    EXPECT_EQ(run.exitCode, 1) << output;
    // Each fault is a line and the QML item's line below it.
    QStringList faults;
    const QStringList lines = run.log.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("FAIL: ")))
            faults << lines[i] + lines[i + 1];
    }
    const QStringList wanted{
        QStringLiteral("nameless push button under [frame] > Thanh công cụ"),
        QStringLiteral("nameless text under [frame] > Thanh công cụ"),
        QStringLiteral("nameless check box under [frame]"),
        QStringLiteral("unstated push button 'Tự phát' under [frame] that holds a check box of its own"),
        QStringLiteral("unstated combo box 'Phông chữ' under [frame] without its current choice"),
        QStringLiteral("unstated page tab list 'Không chọn' under [frame] with 0 of its 2 tabs selected"),
        QStringLiteral("misacting page tab 'Chỉ nhận tiêu điểm' under [frame] > Một chọn whose first action only focuses it"),
    };
    ASSERT_EQ(faults.size(), wanted.size()) << output;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        EXPECT_TRUE(faults[i].contains(wanted[i])) << faults[i].toStdString() << "\nwanted: " << wanted[i].toStdString();
        EXPECT_TRUE(faults[i].contains(QStringLiteral("NamelessControls.qml"))) << faults[i].toStdString();
    }
    std::printf("%s", output.c_str());
}

}  // namespace
